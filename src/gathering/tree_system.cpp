#include "gathering/tree_system.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace game {

namespace {

/// The tree's first child is its trunk; the next four are the branches.
constexpr int kFirstBranch = 1;
constexpr int kBranches = 4;
/// How near a banana already hanging at a branch must be to count as there. [Units: world units]
constexpr float kSameBranch = 0.05f;

} // namespace

void TreeSystem::describe(platform::Descriptor<TreeSystem>& d) {
    using Self = TreeSystem;
    d.field("prefabBanana", &Self::prefabBanana)
        .field("timerCheck", &Self::timerCheck)
        .field("timerUpd", &Self::timerUpd);
}

void TreeSystem::start() {
    if (transform().childCount() < kFirstBranch + kBranches) {
        platform::log::warning("TreeSystem on '" + gameObject().path() +
                               "': needs a trunk and four branches as children; " + "it grows but hangs no bananas");
        warned = true;
    }
}

void TreeSystem::update() {
    timerCheck += engine().deltaTime();
    if (timerUpd > 0) {
        timerUpd -= engine().deltaTime();
        return;
    }
    if (timerCheck < kGrowingSeconds)
        grow();
    else
        createBanana();
}

void TreeSystem::grow() {
    timerUpd = kGrowthInterval;
    transform().setLocalScale(transform().localScale() + platform::Vec3(kGrowthStep));
}

void TreeSystem::createBanana() {
    timerUpd = kBananaInterval;
    if (warned || !prefabBanana) return;
    const int branch = engine().random().range(kFirstBranch, kFirstBranch + kBranches);
    const platform::Vec3 at = transform().child(branch)->position();
    // A branch that already holds a banana grows no second one.
    for (platform::GameObject* other : engine().findObjectsWithTag("Banana"))
        if (other->alive() && glm::distance(other->transform().position(), at) < kSameBranch) return;
    engine().instantiate(*prefabBanana, at, platform::Quat(1, 0, 0, 0));
}

} // namespace game
