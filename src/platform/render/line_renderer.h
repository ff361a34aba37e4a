#pragma once
// LineRenderer: a polyline through a list of points.

#include "platform/render/renderer.h"

#include <vector>

namespace platform::render {

/// Draws a line through `positions`, in world space (or the object's local space).
class LineRenderer final : public Renderer {
public:
    static void describe(Descriptor<LineRenderer>& d);

    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f; ///< [Units: world units]
    float endWidth = 0.1f;
    Color color{};

    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Resizes the point list (new points sit at the origin); negative counts give an empty list.
    void setPositionCount(int count);
    /// Sets point `index`, growing the list if it is that short; a negative index is ignored (logged).
    void setPosition(int index, Vec3 position);
    /// Point `index`, or the origin when there is none.
    Vec3 getPosition(int index) const;
    const char* kind() const override { return "line"; }

private:
    void SetPosition(int index, Vec3 position) { setPosition(index, position); }
};

} // namespace platform::render
