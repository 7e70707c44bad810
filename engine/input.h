#pragma once
// Keyboard, mouse and frame time as the game reads them.
// Contract: key codes are Windows virtual-key codes, which follow the key's place on the
// keyboard as the window system names it; beside them every key is also kept by its scancode
// (the platform's number for the physical key, 0 to kScancodeCount - 1; others are never down).
// Mouse buttons are 0 (left), 1 (right), 2 (middle) and 3 to 7 (the extra buttons).
// A key or button reads as down while it is held, and also for the whole frame after one that
// went down since the previous frame began, so a tap shorter than a frame is never lost. The
// window reports its events through keyEvent / scancodeEvent / buttonEvent and starts each frame
// with the two beginFrame calls; tests set held states directly through the set* functions, so
// every rule that reads input can run with no display.
//  - Everything above is one object, InputState. The frame loop owns the game's and installs it
//    (InputState::Install) for the run; the static calls below (Win32_Keys, Win32_Mouse,
//    Win32_Presses, isInputDown) are thin forwarders to the installed one, or, where none is
//    installed (tests, tools), to one default state of the process.
//  - PhysicalInput names one key (by virtual-key code or by scancode) or button; isInputDown
//    reads it by the same rules. Kind::None is never down.
//  - The presses of the last frame (keys with both codes, buttons) are kept in order, at most
//    kMaxFramePresses, for a screen that waits for "the next key".
#include <cstdint>

#include "engine/math.h"

struct PhysicalInput {
    enum class Kind : uint8_t { None, VirtualKey, Scancode, MouseButton };
    Kind kind = Kind::None;
    int code = 0;
    bool operator==(const PhysicalInput&) const = default;
};
bool isInputDown(PhysicalInput input);

// One press the window reported: a key with its scancode and virtual-key code (-1 when the game
// has none for it), or a mouse button (scancode -1).
struct InputPress {
    bool mouse = false;
    int code = 0;         // the scancode, or the mouse button
    int virtualKey = -1;  // keys only
    bool operator==(const InputPress&) const = default;
};

class Win32_Window;

enum Win32_MouseButtons { MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2, MOUSE_BUTTON_COUNT = 8 };

// Held states, the presses latched for the frame, the pointer, its motion and the wheel.
class InputState {
public:
    static constexpr int kScancodeCount = 1024;
    static constexpr int kMaxFramePresses = 8;

    // The state the static calls reach: the installed one, else the process's default.
    static InputState& Current();
    // Installs `state` (null: back to the default). The caller keeps it alive while installed.
    static void Install(InputState* state);

    bool isDown(PhysicalInput input) const;

    bool keyDown(int code) const { return keys_.isDown(code); }
    void keyEvent(int code, bool down) { keys_.event(code, down); }
    void setKey(int code, bool down) { keys_.set(code, down); }
    bool scancodeDown(int scancode) const { return scancodes_.isDown(scancode); }
    void scancodeEvent(int scancode, bool down) { scancodes_.event(scancode, down); }
    void setScancode(int scancode, bool down) { scancodes_.set(scancode, down); }
    void releaseKeys();

    bool buttonDown(int button) const { return buttons_.isDown(button); }
    void buttonEvent(int button, bool down) { buttons_.event(button, down); }
    void setButton(int button, bool down) { buttons_.set(button, down); }

    void pressEvent(const InputPress& press);
    const InputPress* framePresses(int& count) const {
        count = framePressCount_;
        return lastFramePresses_;
    }

    vec2 pointer() const { return pointer_; }
    void setPointer(vec2 position) { pointer_ = position; }
    void addMotion(vec2 delta) { pendingDelta_ += delta; }
    // The motion gathered since the last call; reading discards it.
    vec2 takeMotion();
    void addWheel(float notches) { pendingWheel_ += notches; }
    float wheel() const { return frameWheel_; }
    void setWheel(float notches) { frameWheel_ = notches; }

    // Starts a frame: the presses since the last frame become this frame's, older ones are dropped.
    void beginKeyFrame();
    void beginMouseFrame();

private:
    // A press seen by the window is kept in `pending` until the next frame begins, then in
    // `latched` for that whole frame, so rules that poll held states once a frame still see a
    // quick tap.
    template <int Count>
    struct Switches {
        bool held[Count] = {};
        bool pending[Count] = {};
        bool latched[Count] = {};

        static bool valid(int i) { return i >= 0 && i < Count; }
        bool isDown(int i) const { return valid(i) && (held[i] || latched[i]); }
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
        void beginFrame() {
            for (int i = 0; i < Count; ++i) {
                latched[i] = pending[i];
                pending[i] = false;
            }
        }
    };

    Switches<256> keys_;
    Switches<kScancodeCount> scancodes_;
    Switches<MOUSE_BUTTON_COUNT> buttons_;
    InputPress pendingPresses_[kMaxFramePresses];
    InputPress lastFramePresses_[kMaxFramePresses];
    int pendingPressCount_ = 0;
    int framePressCount_ = 0;
    vec2 pointer_{0.0f};
    vec2 pendingDelta_{0.0f};
    float pendingWheel_ = 0.0f;
    float frameWheel_ = 0.0f;
};

namespace Win32_Keys {
bool isKeyPressed(int code);
// An event from the window: a press is latched until the end of the next frame.
void keyEvent(int code, bool down);
// The held state alone; releasing also drops a latched press.
void setKeyPressed(int code, bool down);
void releaseAll();
// Starts a frame: presses since the last frame become this frame's, older ones are dropped.
void beginFrame();

constexpr int kScancodeCount = InputState::kScancodeCount;
bool isScancodePressed(int scancode);
void scancodeEvent(int scancode, bool down);
void setScancodePressed(int scancode, bool down);
}  // namespace Win32_Keys

namespace Win32_Presses {
constexpr int kMaxFramePresses = InputState::kMaxFramePresses;
// The window reports each press (never a release or a repeat) as it comes.
void pressEvent(const InputPress& press);
// The presses that came before this frame began, oldest first; `count` is set to how many.
const InputPress* framePresses(int& count);
}  // namespace Win32_Presses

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
