/*
 * Draws the loose items as upright textured quads, one shared quad placed anew for each item. The
 * shader and camera values are set once before the loop, while the model matrix, light and texture
 * are set per item. Nothing here changes the items, so the same list can be drawn repeatedly.
 */
#include "player/dropped_item_draw.h"

#include <cmath>

#include "content/vorrel_content.h"
#include "engine/gl_pass.h"
#include "engine/texture.h"
#include "player/basic_shader_pass.h"
#include "player/dropped_item.h"

namespace {
// Unit square centred on the origin in the x-y plane, full texture: x, y, z, u, v.
constexpr float QUAD_VERTICES[20] = {
    -0.5f, -0.5f, 0.0f, 0.0f, 0.0f,  //
    0.5f,  -0.5f, 0.0f, 1.0f, 0.0f,  //
    0.5f,  0.5f,  0.0f, 1.0f, 1.0f,  //
    -0.5f, 0.5f,  0.0f, 0.0f, 1.0f,
};
}  // namespace

DroppedItemsDrawing::DroppedItemsDrawing() : rectangle_(QUAD_VERTICES, static_cast<int>(sizeof(QUAD_VERTICES))) {}

void DroppedItemsDrawing::draw(const DroppedItemHander& items, const World& world, const ViewCamera& camera) {
    const bool content = VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr;
    // Must exist before the shader is bound, since its end restores the state the drawing changes.
    const GLPass pass;
    if (!content || items.droppedItems.empty()) return;
    const OpenGLShader& shader = BindBasicShaderOverCamera(camera);
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    // Content is loaded once the window exists; headless runs have nothing to draw with.
    if (VorrelContent::sideTextures == nullptr) return;
    for (const DroppedItem& item : items.droppedItems) {
        // Besides being collected already, such an item would index the texture array with -1
        // below.
        if (item.getId() == -1) continue;
        const vec3 position = item.getPosition();
        vec3 facing = Math::normalize(camera.eye - position);
        // Dropping the height keeps the quad upright. The quad faces +z at yaw 0, so an eye
        // straight towards +x gives atan2f(1, 0), a quarter turn.
        facing.y = 0.0f;
        facing = Math::normalize(facing);
        float yaw = atan2f(facing.x, facing.z);

        mat4 model = Math::translate(Math::identity(),
                                     vec3(position.x, position.y + 0.8f + 0.25f * sinf(item.getBobPhase()),
                                          position.z));
        model = Math::rotate(model, yaw, vec3(0.0f, 1.0f, 0.0f));
        shader.setMat4(uniforms.basicModel, model);
        shader.setVec3(uniforms.basicColor, vec3(1.0f, 1.0f, 1.0f));
        shader.setInt(uniforms.basicUsingSecondTexture, 0);
        shader.setFloat(uniforms.basicLightOverride, item.getLightOverride(world, camera.skyFactor));

        GLNative::setActiveTexture(1);
        GLNative::bindTexture(0);
        // Unit 0 is made active last so that the item's texture is bound there, where the basic
        // texture is read.
        GLNative::setActiveTexture(0);
        VorrelContent::sideTextures[item.getId()].bind();
        GLImmediateRender::drawElements(rectangle_.getNativeBuffers(), 6);
    }
}
