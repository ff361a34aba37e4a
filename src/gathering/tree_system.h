#pragma once
// TreeSystem: a banana tree that grows for two minutes, then hangs a banana every 30 seconds.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"

namespace game {

/// Children 1 to 4 of the tree mark where bananas grow (child 0 is the trunk).
class TreeSystem final : public platform::Component {
public:
    static void describe(platform::Descriptor<TreeSystem>& d);

    /// The tree grows while younger than this, then bears. [Units: s]
    static constexpr float kGrowingSeconds = 120;
    static constexpr float kGrowthInterval = 6;
    static constexpr float kBananaInterval = 30;
    static constexpr float kGrowthStep = 0.05f;

    /// The banana to hang (tagged "Banana").
    platform::Ref<platform::GameObject> prefabBanana;

    void start() override;
    void update() override;

private:
    void grow();
    void createBanana();

    float timerCheck = 0; ///< [Units: s] since the tree started
    float timerUpd = 0;   ///< [Units: s] to the next growth step or banana
    bool warned = false;
};

} // namespace game
