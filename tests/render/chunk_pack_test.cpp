// Packing chunk meshes into the renderer's compact vertex, with no display: exactness, order and
// sections, and the chunks that must be drawn the plain way.
#include <gtest/gtest.h>

#include <cstring>

#include "render/chunk_pack.h"
#include "world/faces.h"
#include "world/world.h"

namespace {
// A 2 x 2 world of air with a few blocks; chunk 0 is meshed.
class ChunkPackTest : public ::testing::Test {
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

// The vertex the packed one stands for, as the reference path's shader would receive it.
ModelVertex unpack(const PackedVertex& v) {
    ModelVertex out;
    out.position = PackedPosition(v);
    out.texture = vec2(static_cast<float>(v.bits & 1u), static_cast<float>((v.bits >> 1) & 1u));
    out.normal = face_block_offsets[(v.bits >> 2) & 7u];
    out.light = vec2(static_cast<float>((v.bits >> 9) & 15u) / 15.0f, static_cast<float>((v.bits >> 13) & 15u) / 15.0f);
    return out;
}
}  // namespace

TEST_F(ChunkPackTest, EveryVertexComesBackBitForBitInTheReferenceDrawOrder) {
    put(3, 2, 3, GRASS);
    put(3, 20, 3, GLASS);
    put(5, 40, 5, LEAVES);
    put(7, 10, 7, FURNACE);
    chunk().blocks[2 * 256 + 3 * 16 + 4].skyLight = 7;  // the grass's +x neighbour
    chunk().GenerateBatch();
    PackedChunk packed;
    ASSERT_TRUE(PackChunk(chunk(), packed));

    // The reference order: textures 0..5, 7..14, glass last, each batch in its own order.
    std::vector<ModelVertex> expected;
    for (int texture : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6}) {
        const auto& vertices = chunk().batches[static_cast<size_t>(texture)].GetVertices();
        expected.insert(expected.end(), vertices.begin(), vertices.end());
    }
    ASSERT_EQ(packed.vertices.size(), expected.size());
    EXPECT_EQ(packed.vertices.size(), 4u * 6 * 4);
    for (size_t i = 0; i < expected.size(); ++i) {
        const ModelVertex got = unpack(packed.vertices[i]);
        EXPECT_EQ(std::memcmp(&got, &expected[i], sizeof got), 0) << "vertex " << i;
    }
    EXPECT_EQ(packed.solidCount, 18u);
    EXPECT_EQ(packed.glassCount, 6u);
    // Sections by layer: the grass (layer 2), the furnace (10), the glass (20), the leaves (40).
    const int leaves = 40 / kSectionLayers;
    EXPECT_EQ(packed.sectionsWithFaces, (1u << (2 / kSectionLayers)) | (1u << (10 / kSectionLayers)) |
                                            (1u << (20 / kSectionLayers)) | (1u << leaves));
    EXPECT_EQ(packed.sectionMin[2 / kSectionLayers].y, 4.0f);
    EXPECT_EQ(packed.sectionMax[2 / kSectionLayers].y, 6.0f);
    // Leaves (texture 5, draw slot 5) sit in their section only.
    EXPECT_EQ(packed.sectionStart[5][leaves + 1] - packed.sectionStart[5][leaves], 6u);
    EXPECT_EQ(packed.sectionStart[5][leaves], packed.sectionStart[5][0]);
}

TEST_F(ChunkPackTest, WhatTheCompactVertexCannotHoldIsLeftToThePlainPath) {
    put(3, 2, 3, STONE);
    struct Case {
        const char* what;
        void (*spoil)(ModelVertex&);
    };
    const Case cases[] = {
        {"texture coordinate 0.5", [](ModelVertex& v) { v.texture.x = 0.5f; }},
        {"position not a whole number", [](ModelVertex& v) { v.position.z += 0.5f; }},
        {"position below the world", [](ModelVertex& v) { v.position.y = -2.0f; }},
        {"position beyond 16 bits", [](ModelVertex& v) { v.position.x = 40000.0f; }},
        {"light not a level / 15", [](ModelVertex& v) { v.light.y = 0.3f; }},
        {"normal not a face direction", [](ModelVertex& v) { v.normal = vec3(0.0f, 0.0f, 0.0f); }},
    };
    for (const Case& c : cases) {
        chunk().GenerateBatch();
        PackedChunk packed;
        ASSERT_TRUE(PackChunk(chunk(), packed)) << c.what;
        ModelMesh face = block_faces[0];
        c.spoil(face.vertices[2]);
        chunk().batches[2].PushMesh(face, vec3(1.0f));
        EXPECT_FALSE(PackChunk(chunk(), packed)) << c.what;
    }
    // A batch that is not made of quads.
    chunk().GenerateBatch();
    ModelMesh triangle;
    triangle.vertices.resize(3);
    triangle.indices = {0, 1, 2};
    chunk().batches[4].PushMesh(triangle, vec3(0.0f));
    PackedChunk packed;
    EXPECT_FALSE(PackChunk(chunk(), packed));
}

TEST_F(ChunkPackTest, BlocksOutOfLayerOrderMakeOneSection) {
    put(3, 30, 3, STONE);
    chunk().GenerateBatch();
    // The faces of a block far above come first in the batch but belong high up.
    BatchHandler& stone = chunk().batches[2];
    const std::vector<ModelVertex> below(stone.GetVertices().begin(), stone.GetVertices().end());
    stone.Clear();
    for (const ModelMesh& template_ : block_faces) {
        ModelMesh face = template_;
        for (ModelVertex& v : face.vertices) v.light = vec2(1.0f, 0.0f);
        stone.PushMesh(face, vec3(7.0f, 101.0f, 7.0f));
    }
    for (size_t quad = 0; quad < below.size(); quad += 4) {
        ModelMesh face;
        face.vertices.assign(below.begin() + static_cast<std::ptrdiff_t>(quad),
                             below.begin() + static_cast<std::ptrdiff_t>(quad + 4));
        face.indices = {0, 1, 2, 0, 2, 3};
        stone.PushMesh(face, vec3(0.0f));
    }
    stone.Build();
    PackedChunk packed;
    ASSERT_TRUE(PackChunk(chunk(), packed));
    EXPECT_EQ(packed.sectionsWithFaces, 1u);
    EXPECT_EQ(packed.sectionStart[2][1], packed.sectionStart[2][0] + 12);
    EXPECT_EQ(packed.sectionMax[0].y, 102.0f);
}

TEST_F(ChunkPackTest, EachSectionIsSplitIntoTheQuartersOfTheChunkWithTheirOwnBounds) {
    // One block in each quarter of the chunk, all in one layer, and a second block in the first
    // quarter's corner next to the middle.
    put(3, 2, 3, STONE);
    put(12, 2, 3, STONE);
    put(3, 2, 12, STONE);
    put(12, 2, 12, STONE);
    put(7, 2, 7, STONE);
    chunk().GenerateBatch();
    PackedChunk packed;
    ASSERT_TRUE(PackChunk(chunk(), packed));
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
