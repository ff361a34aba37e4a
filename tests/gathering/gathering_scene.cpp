/*
 * Builds the JSON scene shared by the gathering tests and wraps the lookups they repeat. The
 * constructor registers the component types, loads the scene and runs one frame, after which the
 * accessors find their objects by name on each call. They dereference the component unchecked, so
 * renaming an object in the JSON means changing its accessor too. Crates enter as text made by
 * crateObject, and crate() then gives them known contents.
 */
#include "gathering_scene.h"

#include "gathering/register_types.h"
#include "platform/core/engine.h"
#include "progression/experience_controller.h"
#include "progression/mission_manager.h"
#include "progression/shop_system.h"

#include <gtest/gtest.h>

namespace gathering_test {

// `extra` is spliced in after the Rope object, and its leading comma is written only when there is
// something to add, since JSON allows no trailing comma. Several objects must come joined by
// commas, with none at either end.
std::string gatheringScene(const std::string& extra) {
    // The camera looks along +z from (0, 0.2, 0), the hand point at the height of the sea (0), where
    // drifting crates bob; the player's body stands 3 units behind.
    return R"({"objects": [
  {"name": "Camera", "position": [0, 0.2, 0], "components": [{"type": "BackpackSystem"}], "children": [
    {"name": "HandPoint", "position": [0.3, -0.2, 0.5]},
    {"name": "Hand", "components": [{"type": "Animator"}]}]},
  {"name": "Body", "tag": "Player", "position": [0, 0.2, -3], "components": [{"type": "CharacterController"}]},
  {"name": "Notices", "components": [{"type": "MessageManager"}]},
  {"name": "Progress", "components": [{"type": "ExperienceController"}, {"type": "ShopSystem"},
    {"type": "MissionManager", "fields": {"missionNeedCount": [1000]}}]},
  {"name": "Effects", "components": [{"type": "ParticleInvoke", "fields": {"particleBox": "templates/Splinters"}}]},
  {"name": "Hooking", "components": [{"type": "HookSystem", "fields": {
    "hook": "Hook", "handPoint": "Camera/HandPoint", "cam": "Camera", "startPoint": "Rope/Start",
    "endPoint": "Rope/End", "line": "Rope:LineScript", "handAnim": "Camera/Hand:Animator"}}]},
  {"name": "Hook", "active": false},
  {"name": "Rope", "components": [{"type": "LineRenderer", "enabled": false}, {"type": "LineScript"}],
   "children": [{"name": "Start"}, {"name": "End"}]})" +
           (extra.empty() ? "" : ",\n  " + extra) + R"(],
 "templates": {"Splinters": {"components": [{"type": "ParticleSystem"}]}}})";
}

// `position` is pasted in unquoted and must be array text such as "[0.3, 0, 1.5]"; `name` and
// `tag` get quotes but no escaping.
std::string crateObject(const std::string& name, const std::string& position, const std::string& tag) {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + position +
           R"(, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}},
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}, {"type": "BoxItems"}]})";
}

GatheringScene::GatheringScene(const std::string& extra) {
    game::registerGatheringTypes();
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and does not
    // compile in a constructor.
    EXPECT_TRUE(world.load(gatheringScene(extra)));
    frames(1);
}

game::HookSystem& GatheringScene::hook() { return *world.object("Hooking").getComponent<game::HookSystem>(); }

game::BackpackSystem& GatheringScene::bag() { return *world.object("Camera").getComponent<game::BackpackSystem>(); }

std::vector<std::string> GatheringScene::notices() {
    std::vector<std::string> out;
    for (const game::Msg& m : world.object("Notices").getComponent<game::MessageManager>()->messeges)
        out.push_back(m.text);
    return out;
}

int GatheringScene::coins() { return world.object("Progress").getComponent<game::ShopSystem>()->coins(); }

int GatheringScene::experience() {
    return world.object("Progress").getComponent<game::ExperienceController>()->curExp();
}

int GatheringScene::missionZero() { return world.object("Progress").getComponent<game::MissionManager>()->counted(0); }

int GatheringScene::counter(game::ItemType kind) {
    return bag().backpack.countRes.at(static_cast<size_t>(game::counterOf(kind).value()));
}

// Clears every slot to FOOD with amount 0 before writing `entries` from slot 0, so nothing of the
// crate's own roll remains. With {WOOD, 1}, {STONE, 2} the first two slots are set and count
// becomes 2. The loop does not check its index: pass at most kEntries entries. The returned
// reference is valid only while the crate exists.
game::BoxItems& GatheringScene::crate(const std::string& path, const std::vector<Entry>& entries, bool coins,
                                      bool flare) {
    game::BoxItems& c = *world.object(path).getComponent<game::BoxItems>();
    c.iType.assign(game::BoxItems::kEntries, game::ItemType::FOOD);
    c.countItems.assign(game::BoxItems::kEntries, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        c.iType[i] = entries[i].kind;
        c.countItems[i] = entries[i].amount;
    }
    c.count = static_cast<int>(entries.size());
    c.isCoins = coins;
    c.isFlare = flare;
    return c;
}

} // namespace gathering_test
