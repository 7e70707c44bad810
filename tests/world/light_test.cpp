// Sky light and block light on small real worlds: open sky, shadows, lamps in caves, furnaces,
// transparent blocks, sources next to each other, and the flood fills' own interface.
#include <gtest/gtest.h>

#include <vector>

#include "support.h"
#include "world/light.h"

namespace {
class Light : public WorldTest {};

struct Levels {
    uint8_t sky, block;
    bool operator==(const Levels&) const = default;
};

std::vector<Levels> snapshot(const World& world) {
    std::vector<Levels> levels;
    for (const WorldChunk& chunk : world.chunks)
        for (int i = 0; i < WorldChunk::kCellCount; ++i)
            levels.push_back({chunk.blocks[i].skyLight, chunk.blocks[i].blockLight});
    return levels;
}

// A column of a flat world with no tree within two cells, so its air is open sky.
bool findOpenColumn(World& world, int& x, int& z) {
    const int low = -world.halfSize * 16 + 2, high = (world.size - world.halfSize) * 16 - 2;
    for (x = low; x < high; ++x)
        for (z = low; z < high; ++z) {
            bool open = true;
            for (int dx = -2; dx <= 2 && open; ++dx)
                for (int dz = -2; dz <= 2 && open; ++dz)
                    for (int y = 25; y < 32 && open; ++y) open = world.GetBlockTypeAt(Centre(x + dx, y, z + dz)) == AIR;
            if (open) return true;
        }
    return false;
}

// A world of solid stone (no sky anywhere) with a straight tunnel along x at layer 10, z = 0.
void makeCave(World& world, int fromX, int toX) {
    FillWorld(world, STONE);
    for (int x = fromX; x <= toX; ++x) CellAt(world, x, 10, 0).type = AIR;
}

TEST_F(Light, FlatWorldUnderOpenSky) {
    World world(2);
    world.GenerateTestWorld(CHUNK_FLAT, 0);
    for (const WorldChunk& chunk : world.chunks)
        for (int i = 0; i < WorldChunk::kCellCount; ++i) {
            const WorldBlock& cell = chunk.blocks[i];
            if ((i >> 8) <= 24) {
                ASSERT_EQ(cell.skyLight, 0) << i;
            }
            if (cell.type == AIR) {
                ASSERT_EQ(cell.skyLight, 15) << i;
            }
            ASSERT_EQ(cell.blockLight, 0);
        }
}

TEST_F(Light, AStoneInTheSkyShadowsTheColumnBelowAndItsRemovalRestoresIt) {
    World world(2);
    world.GenerateTestWorld(CHUNK_FLAT, 0);
    int x, z;
    ASSERT_TRUE(findOpenColumn(world, x, z));
    const std::vector<Levels> before = snapshot(world);
    ASSERT_TRUE(world.AddBlockAt(Centre(x, 30, z), STONE));
    EXPECT_EQ(CellAt(world, x, 30, z).skyLight, 0);
    // Darkened by the down rule, refilled sideways at 15 - 2 and carried down without loss.
    for (int y = 25; y < 30; ++y) EXPECT_EQ(CellAt(world, x, y, z).skyLight, 13) << y;
    EXPECT_EQ(CellAt(world, x, 31, z).skyLight, 15);
    EXPECT_EQ(CellAt(world, x + 1, 29, z).skyLight, 15);
    ASSERT_TRUE(world.RemoveBlockAt(Centre(x, 30, z)));
    for (int y = 25; y <= 30; ++y) EXPECT_EQ(CellAt(world, x, y, z).skyLight, 15) << y;
    EXPECT_TRUE(snapshot(world) == before);
}

TEST_F(Light, ALampInAClosedCave) {
    World world(2);
    makeCave(world, -15, 15);
    // Glass and leaves pass block light at the same rate as air.
    CellAt(world, -11, 10, 0).type = GLASS;
    CellAt(world, -8, 10, 0).type = LEAVES;
    ASSERT_TRUE(world.AddBlockAt(Centre(-14, 10, 0), YELLOW_LAMP));
    for (int d = 0; d <= 16; ++d) {
        const WorldBlock& cell = CellAt(world, -14 + d, 10, 0);
        EXPECT_EQ(cell.blockLight, d < 14 ? 14 - d : 0) << "distance " << d;
        EXPECT_EQ(cell.skyLight, 0);
    }
    EXPECT_EQ(CellAt(world, -13, 11, 0).blockLight, 0);  // stone around the tunnel stays dark

    // Removing the lamp takes its light away everywhere.
    ASSERT_TRUE(world.RemoveBlockAt(Centre(-14, 10, 0)));
    for (const Levels& levels : snapshot(world)) ASSERT_EQ(levels.block, 0);
}

TEST_F(Light, AnEmitterNextToARemovedSourceKeepsItsOwnLight) {
    World world(2);
    makeCave(world, -10, 10);
    ASSERT_TRUE(world.AddBlockAt(Centre(0, 10, 0), YELLOW_LAMP));
    ASSERT_TRUE(world.AddBlockAt(Centre(4, 10, 0), FURNACE));
    EXPECT_EQ(CellAt(world, 4, 10, 0).blockLight, 8);
    EXPECT_EQ(CellAt(world, 3, 10, 0).blockLight, 11);  // the lamp's 14 - 3 beats the furnace's 7
    EXPECT_EQ(CellAt(world, 5, 10, 0).blockLight, 7);   // the opaque furnace blocks the lamp
    ASSERT_TRUE(world.RemoveBlockAt(Centre(0, 10, 0)));
    const int expected[] = {4, 5, 6, 7, 8, 7, 6, 5, 4};  // x = 0..8
    for (int x = 0; x <= 8; ++x) EXPECT_EQ(CellAt(world, x, 10, 0).blockLight, expected[x]) << x;
    EXPECT_EQ(CellAt(world, -4, 10, 0).blockLight, 0);
}

TEST_F(Light, AFurnaceInTheOpen) {
    World world(2);
    world.GenerateTestWorld(CHUNK_FLAT, 0);
    int x, z;
    ASSERT_TRUE(findOpenColumn(world, x, z));
    ASSERT_TRUE(world.AddBlockAt(Centre(x, 25, z), FURNACE));
    const WorldBlock& furnace = CellAt(world, x, 25, z);
    EXPECT_EQ(furnace.blockLight, 8);
    EXPECT_EQ(furnace.skyLight, 0);
    for (const vec3& offset : face_block_offsets) {
        const WorldBlock& next = *world.GetBlockAt(world.GetBlockPosition(furnace) + offset * 2.0f);
        EXPECT_EQ(next.blockLight, next.type == AIR ? 7 : 0);
    }
    EXPECT_EQ(CellAt(world, x, 27, z).blockLight, 6);
}

TEST_F(Light, PlacingGlassOrLeavesChangesNoLevel) {
    for (BLOCK_TYPE type : {GLASS, LEAVES, AIR}) {
        SCOPED_TRACE(type);
        World world(2);
        world.GenerateTestWorld(CHUNK_FLAT, 0);
        ASSERT_TRUE(world.AddBlockAt(Centre(0, 26, 0), YELLOW_LAMP));
        const std::vector<Levels> before = snapshot(world);
        ASSERT_TRUE(world.AddBlockAt(Centre(1, 26, 0), type));
        ASSERT_TRUE(world.AddBlockAt(Centre(5, 40, 3), type));
        EXPECT_TRUE(snapshot(world) == before);
    }
}

TEST_F(Light, GeneratedOreDoesNotGlow) {
    World world(2);
    world.GenerateTestWorld(CHUNK_DEFAULT, 0);
    int gold = 0;
    for (const WorldChunk& chunk : world.chunks)
        for (int i = 0; i < WorldChunk::kCellCount; ++i) {
            gold += chunk.blocks[i].type == GOLD_ORE;
            ASSERT_EQ(chunk.blocks[i].blockLight, 0);
        }
    EXPECT_GT(gold, 0);
}

TEST_F(Light, LightStopsAtTheWorldsEdges) {
    World world(1);
    FillWorld(world, AIR);
    ASSERT_TRUE(world.AddBlockAt(Centre(0, 0, 0), YELLOW_LAMP));  // the world's corner cell
    EXPECT_EQ(CellAt(world, 1, 0, 0).blockLight, 13);
    EXPECT_EQ(CellAt(world, 0, 1, 0).blockLight, 13);
    EXPECT_EQ(CellAt(world, 13, 0, 0).blockLight, 1);
    EXPECT_TRUE(world.RemoveBlockAt(Centre(0, 0, 0)));
    for (const Levels& levels : snapshot(world)) ASSERT_EQ(levels.block, 0);
}

TEST_F(Light, FloodFillsConsumeTheirQueue) {
    World world(1);
    FillWorld(world, AIR);
    CellAt(world, 0, 63, 0).skyLight = 15;
    LightQueue sky;
    sky.push({Centre(0, 63, 0), 0});
    sky.push({vec3(1000, 1, 1), 0});  // outside: skipped
    LightBlock::PropagateSkyLight(world, sky);
    EXPECT_TRUE(sky.empty());
    EXPECT_EQ(CellAt(world, 0, 0, 0).skyLight, 15);  // straight down without loss
    EXPECT_EQ(CellAt(world, 1, 0, 0).skyLight, 13);  // sideways: 15 - 2
    EXPECT_EQ(CellAt(world, 2, 63, 0).skyLight, 11);
    EXPECT_EQ(world.dirtyChunks, (std::unordered_set<int>{0}));

    CellAt(world, 3, 5, 3).blockLight = 6;
    LightQueue block;
    block.push({Centre(3, 5, 3), 0});
    LightBlock::PropagateBlockLight(world, block);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(CellAt(world, 4, 5, 3).blockLight, 5);
    EXPECT_EQ(CellAt(world, 3, 5, 8).blockLight, 1);
    EXPECT_EQ(CellAt(world, 3, 5, 9).blockLight, 0);
}

TEST_F(Light, SkyLightSpreadsUnderAnOverhangAcrossChunks) {
    World world(2);
    FillWorld(world, AIR);
    for (int x = -16; x < 16; ++x)
        for (int z = -16; z < 16; ++z) CellAt(world, x, 0, z).type = STONE;
    // A roof at layer 5 over x = -3..2 (crossing the chunk border at x = 0), z = -3..2.
    for (int x = -3; x <= 2; ++x)
        for (int z = -3; z <= 2; ++z) CellAt(world, x, 5, z).type = STONE;
    world.dirtyChunks.clear();
    LightBlock::InitSkyLight(world);
    EXPECT_EQ(CellAt(world, -4, 3, 0).skyLight, 15);  // open column beside the roof
    EXPECT_EQ(CellAt(world, -3, 3, 0).skyLight, 13);  // one step under the roof
    EXPECT_EQ(CellAt(world, -2, 3, 0).skyLight, 11);
    EXPECT_EQ(CellAt(world, -1, 1, -1).skyLight, 9);
    EXPECT_EQ(CellAt(world, -3, 5, 0).skyLight, 0);  // the roof itself
    EXPECT_EQ(CellAt(world, 0, 4, 0).skyLight, 9);   // across the chunk border
    EXPECT_EQ(world.dirtyChunks, (std::unordered_set<int>{0, 1, 2, 3}));
}
}  // namespace
