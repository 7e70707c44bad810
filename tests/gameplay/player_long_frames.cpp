// Long frames: whatever the frame time, from 1 ms to 10 s, the player never passes through a
// floor, a ceiling or a wall, and a long frame moves it as the same time in short frames would.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/physics_step.h"
#include "player_fixture.h"

using namespace PlayerMovement;

namespace {

const float kFrameTimes[] = {0.001f, 1.0f / 60.0f, 0.025f, 0.05f, 0.1f, 0.25f, 0.5f, 1.0f, 2.0f, 8.5f, 10.0f};

using LongFrames = PlayerWorldTest;

TEST(PhysicsStepRule, ShortFramesAreOneStepAndLongOnesEqualShortSteps) {
    struct Case {
        float dt;
        int count;
    } cases[] = {{0.0f, 1}, {0.001f, 1}, {1.0f / 60.0f, 1}, {0.025f, 1},   {0.0251f, 2},
                 {0.1f, 4}, {1.0f, 40},  {10.0f, 400},      {3600.0f, 400}};
    for (const Case& c : cases) {
        const PhysicsStep::Steps steps = PhysicsStep::stepsFor(c.dt);
        EXPECT_EQ(steps.count, c.count) << c.dt;
        EXPECT_LE(steps.seconds, PhysicsStep::kMaxStep) << c.dt;
        EXPECT_NEAR(steps.seconds * static_cast<float>(steps.count), std::min(c.dt, 10.0f), 1e-4f) << c.dt;
    }
    // The fastest fall moves less than a cell's height (2 units) in one step.
    EXPECT_LT(kTerminalFallSpeed * PhysicsStep::kMaxStep, 2.0f);
}

// From the start height (far above the world) onto the flat ground, the first frame being as
// long as the rest (a world that took seconds to create).
TEST_F(LongFrames, FallingFromTheStartNeverPassesThroughTheGround) {
    for (float frameTime : kFrameTimes) {
        SCOPED_TRACE(frameTime);
        player.SetPosition(vec3(1.0f, 640.2f, 1.0f));
        player.body.verticalSpeed = -12.0f;
        player.body.onGround = false;
        setDt(frameTime);
        float lowest = player.body.position.y;
        for (float t = 0.0f; t < 20.0f; t += frameTime) {
            step();
            lowest = std::min(lowest, player.body.position.y);
        }
        EXPECT_GE(lowest, kGroundY);
        EXPECT_LT(player.body.position.y, kGroundY + kTerminalFallSpeed * PhysicsStep::kMaxStep);
    }
}

// A one-block floor in mid-air (layer 40, y 80 to 82) and a one-block ceiling two cells above it
// (layer 43, y 86 to 88), low enough for a jump to hit: a fall onto the thin floor stops on it,
// and jumping from it never takes the head into the ceiling.
TEST_F(LongFrames, ThinFloorsAndCeilingsHoldAtEveryFrameTime) {
    for (float x = -1.0f; x <= 3.0f; x += 2.0f)
        for (float z = -1.0f; z <= 3.0f; z += 2.0f) {
            ASSERT_TRUE(world.AddBlockAt(vec3(x, 81.0f, z), STONE));
            ASSERT_TRUE(world.AddBlockAt(vec3(x, 87.0f, z), STONE));
        }
    for (float frameTime : kFrameTimes) {
        SCOPED_TRACE(frameTime);
        Win32_Keys::releaseAll();
        player.SetPosition(vec3(1.0f, 82.2f, 1.0f));
        player.body.verticalSpeed = 0.0f;
        player.body.onGround = false;
        setDt(frameTime);
        for (float t = 0.0f; t < 4.0f; t += frameTime) {
            step();
            ASSERT_GE(player.body.position.y, 82.0f);
            ASSERT_LE(player.body.position.y + player.body.bodySize.y, 86.0f);
        }
        press(kKeyJump);
        for (float t = 0.0f; t < 4.0f; t += frameTime) {
            step();
            ASSERT_GE(player.body.position.y, 82.0f);
            ASSERT_LE(player.body.position.y + player.body.bodySize.y, 86.0f);
        }
        EXPECT_LT(player.body.position.y, 82.0f + kTerminalFallSpeed * PhysicsStep::kMaxStep);
    }
}

// Walking into a wall one block thick for ten seconds at any frame time stops in front of it.
TEST_F(LongFrames, WalkingNeverPassesThroughAThinWall) {
    for (float z = -1.0f; z <= 3.0f; z += 2.0f)
        for (float y : {51.0f, 53.0f}) ASSERT_TRUE(world.AddBlockAt(vec3(9.0f, y, z), STONE));
    for (float frameTime : kFrameTimes) {
        SCOPED_TRACE(frameTime);
        Win32_Keys::releaseAll();
        setDt(1.0f / 60.0f);
        standAt(1.0f, 1.0f);
        player.getCamera().setYawPitch(0.0f, 0.0f);
        press(kKeySprint);
        press(kKeyForward);
        setDt(frameTime);
        for (float t = 0.0f; t < 10.0f; t += frameTime) {
            step();
            ASSERT_LE(player.body.position.x + 0.8f, 8.0f);
        }
        EXPECT_GT(player.body.position.x + 0.8f, 8.0f - 10.0f * PhysicsStep::kMaxStep);
    }
}

// The same keys for the same time give the same path: one 1 s frame, four 0.25 s frames and
// forty 25 ms frames end in exactly the same place.
TEST_F(LongFrames, ALongFrameMovesAsShortFramesWould) {
    vec3 ends[3];
    const struct {
        float frameTime;
        int frames;
    } runs[] = {{0.025f, 40}, {0.25f, 4}, {1.0f, 1}};
    for (int r = 0; r < 3; ++r) {
        Win32_Keys::releaseAll();
        setDt(1.0f / 60.0f);
        standAt(-15.0f, -15.0f);
        player.SetPosition(vec3(-15.0f, 70.0f, -15.0f));  // falling as it walks
        player.body.verticalSpeed = 0.0f;
        player.body.onGround = false;
        player.body.speed = kWalkSpeed;
        player.getCamera().setYawPitch(30.0f, 0.0f);
        press(kKeyForward);
        press(kKeyLeft);
        setDt(runs[r].frameTime);
        step(runs[r].frames);
        ends[r] = player.body.position;
    }
    EXPECT_EQ(ends[1], ends[0]);
    EXPECT_EQ(ends[2], ends[0]);
}

}  // namespace
