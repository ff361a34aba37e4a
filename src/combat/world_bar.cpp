#include "combat/world_bar.h"

#include "platform/core/transform.h"
#include "platform/ui/graphic.h"

namespace game {

void WorldBar::describe(platform::Descriptor<WorldBar>& d) {
    d.field("fill", &WorldBar::fill).field("fillShape", &WorldBar::fillShape);
}

void WorldBar::start() {
    if (!fillShape) return;
    m_fullScale = fillShape->localScale();
    m_fullPosition = fillShape->localPosition();
}

void WorldBar::lateUpdate() {
    if (!fill || !fillShape) return;
    const float amount = fill->fillAmount();
    const float width = m_fullScale.x * amount;
    fillShape->setLocalScale(platform::Vec3(width, m_fullScale.y, m_fullScale.z));
    // The shape is centred on its origin: shifting it by half the lost width keeps its left end put.
    fillShape->setLocalPosition(m_fullPosition - platform::Vec3((m_fullScale.x - width) / 2, 0, 0));
}

} // namespace game
