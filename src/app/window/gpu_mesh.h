#pragma once
// GpuMesh: a mesh uploaded into GL buffers (position and normal per vertex, 32-bit indices).

#include "app/window/mesh_data.h"

#include <vector>

namespace app::window {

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
    /// Draws the triangles of each [first, first + count) run of indices, in one call.
    void drawRuns(const std::vector<int>& firsts, const std::vector<int>& counts) const;
    bool empty() const { return m_count == 0; }

private:
    void release();
    unsigned m_vao = 0, m_vbo = 0, m_ebo = 0;
    int m_count = 0;
    int m_aboveCount = 0;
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
