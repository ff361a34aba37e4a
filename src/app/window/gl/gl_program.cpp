/*
 * Builds GL shader programs from source text and sets their uniforms by name. The two stages are
 * compiled and linked into an object that owns the program's id; on failure the GL objects made so
 * far are deleted and the log goes to `error`. Ownership can be moved but not copied. The setters
 * write to whichever program is current, so use() must come before them.
 */
#include "app/window/gl/gl_program.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <string_view>
#include <vector>

namespace app::window {

// Fog from 10 to 30 is uFogLine (10, 0.05): distance 20 gives a mix of 0.5. With (0, 0) the mix is
// 0 and the colour stays.
const char* const kShaderPrelude = R"(#version 330 core
uniform vec3 uFogColor;
uniform vec2 uFogLine; // the fog's start distance and 1 / (end - start); (0, 0) without fog
vec3 applyFog(vec3 c, float dist) {
    return mix(c, uFogColor, clamp((dist - uFogLine.x) * uFogLine.y, 0.0, 1.0));
}
)";

namespace {

unsigned compile(GLenum stage, const char* source, const char* defines, std::string& error) {
    const GLuint s = glCreateShader(stage);
    // The prelude goes first because GLSL wants #version before any other code; the sources must
    // not bring their own.
    const char* parts[] = {kShaderPrelude, defines, source};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(s, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

std::optional<GlProgram> GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error,
                                          const char* defines) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertexSource, defines, error);
    if (!vs) return std::nullopt;
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource, defines, error);
    if (!fs) {
        glDeleteShader(vs);
        return std::nullopt;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps an attached shader until its program is deleted, so both can be released here
    // whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return std::nullopt;
    }
    return GlProgram(p);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : m_id(other.m_id), m_locations(std::move(other.m_locations)) {
    // Id 0 marks an object that owns nothing, so the destructor of `other` leaves the program
    // alone.
    other.m_id = 0;
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (m_id) glDeleteProgram(m_id);
        m_id = other.m_id;
        m_locations = std::move(other.m_locations);
        other.m_id = 0;
    }
    return *this;
}

GlProgram::~GlProgram() {
    if (m_id) glDeleteProgram(m_id);
}

void GlProgram::use() const { glUseProgram(m_id); }

int GlProgram::location(const char* name) {
    auto it = m_locations.find(std::string_view(name));
    if (it != m_locations.end()) return it->second;
    const int loc = glGetUniformLocation(m_id, name);
    // A name the program lacks is remembered as -1, which glUniform calls silently ignore.
    m_locations.emplace(name, loc);
    return loc;
}

void GlProgram::set(const char* name, float v) { glUniform1f(location(name), v); }
void GlProgram::set(const char* name, int v) { glUniform1i(location(name), v); }
void GlProgram::set(const char* name, platform::Vec2 v) { glUniform2fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* name, platform::Vec3 v) { glUniform3fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* name, platform::Vec4 v) { glUniform4fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* name, const platform::Mat4& m) {
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

} // namespace app::window
