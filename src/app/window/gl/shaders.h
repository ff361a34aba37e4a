#pragma once
// GLSL sources of the scene's programs (each is prefixed with kShaderPrelude).

namespace app::window::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSunVertex;
extern const char* const kSunFragment;
extern const char* const kStarVertex;
/// The colour the vertex stage worked out (vColor), for the sky's dome and the stars.
extern const char* const kVertexColorFragment;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;
extern const char* const kScreenVertex;
extern const char* const kBrightFragment;
extern const char* const kBlurFragment;
extern const char* const kCompositeFragment;
extern const char* const kInterfaceVertex;
extern const char* const kInterfaceFragment;

} // namespace app::window::shaders
