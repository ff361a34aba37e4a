#pragma once
// Transform: an object's local position, rotation and scale, its parent and ordered children.

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>

namespace platform {

class Transform final : public Component {
public:
    static void describe(Descriptor<Transform>& d);

    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    Vec3 localEulerAngles() const { return eulerFromQuat(m_localRotation); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

    /// World-space values, computed through the parents when this transform or one of them last changed.
    Vec3 position() const { return pose().position; }
    Quat rotation() const { return pose().rotation; }
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    Vec3 lossyScale() const { return pose().scale; }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Mat4 localToWorld() const { return matrix(); }
    Vec3 transformPoint(Vec3 local) const { return Vec3(matrix() * Vec4(local, 1)); }
    Vec3 inverseTransformPoint(Vec3 worldPoint) const;
    void translate(Vec3 delta) { setPosition(position() + delta); }
    void rotate(Vec3 eulerDegrees) { setLocalRotation(m_localRotation * quatFromEuler(eulerDegrees)); }
    void lookAt(Vec3 target, Vec3 worldUp = kUp);

    Transform* parent() const;
    int childCount() const;
    Transform* child(int index) const;
    /// Moves this object under `parent` (nullptr: a scene root), keeping its world pose when asked.
    void setParent(Transform* parent, bool keepWorld = true);
    int siblingIndex() const;
    /// The descendant at a slash-separated path of names, or nullptr.
    Transform* find(std::string_view path) const;

    /// Increases whenever any transform changes; physics compares it to skip unchanged syncs.
    static uint64_t changeEpoch() { return s_epoch; }
    /// The epoch of the last change to this transform or any of its parents: its world pose and scale
    /// are as they were at any epoch since.
    uint64_t lastChange() const { return pose().lastChange; }
    /// The epoch of the last change to this transform or anything below it (moving in or out included).
    uint64_t subtreeChange() const { return m_subtreeChanged; }
    /// The topmost transform above this one, or itself at a scene root.
    const Transform& root() const;
    /// Increases whenever any object changes parent: until it does, every transform keeps its root.
    static uint64_t parentEpoch() { return s_parentEpoch; }

private:
    friend class Engine;
    friend class GameObject;

    /// The world values that follow from the local values and the parents' world values, each made when
    /// first read after a change: most reads want a pose, and a root's pose needs no matrix.
    struct Pose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
        uint64_t lastChange = 0;
    };
    enum Stale : uint8_t { kStalePose = 1, kStaleMatrix = 2, kStaleInverse = 4, kStaleAll = 7 };
    const Pose& pose() const {
        if (m_stale & kStalePose) refreshPose();
        return m_pose;
    }
    const Mat4& matrix() const {
        if (m_stale & kStaleMatrix) refreshMatrix();
        return m_matrix;
    }
    void refreshPose() const;
    void refreshMatrix() const;
    /// Marks the world values of this transform and its descendants for recomputing.
    void worldMoved();
    /// The object now hangs under another parent (or none).
    void parentChanged() {
        ++s_parentEpoch;
        worldMoved();
    }
    void touched();
    bool activeSelf() const;
    void setActiveSelf(bool active);

    Vec3 m_localPosition{0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1};
    uint64_t m_changed = 0;        ///< the epoch of this transform's own last change
    uint64_t m_subtreeChanged = 0; ///< the epoch of the last change here or below
    /// A value is made only from fresh parent values, so below a wholly stale transform all are stale
    /// and marking a subtree stops there.
    mutable uint8_t m_stale = kStaleAll;
    /// False while every child is wholly stale (set when a child makes a value), so that marking a
    /// subtree whose children nobody read stops here too.
    mutable bool m_freshChild = true;
    mutable Pose m_pose;
    mutable Mat4 m_matrix{1};
    mutable Mat4 m_inverse{1};
    static inline uint64_t s_epoch = 0;
    static inline uint64_t s_parentEpoch = 0;
};

} // namespace platform
