// Face templates, face textures and the chunk mesher's face counts, lights and edge cases.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/view_camera.h"
#include "world/draw_hooks.h"
#include "support.h"

namespace {
// Checks the path from block cells to drawable quads: MakeFaces gives a template for each
// direction, GetFaceTextureIndex picks its texture, and GenerateBatch places the visible faces
// into one batch per texture index. The fixture's blocks are written straight into the chunk and
// no light is spread, so a test must call GenerateBatch after its edits and sets any light it
// needs by hand. In the size-1 world the chunk starts at the origin, so local and world positions
// agree.
class Mesh : public WorldTest {
protected:
    // One chunk of air, placed at chunk (0, 0, 0) of a size-1 world.
    void SetUp() override {
        WorldTest::SetUp();
        FillWorld(world, AIR);
    }
    WorldChunk& chunk() { return world.chunks[0]; }
    void put(int x, int y, int z, BLOCK_TYPE type) { chunk().AddLocalBlock(vec3(x, y, z), type); }

    World world{1};
};

TEST(FaceTemplates, CornersTexturesNormalsAndWinding) {
    for (int d = 0; d < 6; ++d) {
        SCOPED_TRACE(d);
        const ModelMesh face = MakeFaces(static_cast<FaceDirection>(d));
        ASSERT_EQ(face.vertices.size(), 4u);
        EXPECT_EQ(face.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
        const vec3 normal = face_block_offsets[d];
        const vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            const ModelVertex& v = face.vertices[static_cast<size_t>(i)];
            EXPECT_EQ(v.texture, uv[i]);
            EXPECT_EQ(v.normal, normal);
            EXPECT_EQ(v.light, vec2(0));
            EXPECT_EQ(glm::dot(v.position, normal), 1.0f);  // on the block's face
            // Corners lie at -1 or 1 on each axis, making a cube 2 units wide around its centre,
            // the width of a cell.
            for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(std::abs(v.position[axis]), 1.0f);
            // On the sides v runs from the bottom edge (0) to the top edge (1).
            if (d != FACE_POS_Y && d != FACE_NEG_Y) {
                EXPECT_EQ(v.position.y, v.texture.y * 2 - 1);
            }
        }
        // Both triangles wind clockwise seen from outside.
        for (int t = 0; t < 2; ++t) {
            const vec3 a = face.vertices[face.indices[t * 3]].position;
            const vec3 b = face.vertices[face.indices[t * 3 + 1]].position;
            const vec3 c = face.vertices[face.indices[t * 3 + 2]].position;
            // For +x, b - a = (0, 0, 2) and c - a has y = 2, so the cross product's x is -4,
            // against the normal. Reversing the order would turn the face inside out for back-face
            // culling.
            EXPECT_LT(glm::dot(glm::cross(b - a, c - a), normal), 0.0f);
        }
    }
    const ModelMesh table[6] = {MakeFaces(FACE_POS_X), MakeFaces(FACE_NEG_X), MakeFaces(FACE_POS_Y),
                                MakeFaces(FACE_NEG_Y), MakeFaces(FACE_POS_Z), MakeFaces(FACE_NEG_Z)};
    // The checks above would accept the top and bottom faces in any of four rotations; one fixed
    // corner for each settles which way their textures lie.
    EXPECT_EQ(table[0].vertices[0].position, vec3(1, -1, -1));
    EXPECT_EQ(table[1].vertices[0].position, vec3(-1, -1, 1));
    EXPECT_EQ(table[2].vertices[2].position, vec3(1, 1, 1));
    EXPECT_EQ(table[3].vertices[3].position, vec3(-1, -1, -1));
    EXPECT_EQ(table[4].vertices[1].position, vec3(-1, -1, 1));
    EXPECT_EQ(table[5].vertices[2].position, vec3(1, 1, -1));
}

TEST(FaceTextures, PerValueAndDirection) {
    // +x, -x, +y, -y, +z, -z
    struct Case {
        BLOCK_TYPE type;
        int textures[6];
    };
    const Case cases[] = {
        {GRASS, {0, 0, 12, 1, 0, 0}},        {LOG, {3, 3, 14, 14, 3, 3}},  {FURNACE, {7, 13, 13, 13, 13, 13}},
        {DIRT, {1, 1, 1, 1, 1, 1}},          {GLASS, {6, 6, 6, 6, 6, 6}},  {YELLOW_LAMP, {11, 11, 11, 11, 11, 11}},
        {TIN_ORE, {10, 10, 10, 10, 10, 10}}, {PLANKS, {4, 4, 4, 4, 4, 4}},
    };
    for (const Case& c : cases)
        for (int d = 0; d < 6; ++d)
            EXPECT_EQ(GetFaceTextureIndex(c.type, static_cast<FaceDirection>(d)), c.textures[d]) << c.type << " " << d;
}

TEST_F(Mesh, FaceCountsOfSmallArrangements) {
    struct Case {
        const char* name;
        BLOCK_TYPE a, b;  // a at (5, 20, 5), b at (6, 20, 5) unless AIR
        int quads;
    };
    const Case cases[] = {
        {"single block", STONE, AIR, 6},       {"two side by side", STONE, DIRT, 10},
        {"two glass", GLASS, GLASS, 12},       {"two leaves", LEAVES, LEAVES, 10},
        {"stone and glass", STONE, GLASS, 11}, {"block beside an item", STONE, TREE_SAPLING, 5},
        {"item alone", TREE_SAPLING, AIR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillWorld(world, AIR);
        put(5, 20, 5, c.a);
        if (c.b != AIR) put(6, 20, 5, c.b);
        chunk().GenerateBatch();
        EXPECT_EQ(TotalQuads(chunk()), c.quads);
    }
    // Stone next to glass: the stone's face toward the glass is built, not the glass's toward it.
    FillWorld(world, AIR);
    put(5, 20, 5, STONE);
    put(6, 20, 5, GLASS);
    chunk().GenerateBatch();
    EXPECT_EQ(Quads(chunk(), 2), 6);
    EXPECT_EQ(Quads(chunk(), 6), 5);
}

TEST_F(Mesh, FacesCarryTheLightOfTheCellInFront) {
    put(5, 20, 5, GRASS);
    WorldBlock& above = *chunk().GetLocalBlockPtr(vec3(5, 21, 5));
    above.skyLight = 9;
    above.blockLight = 4;
    chunk().GenerateBatch();
    const std::vector<ModelVertex> top = chunk().BatchVertices(12);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(chunk().BatchIndexCount(12), 6);
    const vec3 centre(11, 41, 11);
    for (int i = 0; i < 4; ++i) {
        const ModelVertex& corner = block_faces[FACE_POS_Y].vertices[static_cast<size_t>(i)];
        EXPECT_EQ(top[static_cast<size_t>(i)].light, vec2(9.0f / 15.0f, 4.0f / 15.0f));
        EXPECT_EQ(top[static_cast<size_t>(i)].position, corner.position + centre);
        EXPECT_EQ(top[static_cast<size_t>(i)].texture, corner.texture);
        EXPECT_EQ(top[static_cast<size_t>(i)].normal, corner.normal);
    }
    EXPECT_EQ(Quads(chunk(), 1), 1);  // the grass's bottom face shows dirt
    EXPECT_EQ(Quads(chunk(), 0), 4);
}

TEST_F(Mesh, TheWorldsEdgesAndTopAreLitFully) {
    put(0, 63, 0, STONE);  // a corner of the world in the top layer
    put(8, 0, 8, FURNACE);
    chunk().GenerateBatch();
    int fullyLit = 0;
    for (const ModelVertex& v : chunk().BatchVertices(2)) fullyLit += v.light == vec2(1, 1);
    EXPECT_EQ(fullyLit, 3 * 4);       // top, -x and -z faces
    EXPECT_EQ(Quads(chunk(), 7), 1);  // the furnace's front faces +x
    EXPECT_EQ(Quads(chunk(), 13), 5);
    for (const ModelVertex& v : chunk().BatchVertices(13)) EXPECT_EQ(v.light, v.normal.y < 0 ? vec2(1, 1) : vec2(0, 0));
}

// The top layer is meshed like any other: a face under it takes its light, a face under a block
// in it is hidden, and a face above it looks out of the world at full light.
TEST_F(Mesh, TheTopLayerHidesAndLightsFacesLikeAnyOther) {
    put(5, 62, 5, STONE);
    WorldBlock& above = *chunk().GetLocalBlockPtr(vec3(5, 63, 5));
    above.skyLight = 9;
    above.blockLight = 4;
    put(9, 62, 9, STONE);
    put(9, 63, 9, STONE);
    chunk().GenerateBatch();
    EXPECT_EQ(Quads(chunk(), 2), 6 + 10);
    std::vector<std::pair<float, vec2>> tops;  // height and light of each upward face
    const std::vector<ModelVertex> vertices = chunk().BatchVertices(2);
    for (size_t i = 0; i < vertices.size(); i += 4)
        if (vertices[i].normal.y > 0) tops.emplace_back(vertices[i].position.y, vertices[i].light);
    EXPECT_EQ(tops, (std::vector<std::pair<float, vec2>>{{126.0f, vec2(9.0f / 15.0f, 4.0f / 15.0f)},
                                                         {128.0f, vec2(1.0f, 1.0f)}}));
}

TEST_F(Mesh, FacesBetweenChunksAreHidden) {
    World pair(2);
    FillWorld(pair, AIR);
    CellAt(pair, -1, 30, 0).type = STONE;  // chunk 2's last column
    CellAt(pair, 0, 30, 0).type = STONE;   // chunk 3's first column
    pair.chunks[2].GenerateBatch();
    pair.chunks[3].GenerateBatch();
    EXPECT_EQ(TotalQuads(pair.chunks[2]), 5);
    EXPECT_EQ(TotalQuads(pair.chunks[3]), 5);
}

TEST_F(Mesh, AChunkWithoutAWorldShowsEveryFaceAtFullLight) {
    WorldChunk loose(vec3(2, 0, 2));
    for (int i = 0; i < WorldChunk::kCellCount; ++i) loose.AddLocalBlock(vec3(i & 15, i >> 8, (i >> 4) & 15), AIR);
    loose.AddLocalBlock(vec3(4, 4, 4), STONE);
    loose.AddLocalBlock(vec3(5, 4, 4), STONE);
    loose.GenerateBatch();
    EXPECT_EQ(TotalQuads(loose), 12);
    for (const ModelVertex& v : loose.BatchVertices(2)) EXPECT_EQ(v.light, vec2(1, 1));
    EXPECT_EQ(loose.BatchVertices(2)[0].position, vec3(4 * 2 + 64 + 1, 9, 9 + 64) + vec3(1, -1, -1));
    // Far out, where whole world positions no longer fit in 16 bits, the vertices still name them:
    // they are relative to the chunk's corner.
    WorldChunk far(vec3(1500, 0, -1500));
    for (int i = 0; i < WorldChunk::kCellCount; ++i) far.AddLocalBlock(vec3(i & 15, i >> 8, (i >> 4) & 15), AIR);
    far.AddLocalBlock(vec3(15, 63, 0), STONE);
    far.GenerateBatch();
    ASSERT_EQ(TotalQuads(far), 6);
    EXPECT_EQ(far.BatchVertices(2)[0].position, vec3(15 * 2 + 1500 * 32 + 1, 127, 1 - 1500 * 32) + vec3(1, -1, -1));
}

TEST_F(Mesh, RebuildingReplacesAndMissingTemplatesGiveNoGeometry) {
    put(1, 1, 1, STONE);
    chunk().GenerateBatch();
    // The second call must start from empty batches; appending would give 12 quads.
    chunk().GenerateBatch();
    EXPECT_EQ(TotalQuads(chunk()), 6);

    // block_faces is shared by all meshing, so it has to be put back. The check in between is an
    // EXPECT, which does not leave the test early and skip that.
    const std::array<ModelMesh, 6> saved = block_faces;
    block_faces = {};
    chunk().GenerateBatch();
    EXPECT_EQ(TotalQuads(chunk()), 0);
    block_faces = saved;
}

// The world hands itself to the drawer its caller passes in, and a chunk that drawer marked tells
// it when it goes.
TEST_F(Mesh, DrawingGoesToTheCallersDrawer) {
    struct Recorder : WorldDrawer {
        int worlds = 0, chunks = 0;
        std::vector<const WorldChunk*> forgotten;
        void drawWorld(World&, const ViewCamera&) override { ++worlds; }
        void drawChunk(WorldChunk& chunk, const ViewCamera&) override {
            ++chunks;
            chunk.drawnBy = this;
        }
        void forgetChunk(const WorldChunk* chunk) override { forgotten.push_back(chunk); }
    } recorder;
    put(1, 1, 1, STONE);
    chunk().GenerateBatch();
    const ViewCamera camera;
    world.DebugShow(camera, recorder);
    EXPECT_EQ(recorder.worlds, 1);
    {
        auto loose = std::make_unique<WorldChunk>();
        loose->DebugShow(camera, recorder);
        EXPECT_EQ(recorder.chunks, 1);
        WorldChunk moved(std::move(*loose));  // the mark stays with the chunk that was drawn
        EXPECT_EQ(moved.drawnBy, nullptr);
        const WorldChunk* drawn = loose.get();
        loose.reset();
        ASSERT_EQ(recorder.forgotten.size(), 1u);
        EXPECT_EQ(recorder.forgotten[0], drawn);
    }
    EXPECT_EQ(recorder.forgotten.size(), 1u);
    EXPECT_EQ(TotalQuads(chunk()), 6);
}
}  // namespace
