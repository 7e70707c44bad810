// The movement rules on their own: no world, no input tables, no clock.
#include <gtest/gtest.h>

#include <cmath>

#include "player/movement.h"

using namespace PlayerMovement;

namespace {

// The horizontal part of the look vector is scaled to length 1, so pitch does not slow walking:
// (0, -0.5, 0.5) has horizontal length 0.5 and comes out as (0, 1). In the last row that length is
// only 0.0001; normalising it would give (0.6, -0.8), far outside the 1e-5 tolerance, so the row
// fails if the near-vertical case is lost.
TEST(PlayerMovementRules, ForwardIsUnitLengthUnlessTheViewIsVertical) {
    struct Case {
        vec3 look;
        // Ground-plane direction: the y member holds the world's z.
        vec2 forward;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f}},
        {{0.0f, -0.5f, 0.5f}, {0.0f, 1.0f}},                             // looking down: still full length
        {{0.6f * 0.01745f, 0.99985f, -0.8f * 0.01745f}, {0.6f, -0.8f}},  // 89 degrees up
        // Straight up (or within 0.0001 of it): left unnormalised, so W and S barely move.
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f}},
        {{0.00006f, 1.0f, -0.00008f}, {0.00006f, -0.00008f}},
    };
    for (const Case& c : cases) {
        const vec2 f = horizontalForward(c.look);
        EXPECT_NEAR(f.x, c.forward.x, 1e-5f) << c.look.x << " " << c.look.y << " " << c.look.z;
        EXPECT_NEAR(f.y, c.forward.y, 1e-5f) << c.look.x << " " << c.look.y << " " << c.look.z;
    }
}

// With the walking speed of 7.5 and half a second, d is 3.75. Each key adds its own full
// displacement and the sum is not normalised, so W with D gives (3.75, 3.75), while opposite keys
// sum to zero.
TEST(PlayerMovementRules, KeysMoveAlongAndAcrossTheView) {
    const float s = kWalkSpeed, dt = 0.5f, d = s * dt;
    const float diagonal = d / std::sqrt(2.0f);
    struct Case {
        const char* name;
        MoveKeys keys;
        float yawDegrees;
        vec2 expected;  // (x, z) displacement
    } cases[] = {
        {"W at yaw 0", {true, false, false, false}, 0.0f, {d, 0.0f}},
        {"S at yaw 0", {false, true, false, false}, 0.0f, {-d, 0.0f}},
        {"A at yaw 0 strafes to -z", {false, false, true, false}, 0.0f, {0.0f, -d}},
        {"D at yaw 0 strafes to +z", {false, false, false, true}, 0.0f, {0.0f, d}},
        {"W and S cancel", {true, true, false, false}, 0.0f, {0.0f, 0.0f}},
        {"A and D cancel", {false, false, true, true}, 0.0f, {0.0f, 0.0f}},
        {"W and D add up", {true, false, false, true}, 0.0f, {d, d}},
        {"W at yaw 90", {true, false, false, false}, 90.0f, {0.0f, d}},
        {"D at yaw 90 strafes to -x", {false, false, false, true}, 90.0f, {-d, 0.0f}},
        {"W at yaw 45", {true, false, false, false}, 45.0f, {diagonal, diagonal}},
        {"all four", {true, true, true, true}, 30.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // The forward vector is built with the same factor as the yaw passed on for strafing, so
        // both directions carry the same tiny angle error. Over 3.75 units it shifts the end by
        // about 0.0002, inside the 1e-3 tolerance.
        const float yaw = c.yawDegrees * kStrafeDegreesToRadians;
        const vec2 forward(std::cos(yaw), std::sin(yaw));
        const vec3 start(3.0f, 51.0f, -7.0f);
        const vec3 n = applyMoveKeys(start, c.keys, forward, yaw, s, dt);
        // The strafe factor is a hair below pi / 180, so a quarter turn is 0.00005 rad short.
        EXPECT_NEAR(n.x - start.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(n.z - start.z, c.expected.y, 1e-3f) << c.name;
        // Exact equality, because the keys must leave the height untouched; vertical motion is
        // handled apart from them.
        EXPECT_EQ(n.y, start.y) << c.name;
    }
}

// W scales the unnormalised forward vector, 0.00003 * 7.5 = 0.000225 units in a second, whereas A
// takes its direction from the yaw and still covers the full 7.5.
TEST(PlayerMovementRules, LookingStraightUpOnlyStrafesAtFullSpeed) {
    const vec2 forward = horizontalForward(vec3(0.00003f, 1.0f, 0.0f));
    const vec3 w = applyMoveKeys(vec3(0.0f), {true, false, false, false}, forward, 0.0f, kWalkSpeed, 1.0f);
    const vec3 a = applyMoveKeys(vec3(0.0f), {false, false, true, false}, forward, 0.0f, kWalkSpeed, 1.0f);
    EXPECT_LT(std::hypot(w.x, w.z), 0.001f);
    EXPECT_FLOAT_EQ(std::hypot(a.x, a.z), kWalkSpeed);
}

// The eye covers the fraction rate * dt of the remaining distance, capped at 1. A rate of 10 over
// 2 s would be 20 times the distance without that cap; a dt of 0 leaves the height as it was.
TEST(PlayerMovementRules, EyeEasesByTheRateAndNeverOvershoots) {
    struct Case {
        float rate, dt, expected;
    } cases[] = {
        {10.0f, 0.01f, 3.6f - 0.1f * 2.2f},  // a tenth of the way from 3.6 to 1.4
        {10.0f, 0.1f, 1.4f},                 // the whole way
        {10.0f, 2.0f, 1.4f},                 // a long frame stops at the target
        {10.0f, 0.0f, 3.6f},
    };
    for (const Case& c : cases) EXPECT_NEAR(easeEyeHeight(3.6f, 1.4f, c.rate, c.dt), c.expected, 1e-5f) << c.dt;
}

// Positive speed is downward and gravity adds 58 per second: -12 + 5.8 = -6.2, still rising. From
// 74 the sum would be 79.8, so the cap of 75 applies.
TEST(PlayerMovementRules, GravityAddsUpToTheTerminalSpeed) {
    EXPECT_NEAR(fallSpeedAfter(-12.0f, 0.1f), -6.2f, 1e-5f);
    EXPECT_NEAR(fallSpeedAfter(0.0f, 0.5f), 29.0f, 1e-5f);
    EXPECT_EQ(fallSpeedAfter(74.0f, 0.1f), kTerminalFallSpeed);
    EXPECT_EQ(fallSpeedAfter(75.0f, 1.0f), kTerminalFallSpeed);
    // Literal speeds, so a change to what speedFor returns fails here even where other tests
    // follow the named constants.
    EXPECT_EQ(speedFor(false), 7.5f);
    EXPECT_EQ(speedFor(true), 10.0f);
}

}  // namespace
