// How far the world is drawn: the chunks' boxes against the eye, across the ground only.
#include <gtest/gtest.h>

#include "render/view_culling.h"

TEST(WithinDrawDistance, KeepsABoxWithAnyPointInReachAcrossTheGround) {
    // A chunk of 32 x 128 x 32 units with its near corner at (64, 0, 0).
    const vec3 lo(64.0f, 0.0f, 0.0f), hi(96.0f, 128.0f, 32.0f);
    struct Case {
        vec3 eye;
        float distance;
        bool kept;
    } cases[] = {
        {{0.0f, 50.0f, 0.0f}, 0.0f, true},   // 0: the whole world
        {{0.0f, 50.0f, 0.0f}, 64.0f, true},  // the near face exactly in reach
        {{0.0f, 50.0f, 0.0f}, 63.9f, false},      {{0.0f, 5000.0f, 16.0f}, 64.0f, true},  // height does not count
        {{80.0f, 50.0f, 16.0f}, 2.0f, true},                                              // the eye inside the box
        {{200.0f, 50.0f, 200.0f}, 150.0f, false},  // corner (96, 32): 104 x 168 away, 197.6
        {{200.0f, 50.0f, 200.0f}, 198.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorldRenderer::WithinDrawDistance(lo, hi, c.eye, c.distance), c.kept)
            << c.eye.x << " " << c.eye.z << " " << c.distance;
}
