#pragma once
// Keyboard, mouse and frame time as the game reads them.
// Contract: key codes are Windows virtual-key codes; mouse button 0 is the left button and
// 1 the right. A key or button reads as down while it is held, and also for the whole frame
// after one that went down since the previous frame began, so a tap shorter than a frame is
// never lost. The window reports its events through keyEvent / buttonEvent and starts each
// frame with the two beginFrame calls; tests set held states directly through the set*
// functions, so every rule that reads input can run with no display.
#include "engine/math.h"

class Win32_Window;

namespace Win32_Keys {
bool isKeyPressed(int code);
// An event from the window: a press is latched until the end of the next frame.
void keyEvent(int code, bool down);
// The held state alone; releasing also drops a latched press.
void setKeyPressed(int code, bool down);
void releaseAll();
// Starts a frame: presses since the last frame become this frame's, older ones are dropped.
void beginFrame();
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

// An event from the window: a press is latched until the end of the next frame.
void buttonEvent(int button, bool down);
// The held state alone; releasing also drops a latched press.
void setMouseButtonPressed(int button, bool down);
void setMousePosition(vec2 position);
void addMouseDelta(vec2 delta);
void addWheel(float notches);  // accumulates until the next frame starts
// Starts a frame: the button presses and wheel notches since the last frame become this frame's.
void beginFrame();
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
