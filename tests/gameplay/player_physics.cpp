// Movement, gravity, crouching, jumping and collision as a function of keys, frame time and a
// small flat world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "player_fixture.h"

using namespace PlayerMovement;

namespace {

using PlayerPhysics = PlayerWorldTest;

TEST_F(PlayerPhysics, StartsWithABriefRiseThenFallsToTerminalSpeed) {
    setDt(0.01f);
    const float startY = player.body.position.y;
    float highest = startY;
    int highestFrame = 0, terminalFrame = -1;
    for (int frame = 1; frame <= 200; ++frame) {
        step();
        if (player.body.position.y > highest) {
            highest = player.body.position.y;
            highestFrame = frame;
        }
        if (terminalFrame < 0 && player.body.verticalSpeed == kTerminalFallSpeed) terminalFrame = frame;
        EXPECT_LE(player.body.verticalSpeed, kTerminalFallSpeed);
    }
    // Upward speed 12 against gravity 58: about 0.2 s of rising, about 1.24 units.
    EXPECT_NEAR(highestFrame * 0.01f, 0.2f, 0.015f);
    EXPECT_NEAR(highest - startY, 12.0f * 12.0f / (2.0f * 58.0f), 0.1f);
    // 87 units/s of speed change at 58 per second: 1.5 s.
    EXPECT_NEAR(terminalFrame * 0.01f, 1.5f, 0.015f);
    EXPECT_FALSE(player.body.onGround);
    // The eye and the published globals follow the feet.
    EXPECT_EQ(eye.position,
              vec3(player.body.position.x, player.body.position.y + player.body.eyeHeight, player.body.position.z));
    EXPECT_EQ(eye.front, player.getCamera().getLookPosition());
}

TEST_F(PlayerPhysics, FallsOntoTheGroundWithoutSinkingOrSnapping) {
    setDt(1.0f / 60.0f);  // 1.25 units per frame at terminal speed
    float lowest = player.body.position.y;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        step();
        lowest = std::min(lowest, player.body.position.y);
    }
    EXPECT_GE(lowest, kGroundY);
    // Stopped where the last free step left it: somewhere in the last blocked step above the grass.
    EXPECT_LT(player.body.position.y, kGroundY + 0.1f);
    // On level ground onGround alternates between a blocked frame and a small free one.
    std::vector<bool> contacts;
    for (int frame = 0; frame < 6; ++frame) {
        step();
        contacts.push_back(player.body.onGround);
    }
    EXPECT_NE(std::count(contacts.begin(), contacts.end(), true), 0);
    EXPECT_NE(std::count(contacts.begin(), contacts.end(), false), 0);
}

TEST_F(PlayerPhysics, KeysGiveWalkSprintAndCrouchSpeeds) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        float yawDegrees;
        float pitchDegrees;
        vec2 velocity;  // expected (x, z) units per second once the speed has settled
    } cases[] = {
        {"walk", {kKeyForward}, 0.0f, 0.0f, {7.5f, 0.0f}},
        {"sprint", {kKeyForward, kKeySprint}, 0.0f, 0.0f, {10.0f, 0.0f}},
        {"crouch", {kKeyForward, kKeyCrouch}, 0.0f, 0.0f, {4.0f, 0.0f}},
        {"crouch beats sprint", {kKeyForward, kKeySprint, kKeyCrouch}, 0.0f, 0.0f, {4.0f, 0.0f}},
        {"back", {kKeyBack}, 90.0f, 0.0f, {0.0f, -7.5f}},
        {"strafe left", {kKeyLeft}, 0.0f, 0.0f, {0.0f, -7.5f}},
        {"diagonal is sqrt(2) faster", {kKeyForward, kKeyRight}, 0.0f, 0.0f, {7.5f, 7.5f}},
        {"forward and back cancel", {kKeyForward, kKeyBack}, 0.0f, 0.0f, {0.0f, 0.0f}},
        {"looking 89 degrees down still walks at full speed", {kKeyForward}, 0.0f, -89.0f, {7.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Win32_Keys::releaseAll();
        standAt(-15.0f, -15.0f);  // room to move in every direction inside the 64 x 64 world
        player.getCamera().setYawPitch(c.yawDegrees, c.pitchDegrees);
        for (int key : c.keys) press(key);
        step();  // the first frame still moves at the previous frame's speed
        const vec3 before = player.body.position;
        step(60);
        const vec2 velocity = vec2(player.body.position.x - before.x, player.body.position.z - before.z) / (60 * dt);
        EXPECT_NEAR(velocity.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(velocity.y, c.velocity.y, 1e-3f);
        Win32_Keys::releaseAll();
        step(30);  // stand up again
    }
}

TEST_F(PlayerPhysics, JumpRisesAboutTwoPointEightUnitsAndOnlyFromTheGround) {
    setDt(1.0f / 240.0f);
    standAt(1.0f, 1.0f);
    const float groundY = player.body.position.y;
    press(kKeyJump);
    float highest = groundY;
    bool jumped = false;
    for (int frame = 0; frame < 240; ++frame) {
        step();
        jumped = jumped || player.body.isJumping;
        highest = std::max(highest, player.body.position.y);
        if (jumped && player.body.onGround) break;  // landed
    }
    EXPECT_TRUE(jumped);
    EXPECT_NEAR(highest - groundY, 18.0f * 18.0f / (2.0f * 58.0f), 0.1f);
    // Holding Space in mid-air gives no second push: the peak is a single jump's.
    EXPECT_LT(highest - groundY, 3.0f);
}

TEST_F(PlayerPhysics, HangsUnderALowCeilingUntilGravityTurnsTheJump) {
    setDt(1.0f / 240.0f);
    standAt(1.0f, 1.0f);
    // The standing box spans layers 25-26; a block in layer 27 leaves 0.4 units of headroom.
    ASSERT_TRUE(world.AddBlockAt(vec3(1.0f, 55.0f, 1.0f), STONE));
    const float groundY = player.body.position.y;
    press(kKeyJump);
    step();
    press(kKeyJump, false);
    int hangingFrames = 0;
    float highest = groundY;
    for (int frame = 0; frame < 240 && !player.body.onGround; ++frame) {
        const float before = player.body.position.y;
        step();
        highest = std::max(highest, player.body.position.y);
        if (player.body.verticalSpeed < 0.0f && player.body.position.y == before) {
            ++hangingFrames;
            EXPECT_FALSE(player.body.onGround);
        }
    }
    EXPECT_LT(highest + player.body.bodySize.y, 54.0f);
    // About 18/58 s minus the short rise of hanging, at 240 frames per second.
    EXPECT_GT(hangingFrames, 50);
    EXPECT_TRUE(player.body.onGround);
    EXPECT_GE(player.body.position.y, kGroundY);
}

TEST_F(PlayerPhysics, StaysCrouchedUnderACeilingUntilThereIsRoom) {
    standAt(1.0f, 1.0f);
    press(kKeyCrouch);
    step(120);
    EXPECT_TRUE(player.body.isCrouching);
    EXPECT_EQ(player.body.bodySize.y, player.body.crouchEyeHeight);
    EXPECT_NEAR(player.body.eyeHeight, 1.4f, 0.01f);
    // A block in layer 26 fits over the crouching box (layer 25) but not the standing one.
    ASSERT_TRUE(world.AddBlockAt(vec3(1.0f, 53.0f, 1.0f), STONE));
    press(kKeyCrouch, false);
    press(kKeySprint);
    step(120);
    EXPECT_TRUE(player.body.isCrouching);
    EXPECT_EQ(player.body.speed, kCrouchSpeed);
    EXPECT_EQ(player.body.bodySize.y, player.body.crouchEyeHeight);
    EXPECT_NEAR(player.body.eyeHeight, 1.4f, 0.01f);
    ASSERT_TRUE(world.RemoveBlockAt(vec3(1.0f, 53.0f, 1.0f)));
    step();
    EXPECT_FALSE(player.body.isCrouching);
    EXPECT_EQ(player.body.bodySize.y, player.body.standEyeHeight);
    EXPECT_EQ(player.body.speed, kSprintSpeed);  // standing up keeps the sprint chosen this frame
    step(120);
    EXPECT_NEAR(player.body.eyeHeight, 3.6f, 0.01f);
}

TEST_F(PlayerPhysics, WallsBlockOneAxisAtATimeWithoutSnapping) {
    setDt(1.0f / 40.0f);  // the longest single physics step: 0.1875 units at walking speed
    standAt(1.0f, 1.0f);
    // A wall two blocks high in cell x 2 (x 4 to 6), across the whole z range walked.
    for (float z = -1.0f; z <= 11.0f; z += 2.0f)
        for (float y : {51.0f, 53.0f}) ASSERT_TRUE(world.AddBlockAt(vec3(5.0f, y, z), STONE));
    press(kKeyForward);
    press(kKeyRight);  // yaw 0: forward is +x, right is +z
    for (int i = 0; i < 16; ++i) {
        const vec3 before = player.body.position;
        step();
        // Never inside the wall, whichever axis was blocked.
        EXPECT_LE(player.body.position.x + 0.8f, 4.0f);
        // The z move is tested on its own, so the player slides along the wall.
        EXPECT_GT(player.body.position.z, before.z);
    }
    // The x step that would have entered the wall was refused whole: 1 + 11 * 0.1875, not 3.2.
    EXPECT_NEAR(player.body.position.x, 3.0625f, 1e-4f);
    EXPECT_GE(player.body.position.y, kGroundY);
}

// The top layer (layer 63, y 126 to 128) is ground and wall like any other.
TEST_F(PlayerPhysics, TheTopLayerIsGroundAndWall) {
    setDt(1.0f / 60.0f);
    for (float x : {1.0f, 3.0f, 5.0f, 7.0f}) ASSERT_TRUE(world.AddBlockAt(vec3(x, 125.0f, 1.0f), STONE));
    ASSERT_TRUE(world.AddBlockAt(vec3(7.0f, 127.0f, 1.0f), STONE));
    // Dropped from above the world onto the block in the top layer: it holds.
    player.SetPosition(vec3(7.0f, 140.0f, 1.0f));
    bool landed = false;
    for (int frame = 0; frame < 120; ++frame) {
        step();
        landed = landed || player.body.onGround;
        EXPECT_GE(player.body.position.y, 128.0f);
    }
    EXPECT_TRUE(landed);
    EXPECT_LT(player.body.position.y, 128.1f);
    // Walking on layer 62 against it: it stops the player.
    player.SetPosition(vec3(1.0f, 126.0f, 1.0f));
    player.body.verticalSpeed = 0.0f;
    press(kKeyForward);  // yaw 0: forward is +x
    for (int frame = 0; frame < 60; ++frame) {
        step();
        EXPECT_LE(player.body.position.x + 0.8f, 6.0f);
        EXPECT_GE(player.body.position.y, 126.0f);
    }
    EXPECT_GT(player.body.position.x, 4.5f);
}

TEST_F(PlayerPhysics, BlockedControlsStillFallAndZoom) {
    player.SetPosition(vec3(1.0f, 80.0f, 1.0f));
    player.body.verticalSpeed = 0.0f;
    player.blockControlActions(true);
    for (int key : {kKeyForward, kKeyLeft, kKeyJump, kKeyCrouch, kKeySprint, kKeyZoom}) press(key);
    const vec3 before = player.body.position;
    step(12);
    EXPECT_EQ(player.body.position.x, before.x);
    EXPECT_EQ(player.body.position.z, before.z);
    EXPECT_LT(player.body.position.y, before.y);  // still falling
    EXPECT_FALSE(player.body.isCrouching);
    EXPECT_FALSE(player.body.isJumping);
    EXPECT_FLOAT_EQ(player.getCamera().getFov(), Trygonometry::radians(12.0f));
    player.blockControlActions(false);
    step();
    EXPECT_TRUE(player.body.isCrouching);
    EXPECT_NE(player.body.position.x, before.x);
}

TEST_F(PlayerPhysics, ZoomKeyNarrowsTheViewAndReleaseRestoresItAtOnce) {
    struct Case {
        bool zoomHeld;
        float fovDegrees;
    } cases[] = {{false, 75.0f}, {true, 12.0f}, {false, 75.0f}, {true, 12.0f}};
    for (const Case& c : cases) {
        press(kKeyZoom, c.zoomHeld);
        step();
        EXPECT_FLOAT_EQ(player.getCamera().getFov(), Trygonometry::radians(c.fovDegrees)) << c.zoomHeld;
    }
}

TEST_F(PlayerPhysics, HoldingSetPositionKeepsSpeedsAndFlags) {
    step(30);
    const float speedBefore = player.body.verticalSpeed;
    player.SetPosition(vec3(1000.0f, 200.0f, 40.0f));
    EXPECT_EQ(player.body.position, vec3(1000.0f, 200.0f, 40.0f));
    EXPECT_EQ(player.body.verticalSpeed, speedBefore);
    // Outside the grid nothing collides: the player keeps falling.
    step(600);
    EXPECT_LT(player.body.position.y, 0.0f);
}

}  // namespace
