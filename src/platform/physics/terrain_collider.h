#pragma once
// TerrainCollider: a height field over a grid; the object's origin is the grid's (0, 0) corner.

#include "platform/physics/collider.h"

namespace platform::physics {

/// `columns` × `rows` height samples ([Units: world units], row-major: heights[z * columns + x])
/// spread evenly over `size` (x extent, z extent). Edits go through the setters and apply at the next step.
/// Setting `heightmap` to a name reads columns, rows and heights from the asset folder's
/// terrains/<name>.txt (see terrain_file.h); a file that cannot be used is refused and changes nothing.
class TerrainCollider final : public Collider {
public:
    static void describe(Descriptor<TerrainCollider>& d);

    int columns() const { return m_columns; }
    void setColumns(int columns);
    int rows() const { return m_rows; }
    void setRows(int rows);
    Vec2 size() const { return m_size; }
    void setSize(Vec2 size);
    const std::vector<float>& heights() const { return m_heights; }
    void setHeights(const std::vector<float>& heights);
    /// Counts the changes of columns, rows, size and heights, for what is made from them (shape, drawn mesh).
    uint64_t revision() const { return m_revision; }

    std::string heightmap; ///< the terrain file the heights came from, or empty when given inline

    /// Reads terrains/<name>.txt into columns, rows and heights; an error sentence naming the file, or "".
    std::string loadHeightmap(const std::string& name);

    /// True when the fields describe a usable grid (at least 2 × 2 samples, matching count, positive size).
    bool valid() const;
    /// Height of the surface at local (x, z), bilinear between samples; 0 outside or when invalid.
    float sampleHeight(float x, float z) const;
    void appendTriangles(TriangleSoup& out) const override;

protected:
    ShapeBuild buildShape(Vec3 scale) override;
    uint64_t shapeSignature() const override;
    bool comparesFieldsEveryStep() const override { return false; }

private:
    template <class T> void writeGrid(T& field, const T& value);

    int m_columns = 0;
    int m_rows = 0;
    Vec2 m_size{1};
    std::vector<float> m_heights;
    uint64_t m_revision = 0;
    mutable uint64_t m_validRevision = ~uint64_t(0); ///< the revision m_valid was found for
    mutable bool m_valid = false;
    std::vector<float> m_data; ///< the samples Bullet reads in place
};

/// True when a grid is usable: at least 2 × 2 samples, columns × rows finite heights and a positive size.
bool validTerrainGrid(int columns, int rows, Vec2 size, const std::vector<float>& heights);
/// A valid grid's surface placed by `toWorld`, counter-clockwise seen from above and split along the
/// collision shape's diagonal; heights[z * columns + x] lies at (x, z) in cells of size / (samples - 1).
void appendTerrainTriangles(const Mat4& toWorld, int columns, int rows, Vec2 size, const std::vector<float>& heights,
                            TriangleSoup& out);

} // namespace platform::physics
