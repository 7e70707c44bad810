/*
 * Resets the shared input state and frame time around each test, and moves the player only through
 * whole updates, so placing and aiming run the same path as the frames under test.
 */
#include "player_fixture.h"

void PlayerWorldTest::SetUp() {
    Win32_Keys::releaseAll();
    button(MOUSE_LEFT, false);
    button(MOUSE_RIGHT, false);
    Win32_Mouse::getMouseDelta();
    setDt(1.0f / 120.0f);
}

void PlayerWorldTest::TearDown() {
    Win32_Keys::releaseAll();
    button(MOUSE_LEFT, false);
    button(MOUSE_RIGHT, false);
    DeltaTime::clearOverride();
}

void PlayerWorldTest::step(int frames) {
    for (int i = 0; i < frames; ++i) player.update();
}

void PlayerWorldTest::standAt(float x, float z) {
    player.SetPosition(vec3(x, kGroundY + 0.01f, z));
    player.body.verticalSpeed = 0.0f;
    // The player starts 0.01 above the grass and has to land. The limit of 240 frames, 2 seconds
    // at 1/120, ends the wait if it never does.
    for (int i = 0; i < 240 && !player.body.onGround; ++i) step();
    ASSERT_TRUE(player.body.onGround);
}

void PlayerWorldTest::aim(float yawDegrees, float pitchDegrees) {
    player.getCamera().setYawPitch(yawDegrees, pitchDegrees);
    const bool left = Win32_Mouse::isMouseButtonPressed(MOUSE_LEFT);
    const bool right = Win32_Mouse::isMouseButtonPressed(MOUSE_RIGHT);
    button(MOUSE_LEFT, false);
    button(MOUSE_RIGHT, false);
    step();
    button(MOUSE_LEFT, left);
    button(MOUSE_RIGHT, right);
}
