#pragma once
// An exact cast of a sphere or capsule against one triangle (private to the physics folder).

#include "platform/core/math.h"

#include <limits>

namespace platform::physics {

/// What casting a rounded segment at one triangle found.
struct TriangleCast {
    enum class Outcome {
        Miss,
        Hit,
        Undecided, ///< the core segment (nearly) meets the triangle, or the triangle has no area: left to Bullet
    };
    Outcome outcome = Outcome::Miss;
    double fraction = 1;  ///< of the motion, where the cast stops [Limit: 0..1]
    glm::dvec3 normal{0}; ///< unit, from the triangle towards the segment
    glm::dvec3 point{0};  ///< nearest point of the triangle itself (not of its thickened surface)
};

/// Distance short of contact at which a cast already counts as touching; a grazing pass this close is a hit.
inline constexpr double kCastTouch = 1e-3;

/// Moves the segment [a, b] by `motion` and finds where its points first come within `reach` of the triangle,
/// as a continuous convex cast reports it: a segment already within reach + kCastTouch stops at fraction 0 if it
/// moves towards the triangle; one that moves along or away from it, or never comes within reach + kCastTouch,
/// misses; one that comes within that but not within reach stops where it first is reach + kCastTouch away.
/// A sphere is the segment with a == b; `reach` is its radius plus the triangle's thickness. A hit at a fraction of
/// `ignoreFrom` or more, which a caller with a nearer hit already has no use for, may be reported as a miss.
TriangleCast castSegmentAtTriangle(const glm::dvec3& a, const glm::dvec3& b, double reach, const glm::dvec3& motion,
                                   const glm::dvec3 (&triangle)[3],
                                   double ignoreFrom = std::numeric_limits<double>::infinity());

/// True when every point of the segment [a, b] is farther than `reach` from the triangle; false when one comes
/// within reach (or within a centimetre, however small the reach), and for a triangle without area.
bool segmentClearOfTriangle(const glm::dvec3& a, const glm::dvec3& b, double reach, const glm::dvec3 (&triangle)[3]);

} // namespace platform::physics
