// GLFW keys and buttons become the Windows virtual-key codes the game is written against.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/keymap.h"

TEST(KeyMapTest, MapsTheKeysTheGameReads) {
    struct Case {
        int glfw;
        int vk;
    };
    const Case cases[] = {
        {GLFW_KEY_A, 65},           {GLFW_KEY_W, 87},          {GLFW_KEY_Z, 90},           {GLFW_KEY_0, 48},
        {GLFW_KEY_9, 57},           {GLFW_KEY_SPACE, 32},      {GLFW_KEY_ESCAPE, 27},      {GLFW_KEY_F1, 112},
        {GLFW_KEY_F4, 115},         {GLFW_KEY_F12, 123},       {GLFW_KEY_LEFT_SHIFT, 16},  {GLFW_KEY_RIGHT_SHIFT, 16},
        {GLFW_KEY_LEFT_CONTROL, 17}, {GLFW_KEY_RIGHT_CONTROL, 17}, {GLFW_KEY_LEFT_ALT, 18}, {GLFW_KEY_RIGHT_ALT, 18},
        {GLFW_KEY_ENTER, 13},       {GLFW_KEY_TAB, 9},         {GLFW_KEY_LEFT, 37},        {GLFW_KEY_DOWN, 40},
        {GLFW_KEY_KP_5, 101},       {GLFW_KEY_UNKNOWN, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(virtualKeyFromGlfw(c.glfw), c.vk) << c.glfw;
    EXPECT_EQ(mouseButtonFromGlfw(GLFW_MOUSE_BUTTON_LEFT), 0);
    EXPECT_EQ(mouseButtonFromGlfw(GLFW_MOUSE_BUTTON_RIGHT), 1);
    EXPECT_EQ(mouseButtonFromGlfw(GLFW_MOUSE_BUTTON_MIDDLE), -1);
}

TEST(InputTest, WheelIsLatchedPerFrameAndDeltaIsDiscardedOnRead) {
    Win32_Mouse::addWheel(1.0f);
    Win32_Mouse::addWheel(1.0f);
    EXPECT_EQ(Win32_Mouse::getWheelDelta(), 0.0f);  // not before the frame starts
    Win32_Mouse::beginFrame();
    EXPECT_EQ(Win32_Mouse::getWheelDelta(), 2.0f);
    EXPECT_EQ(Win32_Mouse::getWheelDelta(), 2.0f);  // every reader of the frame sees it
    Win32_Mouse::beginFrame();
    EXPECT_EQ(Win32_Mouse::getWheelDelta(), 0.0f);

    Win32_Mouse::addMouseDelta(vec2(3.0f, -2.0f));
    EXPECT_EQ(Win32_Mouse::getMouseDelta(), vec2(3.0f, -2.0f));
    EXPECT_EQ(Win32_Mouse::getMouseDelta(), vec2(0.0f));
    EXPECT_FALSE(Win32_Keys::isKeyPressed(-1));
    EXPECT_FALSE(Win32_Keys::isKeyPressed(300));
}
