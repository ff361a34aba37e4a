/*
 * Fills the given engine with one repeatable landscape. The height field is made first, because
 * the sixty box obstacles that follow are set on it by sampling its surface. Their draws come from
 * one generator with a fixed seed, so repeated calls in one program give the same geometry.
 */
#pragma once
// The island test geometry: a 200 m square height field with a hill rising from the sea, a beach
// ring and rocks and trees on it, as navigation and physics sources.

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/primitive_colliders.h"
#include "platform/physics/terrain_collider.h"

#include <cmath>
#include <random>

namespace bench {

inline void buildIsland(platform::Engine& e) {
    using namespace platform;
    using namespace platform::physics;
    GameObject& ground = e.createObject("Terrain");
    ground.transform().setPosition(Vec3(-100, 0, -100));
    auto& t = ground.addComponent<TerrainCollider>();
    const int n = 129;
    t.setColumns(n);
    t.setRows(n);
    t.setSize(Vec2(200));
    std::vector<float> heights(static_cast<size_t>(n * n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x) / (n - 1) * 200 - 100,
                        fz = static_cast<float>(z) / (n - 1) * 200 - 100;
            const float r = std::sqrt(fx * fx + fz * fz);
            // At the centre this gives 12 - 3 = 9; it crosses zero near r = 58 and sinks towards
            // -3 at the edges.
            const float hill = 12 * std::exp(-r * r / (2 * 35.0f * 35.0f)) - 3;
            const float bumps = 0.6f * std::sin(fx * 0.21f) * std::cos(fz * 0.17f);
            heights[static_cast<size_t>(z * n + x)] = hill + bumps;
        }
    t.setHeights(heights);
    t.setNavMeshArea(NavMeshArea::Walkable);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-45, 45), size(0.6f, 2.5f);
    for (int i = 0; i < 60; ++i) {
        GameObject& rock = e.createObject(i % 2 ? "Rock" : "Tree");
        const float x = pos(rng), z = pos(rng);
        // The terrain's corner stands at (-100, -100), so adding 100 turns world x and z into its
        // own coordinates: world x = -45 is sampled at 55.
        rock.transform().setPosition(Vec3(x, t.sampleHeight(x + 100, z + 100) + 1, z));
        rock.transform().setEulerAngles(Vec3(0, pos(rng) * 4, 0));
        auto& b = rock.addComponent<BoxCollider>();
        b.setSize(Vec3(size(rng), 2 + size(rng), size(rng)));
        b.setNavMeshArea(NavMeshArea::NotWalkable);
    }
}

} // namespace bench
