/*
 * Edits a line's list of points, keeping these calls within kMaxPoints. Writing past the end grows
 * the list, while reading past it returns the origin.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/log.h"
#include "platform/core/type_registry.h"

#include <algorithm>

namespace platform::render {

namespace {
// Far more points than any rope or trail needs; an index beyond it is a bug, not a request to grow.
constexpr int kMaxPoints = 4096;
} // namespace

void LineRenderer::describe(Descriptor<LineRenderer>& d) {
    d.base<Renderer>()
        .field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("color", &LineRenderer::color)
        .method("SetPosition", &LineRenderer::SetPosition);
}

void LineRenderer::setPositionCount(int count) {
    // A negative count empties the line and one above 4096 becomes 4096; shrinking drops points
    // from the end.
    positions.resize(static_cast<size_t>(std::clamp(count, 0, kMaxPoints)));
}

void LineRenderer::setPosition(int index, Vec3 position) {
    if (index < 0 || index >= kMaxPoints) {
        log::warning("LineRenderer.setPosition: index " + std::to_string(index) + " is out of range");
        return;
    }
    // Writing index 5 to a line of 2 points makes it 6 long, with points 2 to 4 at the origin
    // until they are set.
    if (index >= positionCount()) positions.resize(static_cast<size_t>(index) + 1, Vec3(0));
    positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3(0);
}

} // namespace platform::render
