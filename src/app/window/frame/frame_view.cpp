/*
 * Reads the scene into a FrameView, a snapshot of what one frame is drawn from. collectFrame sets
 * the quality, gathers the live components in a single walk (SceneParts), picks the main camera,
 * then runs the read functions, which add their parts to the same view. Their order matters:
 * lights and solids need the camera position, the sea needs the quality, and solids need the sea.
 * The view holds raw pointers to shapes and terrains, so it must not outlive them.
 */
#include "app/window/frame/frame_view.h"

#include "app/window/frame/culling.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <unordered_map>

namespace app::window {

using namespace platform;
using namespace platform::render;

namespace {

Vec4 toVec(Color c) { return {c.r, c.g, c.b, c.a}; }
Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The colour a surface of material `m` draws with: "_Color" tinted by "_TintColor" where it has both.
Vec4 materialColor(const Material* m) {
    // No material draws light grey; a material with neither colour draws white. The tint scales
    // alpha as well, so it can make a surface see-through.
    if (!m) return {0.8f, 0.8f, 0.8f, 1};
    const auto base = m->colors.find("_Color"), tint = m->colors.find("_TintColor");
    Vec4 c = base != m->colors.end() ? toVec(base->second) : Vec4(1);
    if (tint != m->colors.end()) c *= toVec(tint->second);
    return c;
}

Vec4 surfaceColor(const Renderer& r) { return materialColor(r.drawnMaterial(0)); }

bool containsNight(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return lower.find("night") != std::string::npos;
}

// The highest world y of a box of half size `half` about the origin of `model`.
float topOf(const Mat4& model, Vec3 half) {
    // Each axis adds the height its half size can reach, whichever way it points. An unrotated box
    // at y 3, scaled by 2, with half height 0.5 tops out at 4.
    return model[3].y + std::abs(model[0].y) * half.x + std::abs(model[1].y) * half.y + std::abs(model[2].y) * half.z;
}

// Visible by the camera's mask, its per-layer distance and its far plane.
bool visible(const Camera& cam, const GameObject& o, float distance) {
    const int layer = o.layer();
    // Unsigned, so that layer 31's bit is well defined too.
    if ((static_cast<unsigned>(cam.cullingMask) & (1u << static_cast<unsigned>(layer))) == 0) return false;
    const float cull = cam.layerCullDistance(layer);
    // A cull distance of 0 or less sets no limit for the layer.
    if (cull > 0 && distance > cull) return false;
    return distance <= cam.farClipPlane * 1.5f; // generous: big objects reach in from beyond their centre
}

// The component `c` as a T when it is one (T a final type, so its registered type says so) and alive.
template <class T> T* as(Component& c) {
    // Looked up once per T. Comparing type addresses is exact, so a class derived from T would not
    // match.
    static const TypeInfo& type = TypeRegistry::global().require<T>();
    return &c.type() == &type && c.alive() ? static_cast<T*>(&c) : nullptr;
}

// What the frame is read from, gathered in one walk over the scene: a scene of thousands of objects
// made one findObjectsOfType walk per kind cost more than the drawing. Each list is in the order
// findObjectsOfType gives (objects depth first, each object's components in turn).
struct SceneParts {
    std::vector<Camera*> cameras;
    std::vector<const Light*> lights;
    /// Each mesh renderer with its object's mesh filter (nullptr without one).
    std::vector<std::pair<const MeshRenderer*, const MeshFilter*>> solids;
    std::vector<const physics::TerrainCollider*> terrains;
    std::vector<const WaterSurface*> seas;
    std::vector<const ParticleSystem*> particles;
    std::vector<const LineRenderer*> lines;
    std::vector<const RainEffect*> rain;

    // Keeps plain pointers into the scene, so the lists hold good as long as no object or
    // component goes away.
    explicit SceneParts(const Engine& engine) {
        for (const auto& root : engine.roots())
            add(*root);
    }

private:
    void add(const GameObject& o) {
        if (!o.activeInHierarchy() && !o.detached()) return;
        // Found before the main loop because a renderer may come before its filter in the list.
        // The first live one counts.
        const MeshFilter* filter = nullptr;
        for (const auto& owned : o.components())
            if ((filter = as<MeshFilter>(*owned))) break;
        for (const auto& owned : o.components()) {
            Component& c = *owned;
            if (auto* r = as<MeshRenderer>(c))
                solids.emplace_back(r, filter);
            else if (auto* camera = as<Camera>(c))
                cameras.push_back(camera);
            else if (auto* light = as<Light>(c))
                lights.push_back(light);
            else if (auto* terrain = as<physics::TerrainCollider>(c))
                terrains.push_back(terrain);
            else if (auto* sea = as<WaterSurface>(c))
                seas.push_back(sea);
            else if (auto* p = as<ParticleSystem>(c))
                particles.push_back(p);
            else if (auto* line = as<LineRenderer>(c))
                lines.push_back(line);
            else if (auto* drops = as<RainEffect>(c))
                rain.push_back(drops);
        }
        for (const auto& child : o.children())
            add(*child);
    }
};

void readSky(const Engine& engine, FrameView& v) {
    const auto* settings = engine.findSystem<RenderSettings>();
    // The view then keeps its own defaults, with no error.
    if (!settings) return;
    v.fog = settings->fog;
    v.fogColor = rgb(settings->fogColor);
    v.fogStart = settings->fogStartDistance;
    // Keeps the end beyond the start when they are equal or swapped: 50 and 50 give 50.01.
    v.fogEnd = std::max(settings->fogEndDistance, settings->fogStartDistance + 0.01f);
    v.ambient = rgb(settings->ambientLight);
    if (const Material* sky = settings->skybox.get()) {
        v.sky = true;
        const Vec3 base = sky->hasColor("_Color") ? rgb(sky->color("_Color")) : Vec3(0.53f, 0.81f, 0.92f);
        const Vec3 tint = sky->hasColor("_TintColor") ? rgb(sky->color("_TintColor")) : Vec3(1);
        const Vec3 c = base * tint;
        // Night by name or by brightness, the weights being those of perceived luminance: (0.1,
        // 0.1, 0.2) comes to 0.111, below 0.15, so it is night.
        v.nightSky = containsNight(sky->name) || glm::dot(c, Vec3(0.3f, 0.59f, 0.11f)) < 0.15f;
        v.skyZenith = c * (v.nightSky ? 0.6f : 0.75f);
        // With fog the horizon leans towards the fog colour, so far things fade into a matching
        // sky.
        v.skyHorizon = v.fog ? glm::mix(c, v.fogColor, 0.7f) : glm::mix(c, Vec3(1), v.nightSky ? 0.1f : 0.4f);
    }
}

void readLights(const SceneParts& scene, FrameView& v) {
    float best = -1;
    std::vector<PointLightView> points;
    for (const Light* l : scene.lights) {
        if (!l->isActiveAndEnabled() || l->intensity <= 0) continue;
        const Vec3 colour = rgb(l->color) * l->intensity;
        if (l->type == LightType::Directional) {
            // The strongest directional light becomes the sun; on a tie the first in scene order
            // stays.
            if (l->intensity > best) {
                best = l->intensity;
                v.sun = true;
                // Points from the scene towards the light.
                v.sunDirection = -glm::normalize(l->transform().forward());
                v.sunColor = colour;
            }
        } else {
            // Any light that is not directional counts as a point light.
            points.push_back({l->transform().position(), colour, std::max(l->range, 0.01f)});
        }
    }
    // Nearest first, so the cut below drops the farthest.
    std::sort(points.begin(), points.end(), [&](const PointLightView& a, const PointLightView& b) {
        return glm::distance(a.position, v.cameraPosition) < glm::distance(b.position, v.cameraPosition);
    });
    if (points.size() > kMaxPointLights) points.resize(kMaxPointLights);
    v.pointLights = std::move(points);
}

void readSolids(const SceneParts& scene, const Camera& cam, FrameView& v) {
    // Renderers share a few materials: each one's colour is worked out once a frame.
    std::unordered_map<const Material*, Vec4> colors;
    auto colorOf = [&](const Renderer& r) {
        const Material* m = r.drawnMaterial(0);
        // A null material is a key like any other and gets the grey.
        const auto [it, fresh] = colors.try_emplace(m);
        if (fresh) it->second = materialColor(m);
        return it->second;
    };
    v.meshes.reserve(scene.solids.size() + scene.terrains.size());
    for (const auto& [r, filter] : scene.solids) {
        if (!r->isActiveAndEnabled() || !filter) continue;
        const GameObject& o = r->gameObject();
        const MeshShape* shape = filter->shape();
        // A shape takes the place of the primitive mesh; with one set, the mesh field is not
        // looked at.
        if (shape ? !filter->shapeDrawable() : filter->mesh == PrimitiveMesh::None) continue;
        // The matrix's last column is the world position, worked out the same way as Transform::position.
        const Mat4 model = o.transform().localToWorld();
        const float d = glm::distance(Vec3(model[3]), v.cameraPosition);
        if (!visible(cam, o, d)) continue;
        if (shape) {
            // The bounds need not be centred on the origin, so the matrix is moved to their
            // middle: y from 0 to 3 gives a centre of 1.5 and a half height of 1.5.
            const auto [lo, hi] = filter->shapeBounds();
            v.meshes.push_back({PrimitiveMesh::None, nullptr, shape, filter->shapeRevision(), model, colorOf(*r), d,
                                topOf(glm::translate(model, (lo + hi) * 0.5f), (hi - lo) * 0.5f)});
        } else {
            v.meshes.push_back({filter->mesh, nullptr, nullptr, 0, model, colorOf(*r), d,
                                topOf(model, primitiveHalfExtent(filter->mesh))});
        }
    }
    for (const physics::TerrainCollider* t : scene.terrains) {
        if (!t->valid()) continue;
        const GameObject& o = t->gameObject();
        const Vec3 centre = o.transform().transformPoint(Vec3(t->size().x * 0.5f, 0, t->size().y * 0.5f));
        // Takes off half the diagonal, so that standing near the edge of a large terrain does not
        // count as being far from it. A 60 by 80 terrain has half a diagonal of 50, so 200 from
        // the centre counts as 150.
        const float d = std::max(0.0f, glm::distance(centre, v.cameraPosition) - glm::length(t->size()) * 0.5f);
        if (!visible(cam, o, d)) continue;
        const auto* r = o.getComponent<Renderer>();
        // Terrain is drawn even without an enabled renderer, in a plain green.
        const Vec4 colour = r && r->isActiveAndEnabled() ? surfaceColor(*r) : Vec4(0.33f, 0.55f, 0.22f, 1);
        const Mat4 model = o.transform().localToWorld();
        const auto [lo, hi] = std::minmax_element(t->heights().begin(), t->heights().end());
        // The grid spans 0..size in x and z and lo..hi in y; its top is the highest corner of that box.
        const Mat4 box = glm::translate(model, Vec3(t->size().x * 0.5f, (*lo + *hi) * 0.5f, t->size().y * 0.5f));
        v.meshes.push_back({PrimitiveMesh::None, t, nullptr, 0, model, colour, d,
                            topOf(box, Vec3(t->size().x * 0.5f, (*hi - *lo) * 0.5f, t->size().y * 0.5f))});
    }
    // Such water hides what lies under it, so a mesh whose top is below the surface is dropped.
    // v.sea must have been read by now.
    if (v.sea.present && v.sea.mode != WaterMode::Refractive && v.cameraPosition.y > v.sea.height)
        std::erase_if(v.meshes, [&](const MeshDraw& m) { return m.top < v.sea.height; });
    // Opaque ones front to back (cheap on fill rate); see-through ones after them, back to front.
    // Their places are sorted rather than the draws themselves, which are large to move.
    std::vector<uint32_t> order(v.meshes.size());
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so draws of equal distance keep their scene order from frame to frame.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t i, uint32_t j) {
        const MeshDraw &a = v.meshes[i], &b = v.meshes[j];
        const bool ta = a.color.a < 1, tb = b.color.a < 1;
        // Where just one is see-through, a goes first exactly when b is that one.
        if (ta != tb) return tb;
        return ta ? a.distance > b.distance : a.distance < b.distance;
    });
    std::vector<MeshDraw> sorted;
    sorted.reserve(order.size());
    for (uint32_t i : order)
        sorted.push_back(v.meshes[i]);
    v.meshes = std::move(sorted);
}

void readSea(const SceneParts& scene, FrameView& v) {
    // The first active surface is the sea; others are ignored.
    for (const WaterSurface* w : scene.seas) {
        if (!w->isActiveAndEnabled()) continue;
        // The lower of the two modes wins, which relies on WaterMode listing its values from
        // plainest to richest.
        v.sea = {true, w->transform().position().y, toVec(w->color), std::min(w->waterMode, v.quality.bestWater)};
        break;
    }
}

void readEffects(const SceneParts& scene, const Camera& cam, FrameView& v) {
    for (const ParticleSystem* p : scene.particles) {
        if (!p->isActiveAndEnabled() || !p->rendererEnabled) continue;
        const GameObject& o = p->gameObject();
        if (!visible(cam, o, glm::distance(o.transform().position(), v.cameraPosition))) continue;
        const auto& live = p->particles();
        // Turns the fraction into a stride: 0.25 gives 4.5, cut to 4, so every fourth particle is
        // taken. The floor of 0.01 keeps the division finite.
        const size_t step = v.quality.particleFraction >= 1
                                ? 1
                                : static_cast<size_t>(1.0f / std::max(v.quality.particleFraction, 0.01f) + 0.5f);
        const Vec4 tint = p->material ? toVec(p->material->color("_TintColor")) : Vec4(1);
        for (size_t i = 0; i < live.size(); i += step) {
            const Particle& q = live[i];
            // Opacity falls evenly with age: 3 s into a life of 4 s leaves 0.25. Without a
            // lifetime there is no fade.
            const float fade = q.lifetime > 0 ? std::clamp(1 - q.age / q.lifetime, 0.0f, 1.0f) : 1.0f;
            Vec4 c = toVec(q.color) * (p->material && p->material->hasColor("_TintColor") ? tint : Vec4(1));
            c.a *= fade;
            v.particles.push_back({q.position, q.size, c});
        }
    }
    for (const LineRenderer* l : scene.lines) {
        if (!l->isActiveAndEnabled() || l->positions.size() < 2) continue;
        LineView line{{}, l->startWidth, l->endWidth, toVec(l->color)};
        const Mat4 m = l->transform().localToWorld();
        // Local points go through the object's matrix, so the view holds world positions either
        // way.
        for (Vec3 p : l->positions)
            line.points.push_back(l->useWorldSpace ? p : Vec3(m * Vec4(p, 1)));
        v.lines.push_back(std::move(line));
    }
    // The largest drop count is used, not the sum.
    for (const RainEffect* r : scene.rain)
        if (r->isActiveAndEnabled()) v.rainDrops = std::max(v.rainDrops, r->dropCount());
    v.rainDrops = static_cast<int>(static_cast<float>(v.rainDrops) * v.quality.particleFraction);
    if (const auto* bloom = cam.gameObject().getComponent<Bloom>(); bloom && bloom->isActiveAndEnabled()) {
        v.bloom = true;
        v.bloomIntensity = bloom->intensity;
        v.bloomThreshold = bloom->threshold;
    }
}

} // namespace

QualityView qualityFor(int level, int levelCount) {
    QualityView q;
    q.level = level;
    // At least 1, so a single level or an empty list does not divide by zero.
    const int top = std::max(levelCount - 1, 1);
    // The lowest two levels are the phone-class ones; the middle allows reflections, the top two
    // shadows and refraction.
    const float f = static_cast<float>(std::clamp(level, 0, top)) / static_cast<float>(top);
    // With five levels f runs 0, 0.25, 0.5, 0.75, 1: levels 0 and 1 get simple water, 2
    // reflections, 3 and 4 refraction and shadows, while particles go 0.25, 0.5, then full.
    q.shadows = f >= 0.7f;
    q.bestWater = f < 0.3f ? WaterMode::Simple : f < 0.7f ? WaterMode::Reflective : WaterMode::Refractive;
    q.particleFraction = f < 0.2f ? 0.25f : f < 0.4f ? 0.5f : 1.0f;
    return q;
}

FrameView collectFrame(const Engine& engine) {
    FrameView v;
    v.time = engine.time();
    // Without quality settings the middle of five levels is used: reflections, all particles, no
    // shadows.
    if (const auto* q = engine.findSystem<QualitySettings>())
        v.quality = qualityFor(q->level(), static_cast<int>(q->names().size()));
    else
        v.quality = qualityFor(2, 5);
    const SceneParts scene(engine);
    const Camera* cam = Camera::mainAmong(scene.cameras);
    // Without a camera just the time and quality are filled in.
    if (!cam) return v;
    v.hasCamera = true;
    v.view = cam->viewMatrix();
    v.projection = cam->projectionMatrix();
    v.cameraPosition = cam->transform().position();
    v.clearColor = toVec(cam->backgroundColor);
    readSky(engine, v);
    readLights(scene, v);
    readSea(scene, v);
    // Under the sea the view closes in: a short, sea-coloured fog.
    if (v.sea.present && v.cameraPosition.y < v.sea.height) {
        // Overwrites what readSky set, so it has to come after it.
        v.fog = true;
        v.fogColor = Vec3(v.sea.color) * 0.6f;
        v.fogStart = 0;
        v.fogEnd = 45;
        v.sky = false; // the water's own colour stands behind everything
        v.clearColor = Vec4(v.fogColor, 1);
    }
    readSolids(scene, *cam, v);
    readEffects(scene, *cam, v);
    return v;
}

} // namespace app::window
