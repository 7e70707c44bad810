#include "content/overlay.h"

#include "content/vorrel_content.h"
#include "engine/gl_buffers.h"
#include "engine/texture.h"

namespace {
const vec4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);

// Content is loaded once the window exists; headless runs have nothing to draw with.
bool contentLoaded() {
    // shaderUniforms is made after every shader has built, so a load that stopped at a broken
    // shader also counts as not loaded.
    return VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr &&
           VorrelContent::textures_items != nullptr && VorrelContent::sideTextures != nullptr;
}

mat4 projection() { return Math::ortho(0.0f, 1280.0f, 720.0f, 0.0f, -1.0f, 1.0f); }
}  // namespace

void Overlay::beginQuads() {
    if (!contentLoaded()) return;
    const OpenGLShader& shader = VorrelContent::shaders[1];
    shader.bind();
    shader.setInt(shader.getUnfiformLocation("t"), 0);  // the quads' textures go to unit 0
    shader.setMat4(VorrelContent::shaderUniforms->uiProjection, projection());
    shader.setVec4(VorrelContent::shaderUniforms->uiColor, WHITE);
}

void Overlay::quad(vec2 anchor, float z, vec2 size, int uiTexture, int iconId) {
    if (recorder != nullptr) {
        OverlayRecord record;
        record.kind = OverlayRecord::Kind::Quad;
        record.position = vec3(anchor.x, anchor.y, z);
        record.size = size;
        record.uiTexture = uiTexture;
        record.iconId = iconId;
        recorder->push_back(record);
    }
    if (!contentLoaded()) return;
    mat4 model = Math::translate(Math::identity(), vec3(anchor.x, anchor.y, z));
    model = Math::scale(model, vec3(size.x, size.y, 1.0f));
    VorrelContent::shaders[1].setMat4(VorrelContent::shaderUniforms->uiModel, model);
    GLNative::setActiveTexture(0);
    if (iconId >= 0)
        VorrelContent::sideTextures[iconId].bind();
    else
        VorrelContent::textures_items[uiTexture].bind();
    GLImmediateRender::drawElements(rectangle.getNativeBuffers(), 6);
}

void Overlay::beginLabels() {
    if (contentLoaded()) {
        const OpenGLShader& text = VorrelContent::shaders[2];
        text.bind();
        text.setInt(text.getUnfiformLocation("t"), 0);  // the font's texture goes to unit 0
        text.setMat4(VorrelContent::shaderUniforms->tuiProjection, projection());
    }
    labelColour(WHITE);
}

void Overlay::labelColour(vec4 colour) {
    textColour = colour;
    if (contentLoaded()) VorrelContent::shaders[2].setVec4(VorrelContent::shaderUniforms->tuiColor, colour);
}

void Overlay::label(int value, float centreX, float y, float z) {
    globalText.setString(std::to_string(value));
    const float width = globalText.getTextWidth(1.0f);
    const vec3 origin(centreX - width / 2.0f, y + LABEL_Y_OFFSET, z);
    if (recorder != nullptr) {
        OverlayRecord record;
        record.kind = OverlayRecord::Kind::Label;
        record.position = origin;
        record.text = globalText.getString();
        record.colour = textColour;
        recorder->push_back(record);
    }
    if (!contentLoaded()) return;
    // The anchor goes to the text itself, which puts its glyphs on whole units: an anchor on a
    // half unit (the grid's and the furnace's labels) moved by the model matrix would be sampled
    // between texels, and a 1 read as "]".
    const mat4 model = Math::translate(Math::identity(), vec3(0.0f, 0.0f, origin.z));
    VorrelContent::shaders[2].setMat4(VorrelContent::shaderUniforms->tuiModel, model);
    globalText.draw(origin.x, origin.y, 1.0f);
}
