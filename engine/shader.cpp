/*
 * Compiles and links a vertex and a fragment stage into one GL program and sets that program's
 * uniforms. Loading from files reads both texts first and passes them on to loading from source,
 * which replaces the held program only once the new one has linked. The object owns the program
 * name, with 0 for none, and every GL call made through it is skipped when there is no context.
 * Uniform setters write to whichever program is current, so bind() has to come before them.
 */
#include "engine/shader.h"

#include <epoxy/gl.h>

#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "engine/asset_file.h"
#include "engine/gl_state.h"

namespace {
// Shader sources are small; anything far larger is not one.
bool readFile(const std::string& path, std::string& out) { return readAssetText(path, out, size_t{1} << 22); }

// True when the shader's or program's `status` is set; otherwise its info log becomes `error`.
template <typename GetParameter, typename GetLog>
bool succeeded(GLuint object, GLenum status, GetParameter getParameter, GetLog getLog, std::string& error) {
    // Starts as false, so a query that GL rejects without writing a result counts as a failure.
    GLint ok = GL_FALSE;
    getParameter(object, status, &ok);
    if (ok == GL_TRUE) return true;
    // Zero-filled, with the last byte held back, so the text is terminated even if GL writes
    // nothing; a longer log is cut.
    char log[1024] = {};
    getLog(object, sizeof(log) - 1, nullptr, log);
    error = log;
    return false;
}

// Answers 0 on failure, a name GL never gives to a shader; otherwise the caller must delete the
// result.
GLuint compileStage(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    if (!succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, error)) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

OpenGLShader::~OpenGLShader() {
    if (program_ != 0 && GLNative::hasContext()) glDeleteProgram(program_);
}

// The source is left with program 0, so its destructor cannot delete the program that moved here.
OpenGLShader::OpenGLShader(OpenGLShader&& other) noexcept
    : program_(std::exchange(other.program_, 0)),
      lastError_(std::move(other.lastError_)),
      fragmentSource_(std::move(other.fragmentSource_)) {}

OpenGLShader& OpenGLShader::operator=(OpenGLShader&& other) noexcept {
    // Without this test a self-move would delete the very program it is meant to keep.
    if (this != &other) {
        if (program_ != 0 && GLNative::hasContext()) glDeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
        lastError_ = std::move(other.lastError_);
        fragmentSource_ = std::move(other.fragmentSource_);
    }
    return *this;
}

int OpenGLShader::loadFromFile(const std::string& vertexPath, const std::string& fragmentPath) {
    std::string vertexSource, fragmentSource;
    if (!readFile(vertexPath, vertexSource)) {
        lastError_ = "cannot read " + vertexPath;
        return -1;
    }
    if (!readFile(fragmentPath, fragmentSource)) {
        lastError_ = "cannot read " + fragmentPath;
        return -2;
    }
    return loadFromSource(vertexSource, fragmentSource);
}

int OpenGLShader::loadFromSource(const std::string& vertexSource, const std::string& fragmentSource) {
    // Answers 1 with nothing compiled, so success here does not mean program() is nonzero.
    if (!GLNative::hasContext()) return 1;

    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, lastError_);
    if (vertex == 0) return -1;
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource, lastError_);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return -2;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings take effect only at linking, so they must precede it; a layout location
    // in the shader text overrides them.
    glBindAttribLocation(program, 0, "aPosition");
    glBindAttribLocation(program, 1, "aTexture");
    glBindAttribLocation(program, 2, "aNormal");
    glBindAttribLocation(program, 3, "aLight");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go when the program does, so this is right
    // for both link outcomes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, lastError_)) {
        glDeleteProgram(program);
        return -3;
    }
    // Reached only after a successful link: a failed reload keeps the old program usable.
    // Locations asked of the old program must be queried again.
    if (program_ != 0) glDeleteProgram(program_);
    program_ = program;
    fragmentSource_ = fragmentSource;
    return 1;
}

void OpenGLShader::bind() const {
    if (GLNative::hasContext()) glUseProgram(program_);
}

// Also -1 for a uniform the linker dropped as unused, which the setters then skip.
int OpenGLShader::getUnfiformLocation(const std::string& name) const {
    if (!GLNative::hasContext() || program_ == 0) return -1;
    return glGetUniformLocation(program_, name.c_str());
}

void OpenGLShader::setInt(int location, int value) const {
    if (location >= 0 && GLNative::hasContext()) glUniform1i(location, value);
}
void OpenGLShader::setFloat(int location, float value) const {
    if (location >= 0 && GLNative::hasContext()) glUniform1f(location, value);
}
void OpenGLShader::setFloats(int location, const float* values, int count) const {
    if (location >= 0 && GLNative::hasContext()) glUniform1fv(location, count, values);
}
void OpenGLShader::setVec2(int location, const vec2& value) const {
    if (location >= 0 && GLNative::hasContext()) glUniform2fv(location, 1, glm::value_ptr(value));
}
void OpenGLShader::setVec3(int location, const vec3& value) const {
    if (location >= 0 && GLNative::hasContext()) glUniform3fv(location, 1, glm::value_ptr(value));
}
void OpenGLShader::setVec4(int location, const vec4& value) const {
    if (location >= 0 && GLNative::hasContext()) glUniform4fv(location, 1, glm::value_ptr(value));
}
void OpenGLShader::setMat4(int location, const mat4& value) const {
    // No transpose: glm stores matrices column by column, as GL reads them.
    if (location >= 0 && GLNative::hasContext()) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
