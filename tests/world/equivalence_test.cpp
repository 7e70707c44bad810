// The fast paths against the plain reference implementation: world creation (generation, the
// initial sky light and every mesh) on random small worlds, the initial sky light under random
// overhangs, and random sequences of edits with positions anywhere inside (or outside) cells.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "reference.h"
#include "support.h"
#include "world/light.h"
#include "world/noise.h"

namespace {
struct WorldCase {
    int size;
    ChunkType type;
    unsigned noiseSeed;
    int64_t worldSeed;
};

// Sizes 1 to 3 (odd and even halves), every type, seeds of both signs.
const WorldCase kWorlds[] = {
    {2, CHUNK_DEFAULT, 0, 0},        {3, CHUNK_DEFAULT, 13738, 13738},
    {2, CHUNK_FLAT, 7, 7},           {3, CHUNK_FLAT, 0, -1},
    {2, CHUNK_ISLAND, 0, 0},         {3, CHUNK_ISLAND, 4242, -977},
    {1, CHUNK_DEFAULT, 99, -123456}, {2, CHUNK_DEFAULT, 4294967295u, -1},
};

std::string describe(const WorldCase& c) {
    return "size " + std::to_string(c.size) + " type " + std::to_string(c.type) + " seed " +
           std::to_string(c.noiseSeed) + "/" + std::to_string(c.worldSeed);
}

class Equivalence : public WorldTest {};

TEST_F(Equivalence, CreationMatchesReference) {
    for (const WorldCase& c : kWorlds) {
        SCOPED_TRACE(describe(c));
        CurrentGlobalWorld::SetGlobalWorldSeed(c.worldSeed);
        World fast(c.size);
        fast.GenerateTestWorld(c.type, c.noiseSeed);
        World slow(c.size);
        ref::GenerateTestWorld(slow, c.type, c.noiseSeed);
        EXPECT_TRUE(SameCells(fast, slow));
        EXPECT_EQ(fast.dirtyChunks, slow.dirtyChunks);
        EXPECT_TRUE(SameMeshes(fast, slow));
    }
}

// The unfused path: each chunk's own GenerateByLocalChunk, then the stand-alone InitSkyLight.
TEST_F(Equivalence, StepByStepGenerationAndSkyLightMatchReference) {
    for (const WorldCase& c : kWorlds) {
        SCOPED_TRACE(describe(c));
        CurrentGlobalWorld::SetGlobalWorldSeed(c.worldSeed);
        World fast(c.size), slow(c.size);
        for (World* world : {&fast, &slow})
            for (int i = 0; i < world->chunkCount; ++i) {
                WorldChunk& chunk = world->chunks[static_cast<size_t>(i)];
                chunk.world = world;
                chunk.SetPosition(vec3(i % c.size - world->halfSize, 0, i / c.size - world->halfSize));
            }
        const NoiseTable noise(static_cast<int>(c.noiseSeed));
        for (WorldChunk& chunk : fast.chunks) chunk.GenerateByLocalChunk(c.type, noise);
        for (WorldChunk& chunk : slow.chunks) ref::GenerateByLocalChunk(chunk, c.type, noise);
        ASSERT_TRUE(SameCells(fast, slow));
        LightBlock::InitSkyLight(fast);
        ref::InitSkyLight(slow);
        EXPECT_TRUE(SameCells(fast, slow));
        EXPECT_EQ(fast.dirtyChunks, slow.dirtyChunks);
    }
}

// Opaque slabs and pillars written straight into the air make roofs, caves and ledges, so the
// sideways spread under overhangs (and across chunk borders) does real work.
TEST_F(Equivalence, InitialSkyLightUnderRandomOverhangs) {
    std::mt19937 random(2024);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int size = 2 + round % 2;
        World fast(size), slow(size);
        fast.GenerateTestWorld(round % 2 ? CHUNK_FLAT : CHUNK_DEFAULT, static_cast<unsigned>(round));
        slow.GenerateTestWorld(round % 2 ? CHUNK_FLAT : CHUNK_DEFAULT, static_cast<unsigned>(round));
        const int low = -(size / 2) * 16, high = (size - size / 2) * 16;
        std::uniform_int_distribution<int> column(low, high - 1), layer(20, 60), extent(1, 12), pick(0, 9);
        for (int slab = 0; slab < 25; ++slab) {
            const int x0 = column(random), z0 = column(random), y = layer(random);
            const int dx = extent(random), dz = extent(random);
            const BLOCK_TYPE type = pick(random) < 2 ? GLASS : (pick(random) < 2 ? LEAVES : STONE);
            for (int x = x0; x < std::min(x0 + dx, high); ++x)
                for (int z = z0; z < std::min(z0 + dz, high); ++z)
                    for (World* world : {&fast, &slow}) CellAt(*world, x, y, z).type = type;
        }
        fast.dirtyChunks.clear();
        slow.dirtyChunks.clear();
        LightBlock::InitSkyLight(fast);
        ref::InitSkyLight(slow);
        EXPECT_TRUE(SameCells(fast, slow));
        EXPECT_EQ(fast.dirtyChunks, slow.dirtyChunks);
        for (WorldChunk& chunk : fast.chunks) chunk.GenerateBatch();
        for (WorldChunk& chunk : slow.chunks) ref::GenerateBatch(chunk);
        EXPECT_TRUE(SameMeshes(fast, slow));
    }
}

// Marks every chunk's mesh so that a chunk that is not rebuilt keeps the mark: the two worlds must
// rebuild exactly the same chunks.
void poisonMeshes(World& world) {
    for (WorldChunk& chunk : world.chunks) {
        chunk.mesh.vertices.assign(4, PackedVertex{-7, -7, 0xFFFFFFFFu});  // no face the mesher writes
        chunk.mesh.faces = {};
        chunk.mesh.faces[0] = 1;
    }
}

struct EditPlan {
    bool place;
    vec3 position;
    BLOCK_TYPE type;
};

// Edits near the surface and inside the ground, some off the world, with positions at the centre,
// anywhere in the cell, or a hair from its edges.
class EditPlanner {
public:
    EditPlanner(World& world, unsigned seed) : world_(world), random_(seed) {}

    EditPlan next() {
        const int low = -world_.halfSize * 16 - 1, high = (world_.size - world_.halfSize) * 16 + 1;
        const int x = std::uniform_int_distribution<int>(low, high - 1)(random_);
        const int z = std::uniform_int_distribution<int>(low, high - 1)(random_);
        int top = 63;
        while (top > 0 && world_.GetBlockTypeAt(Centre(x, top, z)) == AIR) --top;
        const int choice = std::uniform_int_distribution<int>(0, 99)(random_);
        int y;
        if (choice < 35)
            y = top + 1;  // on the surface
        else if (choice < 60)
            y = top;  // the surface block itself
        else if (choice < 90)
            y = std::uniform_int_distribution<int>(std::max(0, top - 8), std::min(63, top + 4))(random_);
        else
            y = std::uniform_int_distribution<int>(-2, 65)(random_);  // including outside the layers
        EditPlan plan;
        plan.place = std::uniform_int_distribution<int>(0, 99)(random_) < 55;
        plan.position = vec3(coordinate(x), coordinate(y), coordinate(z));
        static const BLOCK_TYPE kTypes[] = {STONE,       STONE,       DIRT,    GLASS,        GLASS,     LEAVES,  LEAVES,
                                            YELLOW_LAMP, YELLOW_LAMP, FURNACE, GOLD_ORE,     IRON_ORE,  TIN_ORE, PLANKS,
                                            LOG,         GRASS,       AIR,     TREE_SAPLING, GOLD_INGOT};
        plan.type = kTypes[std::uniform_int_distribution<size_t>(0, std::size(kTypes) - 1)(random_)];
        return plan;
    }

private:
    // A coordinate inside cell k: its centre, its lower edge, a hair inside either edge, or anywhere.
    // Just under the upper edge, adding 2 can round onto the next edge, so a neighbour step skips a
    // cell: the light follows that arithmetic exactly.
    float coordinate(int k) {
        const float lower = static_cast<float>(2 * k), upper = static_cast<float>(2 * k + 2);
        switch (std::uniform_int_distribution<int>(0, 6)(random_)) {
        case 0:
        case 1: return lower + 1.0f;
        case 2: return lower;
        case 3:
        case 4: return std::nextafter(upper, -INFINITY);
        case 5: return std::nextafter(lower, INFINITY);
        default:
            return std::min(std::nextafter(upper, -INFINITY),
                            lower + std::uniform_real_distribution<float>(0.0f, 2.0f)(random_));
        }
    }

    World& world_;
    std::mt19937 random_;
};

TEST_F(Equivalence, RandomEditSequencesMatchReference) {
    const WorldCase cases[] = {{2, CHUNK_DEFAULT, 5, 5},
                               {3, CHUNK_FLAT, 1, -3},
                               {2, CHUNK_ISLAND, 12, 12},
                               {3, CHUNK_DEFAULT, 77, 0}};
    unsigned planSeed = 1;
    for (const WorldCase& c : cases) {
        SCOPED_TRACE(describe(c));
        CurrentGlobalWorld::SetGlobalWorldSeed(c.worldSeed);
        World fast(c.size), slow(c.size);
        fast.GenerateTestWorld(c.type, c.noiseSeed);
        ref::GenerateTestWorld(slow, c.type, c.noiseSeed);
        // Creation leaves marked chunks behind; both worlds rebuild them at the first edit.
        ASSERT_EQ(fast.dirtyChunks, slow.dirtyChunks);
        EditPlanner planner(fast, planSeed++);
        for (int step = 0; step < 45; ++step) {
            const EditPlan plan = planner.next();
            SCOPED_TRACE(testing::Message()
                         << "step " << step << (plan.place ? " place " : " remove ") << plan.type << " at "
                         << plan.position.x << ", " << plan.position.y << ", " << plan.position.z);
            poisonMeshes(fast);
            poisonMeshes(slow);
            const bool fastResult = plan.place ? fast.AddBlockAt(plan.position, plan.type)
                                               : fast.RemoveBlockAt(plan.position);
            const bool slowResult = plan.place ? ref::AddBlockAt(slow, plan.position, plan.type)
                                               : ref::RemoveBlockAt(slow, plan.position);
            ASSERT_EQ(fastResult, slowResult);
            ASSERT_TRUE(SameCells(fast, slow));
            ASSERT_TRUE(SameMeshes(fast, slow));
            ASSERT_TRUE(fast.dirtyChunks.empty());
        }
        for (WorldChunk& chunk : fast.chunks) chunk.GenerateBatch();
        for (WorldChunk& chunk : slow.chunks) ref::GenerateBatch(chunk);
        EXPECT_TRUE(SameMeshes(fast, slow));
    }
}

// The light operations on their own leave the same chunks marked as the reference.
TEST_F(Equivalence, LightOperationsMarkTheSameChunks) {
    World fast(2), slow(2);
    fast.GenerateTestWorld(CHUNK_FLAT, 3);
    slow.GenerateTestWorld(CHUNK_FLAT, 3);
    fast.dirtyChunks.clear();
    slow.dirtyChunks.clear();
    // A lamp on the border between the four chunks, then a stone above it, then both removed.
    const vec3 lamp = Centre(0, 25, 0), stone = Centre(-1, 27, 0);
    for (World* world : {&fast, &slow}) CellAt(*world, 0, 25, 0).type = YELLOW_LAMP;
    LightBlock::UpdateLightAfterPlace(fast, lamp, YELLOW_LAMP);
    ref::UpdateLightAfterPlace(slow, lamp, YELLOW_LAMP);
    EXPECT_EQ(fast.dirtyChunks, slow.dirtyChunks);
    for (World* world : {&fast, &slow}) CellAt(*world, -1, 27, 0).type = STONE;
    LightBlock::UpdateLightAfterPlace(fast, stone, STONE);
    ref::UpdateLightAfterPlace(slow, stone, STONE);
    EXPECT_EQ(fast.dirtyChunks, slow.dirtyChunks);
    for (World* world : {&fast, &slow}) CellAt(*world, 0, 25, 0).type = AIR;
    LightBlock::RemoveBlockLight(fast, lamp);
    LightBlock::UpdateLightAfterRemove(fast, lamp);
    ref::RemoveBlockLight(slow, lamp);
    ref::UpdateLightAfterRemove(slow, lamp);
    EXPECT_EQ(fast.dirtyChunks, slow.dirtyChunks);
    EXPECT_TRUE(SameCells(fast, slow));
}
}  // namespace
