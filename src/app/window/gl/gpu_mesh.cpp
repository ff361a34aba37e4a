/*
 * Keeps geometry in GL buffers and issues the draw calls for it. Static meshes are uploaded once,
 * with a vertex array that remembers their layout; per-copy data and streamed vertices get a new
 * store at each upload. For instanced drawing the caller uploads the copies first, then names a
 * run of them in each mesh draw. The draw calls neither choose a program nor set its uniforms, so
 * both must be in place beforehand. A current GL context is needed for construction, drawing and
 * the release of GL names.
 */
#include "app/window/gl/gpu_mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace app::window {

InstanceBuffer::InstanceBuffer() { glGenBuffers(1, &m_vbo); }

InstanceBuffer::~InstanceBuffer() { glDeleteBuffers(1, &m_vbo); }

// The capacity keeps the largest size seen, so a smaller frame reallocates that same size. An
// empty list still replaces the store but copies nothing into it.
void InstanceBuffer::upload(const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const size_t bytes = instances.size() * sizeof(Instance);
    // A fresh store each frame (when it must grow, or to let the GL drop the old one) avoids waiting
    // for draws that still read last frame's copies.
    m_capacity = std::max(m_capacity, bytes);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

GpuMesh::GpuMesh(const MeshData& data) {
    // A mesh without indices makes no GL objects and keeps its zero counts, which the draw methods
    // take as nothing to draw.
    if (data.indices.empty()) return;
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m_ebo);
    // The element buffer binding belongs to the bound vertex array, so this must come after
    // glBindVertexArray; the draws then find the indices by binding m_vao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    // Unbound so that a later element buffer binding cannot replace the one recorded in this mesh.
    glBindVertexArray(0);
    m_count = static_cast<int>(data.indices.size());
    // The part above the sea is a prefix of the index list. Clamping keeps the shorter draw inside
    // the buffer: an aboveCount of 50 with 36 indices becomes 36.
    m_aboveCount = static_cast<int>(std::min(data.aboveCount, data.indices.size()));
    m_flatNormals = hasFlatNormals(data);
}

GpuMesh::GpuMesh(GpuMesh&& o) noexcept
    : m_vao(o.m_vao), m_vbo(o.m_vbo), m_ebo(o.m_ebo), m_count(o.m_count), m_aboveCount(o.m_aboveCount),
      m_flatNormals(o.m_flatNormals) {
    // The source gives up its names, so its destructor deletes nothing that this mesh now owns.
    o.m_vao = o.m_vbo = o.m_ebo = 0;
    o.m_count = o.m_aboveCount = 0;
    o.m_flatNormals = false;
}

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
    if (this != &o) {
        // The old GL objects go before their names are overwritten, or they would leak. The
        // self-assignment test above keeps a mesh from deleting its own buffers here.
        release();
        m_vao = o.m_vao;
        m_vbo = o.m_vbo;
        m_ebo = o.m_ebo;
        m_count = o.m_count;
        m_aboveCount = o.m_aboveCount;
        m_flatNormals = o.m_flatNormals;
        o.m_vao = o.m_vbo = o.m_ebo = 0;
        o.m_count = o.m_aboveCount = 0;
        o.m_flatNormals = false;
    }
    return *this;
}

GpuMesh::~GpuMesh() { release(); }

// Clears the names but not the counts; move assignment overwrites those straight afterwards.
void GpuMesh::release() {
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ebo) glDeleteBuffers(1, &m_ebo);
    m_vao = m_vbo = m_ebo = 0;
}

void GpuMesh::draw(bool aboveOnly) const {
    const int count = aboveOnly ? m_aboveCount : m_count;
    // Also covers a default-constructed or moved-from mesh, which has no vertex array to bind.
    if (!count) return;
    glBindVertexArray(m_vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
}

void GpuMesh::drawInstances(const InstanceBuffer& instances, size_t first, int count, bool aboveOnly) const {
    const int indices = aboveOnly ? m_aboveCount : m_count;
    if (!indices || count <= 0) return;
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances.id());
    // Attributes 2-5 the world matrix's columns, 6-8 the normal matrix's, 9 the colour (see kLitVertex).
    const size_t base = first * sizeof(Instance);
    // The pointers are set anew at each call because they carry the start of the run: with `first`
    // = 3 they begin three whole Instances into the buffer. The divisor of 1 advances an attribute
    // once per copy instead of once per vertex.
    auto attribute = [&](GLuint index, int size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offset));
        glVertexAttribDivisor(index, 1);
    };
    for (GLuint c = 0; c < 4; ++c)
        attribute(2 + c, 4, offsetof(Instance, model) + c * sizeof(platform::Vec4));
    for (GLuint c = 0; c < 3; ++c)
        attribute(6 + c, 3, offsetof(Instance, normalMatrix) + c * sizeof(platform::Vec3));
    attribute(9, 4, offsetof(Instance, color));
    glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, count);
    // Left on, they would make a plain draw of this mesh read a copy that may be gone.
    for (GLuint index = 2; index <= 9; ++index)
        glDisableVertexAttribArray(index);
}

void GpuMesh::drawPoints() const {
    if (!m_count) return;
    glBindVertexArray(m_vao);
    glDrawElements(GL_POINTS, m_count, GL_UNSIGNED_INT, nullptr);
}

// Runs are measured in indices, not triangles, and the two lists pair up by position; lists of
// different lengths draw nothing. GL wants byte offsets into the element buffer, so a run starting
// at index 6 becomes offset 24.
void GpuMesh::drawRuns(const std::vector<int>& firsts, const std::vector<int>& counts) const {
    if (!m_vao || firsts.empty() || firsts.size() != counts.size()) return;
    std::vector<const void*> offsets;
    offsets.reserve(firsts.size());
    for (int first : firsts)
        offsets.push_back(reinterpret_cast<const void*>(static_cast<size_t>(first) * sizeof(uint32_t)));
    glBindVertexArray(m_vao);
    glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(),
                        static_cast<GLsizei>(counts.size()));
}

DynamicBuffer::DynamicBuffer(int floatsPerVertex, std::initializer_list<int> attributeSizes)
    : m_stride(floatsPerVertex) {
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    GLuint index = 0;
    size_t offset = 0;
    // Attributes take consecutive locations and lie one after another in the vertex. Sizes {2, 2,
    // 4} with 8 floats per vertex give byte offsets 0, 8 and 16 and a stride of 32.
    for (int size : attributeSizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(m_stride * sizeof(float)),
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(size);
        ++index;
    }
    glBindVertexArray(0);
}

DynamicBuffer::~DynamicBuffer() {
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
}

void DynamicBuffer::drawTriangles(const std::vector<float>& floats) {
    if (floats.empty()) return;
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const size_t bytes = floats.size() * sizeof(float);
    // A fresh store for every draw (as InstanceBuffer::upload): writing over the one an earlier draw
    // of the frame still reads would make a software GL finish drawing everything queued first.
    m_capacity = std::max(m_capacity, bytes);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), floats.data());
    // The store may be larger than this draw's data, so the vertex count comes from the floats
    // passed in: 48 floats at 8 per vertex make 6 vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(floats.size() / static_cast<size_t>(m_stride)));
}

} // namespace app::window
