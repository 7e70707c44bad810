/*
 * Saves GL state, sets depth, blending and culling for a drawing pass, and puts the saved state
 * back when the GLPass object ends. The program, vertex array and textures on units 0 and 1 are
 * saved but not replaced, so drawing inside the pass may bind its own. Nested passes must end in
 * reverse order, since each restores what it found.
 */
#include "engine/gl_pass.h"

#include <epoxy/gl.h>

#include "engine/gl_state.h"

namespace {
int integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

void enable(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}
}  // namespace

GLPass::GLPass(const GLPassState& wanted) {
    if (!GLNative::hasContext()) return;
    active_ = true;
    program_ = integer(GL_CURRENT_PROGRAM);
    activeUnit_ = integer(GL_ACTIVE_TEXTURE);
    // Texture bindings are read from the active unit, so each unit is selected first; the caller's
    // unit is already saved above. Unit 0 stays active for the pass.
    glActiveTexture(GL_TEXTURE1);
    texture1_ = integer(GL_TEXTURE_BINDING_2D);
    glActiveTexture(GL_TEXTURE0);
    texture0_ = integer(GL_TEXTURE_BINDING_2D);
    array0_ = integer(GL_TEXTURE_BINDING_2D_ARRAY);
    vertexArray_ = integer(GL_VERTEX_ARRAY_BINDING);
    blend_ = glIsEnabled(GL_BLEND) == GL_TRUE;
    // Colour and alpha factors are saved apart because glBlendFunc below overwrites both pairs.
    blendSourceRgb_ = integer(GL_BLEND_SRC_RGB);
    blendDestinationRgb_ = integer(GL_BLEND_DST_RGB);
    blendSourceAlpha_ = integer(GL_BLEND_SRC_ALPHA);
    blendDestinationAlpha_ = integer(GL_BLEND_DST_ALPHA);
    depthTest_ = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    depthFunction_ = integer(GL_DEPTH_FUNC);
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    depthWrite_ = writes == GL_TRUE;
    cull_ = glIsEnabled(GL_CULL_FACE) == GL_TRUE;

    enable(GL_DEPTH_TEST, wanted.depthTest);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(wanted.depthWrite ? GL_TRUE : GL_FALSE);
    enable(GL_BLEND, wanted.blend);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
}

GLPass::~GLPass() {
    if (!active_ || !GLNative::hasContext()) return;
    glUseProgram(static_cast<GLuint>(program_));
    glBindVertexArray(static_cast<GLuint>(vertexArray_));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture1_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture0_));
    glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(array0_));
    // Comes after the texture binds, which need units 1 and 0 selected in turn.
    glActiveTexture(static_cast<GLenum>(activeUnit_));
    enable(GL_BLEND, blend_);
    glBlendFuncSeparate(static_cast<GLenum>(blendSourceRgb_), static_cast<GLenum>(blendDestinationRgb_),
                        static_cast<GLenum>(blendSourceAlpha_), static_cast<GLenum>(blendDestinationAlpha_));
    enable(GL_DEPTH_TEST, depthTest_);
    glDepthFunc(static_cast<GLenum>(depthFunction_));
    glDepthMask(depthWrite_ ? GL_TRUE : GL_FALSE);
    enable(GL_CULL_FACE, cull_);
}
