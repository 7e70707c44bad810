#include "engine/depth_readback.h"

#include <epoxy/gl.h>

#include "engine/gl_state.h"

namespace GLNative {
bool readDepthBuffer(std::vector<uint32_t>& depth, DepthArea& area) {
    if (!hasContext()) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;

    // Read from the framebuffer being drawn, into client memory, rows packed tight.
    GLint readFramebuffer = 0, drawFramebuffer = 0, packBuffer = 0, packAlignment = 4, packRowLength = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    // Callers judge depth in steps of a 24-bit buffer; a coarser one would make their margins too thin.
    GLint depthBits = 0;
    while (glGetError() != GL_NO_ERROR) {
    }  // earlier errors are not ours to judge by
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, drawFramebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    if (glGetError() != GL_NO_ERROR || depthBits < 24) return false;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &packRowLength);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    depth.resize(static_cast<size_t>(viewport[2]) * static_cast<size_t>(viewport[3]));
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
    const bool read = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, packRowLength);
    area = DepthArea{viewport[0], viewport[1], viewport[2], viewport[3]};
    return read;
}
}  // namespace GLNative
