#include "engine/sky_box.h"

#include <epoxy/gl.h>

#include <cstdint>

#include "engine/gl_state.h"
#include "engine/texture.h"

namespace {
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexture;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vTexture;
void main() {
    vTexture = aTexture;
    // The view's rotation alone: the box moves with the eye and never comes nearer.
    gl_Position = uProjection * mat4(mat3(uView)) * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vTexture;
uniform sampler2D uTexture;
uniform float uBrightness;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vTexture);
    fragColor = vec4(texel.rgb * texel.a * uBrightness, 1.0);
}
)";

// Half the box's side: well inside the near and far planes of any camera of the game.
constexpr float kHalf = 10.0f;

struct SavedState {
    GLint program = 0, vertexArray = 0, activeTexture = GL_TEXTURE0, texture = 0;
    GLint blendSource = GL_ONE, blendDestination = GL_ZERO;
    GLint blendSourceAlpha = GL_ONE, blendDestinationAlpha = GL_ZERO;
    GLboolean depthTest = GL_FALSE, depthWrites = GL_TRUE, blend = GL_FALSE, cull = GL_FALSE;
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSourceAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDestinationAlpha);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
    }
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBlendFuncSeparate(static_cast<GLenum>(blendSource), static_cast<GLenum>(blendDestination),
                            static_cast<GLenum>(blendSourceAlpha), static_cast<GLenum>(blendDestinationAlpha));
        (depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
        glDepthMask(depthWrites);
        (blend ? glEnable : glDisable)(GL_BLEND);
        (cull ? glEnable : glDisable)(GL_CULL_FACE);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
};
}  // namespace

bool SkyBox::prepare() {
    if (tried_) return ready_;
    tried_ = true;
    ready_ = texture_.loadFromFile(texturePath_) && program_.loadFromSource(kVertex, kFragment) == 1;
    if (!ready_) return false;
    viewLocation_ = program_.getUnfiformLocation("uView");
    projectionLocation_ = program_.getUnfiformLocation("uProjection");
    brightnessLocation_ = program_.getUnfiformLocation("uBrightness");
    textureLocation_ = program_.getUnfiformLocation("uTexture");
    // Each face: its corner, and the two edges along which the texture runs (u, v).
    struct Face {
        vec3 corner, u, v;
    };
    const float h = kHalf, s = 2.0f * kHalf;
    const Face faces[6] = {
        {{h, -h, -h}, {0, 0, s}, {0, s, 0}},  {{-h, -h, h}, {0, 0, -s}, {0, s, 0}},
        {{-h, h, -h}, {s, 0, 0}, {0, 0, s}},  {{-h, -h, h}, {s, 0, 0}, {0, 0, -s}},
        {{h, -h, h}, {-s, 0, 0}, {0, s, 0}},  {{-h, -h, -h}, {s, 0, 0}, {0, s, 0}},
    };
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    for (const Face& f : faces) {
        const uint32_t first = static_cast<uint32_t>(vertices.size() / 5);
        for (int corner = 0; corner < 4; ++corner) {
            const float a = (corner == 1 || corner == 2) ? 1.0f : 0.0f, b = corner >= 2 ? 1.0f : 0.0f;
            const vec3 p = f.corner + f.u * a + f.v * b;
            vertices.insert(vertices.end(), {p.x, p.y, p.z, a, b});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    buffers_.upload(vertices.data(), vertices.size() / 5, 5, indices.data(), indices.size());
    return true;
}

void SkyBox::draw(const mat4& view, const mat4& projection, float brightness) {
    if (!GLNative::hasContext() || brightness <= 0.0f) return;
    const SavedState saved;  // before the first draw's loading and uploads, which bind too
    if (!prepare()) return;
    glUseProgram(program_.program());
    program_.setMat4(viewLocation_, view);
    program_.setMat4(projectionLocation_, projection);
    program_.setFloat(brightnessLocation_, brightness);
    program_.setInt(textureLocation_, 0);
    glActiveTexture(GL_TEXTURE0);
    texture_.bind();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_CULL_FACE);
    GLImmediateRender::drawElements(buffers_.getNativeBuffers(), 36);
}
