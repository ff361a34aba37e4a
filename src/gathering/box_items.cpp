/*
 * Rolls a crate's contents at start, drifts the crate over the sea and settles how it ends: paid
 * out, broken on a block or removed far from the origin. Every payout goes through PayOut, called
 * here on a player's touch and by the hook on delivery. The isCollected flag guards both the
 * payout and the breaking, so a crate meets only one of those ends.
 */
#include "gathering/box_items.h"

#include "gathering/hook_system.h"
#include "gathering/particle_invoke.h"
#include "progression/rewards.h"
#include "inventory/backpack_system.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

namespace game {

void BoxItems::describe(platform::Descriptor<BoxItems>& d) {
    d.field("countItems", &BoxItems::countItems)
        .field("iType", &BoxItems::iType)
        .field("count", &BoxItems::count)
        .field("speed", &BoxItems::speed)
        .field("height", &BoxItems::height)
        .field("turnSpeed", &BoxItems::turnSpeed)
        .field("isHook", &BoxItems::isHook)
        .field("isCoins", &BoxItems::isCoins)
        .field("isAir", &BoxItems::isAir)
        .field("isFlare", &BoxItems::isFlare)
        .method("Roll", &BoxItems::Roll);
}

void BoxItems::start() { Roll(); }

void BoxItems::Roll() {
    platform::Random& random = engine().random();
    // The flare and coin flags are only ever set here, so one already set in the template or by an
    // earlier roll stays set.
    if (random.range(0, 9) == 4) isFlare = true;
    countItems.assign(kEntries, 0);
    iType.assign(kEntries, ItemType::FOOD);
    count = random.range(1, 4);
    // The upper bound is exclusive, so sides is 2 and the next roll gives 0 or 1, an even chance
    // of coins.
    const int sides = random.range(2, 3);
    if (random.range(0, sides) == 1) isCoins = true;
    for (int i = 0; i < count; ++i) {
        // Casts 14 to 21 straight to ItemType, so reordering that enum changes what crates hold.
        iType[static_cast<size_t>(i)] = static_cast<ItemType>(random.range(14, 22));
        countItems[static_cast<size_t>(i)] = random.range(1, 6);
    }
}

void BoxItems::update() {
    if (isAir || isHook) return;
    const float dt = engine().deltaTime();
    timer += dt * 3;
    platform::Transform& t = transform();
    platform::Vec3 p = t.position() + t.forward() * (speed * dt);
    // The height is overwritten, not added to, so the crate bobs about 0 whatever height it was
    // placed at.
    p.y = std::sin(timer) * height;
    t.setPosition(p);
    // Compares squared lengths, which spares a square root, and only on every tenth frame.
    if (engine().frameCount() % 10 == 0 && p.x * p.x + p.y * p.y + p.z * p.z > kDriftLimit * kDriftLimit)
        engine().destroy(gameObject());
}

void BoxItems::onTriggerEnter(platform::physics::Collider& other) {
    if (isHook || isCollected) return;
    if (other.gameObject().compareTag("Player")) {
        PayOut(false);
    } else if (other.gameObject().compareTag("Block") && !isAir) {
        isCollected = true; // broken: nothing more comes of this crate
        if (ParticleInvoke* effects = ParticleInvoke::Instance.get()) effects->ShowParticle(transform().position());
        engine().destroy(gameObject());
    }
}

bool BoxItems::PayOut(bool byHook) {
    if (isCollected) return false;
    // Set before anything is paid, because the object lives on until the end of the frame and
    // could be touched again.
    isCollected = true;
    const HookSystem* hook = HookSystem::Instance.get();
    const bool reportMission = byHook || (hook && hook->isThrow);
    BackpackSystem* bag = BackpackSystem::Instance.get();
    // Bounds the count by the shorter array: 7 entries with arrays of 4 give 4, and a negative
    // count gives 0.
    const int entries = std::clamp(count, 0, static_cast<int>(std::min(iType.size(), countItems.size())));
    for (int i = 0; i < entries; ++i) {
        // Without a backpack the items are lost, while mission reports, coins and experience still
        // go through.
        if (bag) bag->AddItems(iType[static_cast<size_t>(i)], countItems[static_cast<size_t>(i)]);
        if (reportMission) rewards::missionAction(0);
    }
    if (isCoins) rewards::addCoins(kCoins);
    if (isFlare && !byHook && bag) bag->AddItems(ItemType::FLARE, 1);
    rewards::addExperience();
    engine().destroy(gameObject());
    return true;
}

} // namespace game
