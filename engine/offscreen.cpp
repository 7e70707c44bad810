/*
 * Creates a hidden window whose OpenGL context stands in for a visible one, and a framebuffer
 * object to draw into and read back from. The context has to exist first: the frame's methods test
 * the shared context flag that HiddenGLContext sets, and do no GL work without it. Clearing and
 * reading act on whichever framebuffer is bound, so bind() comes before them.
 */
#include "engine/offscreen.h"

#include <epoxy/gl.h>
// GLFW after epoxy, which must come before any other GL header.
#include <GLFW/glfw3.h>

#include "engine/gl_state.h"

HiddenGLContext::HiddenGLContext() {
    // Both early returns leave window_ null, which is what ready() reports.
    if (glfwInit() != GLFW_TRUE) {
        error_ = "no window system (is DISPLAY set to a running X server?)";
        return;
    }
    // Hints persist between window creations, so any set earlier are reset first.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    window_ = glfwCreateWindow(64, 64, "offscreen", nullptr, nullptr);
    if (window_ == nullptr) {
        error_ = "no display with OpenGL 3.3";
        return;
    }
    glfwMakeContextCurrent(window_);
    GLNative::setHasContext(true);
}

bool HiddenGLContext::resize(int width, int height) {
    if (window_ == nullptr) return false;
    glfwSetWindowSize(window_, width, height);
    // The driver looks at the window's size again when a frame is swapped.
    glfwSwapBuffers(window_);
    int framebufferWidth = 0, framebufferHeight = 0;
    glfwGetFramebufferSize(window_, &framebufferWidth, &framebufferHeight);
    // A window system may refuse or delay the new size, so the answer comes from measuring the
    // framebuffer.
    return framebufferWidth == width && framebufferHeight == height;
}

HiddenGLContext::~HiddenGLContext() {
    if (window_ == nullptr) return;
    // The flag goes first, so GL objects destroyed later skip their GL calls instead of making
    // them with no context.
    GLNative::setHasContext(false);
    glfwDestroyWindow(window_);
}

namespace GLNative {
void setDefaultDrawState() {
    if (!hasContext()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
}  // namespace GLNative

// Without a context the handles stay 0 and complete() stays false. Otherwise the new framebuffer
// is left bound, but the viewport is unchanged until bind().
GLOffscreenFrame::GLOffscreenFrame(int width, int height) : width_(width), height_(height) {
    if (!GLNative::hasContext()) return;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers_[1]);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

GLOffscreenFrame::~GLOffscreenFrame() {
    if (framebuffer_ == 0 || !GLNative::hasContext()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, renderbuffers_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void GLOffscreenFrame::bind() const {
    if (!GLNative::hasContext()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void GLOffscreenFrame::clear(float red, float green, float blue) const {
    if (!GLNative::hasContext()) return;
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);  // see clearDepthBufffer()
}

std::vector<unsigned char> GLOffscreenFrame::readPixels(int x, int y, int width, int height) const {
    // Sized for four bytes a pixel and zero-filled, so without a context the caller gets zeros of
    // the full length.
    std::vector<unsigned char> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!GLNative::hasContext()) return out;
    // Rows are packed without padding: at an alignment of 8, a row 3 pixels wide would take 16
    // bytes instead of 12. The setting stays in the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}
