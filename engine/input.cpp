/*
 * Input state for the whole process, in plain globals with no locking. Window events collect in
 * pending values, and the two beginFrame calls turn those into the values read during the frame.
 * Keys, scancodes and mouse buttons share one latching scheme, while presses, wheel notches and
 * pointer motion each have their own accumulator. Frame time is measured separately by
 * DeltaTime::update.
 */
#include "engine/input.h"

#include <chrono>

namespace {
// A press seen by the window is kept in `pending` until the next frame begins, then in `latched`
// for that whole frame, so rules that poll held states once a frame still see a quick tap.
struct Switches {
    static constexpr int kCount = Win32_Keys::kScancodeCount;
    bool held[kCount] = {};
    bool pending[kCount] = {};
    bool latched[kCount] = {};
    // The arrays have room for the largest table; codes from size upward are refused.
    int size;

    bool valid(int i) const { return i >= 0 && i < size; }
    bool isDown(int i) const { return valid(i) && (held[i] || latched[i]); }
    // A release leaves pending alone. Down and up between two frames thus give held false but
    // pending true, and the key reads as down for the next frame.
    void event(int i, bool down) {
        if (!valid(i)) return;
        held[i] = down;
        if (down) pending[i] = true;
    }
    void set(int i, bool down) {
        if (!valid(i)) return;
        held[i] = down;
        if (!down) pending[i] = latched[i] = false;
    }
    // Assigning rather than or-ing ends the previous latch, so a key still held stays down through
    // `held` alone.
    void beginFrame() {
        for (int i = 0; i < size; ++i) {
            latched[i] = pending[i];
            pending[i] = false;
        }
    }
};

Switches keys{.size = 256};
Switches scancodes{.size = Win32_Keys::kScancodeCount};
Switches buttons{.size = MOUSE_BUTTON_COUNT};
InputPress pendingPresses[Win32_Presses::kMaxFramePresses];
InputPress lastFramePresses[Win32_Presses::kMaxFramePresses];
int pendingPressCount = 0;
int framePressCount = 0;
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
bool isKeyPressed(int code) { return keys.isDown(code); }
void keyEvent(int code, bool down) { keys.event(code, down); }
void setKeyPressed(int code, bool down) { keys.set(code, down); }
// Mouse buttons and queued presses are not touched.
void releaseAll() {
    for (int i = 0; i < keys.size; ++i) keys.set(i, false);
    for (int i = 0; i < scancodes.size; ++i) scancodes.set(i, false);
}
void beginFrame() {
    keys.beginFrame();
    scancodes.beginFrame();
    Win32_Presses::beginFrame();
}
bool isScancodePressed(int scancode) { return scancodes.isDown(scancode); }
void scancodeEvent(int scancode, bool down) { scancodes.event(scancode, down); }
void setScancodePressed(int scancode, bool down) { scancodes.set(scancode, down); }
}  // namespace Win32_Keys

namespace Win32_Presses {
// Kept apart from the latches because those lose the order of presses.
void pressEvent(const InputPress& press) {
    // A burst beyond the table within one frame keeps its first presses: the first is what a
    // waiting screen takes.
    if (pendingPressCount < kMaxFramePresses) pendingPresses[pendingPressCount++] = press;
}
// Points at the shared table: the next beginFrame overwrites it, and entries from `count` on are
// stale.
const InputPress* framePresses(int& count) {
    count = framePressCount;
    return lastFramePresses;
}
void beginFrame() {
    for (int i = 0; i < pendingPressCount; ++i) lastFramePresses[i] = pendingPresses[i];
    framePressCount = pendingPressCount;
    pendingPressCount = 0;
}
}  // namespace Win32_Presses

bool isInputDown(PhysicalInput input) {
    switch (input.kind) {
    case PhysicalInput::Kind::VirtualKey: return keys.isDown(input.code);
    case PhysicalInput::Kind::Scancode: return scancodes.isDown(input.code);
    case PhysicalInput::Kind::MouseButton: return buttons.isDown(input.code);
    case PhysicalInput::Kind::None: break;
    }
    return false;
}

namespace Win32_Mouse {
bool isMouseButtonPressed(int button) { return buttons.isDown(button); }
vec2 getMousePosition(const Win32_Window*) { return pointer; }
// Motion is not tied to frames: unread movement keeps adding up, and a second read straight after
// gives zero.
vec2 getMouseDelta() {
    vec2 d = pendingDelta;
    pendingDelta = vec2(0.0f);
    return d;
}
float getWheelDelta() { return frameWheel; }
void buttonEvent(int button, bool down) { buttons.event(button, down); }
void setMouseButtonPressed(int button, bool down) { buttons.set(button, down); }
void setMousePosition(vec2 position) { pointer = position; }
void addMouseDelta(vec2 d) { pendingDelta += d; }
void addWheel(float notches) { pendingWheel += notches; }
void beginFrame() {
    buttons.beginFrame();
    frameWheel = pendingWheel;
    pendingWheel = 0.0f;
}
// Lasts until the next beginFrame, which replaces it with the accumulated notches.
void setWheelDelta(float notches) { frameWheel = notches; }
}  // namespace Win32_Mouse

namespace DeltaTime {
void update() {
    Clock::time_point now = Clock::now();
    // The first update has no earlier time to measure from and gives 0.
    if (!deltaOverridden) delta = clockStarted ? std::chrono::duration<float>(now - lastUpdate).count() : 0.0f;
    // Recorded even while overridden, so the first measured frame after clearOverride spans one
    // update, not the whole overridden stretch.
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
