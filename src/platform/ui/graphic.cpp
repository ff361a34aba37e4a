/*
 * Registers the drawn elements' fields by name with their descriptors; Image and Text add
 * Graphic's fields through base, while Outline, which is no Graphic, lists only its own.
 */
#include "platform/ui/graphic.h"

#include "platform/core/type_registry.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void Graphic::describe(Descriptor<Graphic>& d) {
    d.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Image::describe(Descriptor<Image>& d) {
    d.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .copiedIntoClones();
}

// NaN is tested first because std::clamp would return it unchanged, as its comparisons with NaN
// are all false. So 1.5 stores 1, -0.2 stores 0 and NaN stores 0, whether set by code or through
// the fillAmount property.
void Image::setFillAmount(float value) { m_fillAmount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void Text::describe(Descriptor<Text>& d) {
    d.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
}

void Outline::describe(Descriptor<Outline>& d) {
    d.field("effectColor", &Outline::effectColor).field("effectDistance", &Outline::effectDistance);
}

} // namespace platform::ui
