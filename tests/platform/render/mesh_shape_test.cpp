#include "platform/render/mesh_shape.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::Vec3;
using platform::render::MeshShape;

// The unit cube's corners (x, y and z from the bits of the index) and its faces, counter-clockwise from outside.
constexpr uint32_t kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};

Vec3 corner(uint32_t i) {
    return Vec3(static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), static_cast<float>((i >> 2) & 1));
}

// The cube with `faces` of its faces; each face has corners of its own when `ownCorners` (as a flat face does).
MeshShape cube(int faces = 6, bool ownCorners = false) {
    MeshShape m;
    if (!ownCorners)
        for (uint32_t i = 0; i < 8; ++i)
            m.vertices.push_back(corner(i));
    for (int f = 0; f < faces; ++f) {
        uint32_t q[4];
        for (int k = 0; k < 4; ++k) {
            q[k] = ownCorners ? static_cast<uint32_t>(m.vertices.size()) : kFaces[f][k];
            if (ownCorners) m.vertices.push_back(corner(kFaces[f][k]));
        }
        m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    return m;
}

TEST(MeshShape, IsClosedOnlyWhenEveryEdgeIsMetTheOtherWayRoundAndTheFacesLookOut) {
    MeshShape insideOut = cube();
    for (size_t t = 0; t < insideOut.triangles.size(); t += 3)
        std::swap(insideOut.triangles[t + 1], insideOut.triangles[t + 2]);
    MeshShape oneFaceTurned = cube();
    std::swap(oneFaceTurned.triangles[1], oneFaceTurned.triangles[2]);
    std::swap(oneFaceTurned.triangles[4], oneFaceTurned.triangles[5]);
    // A triangle with two corners in one place (a pole's sliver) lies on an edge and opens nothing.
    MeshShape withSliver = cube();
    withSliver.vertices.push_back(corner(0));
    withSliver.triangles.insert(withSliver.triangles.end(), {8, 0, 4});
    MeshShape doubleFace = cube();
    doubleFace.triangles.insert(doubleFace.triangles.end(), {0, 4, 6});
    MeshShape pastTheVertices = cube();
    pastTheVertices.triangles.back() = 8;
    const MeshShape sheet{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {}, {0, 1, 2, 0, 2, 3}};
    const struct {
        const char* what;
        MeshShape shape;
        bool closed;
    } cases[] = {
        {"a cube sharing its corners", cube(), true},
        {"a cube whose faces have corners of their own", cube(6, true), true},
        {"a cube with a sliver on an edge", withSliver, true},
        {"a cube with a face missing", cube(5), false},
        {"a box open at one side, its faces with corners of their own", cube(5, true), false},
        {"a cube inside out", insideOut, false},
        {"a cube with one face turned in", oneFaceTurned, false},
        {"a cube with a triangle twice", doubleFace, false},
        {"a flat sheet", sheet, false},
        {"a shape that cannot be drawn", pastTheVertices, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shape.closed(), c.closed) << c.what;
}

} // namespace
