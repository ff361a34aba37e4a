/*
 * Keeps the local position, rotation and scale as the stored truth and derives the world pose,
 * matrix and inverse from them on demand. A local setter that really changes something calls
 * touched(), which stamps a new epoch and marks cached world values stale down the tree; the next
 * read rebuilds them through the parents. World setters convert into the parent's space and end in
 * the local setters, so there is one path for changes. Parent and child links live in the game
 * objects and the engine, not here.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

void Transform::describe(Descriptor<Transform>& d) {
    d.property("position", &Transform::position, &Transform::setPosition)
        .property("rotation", &Transform::rotation, &Transform::setRotation)
        .property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale)
        .property("active", &Transform::activeSelf, &Transform::setActiveSelf)
        // Lets a button show or hide its panel: {"target": "Panel:Transform", "method": "SetActive", "args": [true]}.
        .method("SetActive", &Transform::setActiveSelf);
}

bool Transform::activeSelf() const { return gameObject().activeSelf(); }
void Transform::setActiveSelf(bool active) { gameObject().setActive(active); }

const Transform& Transform::root() const {
    const Transform* top = this;
    while (const Transform* p = top->parent())
        top = p;
    return *top;
}

// One new epoch goes to this transform and up through its ancestors' subtree stamps. Descendants
// get no stamp of their own: they are only marked stale, and refreshPose() later hands them the
// newer epoch.
void Transform::touched() {
    m_changed = ++s_epoch;
    for (Transform* t = this; t; t = t->parent())
        t->m_subtreeChanged = s_epoch;
    worldMoved();
}

void Transform::worldMoved() {
    if (m_stale == kStaleAll) return;
    m_stale = kStaleAll;
    if (!m_freshChild) return;
    // Can be cleared because the loop below leaves each child wholly stale.
    m_freshChild = false;
    for (const auto& c : gameObject().children())
        c->transform().worldMoved();
}

void Transform::refreshPose() const {
    if (const Transform* p = parent()) {
        // Set before this transform becomes fresh. Without it, the parent's next worldMoved()
        // would stop early and this child would keep an outdated pose.
        p->m_freshChild = true;
        const Pose& up = p->pose();
        // Position goes through the parent's full matrix, while scale is a plain product per axis
        // that ignores rotation. The epoch is the newer of the two: own change 5 under a parent
        // last changed at 9 gives 9.
        m_pose = {Vec3(p->matrix() * Vec4(m_localPosition, 1)), up.rotation * m_localRotation, up.scale * m_localScale,
                  std::max(m_changed, up.lastChange)};
    } else {
        m_pose = {m_localPosition, m_localRotation, m_localScale, m_changed};
    }
    m_stale &= static_cast<uint8_t>(~kStalePose);
}

void Transform::refreshMatrix() const {
    // Applied right to left: scale, then rotation, then translation.
    const Mat4 local =
        glm::translate(Mat4(1), m_localPosition) * glm::mat4_cast(m_localRotation) * glm::scale(Mat4(1), m_localScale);
    const Transform* p = parent();
    if (p) p->m_freshChild = true;
    m_matrix = p ? p->matrix() * local : local;
    m_stale &= static_cast<uint8_t>(~kStaleMatrix);
}

namespace {

// Setting a value a transform already holds is no change; compared bit for bit, so a new sign of zero is one.
template <class T> bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

} // namespace

void Transform::setLocalPosition(Vec3 p) {
    if (sameBits(p, m_localPosition)) return;
    m_localPosition = p;
    touched();
}

void Transform::setLocalRotation(Quat q) {
    // Normalized before comparing, since the stored value is normalized too: (2, 0, 0, 0) on an
    // unrotated transform counts as no change.
    const Quat n = glm::normalize(q);
    if (sameBits(n, m_localRotation)) return;
    m_localRotation = n;
    touched();
}

void Transform::setLocalScale(Vec3 s) {
    if (sameBits(s, m_localScale)) return;
    m_localScale = s;
    touched();
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::inverseTransformPoint(Vec3 worldPoint) const {
    if (m_stale & kStaleInverse) {
        m_inverse = glm::inverse(matrix());
        m_stale &= static_cast<uint8_t>(~kStaleInverse);
    }
    return Vec3(m_inverse * Vec4(worldPoint, 1));
}

// With an unrotated parent at (10, 0, 0) and scale 2, world (12, 0, 0) is stored as local (1, 0,
// 0).
void Transform::setPosition(Vec3 p) {
    const Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

// World rotation is parent * local, so the parent's inverse must multiply from the left.
void Transform::setRotation(Quat q) {
    const Transform* par = parent();
    setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 dir = target - position();
    // A target this close gives no usable direction to normalize, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    // The left-handed variant puts +z (our forward) along the direction.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::child(int index) const {
    const auto& ch = gameObject().children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[static_cast<size_t>(index)]->transform();
}

int Transform::siblingIndex() const {
    const GameObject& o = gameObject();
    // Objects without a parent are ordered among the engine's scene roots.
    const auto& siblings = o.parent() ? o.parent()->children() : engine().roots();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &o) return static_cast<int>(i);
    return 0;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent()) return;
    for (const Transform* p = newParent; p; p = p->parent())
        if (p == this) return; // would make a cycle
    // Read before reparenting, because afterwards these would be computed through the new parent.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    touched(); // the parents it leaves changed below too
    engine().reparent(gameObject(), newParent);
    if (keepWorld) {
        setPosition(pos);
        setRotation(rot);
        const Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1);
        // World scale 2 under a parent of scale 4 becomes local 0.5. The lower bound keeps a zero
        // parent scale from dividing by zero.
        setLocalScale(scale / glm::max(parentScale, Vec3(1e-6f)));
    }
    // Stamps the new ancestors, even when keepWorld is false or the setters above found nothing to
    // change.
    touched();
}

// Descends one name per level, taking the first living child that matches, and never goes back to
// try a later namesake. "Arm/Hand" looks for "Arm" here, then "Hand" below it. An empty path
// returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& c : at->gameObject().children())
            if (c->alive() && c->name() == name) {
                next = &c->transform();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

} // namespace platform
