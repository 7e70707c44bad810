// The world grid: layout, the position-to-cell rule with its edges, collision, the dirty set,
// and moving worlds.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"
#include "world/cell_lookup.h"

namespace {
// Checks how a world turns positions into chunks and cells, mostly on worlds small enough to count
// by hand. A cell is 2 units wide, so a chunk covers 32 units in x and z and 128 in y; its index
// is column + row * size, with both counted from -halfSize. The tests look up, edit or collide at
// a position and compare the answer with cells reached by index. The dirty set and the chunks'
// pointers back to their world are checked last.
class Grid : public WorldTest {};

TEST_F(Grid, DefaultWorldShape) {
    const World world;
    EXPECT_EQ(world.size, 16);
    EXPECT_EQ(world.chunkCount, 256);
    EXPECT_EQ(world.halfSize, 8);
    EXPECT_EQ(world.chunks.size(), 256u);
    EXPECT_TRUE(world.dirtyChunks.empty());
    // halfSize is an integer division: size 5 gives 2 and chunks -2..2, size 6 gives 3 and chunks
    // -3..2.
    for (int size : {0, 1, 5, 6}) {
        const World sized(size);
        EXPECT_EQ(sized.chunkCount, size * size);
        EXPECT_EQ(sized.halfSize, size / 2);
        EXPECT_EQ(sized.chunks.size(), static_cast<size_t>(size * size));
    }
}

TEST_F(Grid, ChunkIndexOfPositions) {
    const World world(16);
    struct Case {
        vec3 position;
        int index;
    };
    const Case cases[] = {
        {{0, 0, 0}, 136},
        {{-0.5f, 0, -0.5f}, 119},
        {{256, 0, 0}, -1},
        {{-256, 0, -256}, 0},
        {{255.9f, 500, 255.9f}, 255},
        {{-256.1f, 0, 0}, -1},
        {{0, -1000, 31.9f}, 136},
        {{32, 0, 0}, 137},
        {{std::nanf(""), 0, 0}, -1},
        {{1e30f, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y << ", " << c.position.z);
        EXPECT_EQ(world.GetChunkIndexAt(c.position), c.index);
    }
}

TEST_F(Grid, PositionToCell) {
    World world(16);
    struct Case {
        vec3 position;
        int chunk;
        vec3 local;
    };
    // A local cell counts from its chunk's low edge: x = -1 gives -1 + 32 = 31, then 31 / 2 = cell
    // 15.
    const Case cases[] = {
        {{1, 1, 1}, 136, {0, 0, 0}},
        {{-1, 1, -1}, 119, {15, 0, 15}},
        {{0, 0, 0}, 136, {0, 0, 0}},
        {{31.5f, 127.5f, 1.9f}, 136, {15, 63, 0}},
        {{-256, 64, 255.5f}, 240, {0, 32, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y << ", " << c.position.z);
        WorldChunk& chunk = world.chunks[static_cast<size_t>(c.chunk)];
        // Compares addresses, because equal contents would not prove that the same cell was
        // reached.
        EXPECT_EQ(world.GetBlockAt(c.position), chunk.GetLocalBlockPtr(c.local));
    }
    // The menu's world: size 6, chunks -3..2.
    World menu(6);
    // Column -1 + 3 = 2 and row 0 + 3 = 3 give 3 * 6 + 2 = 20; local x is (-25 + 32) / 2 = 3.
    EXPECT_EQ(menu.GetChunkIndexAt(vec3(-25, 38, 8)), 20);
    EXPECT_EQ(menu.GetBlockAt(vec3(-25, 38, 8)), menu.chunks[20].GetLocalBlockPtr(vec3(3, 19, 4)));
}

TEST_F(Grid, LayerRulesAtTheBottomAndTop) {
    World world(1);
    FillWorld(world, AIR);
    // Different types at the bottom and top let the returned type tell which layer was read.
    CellAt(world, 3, 0, 3).type = DIRT;
    CellAt(world, 3, 63, 3).type = LOG;
    // Truncation reads y in (-2, 0) as layer 0; flooring treats it as outside.
    EXPECT_EQ(world.GetBlockTypeAt(vec3(7, -1, 7)), DIRT);
    EXPECT_EQ(world.GetBlockTypeAt(vec3(7, -1.99f, 7)), DIRT);
    EXPECT_EQ(world.GetBlockTypeAt(vec3(7, -2, 7)), AIR);
    // -1 / 2 = -0.5 floors to layer -1 here but truncates to 0 in GetBlockTypeAt, so the two
    // lookups cannot stand in for each other below y = 0.
    EXPECT_EQ(world.GetBlockAt(vec3(7, -1, 7)), nullptr);
    EXPECT_EQ(world.GetBlockAt(vec3(7, 0, 7)), &CellAt(world, 3, 0, 3));
    EXPECT_EQ(world.GetBlockTypeAt(vec3(7, 127.9f, 7)), LOG);
    EXPECT_EQ(world.GetBlockTypeAt(vec3(7, 128, 7)), AIR);
    EXPECT_EQ(world.GetBlockAt(vec3(7, 128, 7)), nullptr);
    EXPECT_EQ(world.GetBlockTypeAt(vec3(7, std::nanf(""), 7)), AIR);
    EXPECT_EQ(world.GetBlockAt(vec3(7, std::nanf(""), 7)), nullptr);
}

TEST_F(Grid, APositionAHairBelowAChunkBoundaryReadsCellZero) {
    // x = -1e-9: floor(x / 32) = -1, but x + 32 rounds to 32, so the local column comes out as 16
    // and the chunk's out-of-range rule answers cell 0. Edits refuse such a position.
    World world(2);
    FillWorld(world, AIR);
    const vec3 edge(-1e-9f, 1, 1);
    const int chunk = world.GetChunkIndexAt(edge);
    ASSERT_EQ(chunk, 2);
    world.chunks[2].blocks[0].type = GLASS;
    EXPECT_EQ(world.GetBlockTypeAt(edge), GLASS);
    EXPECT_EQ(world.GetBlockAt(edge), &world.chunks[2].blocks[0]);
    EXPECT_FALSE(world.AddBlockAt(edge, STONE));
    EXPECT_FALSE(world.RemoveBlockAt(edge));
    EXPECT_EQ(world.chunks[2].blocks[0].type, GLASS);
}

TEST_F(Grid, EmptyWorldHasNothingAnywhere) {
    World world(0);
    EXPECT_EQ(world.GetChunkIndexAt(vec3(0)), -1);
    EXPECT_EQ(world.GetBlockTypeAt(vec3(1, 1, 1)), AIR);
    EXPECT_EQ(world.GetBlockAt(vec3(1, 1, 1)), nullptr);
    EXPECT_FALSE(world.CheckCollision(vec3(1, 1, 1), vec3(5, 5, 5)));
    EXPECT_FALSE(world.AddBlockAt(vec3(1, 1, 1), STONE));
    world.MarkChunkDirtyAt(vec3(1, 1, 1));
    EXPECT_TRUE(world.dirtyChunks.empty());
}

TEST_F(Grid, ANegativeSizeGivesChunksNoPositionReaches) {
    // The count is a square, (-3) * (-3) = 9, so chunks exist and can be generated, yet no column
    // is both at least 0 and below -3.
    World world(-3);
    EXPECT_EQ(world.chunkCount, 9);
    EXPECT_EQ(world.chunks.size(), 9u);
    world.GenerateTestWorld(CHUNK_DEFAULT, 0);
    for (const vec3& position : {vec3(1, 1, 1), vec3(-40, 50, 40), vec3(0, 0, 0)}) {
        EXPECT_EQ(world.GetBlockAt(position), nullptr);
        EXPECT_EQ(world.GetChunkIndexAt(position), -1);
        EXPECT_FALSE(world.RemoveBlockAt(position));
    }
}

TEST_F(Grid, CollisionProbesTheCellsTheBoxCovers) {
    World world(2);
    FillWorld(world, AIR);
    const vec3 body(0.6f, 1.8f, 0.6f);
    // p = (1, 1, 1) probes x 0, layers 0..1, z 0: the centres (1, 1, 1) and (1, 3, 1).
    struct Case {
        vec3 cell;  // the one solid cell
        BLOCK_TYPE type;
        bool hit;
    };
    const Case cases[] = {
        {{0, 0, 0}, STONE, true},        {{0, 1, 0}, LEAVES, true},  {{0, 1, 0}, GLASS, true},
        {{0, 0, 0}, TREE_SAPLING, true}, {{0, 2, 0}, STONE, false},  {{1, 0, 0}, STONE, false},
        {{0, 0, -1}, STONE, false},      {{-1, 1, 0}, STONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << ", " << c.cell.y << ", " << c.cell.z << " type " << c.type);
        WorldBlock& cell = CellAt(world, int(c.cell.x), int(c.cell.y), int(c.cell.z));
        cell.type = c.type;
        EXPECT_EQ(world.CheckCollision(vec3(1, 1, 1), body), c.hit);
        cell.type = AIR;
    }
    // A box reaching across a cell edge probes both cells.
    CellAt(world, 1, 0, 0).type = STONE;
    EXPECT_TRUE(world.CheckCollision(vec3(1.8f, 1, 1), body));
    EXPECT_FALSE(world.CheckCollision(vec3(1.6f, 1, 1), body));
    // A box under the world's floor still reads layer 0 through its probe at y = -1.
    CellAt(world, 5, 0, 5).type = DIRT;
    EXPECT_TRUE(world.CheckCollision(vec3(11, -1.5f, 11), vec3(0.5f, 0.2f, 0.5f)));
    EXPECT_FALSE(world.CheckCollision(vec3(11, -4.5f, 11), vec3(0.5f, 0.2f, 0.5f)));
    // Outside the grid or above the top: empty. A huge box still finds the one block.
    EXPECT_FALSE(world.CheckCollision(vec3(100, 1, 1), body));
    EXPECT_FALSE(world.CheckCollision(vec3(1, 129, 1), body));
    EXPECT_TRUE(world.CheckCollision(vec3(0, -100, 0), vec3(1e9f, 1e9f, 1e9f)));
    EXPECT_FALSE(world.CheckCollision(vec3(1, 1, 1), vec3(-1, 1, 1)));  // empty x range
}

TEST_F(Grid, TheTopLayerCollidesLikeAnyOther) {
    World world(2);
    FillWorld(world, AIR);
    CellAt(world, 0, 63, 0).type = STONE;  // y 126 to 128
    const vec3 body(0.6f, 1.8f, 0.6f);
    struct Case {
        vec3 feet;
        bool hit;
    };
    const Case cases[] = {
        {{1, 128, 1}, false},        // standing on it
        {{1, 127.9f, 1}, true},      // a fall onto it stops there
        {{1, 126.5f, 1}, true},      // inside it
        {{1, 124.5f, 1}, true},      // the head reaches into it
        {{1, 124, 1}, false},        // the head just under it
        {{2.2f, 126.5f, 1}, true},   // beside it, the box's edge over it
        {{2.4f, 126.5f, 1}, false},  // beside it, clear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.feet.x << ", " << c.feet.y << ", " << c.feet.z);
        EXPECT_EQ(world.CheckCollision(c.feet, body), c.hit);
    }
}

// Neighbour steps by cell id (the whole-world light passes) agree with a lookup at the cell's
// centre plus twice the direction, in every cell, at the world's edges and its top and bottom.
TEST_F(Grid, EveryNeighbourIdIsTheCellALookupFinds) {
    World world(2);
    FillWorld(world, AIR);
    const WorldBlock* first = world.CellData();
    int wrong = 0;
    for (int chunk = 0; chunk < world.chunkCount; ++chunk) {
        for (int local = 0; local < WorldChunk::kCellCount; ++local) {
            const worldcell::CellId id = static_cast<worldcell::CellId>(chunk) * WorldChunk::kCellCount + local;
            const vec3 centre = world.chunks[static_cast<size_t>(chunk)].GetBlockPosition(local);
            for (int d = 0; d < 6; ++d) {
                const WorldBlock* next = world.GetBlockAt(centre + face_block_offsets[d] * 2.0f);
                const worldcell::CellId expected = next == nullptr ? worldcell::kNoCell
                                                                   : static_cast<worldcell::CellId>(next - first);
                if (worldcell::NeighbourCell(world, id, d) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "chunk " << chunk << " cell " << local << " direction " << d;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Grid, DirtySetKeepsEachChunkOnce) {
    World world(16);
    world.MarkChunkDirtyAt(vec3(1, 1, 1));
    // 30 is still below 32, so this is chunk 136 again, while -300 on the next line is outside and
    // must add nothing.
    world.MarkChunkDirtyAt(vec3(30, 100, 30));
    world.MarkChunkDirtyAt(vec3(-300, 1, 1));
    EXPECT_EQ(world.dirtyChunks, (std::unordered_set<int>{136}));
    world.MarkChunkDirtyAt(vec3(-1, 1, 1));
    EXPECT_EQ(world.dirtyChunks, (std::unordered_set<int>{135, 136}));
}

TEST_F(Grid, MovingAWorldKeepsItsChunksAndRepointsThem) {
    World source(2);
    source.GenerateTestWorld(CHUNK_FLAT, 0);
    source.dirtyChunks.insert(3);
    // Kept to show that the move hands over the chunks' storage: pointers to cells stay valid,
    // while each chunk's world pointer has to change.
    WorldBlock* cell = source.GetBlockAt(vec3(1, 1, 1));
    World moved(std::move(source));
    EXPECT_EQ(moved.size, 2);
    EXPECT_EQ(moved.GetBlockAt(vec3(1, 1, 1)), cell);
    EXPECT_EQ(moved.dirtyChunks, (std::unordered_set<int>{3}));
    for (const WorldChunk& chunk : moved.chunks) EXPECT_EQ(chunk.world, &moved);
    EXPECT_EQ(source.chunkCount, 0);
    EXPECT_EQ(source.GetBlockAt(vec3(1, 1, 1)), nullptr);

    // The target starts with nine chunks of its own, which the assignment must replace with the
    // four it takes over.
    World target(3);
    target = std::move(moved);
    EXPECT_EQ(target.size, 2);
    for (const WorldChunk& chunk : target.chunks) EXPECT_EQ(chunk.world, &target);
    EXPECT_TRUE(target.AddBlockAt(Centre(0, 30, 0), STONE));
}
}  // namespace
