#pragma once
// Drawing with no window on screen: a hidden OpenGL 3.3 core context and an offscreen frame, for
// the benchmarks and tests that draw what the game draws.
// Contract:
//  - HiddenGLContext makes an invisible 64 x 64 window with a 3.3 core context current on this
//    thread and marks the context current (GLNative::setHasContext); ready() is false, with the
//    reason in error(), when there is no window system or no such context. resize() gives the
//    window (and so its own framebuffer, framebuffer 0) another size and answers whether the
//    framebuffer has it now. The destructor marks
//    the context gone and destroys the window, never GLFW itself: terminating it unloads the GL
//    driver, and LeakSanitizer could then no longer tell the driver's own allocations from ours.
//  - GLNative::setDefaultDrawState() is the window's state for drawing: the depth test with
//    LEQUAL, blending by source alpha.
//  - GLOffscreenFrame is a framebuffer of width x height with RGBA8 colour and 24-bit depth (with
//    8 of stencil). bind() binds it and sets the viewport to it; clear() fills it with a colour
//    (0..1) and the farthest depth; readPixels() answers its colour, rows bottom up, 4 bytes a
//    pixel, waiting for the drawing. Move is not needed: it lives where it is made.
#include <string>
#include <vector>

struct GLFWwindow;

class HiddenGLContext {
public:
    HiddenGLContext();
    ~HiddenGLContext();
    HiddenGLContext(const HiddenGLContext&) = delete;
    HiddenGLContext& operator=(const HiddenGLContext&) = delete;
    bool ready() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }
    bool resize(int width, int height);

private:
    GLFWwindow* window_ = nullptr;
    std::string error_;
};

namespace GLNative {
void setDefaultDrawState();
}  // namespace GLNative

class GLOffscreenFrame {
public:
    GLOffscreenFrame(int width, int height);
    ~GLOffscreenFrame();
    GLOffscreenFrame(const GLOffscreenFrame&) = delete;
    GLOffscreenFrame& operator=(const GLOffscreenFrame&) = delete;
    bool complete() const { return complete_; }
    void bind() const;
    void clear(float red, float green, float blue) const;
    std::vector<unsigned char> readPixels(int x, int y, int width, int height) const;

private:
    int width_, height_;
    unsigned framebuffer_ = 0, renderbuffers_[2] = {0, 0};
    bool complete_ = false;
};
