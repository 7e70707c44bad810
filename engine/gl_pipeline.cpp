/*
 * Asks GL for its live state on each call and caches nothing, so the answers hold even when other
 * code changes that state directly.
 */
#include "engine/gl_pipeline.h"

#include <epoxy/gl.h>

#include "engine/gl_state.h"

namespace GLNative {
bool blending() { return hasContext() && glIsEnabled(GL_BLEND) == GL_TRUE; }

void setBlending(bool enabled) {
    if (!hasContext()) return;
    if (enabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

bool depthKeepsNearest() {
    if (!hasContext()) return false;
    GLint func = 0;
    GLboolean writes = GL_FALSE;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    // A function such as GL_ALWAYS would let a farther fragment raise the stored depth.
    return glIsEnabled(GL_DEPTH_TEST) == GL_TRUE && writes == GL_TRUE && (func == GL_LEQUAL || func == GL_LESS);
}

bool takeErrors() {
    if (!hasContext()) return false;
    // GL may hold several error flags and glGetError clears one per call, hence the loop.
    bool any = false;
    while (glGetError() != GL_NO_ERROR) any = true;
    return any;
}

void drawToWindow(int width, int height) {
    if (!hasContext()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void finishDrawing() {
    if (hasContext()) glFinish();
}
}  // namespace GLNative
