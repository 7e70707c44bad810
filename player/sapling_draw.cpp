/*
 * Draws each sapling as two upright textured quads crossed at right angles. One unit quad, built
 * by the constructor, serves both halves of every sapling; only the model matrix differs between
 * halves. Colour and textures are set once before the loop, light once per sapling.
 */
#include "player/sapling_draw.h"

#include "content/vorrel_content.h"
#include "engine/gl_pass.h"
#include "engine/texture.h"
#include "player/basic_shader_pass.h"
#include "player/saplings.h"
#include "world/cell_light.h"
#include "world/world_units.h"

namespace {
// Unit square standing on the origin in the x-y plane, full texture: x, y, z, u, v.
constexpr float kStandingQuad[20] = {
    -0.5f, 0.0f, 0.0f, 0.0f, 0.0f,  //
    0.5f,  0.0f, 0.0f, 1.0f, 0.0f,  //
    0.5f,  1.0f, 0.0f, 1.0f, 1.0f,  //
    -0.5f, 1.0f, 0.0f, 0.0f, 1.0f,
};
constexpr float kQuarterTurn = 1.5707964f;
}  // namespace

SaplingsDrawing::SaplingsDrawing() : rectangle_(kStandingQuad, static_cast<int>(sizeof(kStandingQuad))) {}

void SaplingsDrawing::draw(const Saplings& saplings, const World& world, const ViewCamera& camera) {
    if (saplings.empty()) return;
    const bool content = VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr &&
                         VorrelContent::sideTextures != nullptr;
    const GLPass pass;
    if (!content) return;
    const OpenGLShader& shader = BindBasicShaderOverCamera(camera);
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    shader.setVec3(uniforms.basicColor, vec3(1.0f, 1.0f, 1.0f));
    shader.setInt(uniforms.basicUsingSecondTexture, 0);
    // Unit 1 is emptied first, so that unit 0 is the active one when the sapling texture is bound.
    GLNative::setActiveTexture(1);
    GLNative::bindTexture(0);
    GLNative::setActiveTexture(0);
    VorrelContent::sideTextures[TREE_SAPLING].bind();
    for (const Saplings::Sapling& sapling : saplings.list()) {
        // The quad's origin is its bottom edge, so it starts half a block below the cell's point:
        // 1 unit for a 2-unit block.
        const vec3 floor = sapling.cell - vec3(0.0f, WorldUnits::kBlockSize * 0.5f, 0.0f);
        shader.setFloat(uniforms.basicLightOverride, CellLightAt(world, sapling.cell, camera.skyFactor));
        for (int half = 0; half < 2; ++half) {
            mat4 model = Math::translate(Math::identity(), floor);
            // The half added to the index gives turns of 45 and 135 degrees, so the quads run
            // along the cell's diagonals.
            model = Math::rotate(model, kQuarterTurn * (static_cast<float>(half) + 0.5f), vec3(0.0f, 1.0f, 0.0f));
            model = Math::scale(model, vec3(kWidth, kHeight, 1.0f));
            shader.setMat4(uniforms.basicModel, model);
            GLImmediateRender::drawElements(rectangle_.getNativeBuffers(), 6);
        }
    }
}
