#pragma once
// Graphic, Image and Text: the drawn interface elements.

#include "platform/core/asset.h"
#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/sprite.h"

#include <string>

namespace platform::ui {

/// Something drawn on a canvas, with a colour and a flag saying whether pointers can hit it.
class Graphic : public Component {
public:
    static void describe(Descriptor<Graphic>& d);

    Color color{};
    /// Pointers hitting this element's rectangle stop here (and go to its object).
    bool raycastTarget = true;

    /// Image or text, for the window's drawing.
    virtual bool isText() const = 0;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// A picture, tinted by its colour, optionally drawn only up to a fill fraction.
class Image final : public Graphic {
public:
    static void describe(Descriptor<Image>& d);

    Asset<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Where the fill starts: for Horizontal 0 left, 1 right; for Vertical 0 bottom, 1 top; for the
    /// radial methods 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return m_fillAmount; }
    /// Stores `value` clamped into 0..1 (NaN stores 0). [Limit: 0..1]
    void setFillAmount(float value);
    bool isText() const override { return false; }

private:
    float m_fillAmount = 1;
};

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text label.
class Text final : public Graphic {
public:
    static void describe(Descriptor<Text>& d);

    std::string text;
    int fontSize = 14; ///< [Units: canvas units]
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool isText() const override { return true; }
};

/// Draws a coloured copy of its object's graphic behind it, offset by a distance, while enabled.
class Outline final : public Component {
public:
    static void describe(Descriptor<Outline>& d);

    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1}; ///< [Units: canvas units]
};

} // namespace platform::ui

template <> struct platform::EnumTraits<platform::ui::ImageType> {
    static constexpr std::array<std::pair<platform::ui::ImageType, const char*>, 2> entries{{
        {platform::ui::ImageType::Simple, "Simple"},
        {platform::ui::ImageType::Filled, "Filled"},
    }};
};

template <> struct platform::EnumTraits<platform::ui::FillMethod> {
    static constexpr std::array<std::pair<platform::ui::FillMethod, const char*>, 5> entries{{
        {platform::ui::FillMethod::Horizontal, "Horizontal"},
        {platform::ui::FillMethod::Vertical, "Vertical"},
        {platform::ui::FillMethod::Radial90, "Radial90"},
        {platform::ui::FillMethod::Radial180, "Radial180"},
        {platform::ui::FillMethod::Radial360, "Radial360"},
    }};
};

template <> struct platform::EnumTraits<platform::ui::TextAnchor> {
    using A = platform::ui::TextAnchor;
    static constexpr std::array<std::pair<A, const char*>, 9> entries{{
        {A::UpperLeft, "UpperLeft"},
        {A::UpperCenter, "UpperCenter"},
        {A::UpperRight, "UpperRight"},
        {A::MiddleLeft, "MiddleLeft"},
        {A::MiddleCenter, "MiddleCenter"},
        {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},
        {A::LowerCenter, "LowerCenter"},
        {A::LowerRight, "LowerRight"},
    }};
};
