// Generation: the random source and its draw, the invariants of each terrain type and of trees,
// and world creation through CurrentGlobalWorld.
#include <gtest/gtest.h>

#include <random>

#include "support.h"
#include "world/mt64.h"
#include "world/noise.h"

namespace {
// Builds small worlds and lone chunks from fixed seeds, then reads their raw block arrays to check
// rules by layer and column instead of comparing against stored worlds. A cell's index is y * 256
// + z * 16 + x, and the tests pack and unpack it by hand. The terrain tests find each column's
// surface through scan and judge the layers below and above it. The seed tests build the same
// world by two routes and compare cells and meshes. They share GLOBAL_WORLD_SEED, so it must be
// set before the generation call that reads it.
class Generation : public WorldTest {};

TEST(RandomSource, MatchesTheStandardEngineAndDistribution) {
    for (uint64_t seed :
         {uint64_t(0), uint64_t(1), ~uint64_t(0), uint64_t(0x8000000000000000ull), uint64_t(73856093)}) {
        SCOPED_TRACE(seed);
        Mt19937_64 mine(seed);
        std::mt19937_64 standard(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(mine(), standard()) << i;  // crosses three twists
        // With small bounds a raw draw is almost never rejected. For 3 * 2^62 the remainder 2^64
        // mod n is 2^62, so about a quarter of draws are, which exercises the retry path. Both
        // engines must consume equally many values, or every later comparison drifts.
        for (uint64_t n : {uint64_t(151), uint64_t(51), uint64_t(101), uint64_t(2), uint64_t(3) << 62}) {
            // The standard distribution includes its upper bound, hence n - 1 to match a draw
            // below n.
            std::uniform_int_distribution<uint64_t> distribution(0, n - 1);
            for (int i = 0; i < 300; ++i) ASSERT_EQ(DrawBelow(mine, n), distribution(standard)) << n << " #" << i;
        }
    }
    // The rejection thresholds 2^64 mod n.
    EXPECT_EQ((0 - uint64_t(151)) % 151, 16u);
    // 2^64 does not fit in the type, but 0 - n wraps to 2^64 - n, which has the same remainder.
    // Here 2^8 = 256 leaves 1 when divided by 51, so 2^64 leaves 1 too.
    EXPECT_EQ((0 - uint64_t(51)) % 51, 1u);
    EXPECT_EQ((0 - uint64_t(101)) % 101, 79u);
}

struct ColumnScan {
    int surface = -1;  // the terrain's grass layer (a neighbour tree's leaves may have replaced the grass)
    // Stays -1 only when all 64 layers are air; trunks and leaves count as well as terrain.
    int highestNonAir = -1;
};

// Walks down from the top and stops at the first grass or dirt. A column with neither keeps
// surface at -1, which the callers' lower bound of 6 rejects.
ColumnScan scan(const WorldChunk& chunk, int x, int z) {
    ColumnScan result;
    for (int y = 63; y >= 0; --y) {
        const BLOCK_TYPE type = chunk.blocks[y * 256 + z * 16 + x].type;
        if (type != AIR && result.highestNonAir < 0) result.highestNonAir = y;
        if (type == GRASS) {
            result.surface = y;
            break;
        }
        // Meeting dirt first means the grass above it was replaced: leaves at 20 over dirt at 19
        // still give surface 20.
        if (type == DIRT) {
            result.surface = y + 1;
            break;
        }
    }
    return result;
}

TEST_F(Generation, DefaultTerrainLayers) {
    for (unsigned seed : {0u, 13738u, 987654u}) {
        SCOPED_TRACE(seed);
        World world(4);
        world.GenerateTestWorld(CHUNK_DEFAULT, seed);
        for (const WorldChunk& chunk : world.chunks)
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z) {
                    const int g = scan(chunk, x, z).surface;
                    ASSERT_GE(g, 6);
                    ASSERT_LE(g, 42);
                    for (int y = 0; y < g; ++y) {
                        const BLOCK_TYPE type = chunk.blocks[y * 256 + z * 16 + x].type;
                        // Three dirt layers lie under the surface: for g = 6 they are 3, 4 and 5,
                        // leaving 0 to 2 for stone and ore.
                        if (y >= g - 3) {
                            ASSERT_EQ(type, DIRT) << "layer " << y;
                        } else {
                            ASSERT_TRUE(type == STONE || type == GOLD_ORE || type == IRON_ORE || type == TIN_ORE)
                                << "layer " << y << " type " << type;
                        }
                    }
                    // Layer g itself is skipped because it may hold leaves instead of grass. Above
                    // it only tree parts may appear.
                    for (int y = g + 1; y < 64; ++y) {
                        const BLOCK_TYPE type = chunk.blocks[y * 256 + z * 16 + x].type;
                        ASSERT_TRUE(type == AIR || type == LOG || type == LEAVES) << "layer " << y;
                    }
                }
    }
}

TEST_F(Generation, IslandColumnsFollowTheMask) {
    // The terrain pass alone (a tree on an island's edge may hang leaves over empty columns).
    // Size 4 around the origin with seed 4242 holds both empty and filled columns.
    World world(4);
    const NoiseTable noise(4242);
    for (int i = 0; i < world.chunkCount; ++i) {
        // The position is set before generating because the terrain depends on it. Indices 0 to 15
        // map to chunks -2 to 1 on both axes, x running fastest.
        world.chunks[static_cast<size_t>(i)].SetPosition(vec3(i % 4 - 2, 0, i / 4 - 2));
        world.chunks[static_cast<size_t>(i)].GenerateFunny(noise);
    }
    int empty = 0, filled = 0;
    for (const WorldChunk& chunk : world.chunks)
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z) {
                const float bx = chunk.position.x * 16 + x, bz = chunk.position.z * 16 + z;
                // Recomputes the mask from block coordinates, so the scale and the 0.55 limit
                // below must stay equal to the generator's. Local x 5 in chunk -2 samples at block
                // -27.
                const float mask = perlinNoise(noise, 0.008f * bx, 0.008f * bz);
                const ColumnScan column = scan(chunk, x, z);
                // The limit is inclusive: a mask of exactly 0.55 leaves the column empty.
                if (mask <= 0.55f) {
                    ++empty;
                    ASSERT_EQ(column.highestNonAir, -1) << "column " << bx << ", " << bz;
                    continue;
                }
                ++filled;
                ASSERT_GE(column.surface, 6);
                for (int y = 0; y < column.surface - 3; ++y) {
                    const BLOCK_TYPE type = chunk.blocks[y * 256 + z * 16 + x].type;
                    ASSERT_TRUE(type == STONE || type == GOLD_ORE) << type;
                }
            }
    // Without both counts the loop could pass while never having tried one of the two branches.
    EXPECT_GT(empty, 0);
    EXPECT_GT(filled, 0);
}

TEST_F(Generation, FlatWorldLayersAndTrees) {
    World world(3);
    world.GenerateTestWorld(CHUNK_FLAT, 0);
    int trees = 0;
    for (const WorldChunk& chunk : world.chunks) {
        EXPECT_EQ(chunk.blocks[0].type, STONE);
        for (int i = 0; i < WorldChunk::kCellCount; ++i) {
            const int y = i >> 8;
            const BLOCK_TYPE type = chunk.blocks[i].type;
            if (y <= 20) {
                ASSERT_TRUE(type == STONE || type == GOLD_ORE);
            } else if (y <= 23) {
                ASSERT_EQ(type, DIRT);
            } else if (y == 24) {
                // Layers 25 to 29 fall through unchecked here, since trees may occupy them; the
                // trunk search below covers them.
                ASSERT_EQ(type, GRASS);
            } else if (y >= 30) {
                ASSERT_EQ(type, AIR);
            }
        }
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z) {
                auto at = [&](int lx, int y, int lz) { return chunk.blocks[y * 256 + lz * 16 + lx].type; };
                // A log directly on the grass layer marks a trunk.
                if (at(x, 25, z) != LOG) continue;
                ASSERT_TRUE(x >= 2 && x <= 13 && z >= 2 && z <= 13);
                // Neighbouring trees overwrite each other's cells; check the ones standing alone.
                bool alone = true;
                // Leaves reach one cell from a trunk, so trunks up to two cells apart can share
                // cells. The bounds test matters because x = 16 would index into the next row.
                for (int dx = -2; dx <= 2; ++dx)
                    for (int dz = -2; dz <= 2; ++dz)
                        if ((dx != 0 || dz != 0) && x + dx >= 0 && x + dx < 16 && z + dz >= 0 && z + dz < 16 &&
                            at(x + dx, 25, z + dz) == LOG)
                            alone = false;
                if (!alone) continue;
                ++trees;
                EXPECT_EQ(at(x, 26, z), LOG);
                EXPECT_EQ(at(x, 27, z), LOG);
                EXPECT_EQ(at(x, 29, z), LEAVES);
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dz = -1; dz <= 1; ++dz) {
                        EXPECT_EQ(at(x + dx, 28, z + dz), LEAVES);
                        // The centre cell at layer 27 is the top log, so only the ring around it
                        // must be leaves.
                        if (dx != 0 || dz != 0) {
                            EXPECT_EQ(at(x + dx, 27, z + dz), LEAVES);
                        }
                    }
            }
    }
    EXPECT_GT(trees, 0);
}

TEST_F(Generation, TreesStayInsideTheirChunk) {
    World world(4);
    world.GenerateTestWorld(CHUNK_DEFAULT, 31337);
    for (const WorldChunk& chunk : world.chunks)
        for (int i = 0; i < WorldChunk::kCellCount; ++i) {
            // Unpacks the index: 6179 = 24 * 256 + 2 * 16 + 3 gives x 3, z 2. Trunks keep two
            // cells from the border and leaves one, so no tree needs a neighbouring chunk.
            const int x = i & 15, z = (i >> 4) & 15;
            if (chunk.blocks[i].type == LOG) {
                ASSERT_TRUE(x >= 2 && x <= 13 && z >= 2 && z <= 13);
            }
            if (chunk.blocks[i].type == LEAVES) {
                ASSERT_TRUE(x >= 1 && x <= 14 && z >= 1 && z <= 14);
            }
        }
}

TEST_F(Generation, ATreeOnGrassAtLayer61HasNoRoomForLeaves) {
    WorldChunk chunk(vec3(5, 0, -3));
    for (int i = 0; i < WorldChunk::kCellCount; ++i) chunk.AddLocalBlock(vec3(i & 15, i >> 8, (i >> 4) & 15), AIR);
    // Grass at 61 leaves only layers 62 and 63 for a tree; a third log and the leaves would fall
    // beyond the top.
    for (int c = 0; c < 256; ++c) chunk.AddLocalBlock(vec3(c & 15, 61, c >> 4), GRASS);
    chunk.GenerateTrees();
    int logs = 0;
    for (int i = 0; i < WorldChunk::kCellCount; ++i) {
        const int y = i >> 8;
        ASSERT_NE(chunk.blocks[i].type, LEAVES);
        if (chunk.blocks[i].type == LOG) {
            ++logs;
            ASSERT_TRUE(y == 62 || y == 63);
            // Blocks are 2 units wide and chunks 32, with the centre 1 unit in: local x 3 in chunk
            // 5 is 6 + 160 + 1 = 167.
            EXPECT_EQ(chunk.GetBlockPosition(i),
                      vec3((i & 15) * 2 + 5 * 32 + 1, y * 2 + 1, ((i >> 4) & 15) * 2 - 96 + 1));
        }
    }
    EXPECT_GT(logs, 0);
    // Each trunk is cut to exactly two logs, so the total is even.
    EXPECT_EQ(logs % 2, 0);
}

TEST_F(Generation, ChunkLayoutAndTheGlobalSeed) {
    for (int size : {4, 5}) {
        World world(size);
        world.GenerateTestWorld(CHUNK_FLAT, 1);
        for (int i = 0; i < world.chunkCount; ++i) {
            // Integer division puts the origin differently for even and odd sizes: 4 spans chunks
            // -2 to 1, while 5 spans -2 to 2.
            EXPECT_EQ(world.chunks[static_cast<size_t>(i)].position, vec3(i % size - size / 2, 0, i / size - size / 2));
            EXPECT_EQ(world.chunks[static_cast<size_t>(i)].world, &world);
        }
    }
    // The noise seed defaults to the low 32 bits of the global seed; -1 sets all 64 bits.
    CurrentGlobalWorld::SetGlobalWorldSeed(-1);
    EXPECT_EQ(GLOBAL_WORLD_SEED, -1);
    World fromGame(1), given(1);
    fromGame.GenerateTestWorld(CHUNK_DEFAULT);
    // 4294967295 is the low 32 bits of -1 read as unsigned, so this spells out the defaults used
    // by the call above.
    given.GenerateTestWorld(CHUNK_DEFAULT, 4294967295u, -1);
    EXPECT_TRUE(SameCells(fromGame, given));
}

// Generation given its world seed never looks at the game's: the same seeds make the same world
// whatever GLOBAL_WORLD_SEED holds, and the game's seed gives the same world as passing it.
TEST_F(Generation, AGivenWorldSeedIsTheOnlyOneUsed) {
    struct Case {
        ChunkType type;
        unsigned noiseSeed;
        int64_t worldSeed;
    };
    // The last seed, 2^40, has all its low 32 bits zero, so cutting it to 32 bits would turn it
    // into 0.
    const Case cases[] = {{CHUNK_DEFAULT, 5, 77}, {CHUNK_ISLAND, 9, -1}, {CHUNK_FLAT, 0, int64_t(1) << 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CurrentGlobalWorld::SetGlobalWorldSeed(c.worldSeed);
        World fromGame(2);
        fromGame.GenerateTestWorld(c.type, c.noiseSeed);
        const NoiseTable noise(static_cast<int>(c.noiseSeed));
        // A chunk outside any world checks the per-chunk entry point, which takes the same
        // optional seed.
        WorldChunk chunkFromGame(vec3(-3, 0, 2));
        chunkFromGame.GenerateByLocalChunk(c.type, noise);

        // XOR with a nonzero value always changes the seed (77 becomes 21784), so a generator
        // still reading the global one would produce different cells.
        CurrentGlobalWorld::SetGlobalWorldSeed(c.worldSeed ^ 0x5555);
        World given(2);
        given.GenerateTestWorld(c.type, c.noiseSeed, c.worldSeed);
        EXPECT_TRUE(SameCells(fromGame, given));
        EXPECT_TRUE(SameMeshes(fromGame, given));
        WorldChunk chunkGiven(vec3(-3, 0, 2));
        chunkGiven.GenerateByLocalChunk(c.type, noise, c.worldSeed);
        for (int i = 0; i < WorldChunk::kCellCount; ++i)
            ASSERT_EQ(chunkGiven.blocks[i].type, chunkFromGame.blocks[i].type) << i;

        // and the seed does reach the generators: another one changes the world.
        World other(2);
        other.GenerateTestWorld(c.type, c.noiseSeed, c.worldSeed ^ 0x5555);
        EXPECT_FALSE(SameCells(fromGame, other));
    }
    CurrentGlobalWorld::SetGlobalWorldSeed(0);
}

TEST_F(Generation, GenerateWorldMakesAWholeWorldFromTheGameSeed) {
    CurrentGlobalWorld::SetGlobalWorldSeed(77);
    World world = CurrentGlobalWorld::GenerateWorld(2, CHUNK_DEFAULT);
    ASSERT_EQ(world.size, 2);
    for (const WorldChunk& chunk : world.chunks) EXPECT_EQ(chunk.world, &world);
    // Plants a dirty entry so that the empty set after the assignment proves the old one was
    // dropped.
    world.dirtyChunks.insert(3);
    World same(2);
    same.GenerateTestWorld(CHUNK_DEFAULT);
    EXPECT_TRUE(SameCells(world, same));
    EXPECT_TRUE(SameMeshes(world, same));

    // Replacing a world with a new one releases the old chunks and dirty set.
    world = CurrentGlobalWorld::GenerateWorld(3, CHUNK_FLAT);
    EXPECT_EQ(world.size, 3);
    EXPECT_TRUE(world.dirtyChunks.empty());
    EXPECT_EQ(world.GetBlockTypeAt(Centre(0, 24, 0)), GRASS);
    // The new chunks were built inside a temporary world, so assignment must point them at the one
    // that now holds them.
    for (const WorldChunk& chunk : world.chunks) EXPECT_EQ(chunk.world, &world);
    CurrentGlobalWorld::SetGlobalWorldSeed(0);
}
}  // namespace
