#include "engine/sky_box.h"

#include <epoxy/gl.h>

#include <cstdint>

#include "engine/gl_pass.h"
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
        {{h, -h, -h}, {0, 0, s}, {0, s, 0}}, {{-h, -h, h}, {0, 0, -s}, {0, s, 0}},
        {{-h, h, -h}, {s, 0, 0}, {0, 0, s}}, {{-h, -h, h}, {s, 0, 0}, {0, 0, -s}},
        {{h, -h, h}, {-s, 0, 0}, {0, s, 0}}, {{-h, -h, -h}, {s, 0, 0}, {0, s, 0}},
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
    // No depth test and none written; begun before the first draw's loading and uploads, which bind too.
    const GLPass pass(GLPassState{false, false, true});
    if (!prepare()) return;
    glUseProgram(program_.program());
    program_.setMat4(viewLocation_, view);
    program_.setMat4(projectionLocation_, projection);
    program_.setFloat(brightnessLocation_, brightness);
    program_.setInt(textureLocation_, 0);
    texture_.bind();              // unit 0, which the pass made active
    glBlendFunc(GL_ONE, GL_ONE);  // added to the sky; the pass puts its function back
    GLImmediateRender::drawElements(buffers_.getNativeBuffers(), 36);
}
