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
#include "render/chunk_layout.h"
#include "render/view_culling.h"

namespace {
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPlace;  // x and z
layout(location = 1) in uint aBits;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uLevels[16];
uniform vec2 uOrigin;  // the chunk's corner: x and z are relative to it

const vec3 kNormals[6] = vec3[6](vec3(1.0, 0.0, 0.0), vec3(-1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0),
                                 vec3(0.0, -1.0, 0.0), vec3(0.0, 0.0, 1.0), vec3(0.0, 0.0, -1.0));

out vec2 vTexture;
out vec3 vNormal;
out vec2 vLight;
out vec2 vPlace;
flat out int vLayer;

void main() {
    vTexture = vec2(float(aBits & 1u), float((aBits >> 1) & 1u));
    vNormal = mat3(uModel) * kNormals[(aBits >> 2) & 7u];
    vLight = vec2(uLevels[(aBits >> 9) & 15u], uLevels[(aBits >> 13) & 15u]);
    vLayer = int((aBits >> 5) & 15u);
    vec2 place = aPlace + uOrigin;  // whole numbers below 2^24: exact
    vec3 position = vec3(place.x, float(aBits >> 17), place.y);
    vPlace = (uModel * vec4(position, 1.0)).xz;
    gl_Position = uProjection * uView * uModel * vec4(position, 1.0);
}
)";

// The lean programs' vertex stage: the basic shader's shade per face direction (top 1, bottom 0.6,
// x sides 0.85, z sides 0.75; the world's model matrix is the identity) handed on flat.
const char* kLeanVertexSource = R"(
layout(location = 0) in vec2 aPlace;  // x and z
layout(location = 1) in uint aBits;

uniform mat4 uView;
uniform mat4 uProjection;
uniform float uLevels[16];
uniform vec2 uOrigin;  // the chunk's corner: x and z are relative to it

const float kShades[6] = float[6](0.85, 0.85, 1.0, 0.6, 0.75, 0.75);

out vec2 vTexture;
out vec2 vLight;
#ifdef FADE
out vec2 vPlace;
#endif
flat out float vShade;
flat out int vLayer;

void main() {
    vTexture = vec2(float(aBits & 1u), float((aBits >> 1) & 1u));
    vShade = kShades[(aBits >> 2) & 7u];
    vLight = vec2(uLevels[(aBits >> 9) & 15u], uLevels[(aBits >> 13) & 15u]);
    vLayer = int((aBits >> 5) & 15u);
    vec2 place = aPlace + uOrigin;  // whole numbers below 2^24: exact
    vec3 position = vec3(place.x, float(aBits >> 17), place.y);
#ifdef FADE
    vPlace = place;
#endif
    gl_Position = uProjection * uView * vec4(position, 1.0);
}
)";

// The basic shader's arithmetic for a world face. `precise` keeps the compiler from reordering the
// product: written this way it gives the basic shader's bits (other orders of the same product
// changed thousands of pixels). DISCARD is replaced by the cutout test or by nothing. The fade
// into the sky is compiled only into the programs for a limited view distance: without it every
// fragment has one value less to interpolate and every triangle one less to set up, which
// takes about a fifth off the rasterizer's time at the spawn.
const char* kLeanFragmentSource = R"(
#extension GL_ARB_gpu_shader5 : require
in vec2 vTexture;
in vec2 vLight;
#ifdef FADE
in vec2 vPlace;
#endif
flat in float vShade;
flat in int vLayer;

uniform sampler2DArray t;
uniform float uSkyFactor;
uniform vec4 uFade;  // as the basic shader's
uniform vec3 uFadeColour;

out vec4 fragColor;

const float kMinimumLight = 0.06;

void main() {
    vec2 uv = vec2(vTexture.x, 1.0 - vTexture.y);
    vec4 texel = texture(t, vec3(uv, float(vLayer)));
    DISCARD
    float light = max(max(vLight.y, vLight.x * uSkyFactor), kMinimumLight);
    precise vec3 lit = texel.rgb * (light * vShade);
    fragColor = vec4(lit, texel.a);
#ifdef FADE
    if (uFade.w > 0.0) {
        float fade = clamp((distance(vPlace, uFade.xy) - uFade.z) / (uFade.w - uFade.z), 0.0, 1.0);
        fragColor.rgb = mix(fragColor.rgb, uFadeColour, fade);
    }
#endif
}
)";

std::string leanHeader(bool fade) { return fade ? "#version 330 core\n#define FADE\n" : "#version 330 core\n"; }

std::string leanVertex(bool fade) { return leanHeader(fade) + kLeanVertexSource; }

std::string leanFragment(bool cutout, bool fade) {
    std::string source = leanHeader(fade) + kLeanFragmentSource;
    const std::string marker = "DISCARD";
    source.replace(source.find(marker), marker.size(), cutout ? "if (texel.a <= 0.0) discard;" : "");
    return source;
}

// The fragment stage is the basic shader's own text with its 2-D texture swapped for a layer of the
// array, so the brightness rule has one source. Empty when the text is not as expected;
// the world is then not drawn.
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

WorldProgram::Uniforms WorldProgram::setConstants(const OpenGLShader& shader) {
    shader.bind();
    float levels[16];
    for (int i = 0; i < 16; ++i) levels[i] = static_cast<float>(i) / 15.0f;
    shader.setFloats(shader.getUnfiformLocation("uLevels"), levels, 16);
    shader.setInt(shader.getUnfiformLocation("t"), 0);
    shader.setMat4(shader.getUnfiformLocation("uModel"), Math::identity());
    return Uniforms{shader.getUnfiformLocation("uView"),       shader.getUnfiformLocation("uProjection"),
                    shader.getUnfiformLocation("uSkyFactor"),  shader.getUnfiformLocation("uFade"),
                    shader.getUnfiformLocation("uFadeColour"), shader.getUnfiformLocation("uOrigin")};
}

bool WorldProgram::prepare() {
    if (tried_) return ready_;
    tried_ = true;
    if (!GLNative::hasContext() || VorrelContent::textures == nullptr || VorrelContent::shaders == nullptr)
        return false;
    const int width = VorrelContent::textures[0].width(), height = VorrelContent::textures[0].height();
    for (int i = 0; i < kLayers; ++i) {
        const GLTexture& texture = VorrelContent::textures[i];
        if (!texture.isLoaded() || texture.id() == 0 || texture.width() != width || texture.height() != height)
            return false;
    }
    GLNative::takeErrors();  // earlier errors are not ours to report
    if (width <= 0 || height <= 0) return false;
    const std::string fragment = fragmentSource();
    if (fragment.empty() || basic_.loadFromSource(kVertexSource, fragment) != 1) {
        FileLogger::logToFile("World shader did not build; drawing the plain way\n" + basic_.lastError());
        return false;
    }

    const size_t layerBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::vector<unsigned char> pixels, layer;
    pixels.reserve(layerBytes * kLayers);
    binaryAlpha_ = true;
    for (int i = 0; i < kLayers; ++i) {
        if (!VorrelContent::textures[i].readPixels(layer) || layer.size() != layerBytes) return false;
        pixels.insert(pixels.end(), layer.begin(), layer.end());
        opaque_[i] = true;
        for (size_t p = 3; p < layerBytes; p += 4) opaque_[i] = opaque_[i] && layer[p] == 255;
        if (i == kGlassTexture) continue;  // glass blends in any case
        for (size_t p = 3; p < layerBytes; p += 4) binaryAlpha_ = binaryAlpha_ && (layer[p] == 0 || layer[p] == 255);
    }
    array_.upload(width, height, kLayers, pixels.data());

    // What stays the same for every draw is set once.
    basicUniforms_ = setConstants(basic_);
    // The overlay sampler is never read (its switch stays 0), but two sampler kinds on one unit
    // would make every draw fail.
    basic_.setInt(basic_.getUnfiformLocation("t2"), 1);
    basic_.setVec3(basic_.getUnfiformLocation("uColor"), vec3(1.0f, 1.0f, 1.0f));
    basic_.setFloat(basic_.getUnfiformLocation("uLightOverride"), -1.0f);
    ready_ = !GLNative::takeErrors();
    if (ready_) useLean_ = buildLeanPair(false);
    return ready_;
}

bool WorldProgram::buildLeanPair(bool fade) const {
    LeanPair& pair = lean_[fade];
    pair.tried = true;
    if (pair.cutout.loadFromSource(leanVertex(fade), leanFragment(true, fade)) != 1 ||
        pair.opaque.loadFromSource(leanVertex(fade), leanFragment(false, fade)) != 1) {
        FileLogger::logToFile("Lean world shader did not build; drawing with the basic text\n" +
                              pair.cutout.lastError() + pair.opaque.lastError());
        GLNative::takeErrors();
        return false;
    }
    pair.cutoutUniforms = setConstants(pair.cutout);
    pair.opaqueUniforms = setConstants(pair.opaque);
    pair.ready = !GLNative::takeErrors();
    return pair.ready;
}

void WorldProgram::use(const ViewCamera& camera) const {
    const vec4 fade = WorldRenderer::DrawDistanceFade(camera);
    const auto set = [&camera, &fade](const OpenGLShader& shader, const Uniforms& uniforms) {
        shader.bind();
        uniforms.hasOrigin = false;
        shader.setMat4(uniforms.view, camera.view);
        shader.setMat4(uniforms.projection, camera.projection);
        shader.setFloat(uniforms.sky, camera.skyFactor);
        shader.setVec4(uniforms.fade, fade);
        shader.setVec3(uniforms.fadeColour, camera.fadeColour);
    };
    fade_ = fadeAlways_ || fade.w > 0.0f;
    // The fading pair is built the first time a view distance is in effect: most players never
    // set one, and every program the driver keeps costs memory.
    if (useLean_ && fade_ && !lean_[1].tried) buildLeanPair(true);
    if (leanInUse()) {
        const LeanPair& pair = lean_[fade_];
        set(pair.opaque, pair.opaqueUniforms);
        set(pair.cutout, pair.cutoutUniforms);
        bound_ = &pair.cutout;
    } else {
        set(basic_, basicUniforms_);
        bound_ = &basic_;
    }
}

void WorldProgram::bindCutout() const {
    if (leanInUse())
        bind(lean_[fade_].cutout, lean_[fade_].cutoutUniforms);
    else
        bind(basic_, basicUniforms_);
}

void WorldProgram::bindOpaque() const {
    if (leanInUse())
        bind(lean_[fade_].opaque, lean_[fade_].opaqueUniforms);
    else
        bind(basic_, basicUniforms_);
}

void WorldProgram::bind(const OpenGLShader& program, const Uniforms& uniforms) const {
    if (bound_ != &program) program.bind();
    bound_ = &program;
    // Each program learns a chunk's origin when it first draws for that chunk.
    if (uniforms.originSet != origin_ || !uniforms.hasOrigin) {
        program.setVec2(uniforms.origin, vec2(origin_.x, origin_.z));
        uniforms.originSet = origin_;
        uniforms.hasOrigin = true;
    }
}
