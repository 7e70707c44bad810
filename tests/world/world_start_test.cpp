// Where the player starts: above the world's centre when anything stands under it there (every
// flat and default world), else above the nearest column holding a block (island worlds, whose
// centre is always empty), checked against a search of every column of the world.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <tuple>

#include "support.h"
#include "world/world_start.h"

namespace {
const vec2 kBody(1.6f, 1.6f);  // the player's footprint

World Generated(ChunkType type, int32_t seed, int size) {
    CurrentGlobalWorld::SetGlobalWorldSeed(seed);
    return CurrentGlobalWorld::GenerateWorld(static_cast<unsigned long long>(size), type);
}

// Every column of the world in turn: the nearest one holding a block, ties to the smaller z, then
// the smaller x.
std::optional<vec2> NearestColumnByEveryColumn(const World& world) {
    std::optional<std::tuple<int64_t, int, int>> best;
    const int first = -world.halfSize * 16, last = (world.size - world.halfSize) * 16 - 1;
    for (int z = first; z <= last; ++z)
        for (int x = first; x <= last; ++x) {
            bool block = false;
            for (int y = 0; y < 64 && !block; ++y) block = world.GetBlockTypeAt(Centre(x, y, z)) != AIR;
            const int ux = 2 * x + 1, uz = 2 * z + 1;
            const std::tuple<int64_t, int, int> key(int64_t{ux} * ux + int64_t{uz} * uz, uz, ux);
            if (block && (!best || key < *best)) best = key;
        }
    if (!best) return std::nullopt;
    return vec2(static_cast<float>(std::get<2>(*best)), static_cast<float>(std::get<1>(*best)));
}
}  // namespace

class WorldStartTest : public WorldTest {};

TEST_F(WorldStartTest, FlatAndDefaultWorldsStartAboveTheCentre) {
    for (ChunkType type : {CHUNK_FLAT, CHUNK_DEFAULT})
        for (int32_t seed : {0, 1, -5}) {
            const World world = Generated(type, seed, 4);
            EXPECT_EQ(StartColumn(world, kBody), vec2(0.0f, 0.0f)) << "type " << type << " seed " << seed;
        }
}

TEST_F(WorldStartTest, IslandWorldsStartAboveTheNearestGround) {
    // The seeds and sizes whose players fell past the islands from the centre.
    const struct {
        int32_t seed;
        int size;
    } cases[] = {{0, 16}, {1, 16}, {7, 16}, {12345, 8}, {-99, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " size " << c.size);
        const World world = Generated(CHUNK_ISLAND, c.seed, c.size);
        ASSERT_FALSE(world.CheckCollision(vec3(0.0f), vec3(kBody.x, 128.0f, kBody.y)));  // empty sky at the centre
        const vec2 start = StartColumn(world, kBody);
        const std::optional<vec2> nearest = NearestColumnByEveryColumn(world);
        ASSERT_TRUE(nearest.has_value());
        EXPECT_EQ(start, *nearest);
        // The body dropped from there meets the ground.
        EXPECT_TRUE(world.CheckCollision(vec3(start.x, 0.0f, start.y), vec3(kBody.x, 128.0f, kBody.y)));
    }
}

TEST_F(WorldStartTest, TheNearestBlockWinsTiesGoToTheSmallerZThenX) {
    World world(4);
    FillWorld(world, AIR);
    EXPECT_EQ(StartColumn(world, kBody), vec2(0.0f, 0.0f));  // nothing anywhere: the centre

    // One block in the far corner of the world, at the bottom layer.
    CellAt(world, 31, 0, 31).type = STONE;
    EXPECT_EQ(StartColumn(world, kBody), vec2(63.0f, 63.0f));
    // Nearer ones, four at the same distance, on top of the world: the smaller z, then x.
    for (const auto& [x, z] : {std::pair{3, 1}, std::pair{-4, 1}, std::pair{1, 3}, std::pair{1, -4}})
        CellAt(world, x, 63, z).type = LEAVES;
    EXPECT_EQ(StartColumn(world, kBody), vec2(3.0f, -7.0f));
    // A block under the body's footprint at the centre: the centre.
    CellAt(world, -1, 10, 0).type = GLASS;
    EXPECT_EQ(StartColumn(world, kBody), vec2(0.0f, 0.0f));
}
