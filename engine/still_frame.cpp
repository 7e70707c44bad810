#include "engine/still_frame.h"

#include <epoxy/gl.h>

#include "engine/gl_state.h"

namespace {
// The bindings a copy changes, put back when it is done.
struct SavedBindings {
    GLint read = 0, draw = 0;
    GLboolean scissor = GL_FALSE;
    SavedBindings() {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
    }
    ~SavedBindings() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
};

// An internal format with the drawn framebuffer's channel sizes, so that the copy converts nothing.
GLint matchingFormat(GLint framebuffer) {
    GLint red = 8, alpha = 0;
    const GLenum attachment = framebuffer == 0 ? GL_BACK_LEFT : GL_COLOR_ATTACHMENT0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &alpha);
    if (red > 8) return alpha > 0 ? GL_RGBA16 : GL_RGB16;
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}
}  // namespace

StillFrame::~StillFrame() { forget(); }

void StillFrame::forget() {
    kept_ = false;
    if (!GLNative::hasContext()) return;
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    internalFormat_ = 0;
}

void StillFrame::keep(uint64_t key) {
    kept_ = false;
    if (!GLNative::hasContext()) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) return;
    // A multisampled framebuffer cannot be blitted into: such a frame is drawn every time.
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers > 0) return;
    SavedBindings saved;
    const bool window = saved.draw == 0;
    const GLint format = matchingFormat(saved.draw);
    if (texture_ == 0 || format != internalFormat_ || viewport[2] != viewport_[2] || viewport[3] != viewport_[3]) {
        forget();
        GLint boundTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // A window's pixels are usually kept 32 bits each, blue first: naming that layout for an
        // 8-bit copy lets the driver store it the same way, so both copies are plain memory copies.
        const bool bgra = window && format == GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, bgra ? GL_RGBA : format, viewport[2], viewport[3], 0, bgra ? GL_BGRA : GL_RGBA,
                     bgra ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            forget();
            return;
        }
        internalFormat_ = format;
    }
    // A window's rows are usually stored top down and a texture's bottom up: the copy of a window
    // is kept upside down, so that in memory neither copy turns the picture over. (One that does
    // is drawn by the driver as a textured rectangle, some 30 times slower here.)
    flipped_ = window;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(saved.draw));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(viewport[0], viewport[1], viewport[0] + viewport[2], viewport[1] + viewport[3], 0,
                      flipped_ ? viewport[3] : 0, viewport[2], flipped_ ? 0 : viewport[3], GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    for (int i = 0; i < 4; ++i) viewport_[i] = viewport[i];
    key_ = key;
    kept_ = true;
}

bool StillFrame::covers(uint64_t key) const {
    if (!kept_ || key != key_ || !GLNative::hasContext()) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i)
        if (viewport[i] != viewport_[i]) return false;
    return true;
}

bool StillFrame::restore(uint64_t key) const {
    if (!covers(key)) return false;
    SavedBindings saved;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    const int* v = viewport_;
    glBlitFramebuffer(0, flipped_ ? v[3] : 0, v[2], flipped_ ? 0 : v[3], v[0], v[1], v[0] + v[2], v[1] + v[3],
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
}
