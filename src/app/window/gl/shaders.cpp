/*
 * Holds the GLSL text from which the scene, sky, sea, glow and interface programs are built.
 * Pieces shared by several shaders are macros of string literals, which the compiler joins to the
 * raw string after them, so the sky's colours and the swells are each written once. None of the
 * strings has a #version line, and the lit, water and unlit fragment shaders call applyFog without
 * defining it, so both must be put ahead of them together with the defines that pick a variant. A
 * vertex shader's outputs must match its fragment shader's inputs in name, type and flatness. For
 * the glow, kBrightFragment picks out the bright parts, kBlurFragment spreads them and
 * kCompositeFragment adds them back.
 */
#include "app/window/gl/shaders.h"

namespace app::window::shaders {

// The sky along a view direction, by day or (with NIGHT_SKY defined) by night, in two parts: the
// gradient with the sun's broad glow, smooth enough to be worked out at the dome's corners, and the
// narrow discs and halo, worked out per pixel over a small square about the sun.
//
// Variants are picked with defines rather than uniforms: software GL runs both sides of a branch on
// a uniform, so a switched-off feature would still cost its full price on every pixel.
#define CASTAWAY_SKY_FUNCTION                                                                                          \
    "uniform vec3 uZenith;\n"                                                                                          \
    "uniform vec3 uHorizon;\n"                                                                                         \
    "uniform vec3 uSunDir;\n"                                                                                          \
    "uniform vec3 uSunColor;\n"                                                                                        \
    "vec3 skyGradient(vec3 dir) {\n"                                                                                   \
    "    float y = dir.y;\n"                                                                                           \
    "    vec3 c = y < 0.0 ? uHorizon * (1.0 + 0.2 * y) : mix(uHorizon, uZenith, sqrt(y));\n"                           \
    "#ifndef NIGHT_SKY\n"                                                                                              \
    "    float s = max(dot(dir, uSunDir), 0.0), s2 = s * s, s4 = s2 * s2;\n"                                           \
    "    c += uSunColor * (s4 * s4 * 0.08);\n"                                                                         \
    "#endif\n"                                                                                                         \
    "    return c;\n"                                                                                                  \
    "}\n"                                                                                                              \
    "vec3 sunDisc(vec3 dir) {\n"                                                                                       \
    "    float s = max(dot(dir, uSunDir), 0.0);\n"                                                                     \
    "    float disc = smoothstep(0.9988, 0.9993, s);\n"                                                                \
    "#ifdef NIGHT_SKY\n"                                                                                               \
    "    return vec3(0.8, 0.85, 1.0) * disc * 0.8 + uSunColor * pow(s, 60.0) * 0.1;\n"                                 \
    "#else\n"                                                                                                          \
    "    // s^180 by squaring, the same as pow() for less on software GL.\n"                                           \
    "    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;\n"                              \
    "    return uSunColor * (disc * 1.5 + s32 * s32 * s32 * s32 * s32 * s16 * s4 * 0.35);\n"                           \
    "#endif\n"                                                                                                         \
    "}\n"

// A matrix attribute takes one location per column: aModel fills 2 to 5 and aNormalMatrix 6 to 8,
// which is why aColor sits at 9. The normal matrix is the inverse transpose that drawSolids works
// out; under a scale of (2, 1, 1) it turns a normal (1, 1, 0) into (0.5, 1, 0), still square to
// the stretched surface. It may change the length, so the fragment shader normalizes. A negative
// clip distance is cut away: with uClipBelow at -0.5, a vertex at height -2 gets -1.5.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
// Per drawn copy (see Instance): the world matrix, the matrix for normals and the colour.
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uClipBelow; // with clip distance 0 on, nothing below this world height is drawn
out vec3 vWorld;
#ifdef FLAT_NORMALS
flat out vec3 vNormal; // the mesh's triangles each have one normal: no need to interpolate it
#else
out vec3 vNormal;
#endif
flat out vec4 vColor;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    gl_ClipDistance[0] = w.y - uClipBelow;
    gl_Position = uViewProj * w;
}
)";

// The normal is turned towards the viewer first, so two-sided meshes are lit properly from behind.
// Terrain blends by world height: at 1.6 it is half sand and half its own colour, and rock shows
// only on steep ground from 1.5 up. The shadow lookup shifts the point along its normal and pulls
// its depth nearer, or surfaces would shadow themselves; points outside the shadow picture count
// as sunlit. The light arrays hold four, so uPointCount must not exceed 4. At half its range a
// light keeps 0.5 * 0.5 = 0.25 of its strength.
const char* const kLitFragment = R"(
in vec3 vWorld;
#ifdef FLAT_NORMALS
flat in vec3 vNormal;
#else
in vec3 vNormal;
#endif
flat in vec4 vColor;
out vec4 oColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform float uSeaHeight;
uniform float uSeaDepthScale;
uniform vec3 uSeaColor;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowViewProj;
#ifdef POINT_LIGHTS
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
#endif
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 base = vColor.rgb;
#ifdef TERRAIN
    {
        float h = vWorld.y;
        vec3 sand = vec3(0.86, 0.78, 0.55);
        vec3 wet = vec3(0.62, 0.56, 0.40);
        vec3 rock = vec3(0.47, 0.45, 0.42);
        vec3 c = mix(sand, base, smoothstep(1.0, 2.2, h));
        c = mix(c, rock, smoothstep(0.35, 0.6, 1.0 - n.y) * step(1.5, h));
        base = mix(wet, c, smoothstep(-1.0, 0.4, h));
    }
#endif
    float sunlit = 1.0;
#ifdef SHADOWS
    {
        // Four taps of the sun's depth picture, each already a 2 x 2 filtered comparison.
        vec4 p = uShadowViewProj * vec4(vWorld + n * 0.08, 1.0);
        vec3 q = p.xyz / p.w * 0.5 + 0.5;
        if (q.x > 0.0 && q.x < 1.0 && q.y > 0.0 && q.y < 1.0 && q.z < 1.0) {
            const float texel = 1.0 / 1024.0;
            float s = 0.0;
            s += texture(uShadowMap, vec3(q.xy + vec2(-texel, -texel), q.z - 0.0015));
            s += texture(uShadowMap, vec3(q.xy + vec2(texel, -texel), q.z - 0.0015));
            s += texture(uShadowMap, vec3(q.xy + vec2(-texel, texel), q.z - 0.0015));
            s += texture(uShadowMap, vec3(q.xy + vec2(texel, texel), q.z - 0.0015));
            sunlit = s * 0.25;
        }
    }
#endif
    vec3 light = uAmbient + uSunColor * max(dot(n, uSunDir), 0.0) * sunlit;
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i] - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * att * att;
    }
#endif
    // Under the sea (uSeaDepthScale 0 without one) the colour sinks into the sea's with depth.
    float sunk = clamp((uSeaHeight - vWorld.y) * uSeaDepthScale, 0.0, 0.85);
    vec3 c = mix(base * light, uSeaColor * 0.5, sunk);
    oColor = vec4(applyFog(c, distance(vWorld, uCamPos)), vColor.a);
}
)";

// Reads the position and the model matrix from the same locations as kLitVertex, so the same
// meshes and instance buffer can feed both. Keep the two layouts in step.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 aModel; // per drawn copy (see Instance)
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * aModel * vec4(aPos, 1.0); }
)";

// Nothing to output: the depth comes from gl_Position by way of the rasterizer, even with an empty
// main.
const char* const kDepthFragment = R"(
void main() {}
)";

// The sky, stars and sun all sit on a sphere about the camera drawn at the far plane (z = w), so
// they only fill pixels nothing else has.
#define CASTAWAY_FAR_POSITION                                                                                          \
    "uniform mat4 uViewProj;\n"                                                                                        \
    "uniform vec3 uCamPos;\n"                                                                                          \
    "uniform float uDomeRadius;\n"                                                                                     \
    "vec4 farPosition(vec3 dir) { return (uViewProj * vec4(uCamPos + dir * uDomeRadius, 1.0)).xyww; }\n"

// Directions must have unit length, since the gradient uses their y and their dot product with the
// sun as they are. A direction with y = 0.25 is half way from horizon to zenith, as sqrt(0.25) =
// 0.5. Taking w for z gives a depth of exactly 1, so the depth test must let equal values pass or
// a buffer cleared to 1 would reject the sky.
const char* const kSkyVertex = CASTAWAY_SKY_FUNCTION CASTAWAY_FAR_POSITION R"(
layout(location = 0) in vec3 aPos; // a direction
out vec3 vColor;
void main() {
    vColor = skyGradient(aPos);
    gl_Position = farPosition(aPos);
}
)";

// Takes the vec3 colour that both kSkyVertex and kStarVertex put out. Where the result is added to
// the picture, black leaves it unchanged.
const char* const kVertexColorFragment = R"(
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

const char* const kSunVertex = CASTAWAY_FAR_POSITION R"(
const vec2 kCorners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
uniform vec3 uSunDir;
out vec3 vDir;
// A square about the sun, 22 degrees each way from it: beyond that its halo adds nothing visible.
void main() {
    vec3 right = normalize(cross(abs(uSunDir.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), uSunDir));
    vec3 up = cross(uSunDir, right);
    vec2 c = kCorners[gl_VertexID] * 0.4;
    vDir = uSunDir + right * c.x + up * c.y;
    gl_Position = farPosition(vDir);
}
)";

// The interpolated direction is up to about 1.15 long at the square's corners, so it is normalized
// before sunDisc raises its cosine to high powers. The disc is full within about 2.1 degrees of
// the centre and gone by 2.8. In the day halo the exponents add up to 5 * 32 + 16 + 4 = 180. At
// night the disc has a fixed pale colour and only the halo follows uSunColor.
const char* const kSunFragment = CASTAWAY_SKY_FUNCTION R"(
in vec3 vDir;
out vec4 oColor;
void main() { oColor = vec4(sunDisc(normalize(vDir)), 1.0); }
)";

const char* const kStarVertex = CASTAWAY_FAR_POSITION R"(
layout(location = 0) in vec3 aPos;    // a direction
layout(location = 1) in vec3 aNormal; // x: the star's brightness
out vec3 vColor;
// Stars fade out towards the horizon.
void main() {
    vColor = vec3(aNormal.x * 0.8 * smoothstep(0.05, 0.3, aPos.y));
    gl_Position = farPosition(aPos);
}
)";

// Three slow swells: direction and height, and length [Units: world units].
#define CASTAWAY_WAVE_CONSTANTS                                                                                        \
    "uniform float uTime;\n"                                                                                           \
    "uniform vec2 uOrigin;\n"                                                                                          \
    "const vec3 kWaves[3] = vec3[3](vec3(0.9, 0.4, 0.08), vec3(-0.5, 0.85, 0.06), vec3(0.2, -1.0, 0.04));\n"           \
    "const float kWaveLengths[3] = float[3](9.0, 6.0, 3.5);\n"

// Expects aPos.xz in -0.5..0.5. The spacing is the slope of u |u| times the grid step: with a step
// of 0.02 and a patch of 100, vertices at m = 0.5 lie 2 units apart, so the 9-unit swell stays
// whole, the 6-unit one keeps about three quarters and the 3.5-unit one is dropped, as too few
// vertices would carry it. Phases use world xz, so moving uOrigin does not drag the waves along.
// The heights add up to 0.18 at most; kWaveMargin, by which drawSolids clips below the sea, must
// cover that.
const char* const kWaterVertex = CASTAWAY_WAVE_CONSTANTS R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform float uPatch;    // half the side of the wavy patch about the camera [world units]
uniform float uReach;    // half the side of the whole sea [world units]
uniform float uGridStep; // the patch grid's step in grid coordinates (2 / cells)
uniform float uHeight;
uniform vec3 uCamPos;
out vec3 vWorld;
out vec3 vToCamera;
// Patch vertices at grid coordinate u in -1..1 land u |u| uPatch from the origin, so the grid is
// densest under the camera; the band's outer vertices (y = 1) land on the square at uReach. A swell
// moves the vertices only where they lie closer than a quarter of its length, and none near the
// patch's edge, where the flat band takes over.
void main() {
    vec2 u = aPos.xz * 2.0;
    bool outer = aPos.y > 0.5;
    vec2 offset = outer ? u * uReach : u * abs(u) * uPatch;
    vec2 xz = uOrigin + offset;
    float rise = 0.0;
    if (!outer) {
        float m = max(abs(u.x), abs(u.y));
        float spacing = 2.0 * m * uGridStep * uPatch;
        float fade = 1.0 - smoothstep(0.6, 1.0, m);
        for (int i = 0; i < 3; ++i) {
            vec2 d = normalize(kWaves[i].xy);
            float k = 6.2831853 / kWaveLengths[i];
            float resolved = 1.0 - smoothstep(0.25, 0.5, spacing / kWaveLengths[i]);
            rise += kWaves[i].z * resolved * sin(k * dot(d, xz) + uTime * sqrt(9.81 * k));
        }
        rise *= fade;
    }
    vWorld = vec3(xz.x, uHeight + rise, xz.y);
    vToCamera = uCamPos - vWorld;
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

const char* const kWaterFragment = CASTAWAY_SKY_FUNCTION CASTAWAY_WAVE_CONSTANTS R"(
in vec3 vWorld;
in vec3 vToCamera;
out vec4 oColor;
uniform vec4 uColor;
uniform vec3 uAmbient;
// cos(2 pi t) within a thousandth, from a refined parabola: a fraction of the built-in's price on software GL.
float cosTurns(float t) {
    float s = fract(t + 0.25) * 2.0 - 1.0;
    float y = 4.0 * s * (1.0 - abs(s));
    return -(y + 0.225 * (y * abs(y) - y));
}
// WATER_MODE is defined 0 (simple), 1 (reflective) or 2 (refractive).
void main() {
    float dist2 = max(dot(vToCamera, vToCamera), 1e-8);
    float inverse = inversesqrt(dist2);
    float dist = dist2 * inverse;
    vec3 v = vToCamera * inverse;
    // The swells' slope per pixel, so that the shading does not depend on the grid's coarseness;
    // far off they fade into a calm sea.
    vec2 slope = vec2(0.0);
    for (int i = 0; i < 3; ++i) {
        vec2 d = normalize(kWaves[i].xy);
        float k = 6.2831853 / kWaveLengths[i];
        float turns = dot(d, vWorld.xz) / kWaveLengths[i] + uTime * sqrt(9.81 * k) * 0.15915494;
        slope += (kWaves[i].z * k * cosTurns(turns)) * d;
    }
    slope *= 1.0 - smoothstep(60.0, 220.0, dist);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    float facing = max(dot(n, v), 0.0);
    vec3 base = uColor.rgb * (uAmbient + uSunColor * (0.35 + 0.65 * max(dot(n, uSunDir), 0.0)));
    // x^160 by squaring: the same number as pow() for a fraction of its price on software GL.
    float x = max(dot(reflect(-uSunDir, n), v), 0.0);
    float x32 = x * x;
    x32 *= x32;
    x32 *= x32;
    x32 *= x32;
    x32 *= x32;
    float glint = x32 * x32 * x32 * x32 * x32 * 0.5;
    vec3 c = base + uSunColor * glint;
    float alpha = 1.0;
#if WATER_MODE >= 1
    {
        float f = 1.0 - facing;
        float fresnel = 0.04 + 0.96 * f * f * f * f * f;
        vec3 r = reflect(-v, n);
        vec3 refl = mix(uHorizon, uZenith, sqrt(clamp(r.y, 0.0, 1.0)));
        c = mix(base, refl, clamp(fresnel, 0.0, 0.85)) + uSunColor * glint;
#if WATER_MODE == 2
        alpha = mix(clamp(uColor.a, 0.3, 1.0) * 0.8, 1.0, fresnel);
#endif
    }
#endif
    oColor = vec4(applyFog(c, dist), alpha);
}
)";

// Positions are already in world space, so there is no model matrix and vWorld can serve the fog
// distance directly.
const char* const kUnlitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
void main() {
    vWorld = aPos;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// With uRound at 1 each quad becomes a soft disc, given texture coordinates from 0 to 1 across it:
// full out to half the radius, half strength at 0.75 and nothing at the rim. Discarding the empty
// corners also keeps them from writing depth. Fog changes the colour only, never the alpha.
const char* const kUnlitFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;
uniform vec3 uCamPos;
uniform int uRound;
void main() {
    float a = vColor.a;
    if (uRound == 1) a *= 1.0 - smoothstep(0.5, 1.0, length(vUv * 2.0 - 1.0));
    if (a <= 0.003) discard;
    oColor = vec4(applyFog(vColor.rgb, distance(vWorld, uCamPos)), a);
}
)";

// One triangle reaching to 3 covers the whole screen without a diagonal seam. What lies past 1 is
// clipped, so the visible part of vUv runs from 0 to 1. Draw three vertices; no vertex buffer is
// read.
const char* const kScreenVertex = R"(
const vec2 kCorners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
out vec2 vUv;
void main() {
    vUv = kCorners[gl_VertexID] * 0.5 + 0.5;
    gl_Position = vec4(kCorners[gl_VertexID], 0.0, 1.0);
}
)";

// Scales the whole colour by its brightness, which keeps the hue. With a threshold of 0.8, a luma
// of 0.875 passes half and 0.95 or more passes in full. Blue weighs so little that pure blue
// reaches only 0.0722.
const char* const kBrightFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uImage;
uniform float uThreshold;
void main() {
    vec3 c = texture(uImage, vUv).rgb;
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    oColor = vec4(c * smoothstep(uThreshold, uThreshold + 0.15, luma), 1.0);
}
)";

// Blurs along uStep only, so a blur in both directions takes two passes with steps at right
// angles. The weights add up to 0.4026 + 2 * (0.2442 + 0.0545) = 1, which keeps the overall
// brightness; change them together.
const char* const kBlurFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uImage;
uniform vec2 uStep;
void main() {
    const float w[3] = float[3](0.4026, 0.2442, 0.0545);
    vec3 c = texture(uImage, vUv).rgb * w[0];
    for (int i = 1; i < 3; ++i) {
        c += texture(uImage, vUv + uStep * float(i) * 1.5).rgb * w[i];
        c += texture(uImage, vUv - uStep * float(i) * 1.5).rgb * w[i];
    }
    oColor = vec4(c, 1.0);
}
)";

// The glow is added, not mixed, so it can only brighten, and an intensity of 0 gives the image
// back. The image's own alpha is dropped.
const char* const kCompositeFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uImage;
uniform sampler2D uGlow;
uniform float uIntensity;
void main() {
    oColor = vec4(texture(uImage, vUv).rgb + texture(uGlow, vUv).rgb * uIntensity, 1.0);
}
)";

// Dividing by the texture's current size keeps stored coordinates valid when it grows: x = 64 is
// 0.25 of a width of 256 and 0.125 of 512, the same texel. Positions share uScreen's units, and y
// is not flipped: (0, 0) lands at clip space (-1, -1), so whoever builds the vertices must allow
// for that.
const char* const kInterfaceVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv; // in the texture's pixels, which stay put as it grows
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform sampler2D uTexture;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv / vec2(textureSize(uTexture, 0));
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// White texels leave vColor's rgb untouched and scale only its alpha: coverage 0.5 under an alpha
// of 0.8 gives 0.4. The colour is not multiplied by that alpha, so the blend function has to do
// it.
const char* const kInterfaceFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTexture; // glyphs are white with their coverage in alpha
void main() {
    oColor = vColor * texture(uTexture, vUv);
    if (oColor.a <= 0.003) discard;
}
)";

#undef CASTAWAY_SKY_FUNCTION
#undef CASTAWAY_FAR_POSITION
#undef CASTAWAY_WAVE_CONSTANTS

} // namespace app::window::shaders
