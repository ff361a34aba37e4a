/*
 * Checks the meshes that makeModelShape builds from a shape and a seed, and the CodeModel
 * component that puts them on scene objects. The first test calls the builder directly and looks
 * at bounds, winding, closedness and seeds. The second loads a small scene, copies an object and
 * reads the shape and colour back from the mesh filter and the renderer, so the types have to be
 * registered before the scene is loaded.
 */
#include "combat/model_shapes.h"

#include "combat/code_model.h"
#include "combat/register_types.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "test_world.h"

#include <gtest/gtest.h>

namespace {

using game::ModelShape;
using platform::Vec3;

TEST(ModelShapes, EachShapeCanBeDrawnAndHasItsSize) {
    const struct {
        ModelShape shape;
        Vec3 lo, hi;       ///< the bounds must lie within these
        bool aroundOrigin; ///< every face looks away from the origin
    } rows[] = {
        {ModelShape::AxeHead, {-0.03f, -0.11f, -0.05f}, {0.03f, 0.11f, 0.18f}, false},
        {ModelShape::PickHead, {-0.03f, -0.2f, -0.2f}, {0.03f, 0.03f, 0.2f}, false},
        {ModelShape::Hook, {-0.1f, -0.05f, -0.1f}, {0.1f, 0.3f, 0.1f}, false},
        {ModelShape::Rod, {-0.02f, 0, -0.02f}, {0.02f, 1, 0.02f}, false},
        {ModelShape::Boulder, {-0.7f, -0.3f, -0.7f}, {0.7f, 0.7f, 0.7f}, true},
        {ModelShape::Crystal, {-0.17f, 0, -0.17f}, {0.17f, 1, 0.17f}, false},
        {ModelShape::Canopy, {-0.75f, -0.75f, -0.75f}, {0.75f, 0.75f, 0.75f}, true},
    };
    for (const auto& r : rows) {
        // The shape's number is the index into the name table, so the traced name is right only
        // while the table follows the enum's order.
        SCOPED_TRACE(platform::EnumTraits<ModelShape>::entries[size_t(r.shape)].second);
        const platform::render::MeshShape m = game::makeModelShape(r.shape, 3);
        // Fatal, because the bounds and the triangles below are read from this mesh.
        ASSERT_EQ(m.problem(), "");
        const auto [lo, hi] = m.bounds();
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(lo[a], r.lo[a] - 1e-4f) << "axis " << a;
            EXPECT_LE(hi[a], r.hi[a] + 1e-4f) << "axis " << a;
            // The limits above would also accept a flattened mesh; this asks for some thickness
            // along each axis.
            EXPECT_GT(hi[a] - lo[a], 0.005f) << "axis " << a;
        }
        if (!r.aroundOrigin) continue;
        for (size_t t = 0; t < m.triangles.size(); t += 3) {
            const Vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                       c = m.vertices[m.triangles[t + 2]];
            // b - a crossed with c - a points to the side from which the corners run
            // anticlockwise, and a + b + c is three times the triangle's centre, so a positive
            // product means that the face looks away from the origin.
            const Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-9f) continue; // a sliver where the foot is cut flat
            EXPECT_GT(glm::dot(n, a + b + c), 0) << "triangle " << t / 3 << " faces inwards";
        }
    }
    // Closed, so that the window may leave out their back faces, whatever the lumps.
    for (const auto& r : rows)
        for (uint32_t seed = 0; seed < 40; ++seed)
            EXPECT_TRUE(game::makeModelShape(r.shape, seed).closed())
                << platform::EnumTraits<ModelShape>::entries[size_t(r.shape)].second << " seed " << seed;
    EXPECT_TRUE(game::makeModelShape(ModelShape::None, 0).vertices.empty());
    // The seed varies the lumps, and the same seed gives the same rock.
    EXPECT_NE(game::makeModelShape(ModelShape::Boulder, 1).vertices,
              game::makeModelShape(ModelShape::Boulder, 2).vertices);
    EXPECT_EQ(game::makeModelShape(ModelShape::Boulder, 1).vertices,
              game::makeModelShape(ModelShape::Boulder, 1).vertices);
}

TEST(CodeModel, EveryCopyOfATemplateGetsItsShapeAndColour) {
    game::registerCombatTypes();
    testing_support::TestWorld world;
    // Rock starts with no mesh, so the shape found on its filter later comes from CodeModel. Plain
    // has a CodeModel with no fields set, to test the defaults.
    ASSERT_TRUE(world.load(R"({"objects": [
      {"name": "Rock", "components": [{"type": "MeshFilter", "fields": {"mesh": "None"}},
        {"type": "MeshRenderer", "fields": {"materials": ["materials/white"]}},
        {"type": "CodeModel", "fields": {"shape": "Boulder", "seed": 4, "color": [0.2, 0.3, 0.4, 1]}}]},
      {"name": "Plain", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": ["materials/white"]}}, {"type": "CodeModel"}]}]})"));
    world.frames(1);
    platform::GameObject* copy = world.engine().instantiate(world.object("Rock"), Vec3(5, 0, 0), {1, 0, 0, 0});
    ASSERT_NE(copy, nullptr);
    world.frames(1);
    // The original is checked along with the copy, so a copy that took the shape away from its
    // template would fail too.
    for (platform::GameObject* rock : {&world.object("Rock"), copy}) {
        const auto* filter = rock->getComponent<platform::render::MeshFilter>();
        ASSERT_NE(filter->shape(), nullptr);
        EXPECT_TRUE(filter->shapeDrawable());
        EXPECT_EQ(rock->getComponent<platform::render::Renderer>()->getColor("_Color"),
                  (platform::Color{0.2f, 0.3f, 0.4f, 1}));
    }
    // No shape and a clear colour leave the primitive and the material as they are.
    const platform::GameObject& plain = world.object("Plain");
    EXPECT_EQ(plain.getComponent<platform::render::MeshFilter>()->shape(), nullptr);
    EXPECT_EQ(plain.getComponent<platform::render::Renderer>()->getColor("_Color"), (platform::Color{1, 1, 1, 1}));
}

} // namespace
