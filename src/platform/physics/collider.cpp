/*
 * Supplies the parts that collision shapes share: signatures for spotting changed fields,
 * triangles for navigation builds, and the link between a component and the physics world. Joining
 * stores the world pointer, which the setters, refreshShape() and the destructor all go through. A
 * setter that changes a value only queues the collider with the world, while refreshShape()
 * rebuilds at once. World poses are worked out from the object's current transform plus the
 * shape's offset.
 */
#include "platform/physics/collider.h"

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_util.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include <cstring>

namespace platform::physics {

namespace {
uint64_t g_nextSerial = 1;
}

// Takes 8-byte words, then at most one 4-byte word, then single bytes: 15 bytes go in as 8 + 4 + 1
// + 1 + 1. Size 0 returns the seed, so calls can be chained by passing one result as the next
// seed.
uint64_t hashBytes(const void* data, size_t size, uint64_t seed) {
    // Eight bytes a step: meshes are compared with their built shapes at every physics step.
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t h = seed;
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        h = (h ^ word) * kPrime;
        // Multiplication carries changes only towards higher bits; this folds them back into the
        // low half.
        h ^= h >> 32;
    }
    if (i + sizeof(uint32_t) <= size) {
        uint32_t word;
        std::memcpy(&word, p + i, sizeof word);
        h = (h ^ word) * kPrime;
        i += sizeof word;
    }
    for (; i < size; ++i)
        h = (h ^ p[i]) * kPrime;
    return h;
}

// Up to 16384 bytes every element counts: 1365 elements of 12 bytes (16380) are hashed whole, 1366
// are sampled. An edit in place that misses the samples leaves the hash of a large array
// unchanged.
uint64_t hashArray(const void* data, size_t count, size_t elementSize, uint64_t seed) {
    uint64_t h = hashBytes(&count, sizeof(count), seed);
    if (count * elementSize <= 16384) return hashBytes(data, count * elementSize, h);
    h = hashBytes(&data, sizeof(data), h);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Runs from the first element (i = 0) to the last (i = 1023); with 2047 elements it takes
    // every second one.
    for (size_t i = 0; i < 1024; ++i)
        h = hashBytes(bytes + (i * (count - 1) / 1023) * elementSize, elementSize, h);
    return h;
}

void TriangleSoup::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

void TriangleSoup::addBox(const Mat4& toWorld, Vec3 h) {
    Vec3 corner[8];
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 is (+x, -y, +z).
    for (int i = 0; i < 8; ++i) {
        const Vec4 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z, 1);
        corner[i] = Vec3(toWorld * local);
    }
    const Vec3 centre = Vec3(toWorld * Vec4(0, 0, 0, 1));
    // Each row walks round its face, so a-c is a diagonal and splits it into two triangles.
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        const Vec3 a = corner[f[0]], b = corner[f[1]], c = corner[f[2]], d = corner[f[3]];
        const Vec3 faceCentre = (a + b + c + d) * 0.25f;
        // Wind each face so its normal points away from the box centre.
        if (glm::dot(glm::cross(b - a, c - a), faceCentre - centre) >= 0) {
            addTriangle(a, b, c);
            addTriangle(a, c, d);
        } else {
            addTriangle(a, c, b);
            addTriangle(a, d, c);
        }
    }
}

Collider::Collider() : m_serial(g_nextSerial++) {}

// The world must let go of the collider while its shape and Bullet object, both members, still
// exist.
Collider::~Collider() {
    if (m_world) m_world->destroyCollider(*this);
}

void Collider::describe(Descriptor<Collider>& d) {
    d.property("isTrigger", &Collider::isTrigger, &Collider::setTrigger)
        .copiedIntoClones()
        .property("navMeshArea", &Collider::navMeshArea, &Collider::setNavMeshArea)
        .copiedIntoClones();
}

void Collider::setTrigger(bool trigger) { writeField(m_isTrigger, trigger); }

void Collider::setNavMeshArea(NavMeshArea area) { writeField(m_navMeshArea, area); }

void Collider::fieldsChanged() {
    // The flag keeps a collider from being queued twice, however many fields are set between
    // steps.
    if (m_fieldsChanged || !m_world || !m_registered) return;
    m_fieldsChanged = true;
    m_world->m_fieldsChanged.emplace_back(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (m_body) return m_body;
    auto* rb = gameObject().getComponent<Rigidbody>();
    // A Rigidbody that has not joined a world does not count as attached.
    return rb && rb->m_world ? rb : nullptr;
}

Bounds Collider::bounds() const {
    if (!m_shape) return {};
    btVector3 lo, hi;
    auto [p, q] = shapePose();
    m_shape->getAabb(toBt(p, q), lo, hi);
    return {fromBt(lo), fromBt(hi)};
}

std::pair<Vec3, Quat> Collider::shapePose() const {
    const Transform& t = transform();
    // A controller stays upright, so its offset is not turned either: under a quarter turn about
    // Y, offset (1, 0, 0) becomes (0, 0, -1) for other colliders but stays (1, 0, 0) here.
    const Quat q = isController() ? Quat(1, 0, 0, 0) : t.rotation();
    // A finite rotation turns a zero offset into zeros of either sign, which add to the position as a
    // plain zero does; a rotation that is not finite leaves no usable pose either way.
    static constexpr Vec3 kNoOffset(0);
    if (std::memcmp(&m_offset, &kNoOffset, sizeof m_offset) == 0) return {t.position() + kNoOffset, q};
    return {t.position() + q * m_offset, q};
}

void Collider::refreshShape() {
    if (!m_world || !m_registered) return;
    // Removal comes first so that the shape is not replaced while the world still holds it.
    m_world->removeFromWorld(*this);
    m_world->buildShape(*this);
    m_world->insertCollider(*this);
}

void Collider::joinSystem(PhysicsWorld& world) {
    m_world = &world;
    world.enableCollider(*this);
}

void Collider::leaveSystem(PhysicsWorld& world) { world.disableCollider(*this); }

// A disabled collider stays in the Bullet world until the next step; destroying takes it out now.
void Collider::dropFromSystem(PhysicsWorld& world) { world.destroyCollider(*this); }

std::string Collider::loadError() {
    // At unit scale: the fields are checked, not where the object is placed.
    return buildShape(Vec3(1)).error;
}

} // namespace platform::physics
