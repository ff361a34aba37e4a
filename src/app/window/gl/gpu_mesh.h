#pragma once
// GpuMesh: a mesh uploaded into GL buffers (position and normal per vertex, 32-bit indices).

#include "app/window/frame/mesh_data.h"

#include <vector>

namespace app::window {

/// What the lit shader reads per drawn copy of a mesh: its world matrix, the matrix for its normals
/// and its colour.
struct Instance {
    platform::Mat4 model{1};
    glm::mat3 normalMatrix{1};
    platform::Vec4 color{1};
};

/// The copies drawn in one frame, uploaded together; each draw takes a run of them.
class InstanceBuffer {
public:
    InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;
    ~InstanceBuffer();

    void upload(const std::vector<Instance>& instances);
    unsigned id() const { return m_vbo; }

private:
    unsigned m_vbo = 0;
    size_t m_capacity = 0;
};

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data);
    GpuMesh(GpuMesh&& other) noexcept;
    GpuMesh& operator=(GpuMesh&& other) noexcept;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    /// Draws every triangle with the program in use, or only the part above an opaque sea.
    void draw(bool aboveOnly = false) const;
    /// Draws `count` copies, taken from `instances` from index `first` on (all of it, or only the part
    /// above an opaque sea), in one call.
    void drawInstances(const InstanceBuffer& instances, size_t first, int count, bool aboveOnly = false) const;
    /// Draws each index as a point, with the program in use.
    void drawPoints() const;
    /// Draws the triangles of each [first, first + count) run of indices, in one call.
    void drawRuns(const std::vector<int>& firsts, const std::vector<int>& counts) const;
    bool empty() const { return m_count == 0; }
    /// Whether the three corners of every triangle share one normal (a cube's faces, say), so that a
    /// shader can take the normal per triangle instead of interpolating it: the same light, set up cheaper.
    bool flatNormals() const { return m_flatNormals; }

private:
    void release();
    unsigned m_vao = 0, m_vbo = 0, m_ebo = 0;
    int m_count = 0;
    int m_aboveCount = 0;
    bool m_flatNormals = false;
};

/// A stream of coloured, textured-coordinate vertices rebuilt every frame (particles, rain, lines, interface).
class DynamicBuffer {
public:
    /// `floatsPerVertex` floats each; `attributeSizes` lists how many of them each attribute takes.
    DynamicBuffer(int floatsPerVertex, std::initializer_list<int> attributeSizes);
    DynamicBuffer(const DynamicBuffer&) = delete;
    DynamicBuffer& operator=(const DynamicBuffer&) = delete;
    ~DynamicBuffer();

    /// Uploads `floats` and draws them as triangles.
    void drawTriangles(const std::vector<float>& floats);

private:
    unsigned m_vao = 0, m_vbo = 0;
    int m_stride;
    size_t m_capacity = 0;
};

} // namespace app::window
