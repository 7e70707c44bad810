// A world saved as the chunks that differ from generation comes back cell for cell, light for
// light and vertex for vertex when those chunks are laid over generation before meshing.
#include <sqlite3.h>

#include <algorithm>

#include "save/saved_chunks.h"
#include "save/world_cells.h"
#include "save/world_snapshot.h"
#include "support.h"
#include "world/support.h"

namespace {

constexpr int kSize = 3;  // chunks -1..1: edges of the world and of chunks within reach
constexpr unsigned kSeed = 4242;

struct Edit {
    bool place;
    vec3 position;
    BLOCK_TYPE type;
};

void Generate(World& world, ChunkType type) { world.GenerateTestWorld(type, kSeed, kSeed); }

bool SameCells(const World& a, const World& b, int index) {
    ChunkCells x, y;
    CaptureChunkCells(a, index, x);
    CaptureChunkCells(b, index, y);
    return x == y;
}

}  // namespace

TEST(WorldRoundTripTest, ChangedChunksLaidOverGenerationGiveTheSavedWorld) {
    InitBlockFaces();
    // World x and z run from -32 to 64 (chunks -1..1); layers 0 (y 0..2) to 63 (y 126..128).
    // Corners and edges of the world, a chunk border, the bottom and top layers, light emitters.
    const std::vector<Edit> edits = {
        {false, vec3(-31, 1, -31), AIR}, {true, vec3(63, 127, 63), YELLOW_LAMP},      {true, vec3(-31, 127, 15), GLASS},
        {false, vec3(-1, 1, -1), AIR},   {true, vec3(31.5f, 100.2f, 1), YELLOW_LAMP}, {true, vec3(33, 101, 1), STONE},
        {false, vec3(1, 21, 1), AIR},    {true, vec3(-17, 125, 63), FURNACE},
    };
    for (ChunkType type : {CHUNK_FLAT, CHUNK_DEFAULT, CHUNK_ISLAND}) {
        SCOPED_TRACE("type " + std::to_string(type));
        World played{kSize}, pristine{kSize}, loaded{kSize};
        Generate(played, type);
        Generate(pristine, type);
        for (const Edit& e : edits)
            ASSERT_TRUE(e.place ? played.AddBlockAt(e.position, e.type) : played.RemoveBlockAt(e.position))
                << e.position.x << "," << e.position.y << "," << e.position.z;

        std::vector<std::pair<int, std::vector<uint8_t>>> saved;
        for (int i = 0; i < played.chunkCount; ++i) {
            if (SameCells(played, pristine, i)) continue;
            ChunkCells cells;
            CaptureChunkCells(played, i, cells);
            saved.emplace_back(i, EncodeChunkCells(cells));
        }
        ASSERT_FALSE(saved.empty());
        ASSERT_LT(saved.size(), static_cast<size_t>(played.chunkCount)) << "an untouched chunk was saved";

        // Laid over generation before meshing, as a load does.
        ChunkOverlay overlay;
        std::vector<ChunkCells> decoded(saved.size());
        for (size_t k = 0; k < saved.size(); ++k) {
            const std::vector<uint8_t>& blob = saved[k].second;
            ASSERT_EQ(DecodeChunkCells(blob.data(), blob.size(), decoded[k]), ChunkDecodeError::None);
            overlay.chunks.push_back(saved[k].first);
        }
        overlay.write = [&](World& world, int index) {
            for (size_t k = 0; k < saved.size(); ++k)
                if (saved[k].first == index) CellsToBlocks(decoded[k], world.chunks[static_cast<size_t>(index)].blocks);
        };
        CreationOptions options;
        options.overlay = [&] { return overlay; };
        ASSERT_TRUE(CreateWorld(loaded, type, kSeed, kSeed, options));
        EXPECT_TRUE(SameCells(played, loaded));
        EXPECT_TRUE(SameMeshes(played, loaded));
        // The edits themselves still answer from the loaded world.
        EXPECT_EQ(loaded.GetBlockTypeAt(vec3(63, 127, 63)), YELLOW_LAMP);
        EXPECT_EQ(loaded.GetBlockTypeAt(vec3(-1, 1, -1)), AIR);
    }
}

// Through the database: saved by the writer, reopened, laid over generation. A chunk damaged on
// disk and a chunk of no such index are reported and left as generation makes them.
TEST(WorldRoundTripTest, AWorldSavedAndReopenedWithADamagedChunk) {
    InitBlockFaces();
    ScratchFolder scratch;
    const std::string folder = scratch / "w";
    World played{kSize}, pristine{kSize};
    Generate(played, CHUNK_DEFAULT);
    Generate(pristine, CHUNK_DEFAULT);
    ASSERT_TRUE(played.AddBlockAt(vec3(-31, 101, -31), YELLOW_LAMP));  // chunk 0
    ASSERT_TRUE(played.RemoveBlockAt(vec3(33, 11, 33)));               // chunk 8
    std::set<int> changed;
    for (int i = 0; i < played.chunkCount; ++i)
        if (!SameCells(played, pristine, i)) changed.insert(i);
    ASSERT_TRUE(changed.count(0) && changed.count(8));
    {
        OpenedStore result = WorldStore::Create(folder, WorldInfo{});
        SaveWriter writer(std::move(result).valueOr(nullptr));
        SaveSnapshot snapshot;
        CaptureChangedChunks(played, changed, *ChunkCellsPool::Make(), snapshot);
        writer.Submit(std::move(snapshot));
        ASSERT_TRUE(writer.Flush());
        sqlite3* db = writer.Store().database();
        // One byte of chunk 8 changes on disk; a chunk of an index no 3 x 3 world has appears.
        ASSERT_EQ(
            sqlite3_exec(db,
                         "UPDATE chunks SET data = substr(data, 1, 20) || x'00' || substr(data, 22) WHERE idx = 8;"
                         "INSERT INTO chunks(idx, data) SELECT 999, data FROM chunks WHERE idx = 0;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    const std::vector<uint8_t> fileBefore = ReadBytes(folder + "/world.db");

    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(store) << result.message();
    World loaded{kSize};
    std::shared_ptr<SavedChunks> saved;
    CreationOptions options;
    options.overlay = [&] {
        saved = ReadSavedChunks(*store, loaded.chunkCount);
        return SavedChunksOverlay(saved);
    };
    ASSERT_TRUE(CreateWorld(loaded, CHUNK_DEFAULT, kSeed, kSeed, options));
    ASSERT_TRUE(saved->readable);
    const ChunkLoadReport& report = saved->report;
    EXPECT_EQ(report.restored, static_cast<int>(changed.size()) - 1);
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_EQ(report.problems[0].rfind("chunk 8: ", 0), 0u) << report.problems[0];
    EXPECT_EQ(report.problems[1], "chunk 999: not in this world, ignored");
    for (int i = 0; i < loaded.chunkCount; ++i)
        EXPECT_TRUE(SameCells(loaded, i == 8 ? pristine : played, i)) << "chunk " << i;
    EXPECT_EQ(std::count(saved->indices.begin(), saved->indices.end(), 8), 0);
    store.reset();
    EXPECT_EQ(ReadBytes(folder + "/world.db"), fileBefore) << "loading changed the file";
}
