#pragma once
// Win32_Window: the game's one window and its OpenGL 3.3 core context, on GLFW.
// Contract: drawn as width x height drawing units; the viewport follows the framebuffer.
// isOpen() pumps the window's events and is false once closed or after PostQuitMessage.
// Input events fill Win32_Keys / Win32_Mouse (engine/input.h) with Windows virtual-key codes.
#include <string>

#include "engine/math.h"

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
    void setFullscreen(bool enabled);
    void registerRawInput();
    bool isOpen();
    bool isActive() const;
    void lockCursor();
    void unlockCursor();
    void showUserCursor(bool visible);
    void clear(RGB8 colour);
    void swapBuffers();
    void setTitle(const std::wstring& title);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLFWwindow* window_ = nullptr;
    int width_, height_;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
};

// Portable stand-ins for the two Win32 calls the game makes.
void PostQuitMessage(int exitCode);

