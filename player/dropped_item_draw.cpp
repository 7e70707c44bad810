#include "player/dropped_item_draw.h"

#include <cmath>

#include "content/vorrel_content.h"
#include "engine/texture.h"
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

void DroppedItemsDrawing::draw(const DroppedItemHander& items, const World& world, float skyFactor, vec3 eye) {
    // Content is loaded once the window exists; headless runs have nothing to draw with.
    if (VorrelContent::shaders == nullptr || VorrelContent::shaderUniforms == nullptr ||
        VorrelContent::sideTextures == nullptr)
        return;
    const OpenGLShader& shader = VorrelContent::shaders[0];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    for (const DroppedItem& item : items.droppedItems) {
        if (item.getId() == -1) continue;
        const vec3 position = item.getPosition();
        vec3 facing = Math::normalize(eye - position);
        facing.y = 0.0f;
        facing = Math::normalize(facing);
        float yaw = atan2f(facing.x, facing.z);

        mat4 model = Math::translate(Math::identity(),
                                     vec3(position.x, position.y + 0.8f + 0.25f * sinf(item.getBobPhase()), position.z));
        model = Math::rotate(model, yaw, vec3(0.0f, 1.0f, 0.0f));
        shader.setMat4(uniforms.basicModel, model);
        shader.setVec3(uniforms.basicColor, vec3(1.0f, 1.0f, 1.0f));
        shader.setInt(uniforms.basicUsingSecondTexture, 0);
        shader.setFloat(uniforms.basicLightOverride, item.getLightOverride(world, skyFactor));

        GLNative::setActiveTexture(1);
        GLNative::bindTexture(0);
        GLNative::setActiveTexture(0);
        VorrelContent::sideTextures[item.getId()].bind();
        GLImmediateRender::drawElements(rectangle_.getNativeBuffers(), 6);
        // Chunks expect the override off.
        shader.setFloat(uniforms.basicLightOverride, -1.0f);
    }
}
