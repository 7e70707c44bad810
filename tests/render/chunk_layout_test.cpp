// The mesher's compact vertex and the renderer's layout of it, with no display: every vertex is the
// engine vertex the face templates give, in the plain drawing's order, and the sections and
// quarters the culling reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/chunk_layout.h"
#include "world/faces.h"
#include "world/world.h"

namespace {
// A 2 x 2 world of air with a few blocks; chunk 0 is meshed.
class ChunkLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitBlockFaces();
        for (int i = 0; i < world.chunkCount; ++i) {
            WorldChunk& chunk = world.chunks[static_cast<size_t>(i)];
            chunk.world = &world;
            chunk.SetPosition(vec3(i % 2 - 1, 0, i / 2 - 1));
            for (int c = 0; c < WorldChunk::kCellCount; ++c) {
                chunk.AddLocalBlock(vec3(c & 15, c >> 8, (c >> 4) & 15), AIR);
                chunk.blocks[c].skyLight = 15;
            }
        }
    }
    WorldChunk& chunk() { return world.chunks[0]; }
    void put(int x, int y, int z, BLOCK_TYPE type) { chunk().AddLocalBlock(vec3(x, y, z), type); }
    World world{2};
};

}  // namespace

TEST_F(ChunkLayoutTest, EveryVertexIsTheTemplatesBitForBitInThePlainDrawOrder) {
    put(3, 2, 3, GRASS);
    put(3, 20, 3, GLASS);
    put(5, 40, 5, LEAVES);
    put(7, 10, 7, FURNACE);
    chunk().blocks[2 * 256 + 3 * 16 + 4].skyLight = 7;  // the grass's +x neighbour
    chunk().GenerateBatch();

    // What the face templates give, moved to the cell and lit: the plain mesher's vertices.
    std::vector<ModelVertex> expected;
    std::vector<int> textures;
    for (int texture : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6})
        for (int index = 0; index < WorldChunk::kCellCount; ++index) {
            const BLOCK_TYPE type = chunk().blocks[index].type;
            if (type == AIR) continue;
            for (int d = 0; d < 6; ++d) {
                if (GetFaceTextureIndex(type, static_cast<FaceDirection>(d)) != texture) continue;
                const WorldBlock* next = world.GetBlockAt(chunk().GetBlockPosition(index) +
                                                          face_block_offsets[d] * 2.0f);
                vec2 light(1.0f, 1.0f);
                if (next != nullptr) {
                    if (next->type != AIR && next->type != GLASS) continue;
                    light = vec2(next->skyLight / 15.0f, next->blockLight / 15.0f);
                }
                for (ModelVertex v : block_faces[static_cast<size_t>(d)].vertices) {
                    v.position += chunk().GetBlockPosition(index);
                    v.light = light;
                    expected.push_back(v);
                    textures.push_back(texture);
                }
            }
        }
    const ChunkMesh& mesh = chunk().mesh;
    ASSERT_EQ(mesh.vertices.size(), expected.size());
    EXPECT_EQ(mesh.vertices.size(), 4u * 6 * 4);
    for (size_t i = 0; i < expected.size(); ++i) {
        const ModelVertex got = UnpackVertex(mesh.vertices[i], mesh.origin);
        EXPECT_EQ(std::memcmp(&got, &expected[i], sizeof got), 0) << "vertex " << i;
        EXPECT_EQ(static_cast<int>((mesh.vertices[i].bits >> 5) & 15u), textures[i]) << "vertex " << i;
    }
    // The batches as the engine's vertex are the same vertices, batch by batch.
    EXPECT_EQ(chunk().BatchVertices(6).size(), 6u * 4);
    EXPECT_EQ(std::memcmp(chunk().BatchVertices(6).data(), &expected[18 * 4], 6 * 4 * sizeof(ModelVertex)), 0);

    ChunkLayout layout;
    LayOutChunk(mesh, layout);
    EXPECT_EQ(layout.solidCount, 18u);
    EXPECT_EQ(layout.glassCount, 6u);
    // Sections by layer: the grass (layer 2), the furnace (10), the glass (20), the leaves (40).
    const int leaves = 40 / kSectionLayers;
    EXPECT_EQ(layout.sectionsWithFaces, (1u << (2 / kSectionLayers)) | (1u << (10 / kSectionLayers)) |
                                            (1u << (20 / kSectionLayers)) | (1u << leaves));
    EXPECT_EQ(layout.sectionMin[2 / kSectionLayers].y, 4.0f);
    EXPECT_EQ(layout.sectionMax[2 / kSectionLayers].y, 6.0f);
    // Leaves (texture 5, draw slot 5) sit in their section only.
    EXPECT_EQ(layout.sectionStart[5][leaves + 1] - layout.sectionStart[5][leaves], 6u);
    EXPECT_EQ(layout.sectionStart[5][leaves], layout.sectionStart[5][0]);
    // Bounds in world units: chunk 0 sits at chunk coordinates (-1, 0, -1).
    EXPECT_EQ(layout.boundsMin, vec3(-32 + 6, 4, -32 + 6));  // the grass cell at (3, 2, 3)
}

TEST_F(ChunkLayoutTest, FacesOutOfLayerOrderMakeOneSection) {
    put(3, 30, 3, STONE);
    put(3, 2, 3, STONE);
    chunk().GenerateBatch();
    // The high block's faces moved in front of the low one's: no longer in layer order.
    ChunkMesh& mesh = chunk().mesh;
    ASSERT_EQ(mesh.vertices.size(), 12u * 4);
    std::rotate(mesh.vertices.begin(), mesh.vertices.begin() + 24, mesh.vertices.end());
    ChunkLayout layout;
    LayOutChunk(mesh, layout);
    EXPECT_EQ(layout.sectionsWithFaces, 1u);
    EXPECT_EQ(layout.sectionStart[2][1], layout.sectionStart[2][0] + 12);
    EXPECT_EQ(layout.sectionMax[0].y, 62.0f);
    EXPECT_EQ(layout.sectionMin[0].y, 4.0f);
}

TEST_F(ChunkLayoutTest, EachSectionIsSplitIntoTheQuartersOfTheChunkWithTheirOwnBounds) {
    // One block in each quarter of the chunk, all in one layer, and a second block in the first
    // quarter's corner next to the middle.
    put(3, 2, 3, STONE);
    put(12, 2, 3, STONE);
    put(3, 2, 12, STONE);
    put(12, 2, 12, STONE);
    put(7, 2, 7, STONE);
    chunk().GenerateBatch();
    ChunkLayout packed;
    LayOutChunk(chunk().mesh, packed);
    const int section = 2 / kSectionLayers;
    EXPECT_EQ(packed.quartersWithFaces[section], 0xF);
    const vec3 size = packed.sectionMax[section] - packed.sectionMin[section];
    EXPECT_EQ(size, vec3(20.0f, 2.0f, 20.0f));  // from cell 3 to cell 12 inclusive, 2 units a cell
    // Quarter j holds x >= 8 when j & 1 and z >= 8 when j & 2: one block each, two in quarter 0.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const vec3 lo = packed.quarterMin[section][quarter], hi = packed.quarterMax[section][quarter];
        const vec3 expectedSize = quarter == 0 ? vec3(10.0f, 2.0f, 10.0f) : vec3(2.0f, 2.0f, 2.0f);
        EXPECT_EQ(hi - lo, expectedSize) << "quarter " << quarter;
        EXPECT_EQ(lo.x > packed.sectionMin[section].x, (quarter & 1) != 0) << "quarter " << quarter;
        EXPECT_EQ(lo.z > packed.sectionMin[section].z, (quarter & 2) != 0) << "quarter " << quarter;
    }
}
