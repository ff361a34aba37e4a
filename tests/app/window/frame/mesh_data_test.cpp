/*
 * Checks the geometry of meshes built for primitives, terrain, the sky dome, the sea and shapes
 * given as raw vertices. Each mesh is a vertex list plus indices read in threes, and one shared
 * helper tests the basics of indices, normals and winding. Some builders also order their
 * triangles so that a count or a list of starts cuts the indices into ranges, and those tests walk
 * the ranges to see that each triangle is in the right one.
 */
#include "app/window/frame/mesh_data.h"

#include "platform/physics/terrain_collider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using app::window::MeshData;
using platform::Vec3;
using K = platform::render::PrimitiveMesh;

// Every index is in range, every normal is unit length, and every triangle has an area and winds
// counter-clockwise seen from the side its vertex normals face (the painter culls by that winding).
void expectWellFormed(const MeshData& m) {
    // A fatal check here leaves only this helper, so the calling test runs on after it. The index
    // range is checked before the loops below use the indices to reach vertices.
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices)
        ASSERT_LT(i, m.vertices.size());
    for (const auto& v : m.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        // The cross product points to the side from which the corners run counter-clockwise, and
        // its length is twice the triangle's area. Summing the three normals lets a smooth mesh
        // pass, where no single normal need match the face.
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 1e-6f) << "triangle " << t / 3 << " has no area";
        ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << t / 3 << " winds inwards";
    }
}

TEST(MeshData, PrimitivesAreClosedOutwardFacingShapesOfTheirDocumentedSize) {
    const struct {
        K kind;
        Vec3 extent; // full size along x, y, z
    } cases[] = {
        {K::Cube, {1, 1, 1}},     {K::Sphere, {1, 1, 1}},  {K::Capsule, {1, 2, 1}},
        {K::Cylinder, {1, 2, 1}}, {K::Plane, {10, 0, 10}}, {K::Quad, {1, 1, 0}},
    };
    // The full size must hold at every detail level, so even the coarsest round shape needs
    // vertices at its extremes on each axis.
    for (int detail = 0; detail < app::window::kPrimitiveDetails; ++detail)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " detail " << detail);
            const MeshData m = app::window::primitiveMesh(c.kind, detail);
            expectWellFormed(m);
            // The bounds start inside out, so the first vertex sets both.
            Vec3 lo(1e9f), hi(-1e9f);
            for (const auto& v : m.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(hi[axis] - lo[axis], c.extent[axis], 1e-4f);
            // The sum of the two corners is twice the centre, so it vanishes only for a centred
            // shape.
            EXPECT_NEAR(glm::length(hi + lo), 0, 1e-4f) << "centred on the origin";
        }
    EXPECT_TRUE(app::window::primitiveMesh(K::None).indices.empty());
}

TEST(MeshData, OnlyMeshesWhoseTrianglesEachHaveOneNormalCountAsFlat) {
    const struct {
        K kind;
        bool flat;
    } cases[] = {{K::Cube, true},    {K::Plane, true},    {K::Quad, true},
                 {K::Sphere, false}, {K::Capsule, false}, {K::Cylinder, false}};
    for (const auto& c : cases)
        EXPECT_EQ(app::window::hasFlatNormals(app::window::primitiveMesh(c.kind)), c.flat)
            << "kind " << static_cast<int>(c.kind);
    EXPECT_FALSE(app::window::hasFlatNormals(app::window::primitiveMesh(K::None))) << "no triangles";
    // One corner turned away is enough to need interpolated normals.
    MeshData bent = app::window::primitiveMesh(K::Cube);
    // Adding 0.1 on each axis tilts the normal, and normalising keeps it unit length, so only its
    // direction differs from the other two corners of the first triangle.
    bent.vertices[bent.indices[1]].normal = glm::normalize(bent.vertices[bent.indices[1]].normal + Vec3(0.1f));
    EXPECT_FALSE(app::window::hasFlatNormals(bent));
}

TEST(MeshData, TerrainFollowsTheHeightsOnTheColliderGridAndRefusesABadGrid) {
    platform::physics::TerrainCollider t;
    t.setColumns(3);
    t.setRows(2);
    t.setSize({4, 2});
    t.setHeights({0, 1, 2, 3, 4, 5});
    // Three columns and two rows over 4 by 2 make two cells, each 2 by 2. Each cell gives two
    // triangles, hence the 12 indices expected below.
    const MeshData m = app::window::terrainMesh(t);
    expectWellFormed(m);
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.indices.size(), 2u * 2u * 3u);
    EXPECT_EQ(m.vertices[5].position, Vec3(4, 5, 2)); // heights[z * columns + x] at x = 2, z = 1
    for (const auto& v : m.vertices)
        EXPECT_NEAR(v.position.y, t.sampleHeight(v.position.x, v.position.z), 1e-5f);

    // With no split height given, every triangle counts as above.
    EXPECT_EQ(m.aboveCount, m.indices.size());

    // Split at 3.5: only the first triangle (heights 0, 3, 1) lies wholly below, and it goes last.
    const MeshData split = app::window::terrainMesh(t, 3.5f);
    ASSERT_EQ(split.indices.size(), m.indices.size());
    // Three of the four triangles reach 3.5 or higher, and aboveCount counts indices, so 3 * 3 =
    // 9.
    EXPECT_EQ(split.aboveCount, 9u);
    for (size_t i = 0; i < split.indices.size(); i += 3) {
        float top = -1e9f;
        for (size_t k = 0; k < 3; ++k)
            top = std::max(top, split.vertices[split.indices[i + k]].position.y);
        // The highest corner decides, so a triangle that crosses the split belongs to the leading
        // part.
        EXPECT_EQ(top >= 3.5f, i < split.aboveCount) << "triangle " << i / 3;
    }

    // The 3 by 2 grid needs six heights; with five the mesh comes back empty.
    t.setHeights({0, 1, 2, 3, 4});
    EXPECT_TRUE(app::window::terrainMesh(t).vertices.empty());
}

TEST(MeshData, SkyDomeListsItsPartFromTheSplitUpFirst) {
    for (int segments : {32, 3}) {
        SCOPED_TRACE(testing::Message() << segments << " sides");
        const MeshData dome = app::window::skyDome(segments);
        ASSERT_EQ(dome.indices.size() % 3, 0u);
        ASSERT_EQ(dome.aboveCount % 3, 0u);
        // Both parts must hold something, or one branch of the loop below would never run.
        ASSERT_GT(dome.aboveCount, 0u);
        ASSERT_LT(dome.aboveCount, dome.indices.size());
        for (size_t i = 0; i < dome.indices.size(); i += 3) {
            float low = 1, high = -1;
            for (size_t corner = i; corner < i + 3; ++corner) {
                low = std::min(low, dome.vertices[dome.indices[corner]].position.y);
                high = std::max(high, dome.vertices[dome.indices[corner]].position.y);
            }
            // Corners may touch the split from either side, but no triangle may straddle it.
            if (i < dome.aboveCount)
                EXPECT_GE(low, app::window::kDomeSplit) << "triangle " << i / 3;
            else
                EXPECT_LE(high, app::window::kDomeSplit) << "triangle " << i / 3;
        }
    }
}

TEST(MeshData, SeaGridPartsCoverEveryTriangleOnce) {
    // 10 cells don't divide evenly into 3 blocks, and 4 into 4 leaves one cell a block along each
    // side.
    for (const auto& [cells, blocks] : {std::pair{64, 8}, std::pair{10, 3}, std::pair{4, 4}}) {
        SCOPED_TRACE(testing::Message() << cells << " cells in " << blocks << " blocks");
        const auto grid = app::window::blockedGridMesh(cells, blocks);
        // One entry more than there are parts: part b runs from starts[b] to starts[b + 1], so the
        // last entry is the end. 8 blocks a side give 65 entries.
        ASSERT_EQ(grid.starts.size(), static_cast<size_t>(blocks * blocks + 1));
        EXPECT_EQ(grid.starts.front(), 0u);
        EXPECT_EQ(grid.starts.back(), grid.mesh.indices.size());
        EXPECT_TRUE(std::is_sorted(grid.starts.begin(), grid.starts.end()));
        EXPECT_EQ(grid.mesh.indices.size(), app::window::gridMesh(cells).indices.size());
        for (size_t start : grid.starts)
            EXPECT_EQ(start % 3, 0u) << "a part starts on a whole triangle";
    }
}

TEST(MeshData, SeaBandJoinsThePatchEdgeToTheHorizonWithoutACrack) {
    for (int cells : {32, 5, 1}) {
        SCOPED_TRACE(testing::Message() << cells << " cells");
        // The band's triangles follow the patch's in the same index list, so the last start is
        // where the band begins.
        const auto sea = app::window::seaMesh(cells, 1);
        const MeshData& m = sea.patch.mesh;
        const size_t bandStart = sea.patch.starts.back();
        ASSERT_GT(m.indices.size(), bandStart);
        ASSERT_EQ((m.indices.size() - bandStart) % 3, 0u);
        // The patch's vertices come first, row by row, so comparing an index with this count tells
        // an inner corner from an outer one.
        const auto patchVertices = static_cast<uint32_t>((cells + 1) * (cells + 1));
        // Each band triangle has its inner corners among the patch's own edge vertices (so the two
        // meet exactly) and its outer corners on the horizon's ring (y = 1).
        std::vector<int> edgeUses(patchVertices, 0);
        for (size_t i = bandStart; i < m.indices.size(); ++i) {
            const uint32_t index = m.indices[i];
            ASSERT_LT(index, m.vertices.size());
            const Vec3 p = m.vertices[index].position;
            if (index < patchVertices) {
                // Compared exactly, with no tolerance: the edge must sit at half a unit for the
                // band to meet it.
                EXPECT_TRUE(std::abs(p.x) == 0.5f || std::abs(p.z) == 0.5f) << "an inner corner off the edge";
                ++edgeUses[index];
            } else {
                EXPECT_EQ(p.y, 1.0f);
                EXPECT_TRUE(std::abs(p.x) == 0.5f || std::abs(p.z) == 0.5f);
            }
        }
        // Every vertex on the patch's edge is used by the band: no gap along it.
        for (uint32_t z = 0; z <= static_cast<uint32_t>(cells); ++z)
            for (uint32_t x = 0; x <= static_cast<uint32_t>(cells); ++x) {
                const bool onEdge =
                    x == 0 || z == 0 || x == static_cast<uint32_t>(cells) || z == static_cast<uint32_t>(cells);
                // This works both ways: a vertex inside the patch must not be used by the band.
                // With 5 cells, 20 of the 36 vertices are on the edge; with 1 cell, all 4 are.
                EXPECT_EQ(edgeUses[z * static_cast<uint32_t>(cells + 1) + x] > 0, onEdge) << x << ", " << z;
            }
    }
}

TEST(MeshData, AShapeMadeByCodeGetsSmoothNormalsOrIsRefused) {
    // A roof of two faces meeting at the ridge: the ridge's normals point straight up between them.
    platform::render::MeshShape roof{{{-1, 0, -1}, {-1, 0, 1}, {0, 1, 1}, {0, 1, -1}, {1, 0, 1}, {1, 0, -1}},
                                     {},
                                     {0, 1, 2, 0, 2, 3, 2, 4, 5, 2, 5, 3}};
    // The normals list is empty, so they are worked out from the faces. Vertices 2 and 3 are
    // shared by both slopes, whose sideways parts cancel, while vertex 0 belongs to the left slope
    // alone and keeps its normal.
    const MeshData m = app::window::shapeMesh(roof);
    expectWellFormed(m);
    EXPECT_NEAR(glm::distance(m.vertices[2].normal, Vec3(0, 1, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(m.vertices[0].normal, glm::normalize(Vec3(-1, 1, 0))), 0, 1e-5f);

    roof.normals.assign(roof.vertices.size(), Vec3(0, 2, 0)); // given normals are kept, made unit length
    EXPECT_EQ(app::window::shapeMesh(roof).vertices[0].normal, Vec3(0, 1, 0));

    const struct {
        const char* what;
        platform::render::MeshShape shape;
    } bad[] = {
        {"no triangles", {{{0, 0, 0}}, {}, {}}},
        {"a part triangle", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1}}},
        {"an index past the vertices", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1, 3}}},
        {"normals of the wrong count", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}}, {0, 1, 2}}},
        {"a vertex not a number", {{{0, 0, 0}, {1, 0, 0}, {0, NAN, 0}}, {}, {0, 1, 2}}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        // The shape reports its own fault as text, and shapeMesh must refuse it too, so a caller
        // that skips problem() gets an empty mesh.
        EXPECT_FALSE(c.shape.problem().empty());
        EXPECT_TRUE(app::window::shapeMesh(c.shape).indices.empty());
    }
}

TEST(MeshData, SeaGridSpansTheUnitSquare) {
    const MeshData m = app::window::gridMesh(4);
    expectWellFormed(m);
    // 4 cells a side need 5 vertices a side, so 5 * 5 = 25, running from the lowest x and z to the
    // highest.
    EXPECT_EQ(m.vertices.size(), 25u);
    EXPECT_EQ(m.vertices.front().position, Vec3(-0.5f, 0, -0.5f));
    EXPECT_EQ(m.vertices.back().position, Vec3(0.5f, 0, 0.5f));
}

} // namespace
