#include "platform/core/transform.h"

#include <algorithm>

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

uint64_t Transform::lastChange() const {
    uint64_t last = m_changed;
    for (const Transform* t = parent(); t; t = t->parent())
        last = std::max(last, t->m_changed);
    return last;
}

const Transform& Transform::root() const {
    const Transform* top = this;
    while (const Transform* p = top->parent())
        top = p;
    return *top;
}

void Transform::touched() {
    m_changed = ++s_epoch;
    for (Transform* t = this; t; t = t->parent())
        t->m_subtreeChanged = s_epoch;
}

void Transform::setLocalPosition(Vec3 p) {
    m_localPosition = p;
    touched();
}

void Transform::setLocalRotation(Quat q) {
    m_localRotation = glm::normalize(q);
    touched();
}

void Transform::setLocalScale(Vec3 s) {
    m_localScale = s;
    touched();
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
    Mat4 local =
        glm::translate(Mat4(1), m_localPosition) * glm::mat4_cast(m_localRotation) * glm::scale(Mat4(1), m_localScale);
    const Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(m_localPosition) : m_localPosition;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * m_localRotation : m_localRotation;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * m_localScale : m_localScale;
}

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

Vec3 Transform::inverseTransformPoint(Vec3 world) const { return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1)); }

void Transform::setPosition(Vec3 p) {
    const Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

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
    const auto& siblings = o.parent() ? o.parent()->children() : engine().roots();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &o) return static_cast<int>(i);
    return 0;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent()) return;
    for (const Transform* p = newParent; p; p = p->parent())
        if (p == this) return; // would make a cycle
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    touched(); // the parents it leaves changed below too
    engine().reparent(gameObject(), newParent);
    if (keepWorld) {
        setPosition(pos);
        setRotation(rot);
        const Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1);
        setLocalScale(scale / glm::max(parentScale, Vec3(1e-6f)));
    }
    touched();
}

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
