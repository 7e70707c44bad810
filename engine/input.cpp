/*
 * Implements the frame step of the input state, the static forwarders to the current state, and
 * the frame clock. Presses and wheel notches gather in pending fields, and the two begin-frame
 * methods move them into the fields that readers poll. Held states show at once, while motion
 * skips the frame step and is emptied by whoever takes it. The clock stands apart from InputState,
 * so installing another state leaves the frame time alone.
 */
#include "engine/input.h"

#include <chrono>

namespace {
InputState defaultState;
InputState* installed = nullptr;

using Clock = std::chrono::steady_clock;
bool clockStarted = false;
Clock::time_point lastUpdate;
float delta = 0.0f;
bool deltaOverridden = false;

InputState& in() { return InputState::Current(); }
}  // namespace

InputState& InputState::Current() { return installed != nullptr ? *installed : defaultState; }

// Only the pointer changes: held keys and pending presses stay with the state that received them.
void InputState::Install(InputState* state) { installed = state; }

bool InputState::isDown(PhysicalInput input) const {
    switch (input.kind) {
    case PhysicalInput::Kind::VirtualKey: return keys_.isDown(input.code);
    case PhysicalInput::Kind::Scancode: return scancodes_.isDown(input.code);
    case PhysicalInput::Kind::MouseButton: return buttons_.isDown(input.code);
    case PhysicalInput::Kind::None: break;
    }
    return false;
}

// Setting a switch to up also clears its pending and latched marks, so a tap just made does not
// outlive this call. Mouse buttons and the list of presses are left as they are.
void InputState::releaseKeys() {
    for (int i = 0; i < 256; ++i) keys_.set(i, false);
    for (int i = 0; i < kScancodeCount; ++i) scancodes_.set(i, false);
}

void InputState::pressEvent(const InputPress& press) {
    // A burst beyond the table within one frame keeps its first presses: the first is what a
    // waiting screen takes.
    if (pendingPressCount_ < kMaxFramePresses) pendingPresses_[pendingPressCount_++] = press;
}

vec2 InputState::takeMotion() {
    const vec2 d = pendingDelta_;
    pendingDelta_ = vec2(0.0f);
    return d;
}

void InputState::beginKeyFrame() {
    keys_.beginFrame();
    scancodes_.beginFrame();
    // Only the counted entries are copied; those past framePressCount_ may be left from earlier
    // frames, so readers must keep to the count.
    for (int i = 0; i < pendingPressCount_; ++i) lastFramePresses_[i] = pendingPresses_[i];
    framePressCount_ = pendingPressCount_;
    pendingPressCount_ = 0;
}

void InputState::beginMouseFrame() {
    buttons_.beginFrame();
    frameWheel_ = pendingWheel_;
    pendingWheel_ = 0.0f;
}

namespace Win32_Keys {
bool isKeyPressed(int code) { return in().keyDown(code); }
void keyEvent(int code, bool down) { in().keyEvent(code, down); }
void setKeyPressed(int code, bool down) { in().setKey(code, down); }
void releaseAll() { in().releaseKeys(); }
void beginFrame() { in().beginKeyFrame(); }
bool isScancodePressed(int scancode) { return in().scancodeDown(scancode); }
void scancodeEvent(int scancode, bool down) { in().scancodeEvent(scancode, down); }
void setScancodePressed(int scancode, bool down) { in().setScancode(scancode, down); }
}  // namespace Win32_Keys

namespace Win32_Presses {
void pressEvent(const InputPress& press) { in().pressEvent(press); }
const InputPress* framePresses(int& count) { return in().framePresses(count); }
}  // namespace Win32_Presses

bool isInputDown(PhysicalInput input) { return in().isDown(input); }

namespace Win32_Mouse {
bool isMouseButtonPressed(int button) { return in().buttonDown(button); }
vec2 getMousePosition(const Win32_Window*) { return in().pointer(); }
vec2 getMouseDelta() { return in().takeMotion(); }
float getWheelDelta() { return in().wheel(); }
void buttonEvent(int button, bool down) { in().buttonEvent(button, down); }
void setMouseButtonPressed(int button, bool down) { in().setButton(button, down); }
void setMousePosition(vec2 position) { in().setPointer(position); }
void addMouseDelta(vec2 d) { in().addMotion(d); }
void addWheel(float notches) { in().addWheel(notches); }
void beginFrame() { in().beginMouseFrame(); }
void setWheelDelta(float notches) { in().setWheel(notches); }
}  // namespace Win32_Mouse

namespace DeltaTime {
void update() {
    Clock::time_point now = Clock::now();
    // The first update has no earlier time to measure from and gives 0.
    if (!deltaOverridden) delta = clockStarted ? std::chrono::duration<float>(now - lastUpdate).count() : 0.0f;
    // Stored even while the delta is overridden, so the first update after clearOverride measures
    // one frame and not the whole overridden stretch.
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
