// The cast works on the set of motions that bring the segment within reach of the triangle: the Minkowski
// difference triangle - segment (a prism: the triangle at each end of the segment, joined by its edges swept
// along the segment) grown by a ball of radius reach. The motion is a ray from the origin; the first time it
// enters that rounded prism is the first entry into one of its pieces: a face moved out by reach, a cylinder
// around an edge or a ball on a corner. Each piece lies inside the rounded prism and together they cover its
// surface, so the earliest entry over all pieces is exact.

#include "platform/physics/capsule_cast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::physics {

namespace {

using glm::dvec3;

constexpr double kNever = std::numeric_limits<double>::infinity();
// Squared lengths below this are no direction (world units, squared).
constexpr double kTiny = 1e-18;
// Cores closer than this are left to Bullet, which takes its contact normal from a penetration solve there
// (world units; a body this deep in the ground has sunk almost its whole radius).
constexpr double kCoreTouch = 1e-2;
// A motion whose approach to the nearest point is below this (per unit of distance) moves along the triangle.
constexpr double kAlong = std::numeric_limits<float>::epsilon();
// Beyond rounding: a triangle this much farther behind or ahead of a segment along its motion (world units, or
// fractions of the motion) is so however the products are rounded.
constexpr double kPastRounding = 1e-9;

double length2(const dvec3& v) { return glm::dot(v, v); }

dvec3 closestOnTriangle(const dvec3& p, const dvec3 (&t)[3]) {
    const dvec3 ab = t[1] - t[0], ac = t[2] - t[0], ap = p - t[0];
    const double d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return t[0];
    const dvec3 bp = p - t[1];
    const double d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return t[1];
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return t[0] + ab * (d1 / (d1 - d3));
    const dvec3 cp = p - t[2];
    const double d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return t[2];
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return t[0] + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return t[1] + (t[2] - t[1]) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double scale = 1 / (va + vb + vc);
    return t[0] + ab * (vb * scale) + ac * (vc * scale);
}

// The closest points of the segments [p1, q1] and [p2, q2], the first of which has length.
void closestOnSegments(const dvec3& p1, const dvec3& q1, const dvec3& p2, const dvec3& q2, dvec3& c1, dvec3& c2) {
    const dvec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = length2(d1), e = length2(d2), f = glm::dot(d2, r), c = glm::dot(d1, r);
    double s = 0, t = 0;
    if (e <= kTiny) {
        s = std::clamp(-c / a, 0.0, 1.0);
    } else {
        const double b = glm::dot(d1, d2), denom = a * e - b * b;
        s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
        t = (b * s + f) / e;
        if (t < 0) {
            t = 0;
            s = std::clamp(-c / a, 0.0, 1.0);
        } else if (t > 1) {
            t = 1;
            s = std::clamp((b - c) / a, 0.0, 1.0);
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// `x`, in the plane of the triangle whose (unnormalised) normal is `n`, lies inside it or on its edges.
bool insideTriangle(const dvec3& x, const dvec3 (&t)[3], const dvec3& n) {
    for (int i = 0; i < 3; ++i)
        if (glm::dot(glm::cross(t[(i + 1) % 3] - t[i], x - t[i]), n) < 0) return false;
    return true;
}

struct Closest {
    dvec3 onSegment, onTriangle;
    double distance2 = kNever;
};

// The closest points of the segment [p, q] and the triangle of unit normal `n`; false when they touch.
bool closestSegmentTriangle(const dvec3& p, const dvec3& q, const dvec3 (&t)[3], const dvec3& n, Closest& out) {
    const double sp = glm::dot(n, p - t[0]), sq = glm::dot(n, q - t[0]);
    const bool crossesPlane = (sp <= 0 && sq >= 0) || (sp >= 0 && sq <= 0);
    if (crossesPlane && sp != sq && insideTriangle(p + (q - p) * (sp / (sp - sq)), t, n)) return false;
    out = Closest();
    auto consider = [&](const dvec3& onSegment, const dvec3& onTriangle) {
        const double d2 = length2(onSegment - onTriangle);
        if (d2 < out.distance2) out = {onSegment, onTriangle, d2};
    };
    // Not crossing the triangle, the segment is nearest at one of its ends or to one of the triangle's edges.
    consider(p, closestOnTriangle(p, t));
    if (length2(q - p) > kTiny) {
        consider(q, closestOnTriangle(q, t));
        for (int i = 0; i < 3; ++i) {
            dvec3 onSegment, onEdge;
            closestOnSegments(p, q, t[i], t[(i + 1) % 3], onSegment, onEdge);
            consider(onSegment, onEdge);
        }
    }
    return out.distance2 > kCoreTouch * kCoreTouch;
}

// Each `enter` below lowers `best` to the time at which the ray t * d (t >= 0) enters its piece, when earlier;
// the ray starts outside every piece. Starting from any `best`, they leave the lesser of it and the earliest entry.

void enterBall(const dvec3& d, const dvec3& centre, double r, double& best) {
    const double b = glm::dot(d, centre);
    if (b <= 0) return;
    const double dd = length2(d), disc = b * b - dd * (length2(centre) - r * r);
    if (disc < 0) return;
    best = std::min(best, std::max(0.0, (b - std::sqrt(disc)) / dd));
}

// The cylinder of radius r around the edge [a, b], between the planes through its ends.
void enterCylinder(const dvec3& d, const dvec3& a, const dvec3& b, double r, double& best) {
    const dvec3 axis = b - a;
    const double aa = length2(axis);
    if (aa <= kTiny) return;
    const dvec3 start = -a;
    const dvec3 across = start - axis * (glm::dot(start, axis) / aa), drift = d - axis * (glm::dot(d, axis) / aa);
    const double cc = length2(across), dd = length2(drift), cd = glm::dot(across, drift);
    // Starting within the infinite cylinder, the ray cannot enter through its side.
    if (cc <= r * r || cd >= 0 || dd <= kTiny) return;
    const double disc = cd * cd - dd * (cc - r * r);
    if (disc < 0) return;
    const double t = std::max(0.0, (-cd - std::sqrt(disc)) / dd);
    if (t >= best) return;
    const double along = glm::dot(start + d * t, axis) / aa;
    if (along >= 0 && along <= 1) best = t;
}

// The flat face through `corner` with unit normal `n`, moved out by r towards the ray's start; `inside` tells
// whether a point of the face's plane lies on the face.
template <class Inside>
void enterFace(const dvec3& d, const dvec3& corner, dvec3 n, double r, double& best, const Inside& inside) {
    double height = -glm::dot(n, corner), approach = glm::dot(n, d);
    if (height < 0) {
        height = -height;
        approach = -approach;
        n = -n;
    }
    if (height <= r || approach >= 0) return;
    const double t = (height - r) / -approach;
    if (t < best && inside(d * t - n * r)) best = t;
}

// The earliest time the ray t * d comes within r of the triangle - [p, q] difference, or `stop` when that is not
// earlier; the pieces entered only later cost less.
double entryTime(const dvec3& p, const dvec3& q, const dvec3 (&t)[3], const dvec3& n, const dvec3& d, double r,
                 double stop) {
    double best = stop;
    const dvec3 along = q - p;
    const bool capsule = length2(along) > kTiny;
    const dvec3 ends[2] = {p, q};
    for (int k = 0; k < (capsule ? 2 : 1); ++k) {
        const dvec3 moved[3] = {t[0] - ends[k], t[1] - ends[k], t[2] - ends[k]};
        for (int i = 0; i < 3; ++i) {
            enterBall(d, moved[i], r, best);
            enterCylinder(d, moved[i], moved[(i + 1) % 3], r, best);
        }
        enterFace(d, moved[0], n, r, best, [&](const dvec3& x) { return insideTriangle(x, moved, n); });
    }
    if (!capsule) return best;
    for (int i = 0; i < 3; ++i) {
        // A corner's trail along the segment, and the band an edge sweeps along it.
        enterCylinder(d, t[i] - q, t[i] - p, r, best);
        const dvec3 edge = t[(i + 1) % 3] - t[i], corner = t[i] - p;
        const dvec3 normal = glm::cross(edge, along);
        const double nn = length2(normal);
        if (nn <= kTiny) continue;
        enterFace(d, corner, normal / std::sqrt(nn), r, best, [&](const dvec3& x) {
            // x = corner + u * edge - w * along with u, w in [0, 1].
            const dvec3 rel = x - corner;
            const double u = glm::dot(glm::cross(rel, along), normal) / nn;
            const double w = -glm::dot(glm::cross(edge, rel), normal) / nn;
            return u >= 0 && u <= 1 && w >= 0 && w <= 1;
        });
    }
    return best;
}

} // namespace

bool segmentClearOfTriangle(const dvec3& a, const dvec3& b, double reach, const dvec3 (&triangle)[3]) {
    const dvec3 origin = (a + b) * 0.5;
    const dvec3 p = a - origin, q = b - origin;
    const dvec3 t[3] = {triangle[0] - origin, triangle[1] - origin, triangle[2] - origin};
    const dvec3 cross = glm::cross(t[1] - t[0], t[2] - t[0]);
    const double area2 = length2(cross);
    if (area2 <= kTiny) return false;
    const dvec3 n = cross / std::sqrt(area2);
    // Wholly beyond reach of the triangle's plane, on one side.
    const double sp = glm::dot(n, p - t[0]), sq = glm::dot(n, q - t[0]);
    if (std::min(sp, sq) > reach || std::max(sp, sq) < -reach) return true;
    Closest closest;
    return closestSegmentTriangle(p, q, t, n, closest) && closest.distance2 > reach * reach;
}

TriangleCast castSegmentAtTriangle(const dvec3& a, const dvec3& b, double reach, const dvec3& motion,
                                   const dvec3 (&triangle)[3], double ignoreFrom) {
    TriangleCast out;
    if (length2(motion) <= 0) return out;
    // Near the segment the numbers stay small wherever in the world it is.
    const dvec3 origin = (a + b) * 0.5;
    const dvec3 p = a - origin, q = b - origin;
    const dvec3 t[3] = {triangle[0] - origin, triangle[1] - origin, triangle[2] - origin};
    const dvec3 cross = glm::cross(t[1] - t[0], t[2] - t[0]);
    const double area2 = length2(cross);
    if (area2 <= kTiny) {
        out.outcome = TriangleCast::Outcome::Undecided;
        return out;
    }
    const dvec3 n = cross / std::sqrt(area2);

    // Wholly on one side of the triangle's plane, beyond reach, for the whole motion: nothing to meet.
    const double sp = glm::dot(n, p - t[0]), sq = glm::dot(n, q - t[0]), sd = glm::dot(n, motion);
    const double limit = reach + kCastTouch;
    if (std::min(sp, sq) + std::min(0.0, sd) > limit || std::max(sp, sq) + std::max(0.0, sd) < -limit) return out;
    // Along the motion: wholly behind the segment, the triangle only falls back, as no distance between a point of
    // each shrinks, and a segment starting clear of its plane by more than kCoreTouch would not go to Bullet; wholly
    // ahead of it by more than the touching distance, nothing is met before the segment has moved that far.
    const double end = std::nextafter(1.0, 2.0);
    const double stop = reach > 2 * kCoreTouch ? std::min(end, ignoreFrom) : end;
    const double speed = std::sqrt(length2(motion));
    const double d0 = glm::dot(t[0], motion), d1 = glm::dot(t[1], motion), d2 = glm::dot(t[2], motion);
    const double dp = glm::dot(p, motion), dq = glm::dot(q, motion);
    const bool clearOfPlane = std::min(sp, sq) > kCoreTouch || std::max(sp, sq) < -kCoreTouch;
    if (clearOfPlane && std::max({d0, d1, d2}) < std::min(dp, dq) - kPastRounding * speed) return out;
    if (std::min({d0, d1, d2}) - std::max(dp, dq) - limit * speed > (stop + kPastRounding) * length2(motion))
        return out;

    // Starting beyond reach of the plane, nothing of the triangle can be touched before the plane is: if the
    // segment's nearer end then meets the face itself, that is the contact.
    const double side = sp + sq >= 0 ? 1 : -1;
    const double nearHeight = std::min(sp * side, sq * side), approach = -sd * side;
    if (nearHeight > limit && approach > 0) {
        const double time = (nearHeight - reach) / approach;
        const dvec3 facing = n * side;
        const dvec3 onFace = (sp * side <= sq * side ? p : q) + motion * time - facing * reach;
        if (time <= 1 && insideTriangle(onFace, t, n)) {
            out.outcome = TriangleCast::Outcome::Hit;
            out.fraction = time;
            out.normal = facing;
            out.point = onFace + origin;
            return out;
        }
    }

    // Beyond reach of the plane the segment is beyond reach of the triangle; within it, it may touch already.
    if (nearHeight <= limit) {
        Closest start;
        if (!closestSegmentTriangle(p, q, t, n, start)) {
            out.outcome = TriangleCast::Outcome::Undecided;
            return out;
        }
        const double startDistance = std::sqrt(start.distance2);
        const dvec3 apart = start.onSegment - start.onTriangle;
        // Moving along or away from the nearest point, the distance never shrinks (it is convex in the motion).
        if (glm::dot(motion, apart) >= -kAlong * startDistance) return out;
        if (startDistance <= limit) {
            out.outcome = TriangleCast::Outcome::Hit;
            out.fraction = 0;
            out.normal = apart / startDistance;
            out.point = start.onTriangle + origin;
            return out;
        }
    }
    // A triangle wholly beyond one end of the segment, along it, for the whole motion has that end nearest every point
    // of it: it is entered as by a sphere there, as the pieces of the other end and of the sides are entered later.
    dvec3 from = p, to = q;
    if (const dvec3 axis = q - p; length2(axis) > kTiny) {
        const double e0 = glm::dot(t[0], axis), e1 = glm::dot(t[1], axis), e2 = glm::dot(t[2], axis);
        const double drift = glm::dot(motion, axis) * end, slack = kPastRounding * std::sqrt(length2(axis));
        if (std::max({e0, e1, e2}) < glm::dot(p, axis) + std::min(0.0, drift) - slack)
            to = p;
        else if (std::min({e0, e1, e2}) > glm::dot(q, axis) + std::max(0.0, drift) + slack)
            from = q;
    }
    // Most triangles asked about are never within touching distance before the motion ends, or before the caller's
    // hit: one pass tells those. The reach lies a millimetre inside the touching distance, so it is touched later;
    // a touch leaves the cores `reach` apart, so beyond kCoreTouch no hit left out would have gone to Bullet.
    double time = entryTime(from, to, t, n, motion, limit, stop);
    if (time >= stop) return out;
    if (const double touching = entryTime(from, to, t, n, motion, reach, stop); touching < stop) {
        time = touching;
    } else if (stop < end && entryTime(from, to, t, n, motion, reach, end) < end) {
        return out; // touched within the motion, but not before the caller's hit
    }
    Closest touch;
    const dvec3 shift = motion * time;
    if (!closestSegmentTriangle(p + shift, q + shift, t, n, touch)) {
        out.outcome = TriangleCast::Outcome::Undecided;
        return out;
    }
    out.outcome = TriangleCast::Outcome::Hit;
    out.fraction = time;
    out.normal = (touch.onSegment - touch.onTriangle) / std::sqrt(touch.distance2);
    out.point = touch.onTriangle + origin;
    return out;
}

} // namespace platform::physics
