// The cell in aim: what the break and place rays meet, and the side a build goes against.
#include <gtest/gtest.h>

#include "world/aim.h"
#include "world/world.h"
#include "support.h"

using AimTest = WorldTest;

TEST_F(AimTest, TheFirstSolidCellInReachAndTheSideTheRayCameInThrough) {
    struct Case {
        const char* name;
        vec3 eye, front;
        bool hit;
        vec3 cell;
        bool hasFace;
        FaceDirection face;
    };
    // A stone at the cell centred (5, 21, 5): x 4..6, y 20..22, z 4..6.
    const Case cases[] = {
        {"looking down onto its top", {5.0f, 30.0f, 5.0f}, {0.0f, -1.0f, 0.0f}, true, {5, 21, 5}, true, FACE_POS_Y},
        {"from the -x side", {-2.0f, 21.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, true, {5, 21, 5}, true, FACE_NEG_X},
        {"from +z, slanting", {5.5f, 21.5f, 12.0f}, {0.0f, -0.05f, -1.0f}, true, {5, 21, 5}, true, FACE_POS_Z},
        {"beyond reach", {5.0f, 34.0f, 5.0f}, {0.0f, -1.0f, 0.0f}, false, {0, 0, 0}, false, FACE_POS_Y},
        {"looking away", {5.0f, 30.0f, 5.0f}, {0.0f, 1.0f, 0.0f}, false, {0, 0, 0}, false, FACE_POS_Y},
        {"the eye inside it", {5.0f, 21.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, true, {5, 21, 5}, false, FACE_POS_Y},
        // Past the top edge between two probes, the last open one diagonally off the cell: the
        // side is the boundary crossed last, the top here and the -x side a little lower.
        {"over the edge, top last", {2.0f, 24.02f, 5.0f}, {1.0f, -1.0f, 0.0f}, true, {5, 21, 5}, true, FACE_POS_Y},
        {"over the edge, side last", {2.0f, 23.99f, 5.0f}, {1.0f, -1.0f, 0.0f}, true, {5, 21, 5}, true, FACE_NEG_X},
    };
    World world(1);  // one chunk: x and z 0 to 32
    FillWorld(world, AIR);
    ASSERT_TRUE(world.AddBlockAt(vec3(5.0f, 21.0f, 5.0f), STONE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AimTarget aim = FindAimTarget(world, c.eye, c.front);
        EXPECT_EQ(aim.hit, c.hit);
        if (!c.hit) continue;
        EXPECT_EQ(aim.cell, c.cell);
        EXPECT_EQ(aim.type, STONE);
        EXPECT_EQ(aim.hasFace, c.hasFace);
        if (c.hasFace) {
            EXPECT_EQ(aim.face, c.face);
        }
    }
}
