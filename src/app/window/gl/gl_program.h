#pragma once
// GlProgram: a linked GL shader program and its uniform locations, looked up once by name.

#include "platform/core/math.h"

#include <map>
#include <optional>
#include <string>

namespace app::window {

class GlProgram {
public:
    /// Compiles and links; nothing and `error` (the GL info log) when a stage fails. `defines` (lines
    /// of "#define NAME") go between the shared prelude and both sources, to pick a variant.
    static std::optional<GlProgram> build(const char* vertexSource, const char* fragmentSource, std::string& error,
                                          const char* defines = "");
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    void use() const;
    void set(const char* name, float v);
    void set(const char* name, int v);
    void set(const char* name, platform::Vec2 v);
    void set(const char* name, platform::Vec3 v);
    void set(const char* name, platform::Vec4 v);
    void set(const char* name, const platform::Mat4& m);

private:
    explicit GlProgram(unsigned id) : m_id(id) {}
    int location(const char* name);
    unsigned m_id = 0;
    std::map<std::string, int, std::less<>> m_locations;
};

/// The shared header of every shader: the version line and the linear fog function.
extern const char* const kShaderPrelude;

} // namespace app::window
