/*
 * Keeps a row-by-row grid of heights and serves it as a collision shape, as sampled heights and as
 * triangles. Setters raise a revision count, which makes the cached validity check run again and
 * also acts as the shape signature. Building, sampling and appending triangles first ask valid(),
 * because their arithmetic divides by the cell counts and indexes the heights unchecked. Sampling
 * and triangles split each cell along the same diagonal, so they agree on the surface.
 */
#include "platform/physics/terrain_collider.h"

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_util.h"
#include "platform/physics/terrain_file.h"
#include "platform/physics/terrain_shape.h"

#include <algorithm>
#include <cmath>

namespace platform::physics {

void TerrainCollider::describe(Descriptor<TerrainCollider>& d) {
    d.base<Collider>()
        .property("columns", &TerrainCollider::columns, &TerrainCollider::setColumns)
        .copiedIntoClones()
        .property("rows", &TerrainCollider::rows, &TerrainCollider::setRows)
        .copiedIntoClones()
        .property("size", &TerrainCollider::size, &TerrainCollider::setSize)
        .copiedIntoClones()
        .property("heights", &TerrainCollider::heights, &TerrainCollider::setHeights)
        .copiedIntoClones()
        .field("heightmap", &TerrainCollider::heightmap,
               [](TerrainCollider& t, const std::string& name) { return t.loadHeightmap(name); });
}

// An equal value leaves the revision alone and so forces no rebuild. Heights holding a NaN never
// compare equal, so setting them again counts as a change. The field and revision are updated
// before fieldsChanged, so code it calls sees the new grid.
template <class T> void TerrainCollider::writeGrid(T& field, const T& value) {
    if (field == value) return;
    field = value;
    ++m_revision;
    fieldsChanged();
}

void TerrainCollider::setColumns(int columns) { writeGrid(m_columns, columns); }

void TerrainCollider::setRows(int rows) { writeGrid(m_rows, rows); }

void TerrainCollider::setSize(Vec2 size) { writeGrid(m_size, size); }

void TerrainCollider::setHeights(const std::vector<float>& heights) { writeGrid(m_heights, heights); }

std::string TerrainCollider::loadHeightmap(const std::string& name) {
    int columns = m_columns, rows = m_rows;
    // Loading goes into locals, so an error returns with the present grid untouched.
    std::vector<float> heights;
    std::string error = loadTerrainAsset(engine().assetRoot(), name, columns, rows, heights);
    if (!error.empty()) return error;
    // Between these calls the sizes and heights may disagree: going from 2 x 2 to 3 x 3 briefly
    // means 3 x 2 = 6 expected heights against 4 stored, which valid() reports as false.
    setColumns(columns);
    setRows(rows);
    setHeights(heights);
    return "";
}

bool validTerrainGrid(int columns, int rows, Vec2 size, const std::vector<float>& heights) {
    // The negated comparisons also reject a NaN size.
    if (columns < 2 || rows < 2 || !(size.x > 0) || !(size.y > 0)) return false;
    // Widening before the multiplication avoids int overflow; both counts are known to be positive
    // by now.
    if (heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) return false;
    return std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); });
}

bool TerrainCollider::valid() const {
    // Every height is looked at, so the answer is kept until the grid changes.
    if (m_validRevision != m_revision) {
        m_valid = validTerrainGrid(m_columns, m_rows, m_size, m_heights);
        m_validRevision = m_revision;
    }
    return m_valid;
}

// Takes local coordinates measured from the grid's first corner, before the object's scale. An
// invalid grid or a point outside returns 0, which a caller cannot tell from a real height of 0.
float TerrainCollider::sampleHeight(float x, float z) const {
    if (!valid()) return 0;
    const float cellX = m_size.x / static_cast<float>(m_columns - 1), cellZ = m_size.y / static_cast<float>(m_rows - 1);
    const float gx = x / cellX, gz = z / cellZ;
    if (!(gx >= 0) || !(gz >= 0) || gx > static_cast<float>(m_columns - 1) || gz > static_cast<float>(m_rows - 1))
        return 0;
    // A point on the far edge belongs to the last cell, so ix + 1 stays inside the grid. With 3
    // columns, gx = 2 gives ix = 1 and fx = 1.
    const int ix = std::min(static_cast<int>(gx), m_columns - 2), iz = std::min(static_cast<int>(gz), m_rows - 2);
    const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
    auto at = [&](int cx, int cz) {
        return m_heights[static_cast<size_t>(cz) * static_cast<size_t>(m_columns) + static_cast<size_t>(cx)];
    };
    // The same diagonal split as the collision shape: (x+1, z) to (x, z+1).
    if (fx + fz <= 1) return at(ix, iz) + fx * (at(ix + 1, iz) - at(ix, iz)) + fz * (at(ix, iz + 1) - at(ix, iz));
    // Past the diagonal, the height is measured back from the far corner: fx = fz = 0.75 adds a
    // quarter of the difference to each neighbour.
    return at(ix + 1, iz + 1) + (1 - fx) * (at(ix, iz + 1) - at(ix + 1, iz + 1)) +
           (1 - fz) * (at(ix + 1, iz) - at(ix + 1, iz + 1));
}

ShapeBuild TerrainCollider::buildShape(Vec3 scale) {
    ShapeBuild b;
    if (!valid()) {
        b.error = "TerrainCollider on '" + gameObject().path() +
                  "': needs columns, rows >= 2, a positive size and columns x rows finite heights; "
                  "it collides with nothing";
        return b;
    }
    // The shape is given a pointer into this copy, so a later setHeights does not touch the array
    // it was built on.
    m_data = m_heights;
    const auto [lo, hi] = std::minmax_element(m_data.begin(), m_data.end());
    const float minH = *lo, maxH = *hi;
    auto shape = std::make_unique<TerrainShape>(m_columns, m_rows, m_data.data(), minH, maxH);
    const Vec3 s{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    // Cell size and world scale are combined: 5 columns across 20 units make 20 / 4 = 5 per cell,
    // times the x scale. Heights are already in local units and take only the y scale.
    shape->setLocalScaling(btVector3(m_size.x / static_cast<float>(m_columns - 1) * s.x, s.y,
                                     m_size.y / static_cast<float>(m_rows - 1) * s.z));
    // Moves from the grid's corner to the middle of its extent and height range; heights from 2 to
    // 10 give a y offset of 6 before scaling.
    b.offset = Vec3(m_size.x * 0.5f, (minH + maxH) * 0.5f, m_size.y * 0.5f) * s;
    b.shape = std::move(shape);
    return b;
}

// Every change of the grid goes through a setter that counts it.
uint64_t TerrainCollider::shapeSignature() const { return m_revision; }

// The caller must pass a valid grid, with at least two columns and rows and a height for each
// point.
void appendTerrainTriangles(const Mat4& toWorld, int columns, int rows, Vec2 size, const std::vector<float>& heights,
                            TriangleSoup& out) {
    const float cellX = size.x / static_cast<float>(columns - 1), cellZ = size.y / static_cast<float>(rows - 1);
    // The output may already hold other vertices, so the new indices start after them.
    const int base = static_cast<int>(out.vertices.size());
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x)
            out.vertices.push_back(Vec3(
                toWorld * Vec4(static_cast<float>(x) * cellX,
                               heights[static_cast<size_t>(z) * static_cast<size_t>(columns) + static_cast<size_t>(x)],
                               static_cast<float>(z) * cellZ, 1)));
    auto at = [&](int x, int z) { return base + z * columns + x; };
    for (int z = 0; z + 1 < rows; ++z)
        for (int x = 0; x + 1 < columns; ++x) {
            // Both triangles are wound to face local +y and share the edge from (x+1, z) to (x,
            // z+1).
            out.indices.insert(out.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            out.indices.insert(out.indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
}

void TerrainCollider::appendTriangles(TriangleSoup& out) const {
    if (valid()) appendTerrainTriangles(transform().localToWorld(), m_columns, m_rows, m_size, m_heights, out);
}

} // namespace platform::physics
