#pragma once
// PreviewObject: the fit test of a building preview, shown by its tint and by a cross.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"

#include <vector>

namespace game {

/// Sits on each preview template; counts the surfaces its trigger overlaps and says whether the piece fits.
class PreviewObject final : public platform::Component {
public:
    static void describe(platform::Descriptor<PreviewObject>& d);

    /// Layer of the surfaces that block a piece (and that free placement aims at).
    static constexpr int kSurfaceLayer = 10;
    /// The fit is tested on frames whose count is a multiple of this.
    static constexpr int kTestEveryFrames = 5;

    /// Colliders of kSurfaceLayer that overlap the preview's trigger now.
    std::vector<platform::Ref<platform::physics::Collider>> col;
    platform::Asset<platform::render::Material> green;
    platform::Asset<platform::render::Material> red;
    /// True when the piece may be built where the preview stands.
    bool isBuildable = true;
    /// When true the preview never tests itself: isBuildable keeps its scene value.
    bool second = false;
    /// Shown while the piece does not fit, so that the cue does not rest on colour alone.
    platform::Ref<platform::GameObject> cross;

    void start() override;
    void update() override;
    void onTriggerEnter(platform::physics::Collider& other) override;
    void onTriggerExit(platform::physics::Collider& other) override;

private:
    /// Tints the preview's renderers (those of the cross aside) and shows the cross by isBuildable.
    void showFit();
};

} // namespace game
