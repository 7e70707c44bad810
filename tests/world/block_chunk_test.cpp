// Block values, the cell record, the per-type light rules and chunk-local addressing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support.h"
#include "world/chunk.h"
#include "world/light.h"

namespace {
// The casts pin each enumerator to a number, so inserting or reordering a block type fails here.
// The listed values jump from AIR at 12 to GOLD_INGOT at 18.
TEST(BlockTypes, ValuesAreFixed) {
    struct Case {
        BLOCK_TYPE type;
        int value;
    };
    const Case cases[] = {{GRASS, 0},      {DIRT, 1},          {STONE, 2},        {LOG, 3},         {PLANKS, 4},
                          {LEAVES, 5},     {GLASS, 6},         {FURNACE, 7},      {GOLD_ORE, 8},    {IRON_ORE, 9},
                          {TIN_ORE, 10},   {YELLOW_LAMP, 11},  {AIR, 12},         {GOLD_INGOT, 18}, {IRON_INGOT, 19},
                          {TIN_INGOT, 20}, {BRONZE_INGOT, 21}, {TREE_SAPLING, 22}};
    for (const Case& c : cases) EXPECT_EQ(static_cast<int>(c.type), c.value);
    EXPECT_EQ(sizeof(BLOCK_TYPE), 4u);
    // A cell takes two bytes although the enum alone takes four, so the type has to be stored
    // narrowed, beside one byte for both light levels.
    EXPECT_EQ(sizeof(WorldBlock), 2u);
}

TEST(BlockTypes, LightRulesPerValue) {
    // value, transparent, emission
    struct Case {
        int value;
        bool transparent;
        int emission;
    };
    // The last two rows, -1 and 13, match no block named in the test above; they must still get an
    // answer, opaque and dark.
    const Case cases[] = {{0, false, 0},  {1, false, 0},   {2, false, 0}, {3, false, 0},  {4, false, 0},
                          {5, true, 0},   {6, true, 0},    {7, false, 8}, {8, false, 4},  {9, false, 0},
                          {10, false, 0}, {11, false, 14}, {12, true, 0}, {18, false, 0}, {22, false, 0},
                          {-1, false, 0}, {13, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(LightBlock::IsTransparentForLight(static_cast<BLOCK_TYPE>(c.value)), c.transparent);
        EXPECT_EQ(LightBlock::GetLightEmission(static_cast<BLOCK_TYPE>(c.value)), c.emission);
    }
}

TEST(WorldBlockRecord, ConstructionAndEditsTouchOnlyTheirFields) {
    const WorldBlock fresh;
    EXPECT_EQ(fresh.skyLight, 0);
    EXPECT_EQ(fresh.blockLight, 0);

    WorldBlock block(STONE);
    EXPECT_EQ(block.GetType(), STONE);
    EXPECT_EQ(block.skyLight, 0);

    block.skyLight = 9;
    block.blockLight = 4;
    block.GenerateNewBlock(GLASS);  // a placed block inherits the cell's light
    EXPECT_EQ(block.GetType(), GLASS);
    EXPECT_EQ(block.skyLight, 9);
    EXPECT_EQ(block.blockLight, 4);

    // Removal changes only the type. The old light stays in the cell until the lighting code
    // updates it.
    block.Remove();
    EXPECT_EQ(block.GetType(), AIR);
    EXPECT_EQ(block.skyLight, 9);
    EXPECT_EQ(block.blockLight, 4);
}

TEST(WorldBlockRecord, EveryValueTheTableKnowsAndItsStrayNeighboursSurviveTheCell) {
    WorldBlock block;
    // The range of a signed byte. The sign must survive the narrowing: -1 has to come back as -1,
    // not as 255.
    for (int value = -128; value <= 127; ++value) {
        block.GenerateNewBlock(static_cast<BLOCK_TYPE>(value));
        ASSERT_EQ(static_cast<int>(block.GetType()), value);
    }
    // The two light levels share a byte: each keeps every level whatever the other and the type do.
    for (int sky = 0; sky <= 15; ++sky)
        for (int light = 0; light <= 15; ++light) {
            block.skyLight = static_cast<uint8_t>(sky);
            block.blockLight = static_cast<uint8_t>(light);
            // The type is written after both levels, so a type write that spilled into the light
            // byte would show in the checks below.
            block.GenerateNewBlock(YELLOW_LAMP);
            ASSERT_EQ(block.skyLight, sky);
            ASSERT_EQ(block.blockLight, light);
            ASSERT_EQ(block.GetType(), YELLOW_LAMP);
        }
    // All-zero bytes, as a fresh allocation holds them: type 0 without light.
    WorldBlock zeroed;
    std::memset(static_cast<void*>(&zeroed), 0, sizeof zeroed);
    // GRASS is value 0, so zeroed cells read as grass, not as empty space; a chunk meant to be
    // empty has to be filled with AIR.
    EXPECT_EQ(zeroed.GetType(), GRASS);
    EXPECT_EQ(zeroed.skyLight, 0);
    EXPECT_EQ(zeroed.blockLight, 0);
}

TEST(ChunkAddressing, LocalIndexTable) {
    const WorldChunk chunk;
    struct Case {
        vec3 local;
        uint64_t index;
    };
    const float nan = std::nanf("");
    // The index is y * 256 + z * 16 + x with fractions dropped: (3, 10, 5) gives 2560 + 80 + 3 =
    // 2643. Out of range gives 0 instead of running into the next row, so x = 16 is not taken for
    // z = 1. NaN needs the same refusal, since converting it to an integer is undefined.
    const Case cases[] = {
        {{0, 0, 0}, 0},     {{15, 63, 15}, 16383}, {{0, 1, 0}, 256}, {{1, 0, 1}, 17},
        {{3, 10, 5}, 2643}, {{0, 64, 0}, 0},       {{-1, 0, 0}, 0},  {{16, 0, 0}, 0},
        {{0, 0, 16}, 0},    {{0, -0.5f, 0}, 0},    {{nan, 1, 1}, 0}, {{15.5f, 0, 0}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.y << ", " << c.local.z);
        EXPECT_EQ(chunk.GetLocalBlockIndex(c.local), c.index);
    }
}

TEST(ChunkAddressing, OutOfRangeReadsResolveToCellZeroAndWritesDoNothing) {
    WorldChunk chunk;
    for (int i = 0; i < WorldChunk::kCellCount; ++i) chunk.blocks[i].type = AIR;
    // DIRT marks cell 0, so a read that falls back to it differs from the AIR elsewhere and a
    // stray write would replace it.
    chunk.blocks[0].type = DIRT;
    for (const vec3& outside : {vec3(0, 64, 0), vec3(-1, 0, 0), vec3(0, 0, 16)}) {
        EXPECT_EQ(chunk.GetLocalBlockType(outside), DIRT);
        // The pointer is never null here, so a caller cannot detect a bad position from it, and
        // writing through it would change cell 0.
        EXPECT_EQ(chunk.GetLocalBlockPtr(outside), &chunk.blocks[0]);
        // Index 0 also stands for a valid cell, so an edit must check the range itself and cannot
        // rely on the index alone.
        chunk.AddLocalBlock(outside, STONE);
        chunk.RemoveBlockLocal(outside);
    }
    EXPECT_EQ(chunk.blocks[0].type, DIRT);
    for (int i = 1; i < WorldChunk::kCellCount; ++i) ASSERT_EQ(chunk.blocks[i].type, AIR) << i;
}

TEST(ChunkAddressing, LocalEditsWriteTheCellCentreAndKeepLight) {
    WorldChunk chunk(vec3(-8, 0, 2));
    // The reference is taken before the edits, so the later checks also show that they change this
    // same cell in place.
    WorldBlock& cell = *chunk.GetLocalBlockPtr(vec3(3, 10, 5));
    cell.skyLight = 11;
    cell.blockLight = 3;
    chunk.AddLocalBlock(vec3(3, 10, 5), STONE);
    // Chunk positions count chunks of 32 units and cells are 2 units wide with the centre 1 in: x
    // is -8 * 32 + 3 * 2 + 1 = -249, y is 10 * 2 + 1 = 21, z is 2 * 32 + 5 * 2 + 1 = 75.
    EXPECT_EQ(chunk.GetBlockPosition(static_cast<int>(chunk.GetLocalBlockIndex(vec3(3, 10, 5)))), vec3(-249, 21, 75));
    EXPECT_EQ(cell.type, STONE);
    EXPECT_EQ(cell.skyLight, 11);
    EXPECT_EQ(cell.blockLight, 3);
    EXPECT_EQ(chunk.GetLocalBlockType(vec3(3, 10, 5)), STONE);

    chunk.RemoveBlockLocal(vec3(3, 10, 5));
    EXPECT_EQ(cell.type, AIR);
    EXPECT_EQ(cell.skyLight, 11);
}

// Every cell's computed centre is an odd point that the world's own lookup takes back to that cell.
TEST(CellPositions, EveryCentreLeadsBackToItsCell) {
    // Three chunks per side run from -1 to 1, so negative coordinates are covered too.
    World world(3);
    FillWorld(world, AIR);
    for (const WorldChunk& chunk : world.chunks)
        for (int i = 0; i < WorldChunk::kCellCount; ++i) {
            // The cell record holds no position, so the world has to derive it from which cell the
            // reference names; a copy of the cell would not do.
            const vec3 centre = world.GetBlockPosition(chunk.blocks[i]);
            ASSERT_EQ(centre, chunk.GetBlockPosition(i));
            // fmod keeps the sign of its first argument, so without abs an odd negative centre
            // would give -1.
            for (int axis = 0; axis < 3; ++axis) ASSERT_EQ(std::fmod(std::abs(centre[axis]), 2.0f), 1.0f) << i;
            // Addresses are compared because every cell holds AIR, and comparing types would
            // accept the wrong cell.
            ASSERT_EQ(world.GetBlockAt(centre), &chunk.blocks[i]) << i;
        }
}

TEST(ChunkStorage, FreshChunkAndMoves) {
    WorldChunk chunk;
    EXPECT_EQ(chunk.position, vec3(0));
    EXPECT_EQ(chunk.world, nullptr);
    for (int i = 0; i < WorldChunk::kCellCount; ++i) {
        ASSERT_EQ(chunk.blocks[i].skyLight, 0);
        ASSERT_EQ(chunk.blocks[i].blockLight, 0);
    }
    for (int t = 0; t < WorldChunk::kBatchCount; ++t) EXPECT_EQ(chunk.BatchIndexCount(t), 0);

    chunk.SetPosition(vec3(4, 0, -2));
    chunk.blocks[7].type = LOG;
    // Kept from before the moves: finding the same address afterwards proves that the storage was
    // handed over, not copied.
    WorldBlock* cells = chunk.blocks;
    WorldChunk moved(std::move(chunk));
    EXPECT_EQ(moved.blocks, cells);
    EXPECT_EQ(moved.blocks[7].type, LOG);
    EXPECT_EQ(moved.position, vec3(4, 0, -2));
    // A moved-from chunk has no cells, so nothing may read or edit them through it.
    EXPECT_EQ(chunk.blocks, nullptr);

    // This chunk already has cells of its own, so the assignment is tested on a target that must
    // give them up.
    WorldChunk other;
    other = std::move(moved);
    EXPECT_EQ(other.blocks, cells);
}
}  // namespace
