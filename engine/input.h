#pragma once
// Keyboard, mouse and frame time as the game reads them.
// Contract: key codes are Windows virtual-key codes; mouse button 0 is the left button and
// 1 the right. States are held-down states. The window fills these tables from its events;
// tests fill them directly through the set* functions, so every rule that reads input can run
// with no display.
#include "engine/math.h"

class Win32_Window;

namespace Win32_Keys {
bool isKeyPressed(int code);
void setKeyPressed(int code, bool down);
void releaseAll();
}  // namespace Win32_Keys

enum Win32_MouseButtons { MOUSE_LEFT = 0, MOUSE_RIGHT = 1 };

namespace Win32_Mouse {
bool isMouseButtonPressed(int button);
// Pointer in the 1280 x 720 drawing space, whatever the window's real size.
vec2 getMousePosition(const Win32_Window* window);
// Raw motion accumulated since the last call; reading discards it.
vec2 getMouseDelta();
// Wheel notches of the last frame (positive away from the user), else 0.
float getWheelDelta();

void setMouseButtonPressed(int button, bool down);
void setMousePosition(vec2 position);
void addMouseDelta(vec2 delta);
void addWheel(float notches);  // accumulates until the next frame starts
void beginFrame();             // latches the accumulated wheel as this frame's delta
void setWheelDelta(float notches);
}  // namespace Win32_Mouse

namespace DeltaTime {
// Once per frame: measures the seconds since the previous update.
void update();
float getDelta();
// Tests fix the frame time; update() then keeps returning this value until cleared.
void setDelta(float seconds);
void clearOverride();
}  // namespace DeltaTime
