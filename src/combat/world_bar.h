#pragma once
// WorldBar: a health bar made of shapes in the world, which shows the fill of an Image kept beside it.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace platform::ui {
class Image;
}

namespace game {

/// Scales `fillShape` along its x to the fill of `fill`, keeping its left end where it was, so a
/// creature's Image-driven health bar can float above it in the world.
class WorldBar final : public platform::Component {
public:
    static void describe(platform::Descriptor<WorldBar>& d);

    platform::Ref<platform::ui::Image> fill;
    platform::Ref<platform::Transform> fillShape;

    void start() override;
    void lateUpdate() override;

private:
    platform::Vec3 m_fullScale{1};
    platform::Vec3 m_fullPosition{0};
};

} // namespace game
