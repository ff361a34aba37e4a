#pragma once
// Two-dimensional GL textures as the renderer and the interface make them.

#include <epoxy/gl.h>

namespace app::window {

/// A new texture of w × h texels (clamped at the edges, `filter` both ways) holding `data`, or
/// uninitialised when `data` is null. The caller owns it (glDeleteTextures).
GLuint makeTexture(int w, int h, GLint internalFormat, GLenum format, const void* data, GLint filter);

} // namespace app::window
