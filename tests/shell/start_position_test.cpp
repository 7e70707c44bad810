// A game's player starts where there is ground to land on: every flat and default world exactly
// as always, above the centre; an island world, whose centre is empty sky, above the nearest
// ground, and a saved fall into the void loads back at that start.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/input.h"
#include "game/game_session.h"
#include "game/session_records.h"
#include "world/faces.h"
#include "world/world_creation.h"

namespace {
// The menu's Create: the seed, then the world.
World Created(ChunkType type, int32_t seed, int size) {
    CurrentGlobalWorld::SetGlobalWorldSeed(seed);
    return CurrentGlobalWorld::GenerateWorld(static_cast<unsigned long long>(size), type);
}

class StartPositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitBlockFaces();
        Win32_Keys::releaseAll();
        DeltaTime::setDelta(1.0f / 60.0f);
    }
    void TearDown() override {
        DeltaTime::clearOverride();
        CurrentGlobalWorld::SetGlobalWorldSeed(0);
    }
    // Frames until the player stands on something, at most 20 s of them: false if he never does.
    static bool Lands(Player& player) {
        for (int frame = 0; frame < 20 * 60; ++frame) {
            player.update();
            if (player.onGround) return true;
        }
        return false;
    }
};
}  // namespace

TEST_F(StartPositionTest, FlatAndDefaultWorldsStartAboveTheCentre) {
    for (ChunkType type : {CHUNK_FLAT, CHUNK_DEFAULT}) {
        GameSession session(Created(type, 0, 4), 0, type, nullptr);
        EXPECT_EQ(session.player.position, vec3(0.0f, 640.2f, 0.0f)) << "type " << type;
        EXPECT_EQ(session.start, session.player.position);
    }
}

TEST_F(StartPositionTest, IslandPlayersLandOnTheNearestIsland) {
    for (int32_t seed : {0, 7, -99}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        GameSession session(Created(CHUNK_ISLAND, seed, 8), seed, CHUNK_ISLAND, nullptr);
        const vec3 start = session.player.position;
        EXPECT_EQ(start.y, 640.2f);
        EXPECT_NE(vec2(start.x, start.z), vec2(0.0f, 0.0f));
        ASSERT_TRUE(Lands(session.player));
        EXPECT_GT(session.player.position.y, 0.0f);  // on an island, not under the world
        EXPECT_EQ(session.player.position.x, start.x);
        EXPECT_EQ(session.player.position.z, start.z);
    }
}

TEST_F(StartPositionTest, AFallIntoTheVoidLoadsBackAtTheIslandStart) {
    GameSession played(Created(CHUNK_ISLAND, 1, 8), 1, CHUNK_ISLAND, nullptr);
    played.player.SetPosition(vec3(0.0f, -5000.0f, 0.0f));  // saved while falling past the islands
    const std::map<std::string, std::vector<uint8_t>> saved = CaptureRecords(played);

    GameSession loaded(Created(CHUNK_ISLAND, 1, 8), 1, CHUNK_ISLAND, nullptr);
    RecordIssues issues;
    ApplyRecords(loaded, saved, issues);
    EXPECT_EQ(loaded.player.position, played.start);
    EXPECT_TRUE(Lands(loaded.player));
}
