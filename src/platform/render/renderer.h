#pragma once
// Renderer, MeshRenderer and MeshFilter: what an object draws and with which materials.

#include "platform/core/asset.h"
#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh_shape.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::render {

/// Base of everything that draws an object; find "the first renderer among an object and its
/// children" with getComponentInChildren<Renderer>().
class Renderer : public Component {
public:
    static void describe(Descriptor<Renderer>& d);

    /// The shared materials, one per sub-mesh.
    std::vector<Asset<Material>> materials;

    size_t materialCount() const { return materials.size(); }
    /// This renderer's own copy of material `index`, made from the shared one on first use (so a
    /// colour change touches this renderer only); nullptr when there is no such material.
    Material* material(size_t index = 0);
    /// What is drawn with for `index`: the own copy if one was made, else the shared material.
    const Material* drawnMaterial(size_t index = 0) const;
    /// Sets a colour property of the own copy of the first material; false if there is no material.
    bool setColor(std::string_view property, Color value);
    /// A colour property of the first drawn material (transparent black when absent).
    Color getColor(std::string_view property) const;

    /// Mesh, line or particles, for the window's drawing.
    virtual const char* kind() const = 0;

private:
    void SetColor(const std::string& property, Color value) { (void)setColor(property, value); }
    struct Instance {
        Asset<Material> source;
        Material value;
    };
    std::vector<std::optional<Instance>> m_instances;
};

/// Draws the object's MeshFilter shape.
class MeshRenderer final : public Renderer {
public:
    static void describe(Descriptor<MeshRenderer>& d);
    const char* kind() const override { return "mesh"; }
};

/// The built-in shapes the window can draw, each of unit size about the object's origin.
enum class PrimitiveMesh { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };

/// Which shape the object's MeshRenderer draws: the primitive `mesh`, or a shape made by code
/// while one is set. A made shape is not copied into clones (set it on the copy).
class MeshFilter final : public Component {
public:
    static void describe(Descriptor<MeshFilter>& d);
    PrimitiveMesh mesh = PrimitiveMesh::Cube;

    /// Draws `shape` from now on; an unusable one (see MeshShape::problem) is logged once and draws nothing.
    void setShape(MeshShape shape);
    void clearShape();
    /// The shape made by code, or nullptr.
    const MeshShape* shape() const { return m_shape.get(); }
    /// Whether the shape can be drawn, and its bounds (MeshShape::bounds), worked out once when it is set.
    bool shapeDrawable() const { return m_drawable; }
    std::pair<Vec3, Vec3> shapeBounds() const { return m_bounds; }
    /// Changes whenever the shape does, and no two shapes ever share one (0 without a shape).
    uint64_t shapeRevision() const { return m_revision; }

private:
    int triangleCount() const { return m_shape ? static_cast<int>(m_shape->triangles.size() / 3) : 0; }
    std::shared_ptr<const MeshShape> m_shape;
    uint64_t m_revision = 0;
    bool m_drawable = false;
    std::pair<Vec3, Vec3> m_bounds{Vec3(0), Vec3(0)};
};

} // namespace platform::render

template <> struct platform::EnumTraits<platform::render::PrimitiveMesh> {
    using M = platform::render::PrimitiveMesh;
    static constexpr std::array<std::pair<M, const char*>, 7> entries{{
        {M::None, "None"},
        {M::Cube, "Cube"},
        {M::Sphere, "Sphere"},
        {M::Capsule, "Capsule"},
        {M::Cylinder, "Cylinder"},
        {M::Plane, "Plane"},
        {M::Quad, "Quad"},
    }};
};
