#pragma once
// Small builders for physics tests: objects with one collider or body, placed in code.

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/primitive_colliders.h"
#include "platform/physics/register_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"

#include <string>
#include <vector>

namespace physics_test {

using namespace platform;
using namespace platform::physics;

inline BoxCollider& addBox(Engine& e, const std::string& name, Vec3 position, Vec3 size, int layer = 0,
                           bool trigger = false) {
    GameObject& o = e.createObject(name);
    o.setLayer(layer);
    o.transform().setPosition(position);
    auto& box = o.addComponent<BoxCollider>();
    box.setSize(size);
    box.setTrigger(trigger);
    return box;
}

inline SphereCollider& addSphere(Engine& e, const std::string& name, Vec3 position, float radius,
                                 bool trigger = false) {
    GameObject& o = e.createObject(name);
    o.transform().setPosition(position);
    auto& s = o.addComponent<SphereCollider>();
    s.setRadius(radius);
    s.setTrigger(trigger);
    return s;
}

/// A flat floor whose top face is at height `top`.
inline BoxCollider& addFloor(Engine& e, float top = 0, float extent = 40) {
    return addBox(e, "Floor", Vec3(0, top - 0.5f, 0), Vec3(extent, 1, extent));
}

/// A terrain of `n` × `n` samples over `extent` × `extent`, heights from `height(x, z)`.
template <class F> TerrainCollider& addTerrain(Engine& e, Vec3 corner, int n, float extent, F height) {
    GameObject& o = e.createObject("Terrain");
    o.setTag("Terrain");
    o.transform().setPosition(corner);
    auto& t = o.addComponent<TerrainCollider>();
    t.setColumns(n);
    t.setRows(n);
    t.setSize(Vec2(extent));
    std::vector<float> heights(static_cast<size_t>(n * n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            heights[static_cast<size_t>(z * n + x)] =
                height(extent * static_cast<float>(x) / static_cast<float>(n - 1),
                       extent * static_cast<float>(z) / static_cast<float>(n - 1));
    t.setHeights(heights);
    return t;
}

/// Steps `n` fixed physics steps through whole frames of 0.02 s.
inline void steps(Engine& e, int n) {
    for (int i = 0; i < n; ++i)
        e.frame(0.02f);
}

} // namespace physics_test
