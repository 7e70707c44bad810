#include "render/world_program.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "content/vorrel_content.h"
#include "engine/gl_pipeline.h"
#include "engine/gl_state.h"
#include "engine/texture.h"
#include "engine/view_camera.h"
#include "log/file_logger.h"
#include "render/chunk_pack.h"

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
    for (int i = 0; i < kLayers; ++i) {
        const GLTexture& texture = VorrelContent::textures[i];
        if (!texture.isLoaded() || texture.id() == 0 || texture.width() != width || texture.height() != height)
            return false;
    }
    GLNative::takeErrors();  // earlier errors are not ours to report
    if (width <= 0 || height <= 0) return false;
    const std::string fragment = fragmentSource();
    if (fragment.empty() || shader_.loadFromSource(kVertexSource, fragment) != 1) {
        FileLogger::logToFile("World shader did not build; drawing the plain way\n" + shader_.lastError());
        return false;
    }

    const size_t layerBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::vector<unsigned char> pixels, layer;
    pixels.reserve(layerBytes * kLayers);
    binaryAlpha_ = true;
    for (int i = 0; i < kLayers; ++i) {
        if (!VorrelContent::textures[i].readPixels(layer) || layer.size() != layerBytes) return false;
        pixels.insert(pixels.end(), layer.begin(), layer.end());
        if (i == kGlassTexture) continue;  // glass blends in any case
        for (size_t p = 3; p < layerBytes; p += 4) binaryAlpha_ = binaryAlpha_ && (layer[p] == 0 || layer[p] == 255);
    }
    array_.upload(width, height, kLayers, pixels.data());

    view_ = shader_.getUnfiformLocation("uView");
    projection_ = shader_.getUnfiformLocation("uProjection");
    sky_ = shader_.getUnfiformLocation("uSkyFactor");
    // What stays the same for every draw is set once.
    shader_.bind();
    float levels[16];
    for (int i = 0; i < 16; ++i) levels[i] = static_cast<float>(i) / 15.0f;
    shader_.setFloats(shader_.getUnfiformLocation("uLevels"), levels, 16);
    shader_.setInt(shader_.getUnfiformLocation("t"), 0);
    // The overlay sampler is never read (its switch stays 0), but two sampler kinds on one unit
    // would make every draw fail.
    shader_.setInt(shader_.getUnfiformLocation("t2"), 1);
    shader_.setMat4(shader_.getUnfiformLocation("uModel"), Math::identity());
    shader_.setVec3(shader_.getUnfiformLocation("uColor"), vec3(1.0f, 1.0f, 1.0f));
    shader_.setFloat(shader_.getUnfiformLocation("uLightOverride"), -1.0f);
    ready_ = !GLNative::takeErrors();
    return ready_;
}

void WorldProgram::use(const ViewCamera& camera) const {
    shader_.bind();
    shader_.setMat4(view_, camera.view);
    shader_.setMat4(projection_, camera.projection);
    shader_.setFloat(sky_, camera.skyFactor);
}
