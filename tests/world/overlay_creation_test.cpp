// Creation with chunks laid over before meshing (how a saved world loads) against laying the same
// chunks over the finished world and rebuilding the dirty meshes (how it loaded before): the same
// cells, the same meshes, no dirty chunk left, and no written chunk meshed before it was written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "support.h"
#include "world/world_creation_job.h"

namespace {

struct Case {
    int size;
    ChunkType type;
    int64_t seed;
    unsigned threads;
};

// Every type, odd and even sizes, one thread and several.
const Case kCases[] = {
    {3, CHUNK_FLAT, 4242, 1},
    {4, CHUNK_DEFAULT, 7, 2},
    {5, CHUNK_ISLAND, -977, 3},
    {3, CHUNK_DEFAULT, 0, 2},
};

void Create(World& world, const Case& c, std::function<ChunkOverlay()> overlay) {
    CreationOptions options;
    options.threads = c.threads;
    options.overlay = std::move(overlay);
    ASSERT_TRUE(CreateWorld(world, c.type, static_cast<unsigned>(c.seed), c.seed, options));
}

// Edits at world corners, chunk borders and the top and bottom layers, with lamps whose light
// crosses into neighbouring chunks; `played` keeps the chunks they rebuilt in `changed`.
void Play(World& played, std::vector<int>& changed) {
    std::vector<uint64_t> versions;
    for (const WorldChunk& chunk : played.chunks) versions.push_back(chunk.meshVersion);
    const float edge = static_cast<float>(played.halfSize * 32);
    played.RemoveBlockAt(vec3(-edge + 1, 1, -edge + 1));
    played.AddBlockAt(vec3(edge - 1, 127, edge - 1), YELLOW_LAMP);
    played.AddBlockAt(vec3(31, 101, 1), YELLOW_LAMP);
    played.AddBlockAt(vec3(33, 99, 1), STONE);
    played.RemoveBlockAt(vec3(1, 21, -1));
    played.AddBlockAt(vec3(-17, 125, edge - 3), FURNACE);
    for (int i = 0; i < played.chunkCount; ++i)
        if (played.chunks[static_cast<size_t>(i)].meshVersion != versions[static_cast<size_t>(i)]) changed.push_back(i);
}

void CopyCells(const World& from, World& to, int index) {
    std::memcpy(static_cast<void*>(to.chunks[static_cast<size_t>(index)].blocks),
                from.chunks[static_cast<size_t>(index)].blocks, WorldChunk::kCellCount * sizeof(WorldBlock));
}

}  // namespace

class OverlayCreation : public WorldTest {};

TEST_F(OverlayCreation, MatchesLayingTheChunksOverTheFinishedWorld) {
    for (const Case& c : kCases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " type " + std::to_string(c.type) + " threads " +
                     std::to_string(c.threads));
        World played(c.size);
        Create(played, c, {});
        played.RebatchDirtyChunks();  // what lighting left dirty, so the edits rebuild only what they touch
        std::vector<int> changed;
        Play(played, changed);
        ASSERT_FALSE(changed.empty());

        World before(c.size);
        Create(before, c, {});
        for (int i : changed) {
            CopyCells(played, before, i);
            before.dirtyChunks.insert(i);
        }
        before.RebatchDirtyChunks();

        ChunkOverlay overlay;
        overlay.chunks = changed;
        std::vector<uint64_t> versionAtWrite(static_cast<size_t>(played.chunkCount), ~uint64_t{0});
        overlay.write = [&](World& world, int index) {
            versionAtWrite[static_cast<size_t>(index)] = world.chunks[static_cast<size_t>(index)].meshVersion;
            CopyCells(played, world, index);
        };
        World loaded(c.size);
        Create(loaded, c, [&] { return overlay; });

        EXPECT_TRUE(SameCells(loaded, before));
        EXPECT_TRUE(SameCells(loaded, played));
        EXPECT_TRUE(SameMeshes(loaded, before));
        EXPECT_TRUE(loaded.dirtyChunks.empty());
        for (int i : changed) EXPECT_EQ(versionAtWrite[static_cast<size_t>(i)], 0u) << "chunk " << i << " meshed twice";
        for (const WorldChunk& chunk : loaded.chunks) EXPECT_NE(chunk.meshVersion, 0u);
    }
}

// The background job takes its overlay from a source it calls on its own thread.
TEST_F(OverlayCreation, TheBackgroundJobLaysItsSourcesOverlay) {
    const Case c{4, CHUNK_ISLAND, 31, 1};
    World played(c.size);
    Create(played, c, {});
    played.RebatchDirtyChunks();
    std::vector<int> changed;
    Play(played, changed);

    std::thread::id sourceThread;
    WorldCreationJob job(c.size, c.type, static_cast<unsigned>(c.seed), c.seed, 2, [&] {
        sourceThread = std::this_thread::get_id();
        ChunkOverlay overlay;
        overlay.chunks = changed;
        overlay.write = [&](World& world, int index) { CopyCells(played, world, index); };
        return overlay;
    });
    job.Wait();
    std::unique_ptr<World> loaded = job.TakeWorld();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(sourceThread, std::this_thread::get_id());
    EXPECT_TRUE(SameCells(*loaded, played));
    World single(c.size);
    ChunkOverlay overlay;
    overlay.chunks = changed;
    overlay.write = [&](World& world, int index) { CopyCells(played, world, index); };
    Create(single, c, [&] { return overlay; });
    EXPECT_TRUE(SameMeshes(*loaded, single));
}
