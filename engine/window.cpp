/*
 * Owns a GLFW window with its OpenGL context and turns GLFW's callbacks into the engine's key,
 * mouse and text state. The constructor creates the window and installs the callbacks;
 * createOpenGlContext must follow before drawing, since clear, readFrame and the viewport update
 * do nothing until the context flag is set. isOpen then runs once a frame: it polls, which
 * delivers the input, and afterwards starts the input frame. The quit flag, the GLFW flag and the
 * last cursor position live at file scope, so they belong to the process and not to one window
 * object.
 */
#include "engine/window.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/gl_state.h"
#include "engine/image.h"
#include "engine/imgui_context.h"
#include "engine/input.h"
#include "engine/keymap.h"
#include "engine/offscreen.h"
#include "engine/virtual_keys.h"

namespace {
// Set by PostQuitMessage and not reset here, so isOpen returns false from then on.
bool quitPosted = false;
// A failed glfwInit leaves this false, so the next window constructed tries again.
bool glfwReady = false;
// Drawing space that getMousePosition reports in, whatever the window's real size.
constexpr float kDrawingWidth = 1280.0f;
constexpr float kDrawingHeight = 720.0f;
// The last cursor report, in window coordinates. Until haveLastCursor is set there is nothing to
// measure from, so the first report adds no motion.
double lastCursorX = 0.0, lastCursorY = 0.0;
bool haveLastCursor = false;

std::string narrow(const std::wstring& text) {
    // Titles and paths are ASCII in this game; anything else becomes '?' rather than mojibake.
    std::string out;
    out.reserve(text.size());
    // wchar_t is signed on some platforms, hence the lower bound as well. Each wide character
    // gives exactly one byte.
    for (wchar_t c : text) out.push_back(c >= 0 && c < 128 ? static_cast<char>(c) : '?');
    return out;
}

// Asks GLFW for both keys instead of relying on the event: with both shifts held, letting go of
// the left one still finds the right one pressed, and the shared code stays down.
void refreshModifier(GLFWwindow* window, int code, int left, int right) {
    Win32_Keys::keyEvent(code, glfwGetKey(window, left) == GLFW_PRESS || glfwGetKey(window, right) == GLFW_PRESS);
}

// The keys a line of text is edited with, each press and repeat; others are no editing.
void editKey(GLFWwindow* window, int key, int action) {
    using Kind = TextInputEvent::Kind;
    if (action != GLFW_PRESS && action != GLFW_REPEAT) return;
    auto* owner = static_cast<Win32_Window*>(glfwGetWindowUserPointer(window));
    if (owner == nullptr) return;
    switch (key) {
    case GLFW_KEY_BACKSPACE: return owner->textInput().edit(Kind::Backspace);
    case GLFW_KEY_DELETE: return owner->textInput().edit(Kind::Delete);
    case GLFW_KEY_LEFT: return owner->textInput().edit(Kind::Left);
    case GLFW_KEY_RIGHT: return owner->textInput().edit(Kind::Right);
    case GLFW_KEY_HOME: return owner->textInput().edit(Kind::Home);
    case GLFW_KEY_END: return owner->textInput().edit(Kind::End);
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return owner->textInput().edit(Kind::Enter);
    case GLFW_KEY_ESCAPE: return owner->textInput().edit(Kind::Escape);
    default: return;
    }
}

// GLFW calls this with the keyboard layout and modifiers already applied, so text comes from here
// and not from the key codes in onKey.
void onChar(GLFWwindow* window, unsigned int character) {
    if (auto* owner = static_cast<Win32_Window*>(glfwGetWindowUserPointer(window)))
        owner->textInput().typed(static_cast<char32_t>(character));
}

// Repeats reach editKey, so a held backspace goes on deleting, but they stop there: key state
// changes on press and release only.
void onKey(GLFWwindow* window, int key, int scancode, int action, int) {
    editKey(window, key, action);
    if (action == GLFW_REPEAT) return;
    const int code = virtualKeyFromGlfw(key);
    // Bound keys are physical: each one by its scancode, the left and right shift apart.
    Win32_Keys::scancodeEvent(scancode, action == GLFW_PRESS);
    if (action == GLFW_PRESS) Win32_Presses::pressEvent(InputPress{false, scancode, code});
    // A key without a virtual-key code ends here; its scancode and press are already recorded, so
    // physical bindings still see it.
    if (code < 0) return;
    // Either shift (ctrl, alt) key holds the one code: it is up only when both are up.
    using namespace VirtualKey;
    if (code == kShift) return refreshModifier(window, kShift, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT);
    if (code == kControl) return refreshModifier(window, kControl, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL);
    if (code == kAlt) return refreshModifier(window, kAlt, GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT);
    Win32_Keys::keyEvent(code, action == GLFW_PRESS);
}

void onMouseButton(GLFWwindow*, int button, int action, int) {
    const int code = mouseButtonFromGlfw(button);
    if (code < 0) return;
    Win32_Mouse::buttonEvent(code, action == GLFW_PRESS);
    // A mouse press carries its button code where a key has its scancode, and -1 because it has no
    // virtual key.
    if (action == GLFW_PRESS) Win32_Presses::pressEvent(InputPress{true, code, -1});
}

// Motion is passed on in window coordinates, while the position is scaled to the drawing space: in
// a 1920x1080 window x = 960 becomes 960 * 1280 / 1920 = 640.
void onCursor(GLFWwindow* window, double x, double y) {
    if (haveLastCursor)
        Win32_Mouse::addMouseDelta(vec2(static_cast<float>(x - lastCursorX), static_cast<float>(y - lastCursorY)));
    lastCursorX = x;
    lastCursorY = y;
    haveLastCursor = true;
    int w = 0, h = 0;
    glfwGetWindowSize(window, &w, &h);
    // A window of size 0 would divide by zero; the last position set stays instead.
    if (w > 0 && h > 0)
        Win32_Mouse::setMousePosition(
            vec2(static_cast<float>(x) * kDrawingWidth / w, static_cast<float>(y) * kDrawingHeight / h));
}

// A change of cursor mode moves the reported position without any motion of the mouse:
// measure the next motion from where the cursor is now, and drop what came before.
void restartMotionFrom(GLFWwindow* window) {
    glfwGetCursorPos(window, &lastCursorX, &lastCursorY);
    haveLastCursor = true;
    Win32_Mouse::getMouseDelta();
}

// Only the vertical offset is used; sideways scrolling is dropped.
void onScroll(GLFWwindow*, double, double y) { Win32_Mouse::addWheel(static_cast<float>(y)); }

void onFocus(GLFWwindow*, int focused) {
    // Keys released while another window had focus would otherwise stay down for ever.
    if (!focused) {
        Win32_Keys::releaseAll();
        for (int button = 0; button < MOUSE_BUTTON_COUNT; ++button) Win32_Mouse::setMouseButtonPressed(button, false);
    }
}


void onGlfwError(int code, const char* description) {
    // The log belongs to the game; the engine's own troubles go to standard error.
    std::fprintf(stderr, "window system error %d: %s\n", code, description != nullptr ? description : "");
}
}  // namespace

// On failure window_ stays null, which shows as false from createOpenGlContext and isOpen. The
// context is created here but not yet made current.
Win32_Window::Win32_Window(const std::wstring& title, int width, int height) : width_(width), height_(height) {
    // GLFW allows this before glfwInit, so a failing init is reported too.
    glfwSetErrorCallback(onGlfwError);
    if (!glfwReady) glfwReady = glfwInit() == GLFW_TRUE;
    if (!glfwReady) return;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    // On a monitor scaled by 1.5 a 1280x720 request may open as 1920x1080, while width_ and
    // height_ keep the requested numbers.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    window_ = glfwCreateWindow(width, height, narrow(title).c_str(), nullptr, nullptr);
    if (window_ == nullptr) return;
    // Callbacks get only the GLFWwindow and find the object through this pointer, so the object
    // must not change its address.
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, onKey);
    glfwSetCharCallback(window_, onChar);
    glfwSetMouseButtonCallback(window_, onMouseButton);
    glfwSetCursorPosCallback(window_, onCursor);
    glfwSetScrollCallback(window_, onScroll);
    glfwSetWindowFocusCallback(window_, onFocus);
    glfwSetWindowUserPointer(window_, this);
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* window, int width, int height) {
        static_cast<Win32_Window*>(glfwGetWindowUserPointer(window))->framebufferResized(width, height);
    });
}

void Win32_Window::framebufferResized(int width, int height) {
    if (GLNative::hasContext() && width > 0 && height > 0) glViewport(0, 0, width, height);
    // A height or width of 0 gives an aspect of 0, which the next line does not store.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
    if (aspect > 0.0f && std::isfinite(aspect)) aspect_ = aspect;
}

Win32_Window::~Win32_Window() {
    if (window_ == nullptr) return;
    // The GUI must go down while the window and its context still exist; the context flag is
    // cleared last.
    shutdownEngineImGui();
    glfwDestroyWindow(window_);
    GLNative::setHasContext(false);
    window_ = nullptr;
}

void Win32_Window::setIcon(const std::wstring& path) {
    if (window_ == nullptr) return;
    std::vector<Image> images;
    if (!loadIcoImages(narrow(path), images)) return;
    std::vector<GLFWimage> icons;
    // GLFWimage only points at the pixels, so images has to outlive the glfwSetWindowIcon call,
    // which makes its own copy.
    for (Image& image : images) icons.push_back(GLFWimage{image.width, image.height, image.pixels.data()});
    glfwSetWindowIcon(window_, static_cast<int>(icons.size()), icons.data());
}

bool Win32_Window::createOpenGlContext(int major, int minor) {
    if (window_ == nullptr) return false;
    glfwMakeContextCurrent(window_);
    // epoxy gives version 3.3 as 33 and needs a current context to ask, so this follows
    // glfwMakeContextCurrent.
    if (epoxy_gl_version() < major * 10 + minor) return false;
    GLNative::setHasContext(true);
    GLNative::setDefaultDrawState();
    int fbWidth = 0, fbHeight = 0;
    glfwGetFramebufferSize(window_, &fbWidth, &fbHeight);
    // GLFW reports only changes of size, so the first viewport and aspect are set by hand, after
    // the context flag that framebufferResized checks.
    framebufferResized(fbWidth, fbHeight);
    // The GUI back ends chain to the callbacks installed above.
    initEngineImGui(window_);
    return true;
}

void Win32_Window::setVSync(bool enabled) {
    // The swap interval belongs to the current context, so createOpenGlContext has to come first.
    if (window_ != nullptr) glfwSwapInterval(enabled ? 1 : 0);
}

namespace {
// The monitor under the window's centre; the primary one when none is.
GLFWmonitor* monitorOf(GLFWwindow* window) {
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &w, &h);
    const int cx = x + w / 2, cy = y + h / 2;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        // The far edges are excluded, so a centre at x = 1920 between two 1920-wide monitors side
        // by side falls on the second only.
        if (mode != nullptr && cx >= mx && cx < mx + mode->width && cy >= my && cy < my + mode->height)
            return monitors[i];
    }
    return glfwGetPrimaryMonitor();
}
}  // namespace

void Win32_Window::setFullscreen(bool enabled) {
    // A repeated request must stop here, or the saved windowed place and size would be overwritten
    // with the fullscreen ones.
    if (window_ == nullptr || enabled == isFullscreen()) return;
    if (enabled) {
        GLFWmonitor* monitor = monitorOf(window_);
        const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
        if (mode == nullptr) return;
        glfwGetWindowPos(window_, &windowedX_, &windowedY_);
        glfwGetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        // The monitor's current mode: the window covers it without a mode switch (borderless).
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedWidth_, windowedHeight_, GLFW_DONT_CARE);
    }
}

bool Win32_Window::isFullscreen() const { return window_ != nullptr && glfwGetWindowMonitor(window_) != nullptr; }

void Win32_Window::registerRawInput() {
    // GLFW applies raw motion only while the cursor is disabled, that is, after lockCursor.
    if (window_ != nullptr && glfwRawMouseMotionSupported())
        glfwSetInputMode(window_, GLFW_RAW_MOUSE_MOTION, GLFW_TRUE);
}

bool Win32_Window::isOpen() {
    if (window_ == nullptr) return false;
    glfwPollEvents();
    engineImGuiPassBegins();
    // Everything that went down during this poll reads as down for the frame that follows.
    Win32_Keys::beginFrame();
    Win32_Mouse::beginFrame();
    return !quitPosted && !glfwWindowShouldClose(window_);
}

bool Win32_Window::closeRequested() const { return window_ != nullptr && glfwWindowShouldClose(window_) == GLFW_TRUE; }

// Clears GLFW's close flag only; a quit posted through PostQuitMessage stands.
void Win32_Window::cancelClose() {
    if (window_ != nullptr) glfwSetWindowShouldClose(window_, GLFW_FALSE);
}

bool Win32_Window::isActive() const {
    return window_ != nullptr && glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
}

void Win32_Window::lockCursor() {
    if (window_ == nullptr || cursorLocked_) return;
    cursorLocked_ = true;
    glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    // Must follow the mode change, which is what moves the reported position.
    restartMotionFrom(window_);
}

void Win32_Window::unlockCursor() {
    if (window_ == nullptr || !cursorLocked_) return;
    cursorLocked_ = false;
    // Applies the visibility last asked for, including a showUserCursor call made during the lock.
    glfwSetInputMode(window_, GLFW_CURSOR, cursorVisible_ ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
    restartMotionFrom(window_);
}

void Win32_Window::showUserCursor(bool visible) {
    cursorVisible_ = visible;
    if (window_ == nullptr || cursorLocked_) return;
    glfwSetInputMode(window_, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void Win32_Window::clear(RGB8 colour) {
    if (!GLNative::hasContext()) return;
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    // glClear obeys the write masks, so depth is cleared only while depth writes are on.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);  // see clearDepthBufffer()
}

void Win32_Window::swapBuffers() {
    if (window_ != nullptr) glfwSwapBuffers(window_);
}

void Win32_Window::setTitle(const std::wstring& title) {
    if (window_ != nullptr) glfwSetWindowTitle(window_, narrow(title).c_str());
}

Image Win32_Window::readFrame() const {
    Image image;
    if (window_ == nullptr || !GLNative::hasContext()) return image;
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return image;
    std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // With an alignment of 8 left set, a 3-pixel row of 12 bytes would be padded to 16 and overrun
    // the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL_BACK belongs to the default framebuffer, so that one must be bound.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.width = width;
    image.height = height;
    image.pixels.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL's first row is the bottom one: at height 720, image row 0 comes from row 719.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.pixels[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row],
                    row);
    // The frame's alpha is whatever blending left there; the screen shows it opaque.
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

// The exit code is ignored; the loop sees the flag at its next isOpen.
void PostQuitMessage(int) { quitPosted = true; }

bool windowSystemReady() { return glfwReady; }
