#pragma once
// The basic shader made ready for a pass that draws things standing in the world (dropped items,
// saplings) over the camera.
// Contract:
//  - Call only with the content loaded (VorrelContent::shaders and shaderUniforms set) and inside
//    the pass's GLPass, which puts back what binding the shader changes.
//  - Sets everything those passes read of the basic shader, whatever another pass left in it:
//    texture units 0 and 1, the camera's view, projection and sky factor, and no fade. The colour
//    and the second texture's use stay each pass's own.
#include "content/vorrel_content.h"
#include "engine/view_camera.h"

inline const OpenGLShader& BindBasicShaderOverCamera(const ViewCamera& camera) {
    const OpenGLShader& shader = VorrelContent::shaders[0];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    shader.bind();
    shader.setInt(uniforms.basicTexture, 0);
    shader.setInt(uniforms.basicSecondTexture, 1);
    shader.setMat4(uniforms.basicView, camera.view);
    shader.setMat4(uniforms.basicProjection, camera.projection);
    shader.setFloat(uniforms.basicSkyFactor, camera.skyFactor);
    shader.setVec4(uniforms.basicFade, vec4(0.0f));
    return shader;
}
