// GLFW keys and buttons become the Windows virtual-key codes the game is written against.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/input.h"
#include "engine/keymap.h"

// Checks the translation of GLFW keys and buttons into the game's codes and names, then the input
// state that window events feed. Events enter through calls such as keyEvent, buttonEvent,
// addWheel and pressEvent; beginFrame latches what came since the last frame, and the reads after
// it answer for that frame. Mouse movement is the exception and needs no frame. The state is
// static and outlives a test, so the tests release keys or run empty frames to keep one from
// seeing another's input.
TEST(KeyMapTest, MapsTheKeysTheGameReads) {
    struct Case {
        int glfw;
        int vk;
    };
    // The left and right Shift, Control and Alt keys fold into one code a pair (16, 17, 18), so a
    // reader of these codes cannot tell the sides apart. A key with no counterpart answers -1.
    const Case cases[] = {
        {GLFW_KEY_A, 65},
        {GLFW_KEY_W, 87},
        {GLFW_KEY_Z, 90},
        {GLFW_KEY_0, 48},
        {GLFW_KEY_9, 57},
        {GLFW_KEY_SPACE, 32},
        {GLFW_KEY_ESCAPE, 27},
        {GLFW_KEY_F1, 112},
        {GLFW_KEY_F4, 115},
        {GLFW_KEY_F12, 123},
        {GLFW_KEY_LEFT_SHIFT, 16},
        {GLFW_KEY_RIGHT_SHIFT, 16},
        {GLFW_KEY_LEFT_CONTROL, 17},
        {GLFW_KEY_RIGHT_CONTROL, 17},
        {GLFW_KEY_LEFT_ALT, 18},
        {GLFW_KEY_RIGHT_ALT, 18},
        {GLFW_KEY_ENTER, 13},
        {GLFW_KEY_TAB, 9},
        {GLFW_KEY_LEFT, 37},
        {GLFW_KEY_DOWN, 40},
        {GLFW_KEY_KP_5, 101},
        {GLFW_KEY_UNKNOWN, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(virtualKeyFromGlfw(c.glfw), c.vk) << c.glfw;
    // Buttons keep GLFW's numbers, counted from zero: button 8 is 7, the last one GLFW has, and
    // one past it answers -1.
    EXPECT_EQ(mouseButtonFromGlfw(GLFW_MOUSE_BUTTON_LEFT), 0);
    EXPECT_EQ(mouseButtonFromGlfw(GLFW_MOUSE_BUTTON_RIGHT), 1);
    EXPECT_EQ(mouseButtonFromGlfw(GLFW_MOUSE_BUTTON_MIDDLE), 2);
    EXPECT_EQ(mouseButtonFromGlfw(GLFW_MOUSE_BUTTON_8), 7);
    EXPECT_EQ(mouseButtonFromGlfw(GLFW_MOUSE_BUTTON_8 + 1), -1);
}

TEST(KeyMapTest, NamesKeysReadablyWithoutAWindowSystem) {
    // With no window the layout cannot be asked: the built-in names stand.
    EXPECT_EQ(virtualKeyName('W'), "W");
    EXPECT_EQ(virtualKeyName(16), "Shift");
    EXPECT_EQ(virtualKeyName(32), "Space");
    EXPECT_EQ(virtualKeyName(113), "F2");
    // A scancode without a layout to ask is named by its number.
    EXPECT_EQ(scancodeName(38), "Key 38");
    EXPECT_EQ(mouseButtonName(2), "Middle button");
    // Names count buttons from one, codes from zero, so code 4 reads as button 5.
    EXPECT_EQ(mouseButtonName(4), "Mouse button 5");
}

TEST(InputTest, WheelIsLatchedPerFrameAndDeltaIsDiscardedOnRead) {
    // Notches add up while they wait: 1 + 1 reads as 2 in the next frame, and a frame without new
    // notches reads 0.
    Win32_Mouse::addWheel(1.0f);
    Win32_Mouse::addWheel(1.0f);
    EXPECT_EQ(Win32_Mouse::getWheelDelta(), 0.0f);  // not before the frame starts
    Win32_Mouse::beginFrame();
    EXPECT_EQ(Win32_Mouse::getWheelDelta(), 2.0f);
    EXPECT_EQ(Win32_Mouse::getWheelDelta(), 2.0f);  // every reader of the frame sees it
    Win32_Mouse::beginFrame();
    EXPECT_EQ(Win32_Mouse::getWheelDelta(), 0.0f);

    // Movement is there at once, without beginFrame, and the first read empties it: a second
    // reader in the same frame gets zero.
    Win32_Mouse::addMouseDelta(vec2(3.0f, -2.0f));
    EXPECT_EQ(Win32_Mouse::getMouseDelta(), vec2(3.0f, -2.0f));
    EXPECT_EQ(Win32_Mouse::getMouseDelta(), vec2(0.0f));
    // Numbers that stand for no key, such as the -1 of an unmapped one, read as up.
    EXPECT_FALSE(Win32_Keys::isKeyPressed(-1));
    EXPECT_FALSE(Win32_Keys::isKeyPressed(300));
}

// Steps: 'v' / '^' an event from the window (down / up), 'R' a release through the seam (what
// focus loss does), '|' a new frame, '1' / '0' the state a rule reads now (down / up).
TEST(InputTest, APressShorterThanAFrameReadsAsDownForOneFrame) {
    struct Case {
        const char* steps;
        const char* why;
    };
    // In the first row both events come before the frame starts, so the key is already up at
    // beginFrame; the latched press alone makes that frame read down, and the next beginFrame ends
    // it. In the last row the press comes during a frame: it reads down while held, up once
    // released, and down again for the whole next frame through the latch.
    const Case cases[] = {
        {"v^|1|0", "a tap between two frames is seen by the next frame only"},
        {"v|1|1|1^|0", "a held key reads down every frame until it goes up"},
        {"v|1^1|0", "going up during a frame does not cut that frame short"},
        {"v^v^|1|0", "two taps between two frames are one press"},
        {"v|1^v|1|1", "up and down again between frames keeps it down"},
        {"v^|1v^|1|0", "each new tap gets its own frame"},
        {"v^R|0", "a release through the seam drops a waiting press"},
        {"v^|1R0|0", "and a press already latched for this frame"},
        {"|0v1^0|1|0", "the held state is immediate; the latched press waits for the next frame"},
    };
    // One table of steps serves every device: event takes the window's way and leaves a press to
    // latch, set writes the state directly and, with false, also drops a press waiting or latched.
    struct Device {
        const char* name;
        std::function<void(bool)> event, set;
        std::function<bool()> read;
    };
    const Device devices[] = {
        {"key E", [](bool d) { Win32_Keys::keyEvent(69, d); }, [](bool d) { Win32_Keys::setKeyPressed(69, d); },
         [] { return Win32_Keys::isKeyPressed(69); }},
        {"left button", [](bool d) { Win32_Mouse::buttonEvent(MOUSE_LEFT, d); },
         [](bool d) { Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, d); },
         [] { return Win32_Mouse::isMouseButtonPressed(MOUSE_LEFT); }},
        {"right button", [](bool d) { Win32_Mouse::buttonEvent(MOUSE_RIGHT, d); },
         [](bool d) { Win32_Mouse::setMouseButtonPressed(MOUSE_RIGHT, d); },
         [] { return Win32_Mouse::isMouseButtonPressed(MOUSE_RIGHT); }},
        {"extra button 7", [](bool d) { Win32_Mouse::buttonEvent(7, d); },
         [](bool d) { Win32_Mouse::setMouseButtonPressed(7, d); },
         [] {
             return isInputDown({PhysicalInput::Kind::MouseButton, 7});
         }},
        {"scancode 700", [](bool d) { Win32_Keys::scancodeEvent(700, d); },
         [](bool d) { Win32_Keys::setScancodePressed(700, d); },
         [] {
             return isInputDown({PhysicalInput::Kind::Scancode, 700});
         }},
    };
    for (const Device& device : devices) {
        for (const Case& c : cases) {
            // A clean start for each case: the release drops what the case before left held or
            // waiting, and the new frames begin with nothing latched.
            device.set(false);
            Win32_Keys::beginFrame();
            Win32_Mouse::beginFrame();
            int frame = 0;
            for (const char* s = c.steps; *s != '\0'; ++s) {
                switch (*s) {
                case 'v': device.event(true); break;
                case '^': device.event(false); break;
                case 'R': device.set(false); break;
                case '|':
                    ++frame;
                    Win32_Keys::beginFrame();
                    Win32_Mouse::beginFrame();
                    break;
                // Every other character is a read, and anything but '1' expects up, so a mistyped
                // step would count as '0'.
                default:
                    EXPECT_EQ(device.read(), *s == '1')
                        << device.name << ", " << c.steps << " at frame " << frame << ": " << c.why;
                }
            }
        }
    }
    // Other keys and buttons are left alone by a press.
    EXPECT_FALSE(Win32_Keys::isKeyPressed(70));
}

TEST(InputTest, AQuickQuitChordIsSeenWhole) {
    Win32_Keys::releaseAll();
    // Both keys down and up again between two frames, as a key-sending tool does it.
    Win32_Keys::keyEvent(18, true);
    // By the table above 18 is Alt and 115 is F4. All four events fall between two frames, so a
    // rule that asks for both keys finds them only if both presses are latched for the same frame.
    Win32_Keys::keyEvent(115, true);
    Win32_Keys::keyEvent(115, false);
    Win32_Keys::keyEvent(18, false);
    Win32_Keys::beginFrame();
    EXPECT_TRUE(Win32_Keys::isKeyPressed(18) && Win32_Keys::isKeyPressed(115));
    Win32_Keys::beginFrame();
    EXPECT_FALSE(Win32_Keys::isKeyPressed(18) || Win32_Keys::isKeyPressed(115));
}

TEST(InputTest, APhysicalInputReadsItsOwnTable) {
    using Kind = PhysicalInput::Kind;
    Win32_Keys::releaseAll();
    Win32_Keys::setKeyPressed(87, true);       // W by its virtual-key code
    Win32_Keys::setScancodePressed(25, true);  // the same key's scancode on X11
    Win32_Mouse::setMouseButtonPressed(MOUSE_MIDDLE, true);
    EXPECT_TRUE(isInputDown({Kind::VirtualKey, 87}));
    EXPECT_TRUE(isInputDown({Kind::Scancode, 25}));
    EXPECT_TRUE(isInputDown({Kind::MouseButton, MOUSE_MIDDLE}));
    // Each kind reads its own numbers: scancode 87 and button 25 are other inputs.
    EXPECT_FALSE(isInputDown({Kind::Scancode, 87}));
    EXPECT_FALSE(isInputDown({Kind::MouseButton, 0}));
    // Code 87 is held as a virtual key, yet kind None reads up whatever its number. The two counts
    // below are one past the last number of their tables and must read up too.
    EXPECT_FALSE(isInputDown({Kind::None, 87}));
    EXPECT_FALSE(isInputDown({Kind::Scancode, Win32_Keys::kScancodeCount}));
    EXPECT_FALSE(isInputDown({Kind::MouseButton, MOUSE_BUTTON_COUNT}));
    Win32_Keys::releaseAll();
    EXPECT_FALSE(isInputDown({Kind::Scancode, 25})) << "focus loss releases scancodes too";
    // Put up by hand, since the state is static and the button would otherwise stay down for later
    // tests.
    Win32_Mouse::setMouseButtonPressed(MOUSE_MIDDLE, false);
}

TEST(InputTest, TheFramesPressesAreKeptInOrderForOneFrame) {
    int count = -1;
    // Two frames empty the list: the first takes in presses an earlier test may have left waiting,
    // the second drops them. The keyboard's beginFrame is the one that moves the presses on.
    Win32_Keys::beginFrame();
    Win32_Keys::beginFrame();
    Win32_Presses::framePresses(count);
    EXPECT_EQ(count, 0);
    // The two differ in every field, so a swapped order or a mixed-up field shows.
    const InputPress first{false, 38, 65}, second{true, 2, -1};
    Win32_Presses::pressEvent(first);
    Win32_Presses::pressEvent(second);
    Win32_Presses::framePresses(count);
    EXPECT_EQ(count, 0) << "not before the frame starts";
    Win32_Keys::beginFrame();
    const InputPress* presses = Win32_Presses::framePresses(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(presses[0], first);
    EXPECT_EQ(presses[1], second);
    Win32_Keys::beginFrame();
    Win32_Presses::framePresses(count);
    EXPECT_EQ(count, 0) << "only for one frame";

    // A burst longer than the table keeps its first presses.
    for (int i = 0; i < Win32_Presses::kMaxFramePresses + 3; ++i) Win32_Presses::pressEvent({false, 100 + i, -1});
    Win32_Keys::beginFrame();
    presses = Win32_Presses::framePresses(count);
    ASSERT_EQ(count, Win32_Presses::kMaxFramePresses);
    // Codes ran from 100 upwards, three more than fit. Had the newest pushed out the oldest, this
    // would be 103.
    EXPECT_EQ(presses[0].code, 100);
    Win32_Keys::beginFrame();
}
