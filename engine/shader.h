#pragma once
// OpenGLShader: one GL program built from a vertex and a fragment source file.
// Contract: loadFromFile returns 1 when built, -1 when the vertex stage failed (missing or
// unreadable file, or compile error), -2 for the fragment stage, -3 when linking failed.
// With no GL context only the files are checked (1 when both can be read). loadFromSource builds
// from the texts themselves, with the same answers (1 without a context). Setters act on the
// bound program and do nothing for location -1 or without a context. Move-only (RAII).
#include <string>

#include "engine/math.h"

class OpenGLShader {
public:
    OpenGLShader() = default;
    ~OpenGLShader();
    OpenGLShader(const OpenGLShader&) = delete;
    OpenGLShader& operator=(const OpenGLShader&) = delete;
    OpenGLShader(OpenGLShader&& other) noexcept;
    OpenGLShader& operator=(OpenGLShader&& other) noexcept;

    int loadFromFile(const std::string& vertexPath, const std::string& fragmentPath);
    int loadFromSource(const std::string& vertexSource, const std::string& fragmentSource);
    void bind() const;
    int getUnfiformLocation(const std::string& name) const;
    void setInt(int location, int value) const;
    void setFloat(int location, float value) const;
    void setFloats(int location, const float* values, int count) const;  // a float array uniform
    void setVec2(int location, const vec2& value) const;
    void setVec3(int location, const vec3& value) const;
    void setVec4(int location, const vec4& value) const;
    void setMat4(int location, const mat4& value) const;
    unsigned program() const { return program_; }
    // The fragment stage's text of the program built last (empty before), for programs derived from it.
    const std::string& fragmentSource() const { return fragmentSource_; }
    // The last compile or link error text, for diagnostics.
    const std::string& lastError() const { return lastError_; }

private:
    unsigned program_ = 0;
    std::string lastError_;
    std::string fragmentSource_;
};
