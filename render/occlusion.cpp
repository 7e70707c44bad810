#include "render/occlusion.h"

#include <epoxy/gl.h>

#include "engine/gl_state.h"

void OcclusionTester::run(const mat4& viewProjection, const std::vector<Box>& boxes, std::vector<char>& mayBeSeen) {
    mayBeSeen.assign(boxes.size(), 1);
    if (boxes.empty() || !GLNative::hasContext()) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return;

    // Read from the framebuffer being drawn, into client memory, rows packed tight.
    GLint readFramebuffer = 0, drawFramebuffer = 0, packBuffer = 0, packAlignment = 4, packRowLength = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    // The test's margins are steps of a 24-bit depth buffer; a coarser one would make them too thin.
    GLint depthBits = 0;
    while (glGetError() != GL_NO_ERROR) {
    }  // earlier errors are not ours to judge by
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, drawFramebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    if (glGetError() != GL_NO_ERROR || depthBits < 24) return;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &packRowLength);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    depth_.resize(static_cast<size_t>(viewport[2]) * static_cast<size_t>(viewport[3]));
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 depth_.data());
    const bool read = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, packRowLength);
    if (!read) return;  // no depth to read: everything may be seen

    hierarchy_.build(depth_.data(), viewport[2], viewport[3]);
    const DepthHierarchy::Viewport area{viewport[0], viewport[1], viewport[2], viewport[3]};
    for (size_t i = 0; i < boxes.size(); ++i)
        mayBeSeen[i] = hierarchy_.hides(boxes[i].min, boxes[i].max, viewProjection, area) ? 0 : 1;
}
