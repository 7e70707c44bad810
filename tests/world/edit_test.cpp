// Block edits: results, refused positions, which chunks are rebuilt, and the placed cell.
#include <gtest/gtest.h>

#include <set>

#include "support.h"

namespace {
class Edits : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world.GenerateTestWorld(CHUNK_FLAT, 0);
        world.dirtyChunks.clear();
    }

    // Marks every chunk's mesh; after an edit, the chunks that lost the mark are the rebuilt ones.
    void markMeshes() {
        for (WorldChunk& chunk : world.chunks) {
            chunk.mesh.vertices.assign(4, kMarker);
            chunk.mesh.faces = {};
            chunk.mesh.faces[0] = 1;
        }
    }
    std::set<int> rebuilt() const {
        std::set<int> chunks;
        for (int i = 0; i < world.chunkCount; ++i) {
            const auto& vertices = world.chunks[static_cast<size_t>(i)].mesh.vertices;
            if (vertices.empty() || vertices[0].bits != kMarker.bits) chunks.insert(i);
        }
        return chunks;
    }

    static constexpr PackedVertex kMarker{-7, -7, 0xFFFFFFFFu};  // no face the mesher writes
    World world{3};                                              // chunks -1..1; chunk 4 is at (0, 0, 0)
};

TEST_F(Edits, PlacingIntoAnOccupiedCellChangesNothing) {
    markMeshes();
    EXPECT_FALSE(world.AddBlockAt(Centre(3, 24, 3), STONE));  // grass
    EXPECT_EQ(world.GetBlockTypeAt(Centre(3, 24, 3)), GRASS);
    EXPECT_TRUE(rebuilt().empty());
    EXPECT_TRUE(world.dirtyChunks.empty());
}

TEST_F(Edits, RebuiltChunksFollowTheBordersTheCellTouches) {
    struct Case {
        const char* name;
        int x, z;
        std::set<int> chunks;
    };
    // Glass changes no light, so exactly the cell's chunk and those across its borders rebuild.
    const Case cases[] = {
        {"inside a chunk", 5, 5, {4}},     {"+x border", 15, 5, {4, 5}},
        {"-x border", 0, 5, {3, 4}},       {"corner touching four chunks", 0, 0, {1, 3, 4}},
        {"far corner", 15, 15, {4, 5, 7}}, {"world edge", 31, 5, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        markMeshes();
        ASSERT_TRUE(world.AddBlockAt(Centre(c.x, 40, c.z), GLASS));
        EXPECT_EQ(rebuilt(), c.chunks);
        EXPECT_TRUE(world.dirtyChunks.empty());
    }
    // A stone's shadow stays in its own column here; a lamp's light reaches 13 cells on, into the
    // chunks at x < 0, z < 0 and z >= 16.
    markMeshes();
    ASSERT_TRUE(world.AddBlockAt(Centre(8, 45, 8), STONE));
    EXPECT_EQ(rebuilt(), (std::set<int>{4}));
    markMeshes();
    ASSERT_TRUE(world.AddBlockAt(Centre(2, 45, 8), YELLOW_LAMP));
    EXPECT_EQ(rebuilt(), (std::set<int>{0, 1, 3, 4, 6, 7}));
    markMeshes();
    ASSERT_TRUE(world.RemoveBlockAt(Centre(2, 45, 8)));
    EXPECT_EQ(rebuilt(), (std::set<int>{0, 1, 3, 4, 6, 7}));
}

TEST_F(Edits, RefusedPositions) {
    const vec3 refused[] = {Centre(3, 64, 3), vec3(7, 128.5f, 7), vec3(7, -2.5f, 7),
                            vec3(100, 50, 1), vec3(-33, 50, 1),   vec3(1, 50, 96)};
    for (const vec3& position : refused) {
        SCOPED_TRACE(testing::Message() << position.x << ", " << position.y << ", " << position.z);
        markMeshes();
        EXPECT_FALSE(world.AddBlockAt(position, STONE));
        EXPECT_FALSE(world.RemoveBlockAt(position));
        EXPECT_TRUE(rebuilt().empty());
    }
}

TEST_F(Edits, RemovingAndPlacing) {
    EXPECT_TRUE(world.RemoveBlockAt(Centre(3, 50, 3)));  // already empty
    EXPECT_TRUE(world.RemoveBlockAt(Centre(3, 24, 3)));
    EXPECT_EQ(world.GetBlockTypeAt(Centre(3, 24, 3)), AIR);
    EXPECT_EQ(world.GetBlockAt(Centre(3, 24, 3))->skyLight, 15);  // open to the sky again

    // A position anywhere in the cell places the block at the cell's centre.
    ASSERT_TRUE(world.AddBlockAt(vec3(6.2f, 60.9f, -3.99f), PLANKS));
    const WorldBlock& planks = *world.GetBlockAt(vec3(7, 61, -3));
    EXPECT_EQ(planks.type, PLANKS);
    EXPECT_EQ(world.GetBlockPosition(planks), vec3(7, 61, -3));

    // Truncation reads y = -1 as layer 0.
    EXPECT_TRUE(world.RemoveBlockAt(vec3(7, -1, 7)));
    EXPECT_EQ(world.GetBlockTypeAt(Centre(3, 0, 3)), AIR);
    EXPECT_TRUE(world.AddBlockAt(vec3(7, -1, 7), DIRT));
    EXPECT_EQ(world.GetBlockTypeAt(Centre(3, 0, 3)), DIRT);
}

TEST_F(Edits, ChunksLeftDirtyAreRebuiltAtTheNextEdit) {
    world.dirtyChunks.insert(0);
    world.dirtyChunks.insert(8);
    markMeshes();
    ASSERT_TRUE(world.AddBlockAt(Centre(5, 40, 5), GLASS));
    EXPECT_EQ(rebuilt(), (std::set<int>{0, 4, 8}));
}

TEST_F(Edits, ALampsLightIsGoneAfterItsRemoval) {
    ASSERT_TRUE(world.AddBlockAt(Centre(4, 25, 4), YELLOW_LAMP));
    EXPECT_EQ(world.GetBlockAt(Centre(4, 25, 4))->blockLight, 14);
    EXPECT_EQ(world.GetBlockAt(Centre(4, 26, 4))->blockLight, 13);
    ASSERT_TRUE(world.RemoveBlockAt(Centre(4, 25, 4)));
    for (const WorldChunk& chunk : world.chunks)
        for (int i = 0; i < WorldChunk::kCellCount; ++i) ASSERT_EQ(chunk.blocks[i].blockLight, 0);
    EXPECT_EQ(world.GetBlockAt(Centre(4, 25, 4))->skyLight, 15);
}
}  // namespace
