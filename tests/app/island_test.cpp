// The Game scene's sea as a swimmer meets it: the islands' feet from below, and the edge of the world.

#include "app/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/input/input_system.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain_collider.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

constexpr float kDt = 1.0f / 60.0f;

class IslandSea : public testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        m_engine.setAssetRoot(CASTAWAY_ASSET_DIR);
        ASSERT_TRUE(m_engine.loadSceneNow("Game").ok());
        m_engine.frame(kDt);
        m_player = m_engine.find("Player");
        ASSERT_NE(m_player, nullptr);
        // Out of the way of the ground probes; and a long test must not drown the diver.
        m_player->setLayer(physics::kIgnoreRaycastLayer);
        m_engine.find("Player/Vitals")->setActive(false);
        m_engine.find("Player/GameCanvas")->setActive(false);
    }
    Transform& body() { return m_player->transform(); }
    /// Holds the walk axes so that the player swims level along `direction` (x, z) from now on.
    void swimToward(Vec2 direction) {
        const Vec3 d = glm::normalize(Vec3(direction.x, 0, direction.y));
        auto& input = m_engine.system<input::InputSystem>();
        input.setScriptAxis("Vertical", glm::dot(d, body().forward()));
        input.setScriptAxis("Horizontal", glm::dot(d, body().right()));
    }
    /// The terrain over the player's centre, if it is inside the ground; else none (trigger volumes such
    /// as the fishing water are no ground).
    const GameObject* groundAbove() {
        const auto hit = physics::raycast(m_engine, body().position(), Vec3(0, 1, 0), 100,
                                          physics::kDefaultRaycastLayers, physics::QueryTriggers::Ignore);
        return hit ? hit->gameObject : nullptr;
    }
    /// The height of the ground under (x, z), from above.
    float groundUnder(Vec2 xz) {
        const auto hit = physics::raycast(m_engine, Vec3(xz.x, 50, xz.y), Vec3(0, -1, 0), 100,
                                          physics::kDefaultRaycastLayers, physics::QueryTriggers::Ignore);
        return hit ? hit->point.y : -100.0f;
    }
    Engine m_engine{1};
    GameObject* m_player = nullptr;
};

TEST_F(IslandSea, ADiverAtAnIslandsFootAnywhereRoundItNeverEndsUpInsideTheGround) {
    for (const char* island : {"World/IslandMain/Terrain", "World/IslandEast/Terrain", "World/IslandWest/Terrain"}) {
        const GameObject* object = m_engine.find(island);
        ASSERT_NE(object, nullptr) << island;
        const auto* terrain = object->getComponent<physics::TerrainCollider>();
        ASSERT_NE(terrain, nullptr) << island;
        const Vec3 origin = terrain->transform().position();
        const Vec2 lo(origin.x, origin.z), hi = lo + terrain->size(), centre = (lo + hi) * 0.5f;
        // Points every 8 units round the rim; each dive starts 1 unit outside it and swims for the centre for 2 s.
        const Vec2 corners[] = {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y), lo};
        const Vec2 outward[] = {Vec2(0, -1), Vec2(1, 0), Vec2(0, 1), Vec2(-1, 0)};
        for (int side = 0; side < 4; ++side) {
            const Vec2 a = corners[side], b = corners[side + 1];
            const int points = static_cast<int>(glm::length(b - a) / 8);
            for (int i = 0; i < points; ++i) {
                const Vec2 rim = a + (b - a) * (static_cast<float>(i) + 0.5f) / static_cast<float>(points);
                const Vec2 from = rim + outward[side];
                for (const float aboveFloor : {1.0f, 3.0f}) {
                    SCOPED_TRACE(std::string(island) + " at (" + std::to_string(rim.x) + ", " + std::to_string(rim.y) +
                                 "), " + std::to_string(aboveFloor) + " above the sea floor");
                    body().setPosition(Vec3(from.x, groundUnder(from) + aboveFloor, from.y));
                    swimToward(centre - from);
                    const GameObject* inside = nullptr;
                    for (int f = 0; f < 120 && !inside; ++f) {
                        m_engine.frame(kDt);
                        inside = groundAbove();
                    }
                    if (inside)
                        ADD_FAILURE() << "came up under " << inside->path() << " at (" << body().position().x << ", "
                                      << body().position().y << ", " << body().position().z << ")";
                }
            }
        }
    }
}

TEST_F(IslandSea, TheSeaFloorsEdgeHoldsASwimmer) {
    // The sea floor spans -360 to 360 in x and z; the player's capsule has a radius of 0.4.
    body().setPosition(Vec3(355, -0.62f, 0));
    swimToward(Vec2(1, 0.2f));
    for (int f = 0; f < 180; ++f)
        m_engine.frame(kDt);
    EXPECT_NEAR(body().position().x, 359.6f, 1e-3);
    EXPECT_GT(body().position().z, 2);
}

} // namespace
