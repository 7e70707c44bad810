// The world's rules in play: the edge wall and the world's floor, the ground the start and R put a
// body on, flying by a double tap of jump, the unbreakable bottom layer, held digging and the
// saplings' growth, each against Classic, where the same moves play as they always did.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/block_edits.h"
#include "player/player_move.h"
#include "player_fixture.h"
#include "world/tree_shape.h"

using namespace PlayerMovement;

namespace {

const WorldRules kClassic{};
const WorldRules kComfort = WorldRules::Comfort(false);
const WorldRules kCreative = WorldRules::Comfort(true);

PlayerState standingAt(vec3 feet) {
    PlayerState body;
    body.position = feet;
    body.onGround = true;
    body.verticalSpeed = 0.0f;
    return body;
}

MoveCommand walk(float yawDegrees, float seconds = 1.0f / 60.0f) {
    MoveCommand c;
    c.forward = true;
    c.yawDegrees = yawDegrees;
    c.seconds = seconds;
    return c;
}

MoveCommand idle(float seconds = 1.0f / 60.0f, bool jump = false, bool crouch = false) {
    MoveCommand c;
    c.jump = jump;
    c.crouch = crouch;
    c.seconds = seconds;
    return c;
}

// Whether the body's box lies within the world's columns.
bool insideColumns(const PlayerState& b, const MoveWorld& w) {
    const float hx = b.bodySize.x * 0.5f, hz = b.bodySize.z * 0.5f;
    return b.position.x - hx >= w.edgeLow && b.position.x + hx <= w.edgeHigh && b.position.z - hz >= w.edgeLow &&
           b.position.z + hz <= w.edgeHigh;
}

TEST(WorldRulesMoves, TheEdgeWallStopsAWalkOutOfTheWorldOnEverySideAndClassicWalksOffAndFalls) {
    const World world = makeFlatWorld();  // columns -32..32 on x and z, ground at y 50
    struct Case {
        const char* name;
        float yaw;
    } sides[] = {{"+x", 0.0f}, {"+z", 90.0f}, {"-x", 180.0f}, {"-z", 270.0f}, {"a corner", 45.0f}};
    for (const Case& side : sides) {
        for (const bool wall : {false, true}) {
            SCOPED_TRACE(std::string(side.name) + (wall ? " with the wall" : " in Classic"));
            const MoveWorld w = MoveWorld::Of(world, wall ? kComfort : kClassic);
            PlayerState b = standingAt(vec3(1.0f, 50.0f, 1.0f));
            for (int frame = 0; frame < 60 * 8; ++frame) MovePlayer(b, walk(side.yaw), w);
            if (wall) {
                EXPECT_TRUE(insideColumns(b, w)) << b.position.x << " " << b.position.z;
                EXPECT_FLOAT_EQ(b.position.y, 50.0f);
                EXPECT_TRUE(b.onGround);
                // Stopped against the wall, not short of it: within one step's move.
                const float reach = std::max(std::fabs(b.position.x), std::fabs(b.position.z)) + b.bodySize.x * 0.5f;
                EXPECT_GT(reach, 32.0f - kWalkSpeed / 60.0f);
            } else {
                EXPECT_FALSE(insideColumns(b, w));
                EXPECT_LT(b.position.y, 0.0f) << "fell past the world's bottom";
            }
        }
    }
}

TEST(WorldRulesMoves, TheWallHoldsAtAnyHeightItsFloorHoldsABodyInAnEmptyColumnAndABodyOutsideFallsOn) {
    World world = makeFlatWorld();
    // An empty column down to the world's bottom at the cell x 0..2, z 0..2.
    for (float y = 1.0f; y < 50.0f; y += 2.0f) world.RemoveBlockAt(vec3(1.0f, y, 1.0f));
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "with the wall" : "in Classic");
        const MoveWorld w = MoveWorld::Of(world, wall ? kComfort : kClassic);
        // Down the empty column: the floor at y 0 with the wall, a fall for ever without.
        PlayerState down = standingAt(vec3(1.0f, 50.0f, 1.0f));
        down.onGround = false;
        for (int frame = 0; frame < 60 * 4; ++frame) MovePlayer(down, idle(), w);
        if (wall) {
            // Held within a step's fall above it (a blocked axis keeps its old coordinate).
            EXPECT_GE(down.position.y, 0.0f);
            EXPECT_LT(down.position.y, 0.1f);
        } else {
            EXPECT_LT(down.position.y, -20.0f);
        }
        // High above the world, falling along the edge: the wall holds over the top too.
        PlayerState high = standingAt(vec3(31.0f, 400.0f, 0.0f));
        high.onGround = false;
        for (int frame = 0; frame < 60; ++frame) MovePlayer(high, walk(0.0f), w);
        EXPECT_EQ(insideColumns(high, w), wall);
        // A body already outside (a Classic save, a guest's old position) is not held by it.
        PlayerState outside = standingAt(vec3(40.0f, 60.0f, 0.0f));
        outside.onGround = false;
        for (int frame = 0; frame < 60; ++frame) MovePlayer(outside, walk(180.0f), w);
        EXPECT_LT(outside.position.y, 60.0f - 10.0f);
    }
}

TEST(WorldRulesMoves, TheStartAndRPutTheBodyOnTheGroundOnlyWithTheirRules) {
    World world = makeFlatWorld();
    ASSERT_TRUE(world.AddBlockAt(vec3(5.0f, 51.0f, 5.0f), STONE));
    const vec3 size(1.6f, 3.6f, 1.6f);
    const MoveWorld comfort = MoveWorld::Of(world, kComfort), classic = MoveWorld::Of(world, kClassic);
    EXPECT_EQ(GroundUnder(classic, vec2(-7.0f, 9.0f), size), std::optional<float>(50.0f));
    EXPECT_EQ(GroundUnder(classic, vec2(5.0f, 5.0f), size), std::optional<float>(52.0f));  // on the stone
    EXPECT_EQ(GroundUnder(classic, vec2(4.5f, 4.5f), size), std::optional<float>(52.0f));  // its footprint on it
    EXPECT_EQ(GroundUnder(classic, vec2(100.0f, 0.0f), size), std::nullopt);               // off the world
    EXPECT_EQ(GroundUnder(comfort, vec2(100.0f, 0.0f), size), std::nullopt);

    PlayerState b = standingAt(vec3(20.0f, 80.0f, -3.0f));
    b.onGround = false;
    b.verticalSpeed = 40.0f;
    b.isJumping = true;
    PlayerState classicBody = b;
    RespawnBody(b, comfort, vec2(5.0f, 5.0f));
    EXPECT_EQ(b.position, vec3(5.0f, 52.0f, 5.0f));
    EXPECT_TRUE(b.onGround);
    EXPECT_FALSE(b.isJumping);
    EXPECT_EQ(b.verticalSpeed, 0.0f);
    MovePlayer(b, idle(), comfort);
    EXPECT_EQ(b.position, vec3(5.0f, 52.0f, 5.0f)) << "not at rest where R put it";

    RespawnBody(classicBody, classic, vec2(5.0f, 5.0f));
    EXPECT_EQ(classicBody.position, kRespawnPoint);
    EXPECT_EQ(classicBody.verticalSpeed, 40.0f);  // speeds and flags as they were

    PlayerState nowhere;
    PutOnGround(nowhere, comfort, vec2(100.0f, 0.0f));
    EXPECT_EQ(nowhere.position, vec3(100.0f, Gameplay::kSpawnHeight, 0.0f));
    EXPECT_FALSE(nowhere.onGround);
}

TEST(WorldRulesMoves, ADoubleTapOfJumpFliesInACreativeWorldOnly) {
    const World world = makeFlatWorld();
    const float frame = 1.0f / 60.0f;
    // Taps as (frames held, frames released) pairs, then whether the body flies after them.
    struct Case {
        const char* name;
        WorldRules rules;
        std::vector<std::pair<int, int>> taps;
        bool flying;
    } cases[] = {
        {"two taps 0.2 s apart", kCreative, {{3, 9}, {3, 1}}, true},
        {"two taps 0.27 s apart", kCreative, {{3, 13}, {3, 1}}, true},
        {"two taps 0.35 s apart", kCreative, {{3, 18}, {3, 1}}, false},
        {"one long press", kCreative, {{40, 1}}, false},
        {"three taps: on, then a new pair begins", kCreative, {{3, 6}, {3, 6}, {3, 1}}, true},
        {"four taps: on and off", kCreative, {{3, 6}, {3, 6}, {3, 6}, {3, 1}}, false},
        {"two taps without Creative", kComfort, {{3, 6}, {3, 1}}, false},
        {"two taps in Classic", kClassic, {{3, 6}, {3, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MoveWorld w = MoveWorld::Of(world, c.rules);
        PlayerState b = standingAt(vec3(1.0f, 50.0f, 1.0f));
        for (const auto& [held, released] : c.taps) {
            for (int i = 0; i < held; ++i) MovePlayer(b, idle(frame, true), w);
            for (int i = 0; i < released; ++i) MovePlayer(b, idle(frame), w);
        }
        EXPECT_EQ(b.flying, c.flying);
    }
}

TEST(WorldRulesMoves, FlyingHoversClimbsDescendsAndEndsInAWorldWithoutTheRule) {
    const World world = makeFlatWorld();
    const MoveWorld w = MoveWorld::Of(world, kCreative);
    PlayerState b = standingAt(vec3(1.0f, 60.0f, 1.0f));
    b.onGround = false;
    b.flying = true;
    for (int i = 0; i < 60; ++i) MovePlayer(b, idle(), w);
    EXPECT_FLOAT_EQ(b.position.y, 60.0f) << "gravity while flying";
    for (int i = 0; i < 60; ++i) MovePlayer(b, idle(1.0f / 60.0f, true), w);
    EXPECT_NEAR(b.position.y, 60.0f + kFlyClimbSpeed, 1e-3f);
    for (int i = 0; i < 60 * 3; ++i) MovePlayer(b, idle(1.0f / 60.0f, false, true), w);
    EXPECT_GE(b.position.y, 50.0f) << "descended through the ground";
    EXPECT_LT(b.position.y, 50.0f + kFlyClimbSpeed / 60.0f + 1e-3f) << "stopped above the ground";
    EXPECT_TRUE(b.flying);
    EXPECT_FALSE(b.isCrouching) << "the crouch key crouched while flying";
    // Across: the flying speed, and with the sprint key its faster one.
    for (const bool sprint : {false, true}) {
        PlayerState across = standingAt(vec3(-20.0f, 60.0f, 1.0f));
        across.flying = true;
        MoveCommand c = walk(0.0f);
        c.sprint = sprint;
        MovePlayer(across, c, w);  // the speed a frame chooses moves the next
        const float x = across.position.x;
        MovePlayer(across, c, w);
        EXPECT_NEAR(across.position.x - x, (sprint ? kFlySprintSpeed : kFlySpeed) / 60.0f, 1e-4f);
    }
    // A flying body in a world without the rule (a save moved between worlds) falls at once.
    const MoveWorld comfort = MoveWorld::Of(world, kComfort);
    PlayerState stray = standingAt(vec3(1.0f, 60.0f, 1.0f));
    stray.onGround = false;
    stray.flying = true;
    stray.verticalSpeed = 0.0f;
    MovePlayer(stray, idle(), comfort);
    EXPECT_FALSE(stray.flying);
    for (int i = 0; i < 30; ++i) MovePlayer(stray, idle(), comfort);
    EXPECT_LT(stray.position.y, 60.0f);
}

TEST(WorldRulesEdits, TheBottomLayerIsUnbreakableOnlyWithItsRule) {
    const World world = makeFlatWorld();
    struct Case {
        vec3 point;
        bool classic, comfort;
    } cases[] = {
        {vec3(1.0f, 1.0f, 1.0f), true, false},    // layer 0
        {vec3(1.0f, 0.1f, 1.0f), true, false},    // its lowest point
        {vec3(1.0f, 2.1f, 1.0f), true, true},     // layer 1
        {vec3(1.0f, 49.0f, 1.0f), true, true},    // the grass
        {vec3(1.0f, 51.0f, 1.0f), false, false},  // air
        {vec3(40.0f, 1.0f, 1.0f), false, false},  // outside the world
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        EXPECT_EQ(BreakAllowed(world, kClassic, c.point), c.classic);
        EXPECT_EQ(BreakAllowed(world, kComfort, c.point), c.comfort);
    }
}

TEST(WorldRulesEdits, ACellSharesSpaceWithABodyOnlyWhereTheyOverlap) {
    PlayerState body = standingAt(vec3(1.0f, 50.0f, 1.0f));  // x and z 0.2..1.8, y 50..53.6
    struct Case {
        vec3 point;
        bool overlaps;
    } cases[] = {
        {vec3(1.0f, 51.0f, 1.0f), true},   // the feet's cell
        {vec3(1.0f, 53.0f, 1.0f), true},   // the head's
        {vec3(1.0f, 55.0f, 1.0f), false},  // above the head
        {vec3(1.0f, 49.0f, 1.0f), false},  // the ground under the feet: touching only
        {vec3(3.0f, 51.0f, 1.0f), false},  // beside
    };
    for (const Case& c : cases) EXPECT_EQ(CellOverlapsBody(c.point, body), c.overlaps) << c.point.y << " " << c.point.x;
    body.position.x = 1.9f;  // straddling into the next cell
    EXPECT_TRUE(CellOverlapsBody(vec3(3.0f, 51.0f, 1.0f), body));
}

class HeldDigging : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        standAt(1.0f, 1.0f);
    }
    int groundCellsLeft() const {
        int cells = 0;
        for (float x = -7.0f; x <= 9.0f; x += 2.0f)
            for (float y = 39.0f; y <= 49.0f; y += 2.0f)
                for (float z = -7.0f; z <= 9.0f; z += 2.0f) cells += world.GetBlockTypeAt(vec3(x, y, z)) != AIR;
        return cells;
    }
};

TEST_F(HeldDigging, AHeldButtonBreaksEveryQuarterSecondOnlyWithTheComfortAndOneClickBreaksOne) {
    const int full = groundCellsLeft();
    struct Case {
        const char* name;
        bool held;
        float seconds;
        int broken;
    } cases[] = {
        {"Classic, held a second", false, 1.0f, 1},
        {"a click", true, 0.1f, 1},
        {"held just short of a quarter second", true, 0.24f, 1},
        {"held 1.1 s", true, 1.1f, 5},  // the press, then at 0.25, 0.5, 0.75 and 1.0 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (float y = 39.0f; y <= 49.0f; y += 2.0f) world.AddBlockAt(vec3(1.0f, y, 1.0f), DIRT);
        standAt(1.0f, 1.0f);
        ASSERT_EQ(groundCellsLeft(), full);
        player.heldDigging = c.held;
        aim(0.0f, -89.9f);  // straight down the column under the eye
        button(MOUSE_LEFT);
        step(static_cast<int>(std::lround(c.seconds * 120.0f)));
        button(MOUSE_LEFT, false);
        step();
        EXPECT_EQ(full - groundCellsLeft(), c.broken);
    }
}

TEST_F(HeldDigging, HeldBuildingNeverBuildsIntoThePlayersOwnCell) {
    player.heldDigging = true;
    inventory.slots[0] = {STONE, 64};
    player.setSelectedBlock(0);
    // A wall two cells ahead at eye height: the press builds against it, the held button once
    // more against that block, and then the only cell in view is the player's own.
    for (float y = 51.0f; y <= 55.0f; y += 2.0f) ASSERT_TRUE(world.AddBlockAt(vec3(7.0f, y, 1.0f), STONE));
    aim(0.0f, 0.0f);
    button(MOUSE_RIGHT);
    step(120 * 3);
    button(MOUSE_RIGHT, false);
    step();
    EXPECT_EQ(world.GetBlockTypeAt(vec3(5.0f, 53.0f, 1.0f)), STONE);
    EXPECT_EQ(world.GetBlockTypeAt(vec3(3.0f, 53.0f, 1.0f)), STONE);
    EXPECT_EQ(inventory.slots[0].count, 62);
    EXPECT_EQ(player.blocksBuilt, 2);
    for (float y = 51.0f; y <= 53.0f; y += 2.0f)
        EXPECT_EQ(world.GetBlockTypeAt(vec3(player.body.position.x, y, player.body.position.z)), AIR);
    for (float x = -9.0f; x <= 11.0f; x += 2.0f)
        for (float y = 51.0f; y <= 55.0f; y += 2.0f)
            for (float z = -9.0f; z <= 11.0f; z += 2.0f)
                if (world.GetBlockTypeAt(vec3(x, y, z)) != AIR) {
                    EXPECT_FALSE(CellOverlapsBody(vec3(x, y, z), player.body)) << x << " " << y << " " << z;
                }
}

TEST(SaplingGrowth, ASaplingGrowsIntoTheGeneratorsTreeInItsTimeWhereItFitsAndNeverRoundABody) {
    World world = makeFlatWorld();
    const vec3 cell(1.0f, 51.0f, 1.0f);  // on the grass
    ASSERT_TRUE(world.AddBlockAt(cell, SAPLING));
    Saplings saplings;
    saplings.setGrowSeconds(60.0f, 60.0f);
    saplings.plant(cell);
    PlayerState body = standingAt(vec3(3.0f, 55.0f, 1.0f));  // in the ring of leaves' cells
    const std::vector<const PlayerState*> bodies{&body};

    EXPECT_EQ(saplings.grow(world, 59.5f, bodies), 0);  // not yet due
    EXPECT_EQ(saplings.grow(world, 1.0f, bodies), 0);   // due, but round the body
    EXPECT_EQ(world.GetBlockTypeAt(cell), SAPLING);
    body.position = vec3(20.0f, 50.0f, 20.0f);
    EXPECT_EQ(saplings.grow(world, Saplings::kRetrySeconds - 0.5f, bodies), 0);  // waits for its retry
    EXPECT_EQ(saplings.grow(world, 1.0f, bodies), 1);
    EXPECT_TRUE(saplings.empty());
    int cells = 0;
    ForEachTreeCell(24, [&](int dx, int y, int dz, BLOCK_TYPE type) {
        ++cells;
        const vec3 at(cell.x + dx * 2.0f, y * 2.0f + 1.0f, cell.z + dz * 2.0f);
        if (!(dx == 0 && dz == 0 && y == 28)) {
            EXPECT_EQ(world.GetBlockTypeAt(at), type) << dx << " " << y << " " << dz;
        }
    });
    EXPECT_EQ(world.GetBlockTypeAt(cell), LOG);
    EXPECT_EQ(world.GetBlockTypeAt(vec3(1.0f, 57.0f, 1.0f)), LEAVES);  // the top log replaced
    EXPECT_GT(cells, 20);

    // Times drawn within the range, counted in play only; a sapling dug up is forgotten.
    Saplings drawn;
    for (int i = 0; i < 50; ++i) {
        const vec3 at(-31.0f + 2.0f * static_cast<float>(i % 25), 51.0f, i < 25 ? -25.0f : 25.0f);
        drawn.plant(at);
    }
    for (const Saplings::Sapling& s : drawn.list()) {
        EXPECT_GE(s.secondsLeft, Saplings::kMinGrowSeconds);
        EXPECT_LE(s.secondsLeft, Saplings::kMaxGrowSeconds);
    }
    World bare = makeFlatWorld();
    EXPECT_EQ(drawn.grow(bare, 1.0f), 0);
    EXPECT_TRUE(drawn.empty()) << "saplings whose cells hold no sapling are kept";
}

}  // namespace
