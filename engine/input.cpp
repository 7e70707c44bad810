#include "engine/input.h"

#include <chrono>

namespace {
bool keyStates[256] = {};
bool buttonStates[2] = {};
vec2 pointer{0.0f};
vec2 pendingDelta{0.0f};
float pendingWheel = 0.0f;
float frameWheel = 0.0f;

using Clock = std::chrono::steady_clock;
bool clockStarted = false;
Clock::time_point lastUpdate;
float delta = 0.0f;
bool deltaOverridden = false;
}  // namespace

namespace Win32_Keys {
bool isKeyPressed(int code) { return code >= 0 && code < 256 && keyStates[code]; }
void setKeyPressed(int code, bool down) {
    if (code >= 0 && code < 256) keyStates[code] = down;
}
void releaseAll() {
    for (bool& k : keyStates) k = false;
}
}  // namespace Win32_Keys

namespace Win32_Mouse {
bool isMouseButtonPressed(int button) { return button >= 0 && button < 2 && buttonStates[button]; }
vec2 getMousePosition(const Win32_Window*) { return pointer; }
vec2 getMouseDelta() {
    vec2 d = pendingDelta;
    pendingDelta = vec2(0.0f);
    return d;
}
float getWheelDelta() { return frameWheel; }
void setMouseButtonPressed(int button, bool down) {
    if (button >= 0 && button < 2) buttonStates[button] = down;
}
void setMousePosition(vec2 position) { pointer = position; }
void addMouseDelta(vec2 d) { pendingDelta += d; }
void addWheel(float notches) { pendingWheel += notches; }
void beginFrame() {
    frameWheel = pendingWheel;
    pendingWheel = 0.0f;
}
void setWheelDelta(float notches) { frameWheel = notches; }
}  // namespace Win32_Mouse

namespace DeltaTime {
void update() {
    Clock::time_point now = Clock::now();
    if (!deltaOverridden) delta = clockStarted ? std::chrono::duration<float>(now - lastUpdate).count() : 0.0f;
    lastUpdate = now;
    clockStarted = true;
}
float getDelta() { return delta; }
void setDelta(float seconds) {
    delta = seconds;
    deltaOverridden = true;
}
void clearOverride() { deltaOverridden = false; }
}  // namespace DeltaTime
