#pragma once
// Win32_Window: the game's one window and its OpenGL 3.3 core context, on GLFW.
// Contract: drawn as width x height drawing units at any window size (fullscreen included); the
// viewport follows the framebuffer and the pointer is reported in drawing units.
// isOpen() pumps the window's events and is false once closed or after PostQuitMessage; a close
// the window system asked for can be cancelled (closeRequested / cancelClose).
// aspect() is the framebuffer's width over its height as last reported (16:9 until the first
// report; a framebuffer of height 0, a minimised window, keeps the last one).
// Input events fill Win32_Keys / Win32_Mouse (engine/input.h) with Windows virtual-key codes;
// the characters typed and the editing keys (with their repeats) also go to textInput()
// (engine/text_input.h), which the frame loop empties every frame.
#include <string>

#include "engine/image.h"
#include "engine/math.h"
#include "engine/text_input.h"

struct GLFWwindow;

class Win32_Window {
public:
    Win32_Window(const std::wstring& title, int width, int height);
    ~Win32_Window();
    Win32_Window(const Win32_Window&) = delete;
    Win32_Window& operator=(const Win32_Window&) = delete;

    void setIcon(const std::wstring& path);
    bool createOpenGlContext(int major, int minor);
    void setVSync(bool enabled);
    // Borderless on the monitor under the window, in that monitor's current mode; leaving it puts
    // the window back where it was, at the size it had.
    void setFullscreen(bool enabled);
    bool isFullscreen() const;
    void registerRawInput();
    bool isOpen();
    // The window system asked the window to close (its close button); cancelClose() keeps it open,
    // for a game that must ask the player first.
    bool closeRequested() const;
    void cancelClose();
    bool isActive() const;
    void lockCursor();
    void unlockCursor();
    void showUserCursor(bool visible);
    void clear(RGB8 colour);
    void swapBuffers();
    void setTitle(const std::wstring& title);
    // What this frame has drawn so far (before swapBuffers), at the framebuffer's size, rows top to
    // bottom, opaque; empty without a context.
    Image readFrame() const;

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return aspect_; }
    TextInput& textInput() { return textInput_; }

private:
    void framebufferResized(int width, int height);

    GLFWwindow* window_ = nullptr;
    int width_, height_;
    float aspect_ = 1280.0f / 720.0f;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;  // before fullscreen
    TextInput textInput_;
};

// Portable stand-ins for the two Win32 calls the game makes.
void PostQuitMessage(int exitCode);

// True once a window has brought the window system up (key names need it).
bool windowSystemReady();
