#include "render/world_program.h"

#include <epoxy/gl.h>

#include <vector>

#include "content/vorrel_content.h"
#include "engine/gl_state.h"
#include "log/file_logger.h"

namespace {
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in uint aBits;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uLevels[16];

const vec3 kNormals[6] = vec3[6](vec3(1.0, 0.0, 0.0), vec3(-1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0),
                                 vec3(0.0, -1.0, 0.0), vec3(0.0, 0.0, 1.0), vec3(0.0, 0.0, -1.0));

out vec2 vTexture;
out vec3 vNormal;
out vec2 vLight;
flat out int vLayer;

void main() {
    vTexture = vec2(float(aBits & 1u), float((aBits >> 1) & 1u));
    vNormal = mat3(uModel) * kNormals[(aBits >> 2) & 7u];
    vLight = vec2(uLevels[(aBits >> 9) & 15u], uLevels[(aBits >> 13) & 15u]);
    vLayer = int((aBits >> 5) & 15u);
    gl_Position = uProjection * uView * uModel * vec4(aPosition, 1.0);
}
)";

const char* kFragmentSource = R"(#version 330 core
in vec2 vTexture;
in vec3 vNormal;
in vec2 vLight;
flat in int vLayer;

uniform sampler2DArray t;
uniform vec3 uColor;
uniform float uLightOverride;
uniform float uSkyFactor;

out vec4 fragColor;

const float kMinimumLight = 0.06;

void main() {
    vec2 uv = vec2(vTexture.x, 1.0 - vTexture.y);
    vec4 texel = texture(t, vec3(uv, float(vLayer)));
    if (texel.a <= 0.0) discard;

    float light;
    if (uLightOverride >= 0.0) {
        light = uLightOverride;
    } else {
        light = max(vLight.y, vLight.x * uSkyFactor);
    }
    light = max(light, kMinimumLight);

    float shade = 1.0;
    vec3 n = normalize(vNormal + vec3(0.0, 0.0, 1e-6));
    if (abs(n.y) > 0.5) shade = n.y > 0.0 ? 1.0 : 0.6;
    else if (abs(n.x) > 0.5) shade = 0.85;
    else shade = 0.75;
    if (uLightOverride >= 0.0) shade = 1.0;

    fragColor = vec4(texel.rgb * uColor * light * shade, texel.a);
}
)";

GLuint compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    FileLogger::logToFile(std::string("World shader failed to compile; drawing the plain way\n") + log);
    glDeleteShader(shader);
    return 0;
}

bool buildProgram(GLuint& program) {
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fs = vs != 0 ? compile(GL_FRAGMENT_SHADER, kFragmentSource) : 0;
    if (fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    glDeleteProgram(program);
    program = 0;
    return false;
}
}  // namespace

bool WorldProgram::prepare() {
    if (tried_) return ready_;
    tried_ = true;
    if (!GLNative::hasContext() || VorrelContent::textures == nullptr) return false;
    const int width = VorrelContent::textures[0].width(), height = VorrelContent::textures[0].height();
    for (int i = 0; i < 15; ++i) {
        const GLTexture& texture = VorrelContent::textures[i];
        if (!texture.isLoaded() || texture.id() == 0 || texture.width() != width || texture.height() != height)
            return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }  // earlier errors are not ours to report
    if (width <= 0 || height <= 0 || !buildProgram(program_)) return false;

    const size_t layerBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::vector<unsigned char> pixels(layerBytes * 15);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    binaryAlpha_ = true;
    for (int i = 0; i < 15; ++i) {
        unsigned char* layer = pixels.data() + layerBytes * static_cast<size_t>(i);
        glBindTexture(GL_TEXTURE_2D, VorrelContent::textures[i].id());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, layer);
        if (i == 6) continue;  // glass blends in any case
        for (size_t p = 3; p < layerBytes; p += 4) binaryAlpha_ = binaryAlpha_ && (layer[p] == 0 || layer[p] == 255);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));

    glGenTextures(1, &array_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array_);
    // Sampled exactly like the 2-D textures: nearest, no mipmaps, clamped.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, width, height, 15, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);

    model_ = glGetUniformLocation(program_, "uModel");
    view_ = glGetUniformLocation(program_, "uView");
    projection_ = glGetUniformLocation(program_, "uProjection");
    sky_ = glGetUniformLocation(program_, "uSkyFactor");
    color_ = glGetUniformLocation(program_, "uColor");
    override_ = glGetUniformLocation(program_, "uLightOverride");
    levels_ = glGetUniformLocation(program_, "uLevels");
    sampler_ = glGetUniformLocation(program_, "t");
    GLint caller = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &caller);
    glUseProgram(program_);
    float levels[16];
    for (int i = 0; i < 16; ++i) levels[i] = static_cast<float>(i) / 15.0f;
    glUniform1fv(levels_, 16, levels);
    glUniform1i(sampler_, 0);
    const mat4 identity(1.0f);
    glUniformMatrix4fv(model_, 1, GL_FALSE, &identity[0][0]);
    glUniform3f(color_, 1.0f, 1.0f, 1.0f);
    glUniform1f(override_, -1.0f);
    glUseProgram(static_cast<GLuint>(caller));
    ready_ = glGetError() == GL_NO_ERROR;
    return ready_;
}

void WorldProgram::use(const mat4& view, const mat4& projection, float skyFactor) const {
    glUseProgram(program_);
    glUniformMatrix4fv(view_, 1, GL_FALSE, &view[0][0]);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, &projection[0][0]);
    glUniform1f(sky_, skyFactor);
}
