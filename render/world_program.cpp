#include "render/world_program.h"

#include <epoxy/gl.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "content/vorrel_content.h"
#include "engine/gl_state.h"
#include "log/file_logger.h"

namespace {
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPlace;  // x and z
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
    vec3 position = vec3(aPlace.x, float(aBits >> 17), aPlace.y);
    gl_Position = uProjection * uView * uModel * vec4(position, 1.0);
}
)";

// The fragment stage is the basic shader's own text with its 2-D texture swapped for a layer of the
// array, so the brightness rule has one source. Empty when the text is not as expected;
// the renderer then draws the reference way.
std::string fragmentSource() {
    std::string source = VorrelContent::shaders[0].fragmentSource();
    const std::pair<const char*, const char*> kSwaps[] = {
        {"uniform sampler2D t;", "uniform sampler2DArray t;\nflat in int vLayer;"},
        {"texture(t, uv)", "texture(t, vec3(uv, float(vLayer)))"},
    };
    for (const auto& swap : kSwaps) {
        const size_t at = source.find(swap.first);
        if (at == std::string::npos || source.find(swap.first, at + 1) != std::string::npos) return std::string();
        source.replace(at, std::strlen(swap.first), swap.second);
    }
    return source;
}
}  // namespace

bool WorldProgram::prepare() {
    if (tried_) return ready_;
    tried_ = true;
    if (!GLNative::hasContext() || VorrelContent::textures == nullptr || VorrelContent::shaders == nullptr) return false;
    const int width = VorrelContent::textures[0].width(), height = VorrelContent::textures[0].height();
    for (int i = 0; i < 15; ++i) {
        const GLTexture& texture = VorrelContent::textures[i];
        if (!texture.isLoaded() || texture.id() == 0 || texture.width() != width || texture.height() != height)
            return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }  // earlier errors are not ours to report
    if (width <= 0 || height <= 0) return false;
    const std::string fragment = fragmentSource();
    if (fragment.empty() || shader_.loadFromSource(kVertexSource, fragment) != 1) {
        FileLogger::logToFile("World shader did not build; drawing the plain way\n" + shader_.lastError());
        return false;
    }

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

    model_ = glGetUniformLocation(shader_.program(), "uModel");
    view_ = glGetUniformLocation(shader_.program(), "uView");
    projection_ = glGetUniformLocation(shader_.program(), "uProjection");
    sky_ = glGetUniformLocation(shader_.program(), "uSkyFactor");
    color_ = glGetUniformLocation(shader_.program(), "uColor");
    override_ = glGetUniformLocation(shader_.program(), "uLightOverride");
    levels_ = glGetUniformLocation(shader_.program(), "uLevels");
    sampler_ = glGetUniformLocation(shader_.program(), "t");
    // The overlay sampler is never read (its switch stays 0), but two sampler kinds on one unit
    // would make every draw fail.
    const GLint overlay = glGetUniformLocation(shader_.program(), "t2");
    GLint caller = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &caller);
    shader_.bind();
    float levels[16];
    for (int i = 0; i < 16; ++i) levels[i] = static_cast<float>(i) / 15.0f;
    glUniform1fv(levels_, 16, levels);
    glUniform1i(sampler_, 0);
    if (overlay >= 0) glUniform1i(overlay, 1);
    const mat4 identity(1.0f);
    glUniformMatrix4fv(model_, 1, GL_FALSE, &identity[0][0]);
    glUniform3f(color_, 1.0f, 1.0f, 1.0f);
    glUniform1f(override_, -1.0f);
    glUseProgram(static_cast<GLuint>(caller));
    ready_ = glGetError() == GL_NO_ERROR;
    return ready_;
}

void WorldProgram::use(const mat4& view, const mat4& projection, float skyFactor) const {
    shader_.bind();
    glUniformMatrix4fv(view_, 1, GL_FALSE, &view[0][0]);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, &projection[0][0]);
    glUniform1f(sky_, skyFactor);
}
