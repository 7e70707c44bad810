// Every row of the block table against what the lighting and the mesher do with a block of that
// value in a small world: light passes or stops, the block glows, faces are built or hidden and
// carry the textures of their directions.
#include <gtest/gtest.h>

#include <vector>

#include "support.h"
#include "world/block_properties.h"
#include "world/light.h"

namespace {
// Every row, and values the table does not hold (which must behave as its inert row).
std::vector<int> valuesToTry() {
    std::vector<int> values;
    for (int value = 0; value < kBlockValueCount; ++value) values.push_back(value);
    for (int stray : {-2, kBlockValueCount, 31, 40}) values.push_back(stray);
    return values;
}

class BlockTable : public WorldTest {};

// A stone world (no sky) with a tunnel along x at layer 10, z 0, from x 0 to 6; a lamp at x 0
// lights it with 14, 13, 12, ... Then the value under test is placed at x 2.
TEST_F(BlockTable, BlockLightPassesStopsOrStartsAsTheRowSays) {
    for (int value : valuesToTry()) {
        const BlockProperties& row = BlockPropertiesOf(value);
        SCOPED_TRACE(value);
        World world(1);
        FillWorld(world, STONE);
        for (int x = 0; x <= 6; ++x) CellAt(world, x, 10, 0).type = AIR;
        ASSERT_TRUE(world.AddBlockAt(Centre(0, 10, 0), YELLOW_LAMP));
        ASSERT_EQ(CellAt(world, 3, 10, 0).blockLight, 11);

        ASSERT_TRUE(world.AddBlockAt(Centre(2, 10, 0), static_cast<BLOCK_TYPE>(value)));
        const WorldBlock& placed = CellAt(world, 2, 10, 0);
        const WorldBlock& beyond = CellAt(world, 3, 10, 0);
        if (row.transparentForLight) {
            EXPECT_EQ(placed.blockLight, 12);
            EXPECT_EQ(beyond.blockLight, 11);
            EXPECT_EQ(CellAt(world, 6, 10, 0).blockLight, 8);
        } else {
            EXPECT_EQ(placed.blockLight, row.lightEmission);
            EXPECT_EQ(beyond.blockLight, row.lightEmission > 0 ? row.lightEmission - 1 : 0);
            EXPECT_EQ(CellAt(world, 1, 10, 0).blockLight, 13);  // the lamp's side is untouched
        }

        // Taking it out again brings back the lamp's light alone.
        ASSERT_TRUE(world.RemoveBlockAt(Centre(2, 10, 0)));
        for (int x = 1; x <= 6; ++x) EXPECT_EQ(CellAt(world, x, 10, 0).blockLight, 14 - x) << x;
    }
}

// An open sky of air: a block in it keeps the sky light below at 15 only if light passes it.
TEST_F(BlockTable, SkyLightPassesOrIsShadowedAsTheRowSays) {
    for (int value : valuesToTry()) {
        const BlockProperties& row = BlockPropertiesOf(value);
        SCOPED_TRACE(value);
        World world(1);
        FillWorld(world, AIR);
        LightBlock::InitSkyLight(world);
        ASSERT_EQ(CellAt(world, 5, 20, 5).skyLight, 15);

        ASSERT_TRUE(world.AddBlockAt(Centre(5, 30, 5), static_cast<BLOCK_TYPE>(value)));
        EXPECT_EQ(CellAt(world, 5, 30, 5).skyLight, row.transparentForLight ? 15 : 0);
        // Shadowed cells refill from the side at 15 - 2 and carry that down without loss.
        for (int y = 0; y < 30; y += 7)
            EXPECT_EQ(CellAt(world, 5, y, 5).skyLight, row.transparentForLight ? 15 : 13) << y;
        EXPECT_EQ(CellAt(world, 5, 31, 5).skyLight, 15);
    }
}

// One built face: the cell it belongs to, its direction and its texture.
struct BuiltFace {
    vec3 cell;
    int direction;
    int texture;
};

std::vector<BuiltFace> builtFaces(const WorldChunk& chunk) {
    std::vector<BuiltFace> faces;
    for (int texture = 0; texture < WorldChunk::kBatchCount; ++texture) {
        const std::vector<ModelVertex> vertices = chunk.BatchVertices(texture);
        for (size_t quad = 0; quad + 4 <= vertices.size(); quad += 4) {
            vec3 middle(0.0f);
            for (size_t i = 0; i < 4; ++i) middle += vertices[quad + i].position * 0.25f;
            const vec3 normal = vertices[quad].normal;
            int direction = -1;
            for (int d = 0; d < 6; ++d)
                if (face_block_offsets[d] == normal) direction = d;
            faces.push_back({middle - normal, direction, texture});
        }
    }
    return faces;
}

class BlockTableMesh : public BlockTable {
protected:
    void SetUp() override {
        BlockTable::SetUp();
        FillWorld(world, AIR);
    }
    void put(int x, int y, int z, int value) {
        world.chunks[0].AddLocalBlock(vec3(x, y, z), static_cast<BLOCK_TYPE>(value));
    }
    World world{1};
};

TEST_F(BlockTableMesh, FacesAreBuiltWithTheRowsTexturesPerDirection) {
    const vec3 here = Centre(5, 20, 5);
    for (int value : valuesToTry()) {
        const BlockProperties& row = BlockPropertiesOf(value);
        SCOPED_TRACE(value);
        FillWorld(world, AIR);
        put(5, 20, 5, value);
        world.chunks[0].GenerateBatch();
        const std::vector<BuiltFace> faces = builtFaces(world.chunks[0]);
        if (!row.meshed) {
            EXPECT_TRUE(faces.empty());
            continue;
        }
        ASSERT_EQ(faces.size(), 6u);
        bool seen[6] = {};
        for (const BuiltFace& face : faces) {
            EXPECT_EQ(face.cell, here);
            ASSERT_GE(face.direction, 0);
            EXPECT_FALSE(seen[face.direction]);
            seen[face.direction] = true;
            EXPECT_EQ(face.texture, row.faceTextures[face.direction]) << "direction " << face.direction;
            EXPECT_EQ(face.texture,
                      GetFaceTextureIndex(static_cast<BLOCK_TYPE>(value), static_cast<FaceDirection>(face.direction)));
        }
    }
}

// The value under test between a stone on its +x side and a glass pane on its -x side: the
// stone shows its face toward the value only if the value shows its neighbours' faces; the value
// shows its face toward the glass but never toward the stone.
TEST_F(BlockTableMesh, NeighboursShowOrHideTheirFacesAsTheRowSays) {
    const vec3 stone = Centre(6, 20, 5), glass = Centre(4, 20, 5), here = Centre(5, 20, 5);
    for (int value : valuesToTry()) {
        const BlockProperties& row = BlockPropertiesOf(value);
        SCOPED_TRACE(value);
        FillWorld(world, AIR);
        put(5, 20, 5, value);
        put(6, 20, 5, STONE);
        put(4, 20, 5, GLASS);
        world.chunks[0].GenerateBatch();
        int stoneTowardValue = 0, glassTowardValue = 0, valueFaces = 0, valueTowardStone = 0, valueTowardGlass = 0;
        for (const BuiltFace& face : builtFaces(world.chunks[0])) {
            if (face.cell == stone && face.direction == FACE_NEG_X) ++stoneTowardValue;
            if (face.cell == glass && face.direction == FACE_POS_X) ++glassTowardValue;
            if (face.cell == here) {
                ++valueFaces;
                if (face.direction == FACE_POS_X) ++valueTowardStone;
                if (face.direction == FACE_NEG_X) ++valueTowardGlass;
            }
        }
        EXPECT_EQ(stoneTowardValue, row.showsNeighbourFaces ? 1 : 0);
        EXPECT_EQ(glassTowardValue, row.showsNeighbourFaces ? 1 : 0);
        EXPECT_EQ(valueTowardStone, 0);
        EXPECT_EQ(valueTowardGlass, row.meshed ? 1 : 0);
        EXPECT_EQ(valueFaces, row.meshed ? 5 : 0);
    }
}
}  // namespace
