#pragma once
// BubbleSystem and Bubble: screen bubbles released while the player is under water.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace platform::ui {
class Canvas;
}

namespace game {

/// While its object is active, releases a burst of four bubbles every 2 seconds onto `mainCanvas`.
class BubbleSystem final : public platform::Component {
public:
    static void describe(platform::Descriptor<BubbleSystem>& d);

    static constexpr float kInterval = 2; ///< [Units: s]
    static constexpr int kBurst = 4;

    /// The bubble sprite copied for each bubble (an interface image carrying Bubble).
    platform::Ref<platform::GameObject> bubble;
    platform::Ref<platform::ui::Canvas> mainCanvas;

    /// One burst: four copies of `bubble` in a strip up to 200 pixels below the screen's bottom edge.
    void CreateBubble();

    void update() override;

private:
    float timer = 0;                       ///< seconds to the next burst [Units: s]
    [[maybe_unused]] bool inWater = false; ///< kept from the design; nothing reads it
};

/// One bubble sprite: rises at 200 to 400 pixels per second, swaying, and is gone after 3 seconds.
class Bubble final : public platform::Component {
public:
    static void describe(platform::Descriptor<Bubble>&) {}

    static constexpr float kLifetime = 3; ///< [Units: s]
    static constexpr float kSway = 100;   ///< [Units: canvas pixels]

    void start() override;
    void update() override;

private:
    float speed = 0; ///< [Units: pixels per s]
    float timer = 0; ///< sway phase [Units: rad]
    float x = 0;     ///< horizontal centre of the sway
};

} // namespace game
