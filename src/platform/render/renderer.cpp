/*
 * Gives each renderer private copies of its shared materials, made only when code asks for a
 * writable one, and lets a MeshFilter hold a shape built by code. Drawing goes through
 * drawnMaterial(), which makes no copies.
 */
#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/core/type_registry.h"

#include <atomic>

namespace platform::render {

void Renderer::describe(Descriptor<Renderer>& d) {
    d.field("materials", &Renderer::materials).method("SetColor", &Renderer::SetColor);
}

Material* Renderer::material(size_t index) {
    if (index >= materials.size() || !materials[index]) return nullptr;
    // Growing the list can move the copies, so a pointer returned earlier should not be kept once
    // materials have been added.
    if (m_instances.size() < materials.size()) m_instances.resize(materials.size());
    auto& slot = m_instances[index];
    // A new shared material in that slot (a scene or script write) starts a fresh copy.
    if (!slot || !(slot->source == materials[index])) slot = Instance{materials[index], *materials[index]};
    return &slot->value;
}

const Material* Renderer::drawnMaterial(size_t index) const {
    if (index >= materials.size() || !materials[index]) return nullptr;
    // A copy counts only while its source is still the material in the slot; after a swap the new
    // shared one is drawn, even before material() replaces the copy.
    if (index < m_instances.size() && m_instances[index] && m_instances[index]->source == materials[index])
        return &m_instances[index]->value;
    return materials[index].get();
}

bool Renderer::setColor(std::string_view property, Color value) {
    Material* m = material(0);
    if (!m) return false;
    m->setColor(property, value);
    return true;
}

Color Renderer::getColor(std::string_view property) const {
    const Material* m = drawnMaterial(0);
    return m ? m->color(property) : Color{0, 0, 0, 0};
}

void MeshRenderer::describe(Descriptor<MeshRenderer>& d) { d.base<Renderer>(); }

void MeshFilter::describe(Descriptor<MeshFilter>& d) {
    d.field("mesh", &MeshFilter::mesh).property("triangleCount", &MeshFilter::triangleCount);
}

void MeshFilter::setShape(MeshShape shape) {
    // Counted across all filters, so that the window's copy of a shape is never mistaken for another's.
    static std::atomic<uint64_t> lastRevision{0};
    // The check and the bounds must both come before the shape is moved from below.
    const std::string problem = shape.problem();
    if (!problem.empty()) log::warning("a shape made by code cannot be drawn: " + problem);
    m_drawable = problem.empty();
    m_bounds = shape.bounds();
    m_shape = std::make_shared<const MeshShape>(std::move(shape));
    // Incremented before use, so the first shape gets 1 and 0 stays free to mean no shape. An
    // undrawable shape is stored and numbered as well.
    m_revision = ++lastRevision;
}

void MeshFilter::clearShape() {
    m_shape.reset();
    m_revision = 0;
    m_drawable = false;
    m_bounds = {Vec3(0), Vec3(0)};
}

} // namespace platform::render
