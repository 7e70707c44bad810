// vorrel-worldgen: generates a world as the game does, applies block edits, and prints a summary
// and a digest of every cell, so worlds can be compared across machines and builds. --save keeps
// the result as a saved world (only the chunks the edits changed); --load brings one back over a
// fresh generation and prints the same lines, so a world saved by one build is checked in another.
//
//   vorrel-worldgen [--type 0|1|2] [--seed N] [--size N] [--place X,Y,Z,TYPE]... [--remove X,Y,Z]...
//                   [--rules classic|comfort|creative|comfort,creative] [--save DIR]
//   vorrel-worldgen --load DIR [--place X,Y,Z,TYPE]... [--remove X,Y,Z]... [--save DIR2]
//   vorrel-worldgen --help
// The rules a saved world plays by (printed as the "rules" line) change nothing it generates.
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/available_memory.h"
#include "engine/batch_memory.h"
#include "save/rebuilt_chunks.h"
#include "save/save_writer.h"
#include "save/saved_chunks.h"
#include "save/world_snapshot.h"
#include "save/world_store.h"
#include "world/faces.h"
#include "world/world.h"
#include "world/world_creation.h"
#include "world/world_rules.h"
#include "world/world_size_rule.h"

namespace {
constexpr int kMaxSize = 1024;

struct Edit {
    bool place = false;
    vec3 position{0.0f};
    BLOCK_TYPE type = AIR;
};

constexpr const char* kUsage =
    "usage: vorrel-worldgen [--type 0|1|2] [--seed N] [--size N] [--place X,Y,Z,TYPE]... [--remove X,Y,Z]...\n"
    "                       [--rules classic|comfort|creative|comfort,creative] [--save DIR]\n"
    "       vorrel-worldgen --load DIR [--place X,Y,Z,TYPE]... [--remove X,Y,Z]... [--save DIR2]\n"
    "       vorrel-worldgen --help\n"
    "\n"
    "Generates a world as the game does (type 0 flat, 1 default, 2 islands; default 1, seed 0,\n"
    "size 16 chunks a side), applies the block edits in order (X,Y,Z in world units, TYPE a block\n"
    "id), and prints a summary and a digest of every cell. --save keeps the result as a saved\n"
    "world in DIR, a folder that must not hold one yet, playing by --rules (classic by default;\n"
    "they change nothing generated); --load brings one back over a fresh generation, with its own\n"
    "type, seed, size and rules. Status 2 and the reason on a refusal.\n";

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "vorrel-worldgen: %s\n", message.c_str());
    std::exit(2);
}

bool parseLong(const char* text, long long low, long long high, long long& out) {
    if (*text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (errno == ERANGE || *end != '\0') return false;
    out = value;
    return true;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

bool isBlockType(long long value) { return (value >= 0 && value <= 12) || (value >= 18 && value <= 22); }

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The saved world in `folder`, open, with its description; any reason it cannot be is fatal.
std::unique_ptr<WorldStore> openSaved(const std::string& folder, WorldInfo& info) {
    if (!exists(folder)) fail("cannot load '" + folder + "': no such folder");
    // Open checks the world as the game's list and loader do, its description included.
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    if (!store) fail("cannot load '" + folder + "': " + result.message());
    if (!store->ReadInfo(info)) fail("cannot load '" + folder + "': damaged: the world's description is unreadable");
    return store;
}

bool parseRules(const std::string& text, WorldRules& rules) {
    bool comfort = false, creative = false;
    for (const std::string& word : splitCommas(text)) {
        if (word == "comfort")
            comfort = true;
        else if (word == "creative")
            creative = true;
        else if (word != "classic")
            return false;
    }
    rules = comfort ? WorldRules::Comfort(creative) : WorldRules{};
    rules.creative = creative;
    return true;
}

std::string rulesText(const WorldRules& rules) {
    if (rules.comfort()) return rules.creative ? "comfort,creative" : "comfort";
    return rules.creative ? "creative" : "classic";
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
    long long type = 1, seed = 0, size = 16;
    std::vector<Edit> edits;
    std::string saveFolder, loadFolder, worldOption;
    WorldRules rules;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option != "--type" && option != "--seed" && option != "--size" && option != "--place" &&
            option != "--remove" && option != "--save" && option != "--load" && option != "--rules")
            fail("unknown argument '" + option + "' (--help tells the usage)");
        if (i + 1 >= argc) fail("missing value after '" + option + "'");
        const std::string value = argv[++i];
        if (option == "--type" || option == "--seed" || option == "--size" || option == "--rules") worldOption = option;
        if (option == "--rules") {
            if (!parseRules(value, rules))
                fail("bad --rules '" + value + "' (expected classic, comfort, creative or comfort,creative)");
        } else if (option == "--save" || option == "--load") {
            if (value.empty()) fail("empty folder after '" + option + "'");
            (option == "--save" ? saveFolder : loadFolder) = value;
        } else if (option == "--type") {
            if (!parseLong(value.c_str(), 0, 2, type)) fail("bad --type '" + value + "' (expected 0, 1 or 2)");
        } else if (option == "--seed") {
            if (!parseLong(value.c_str(), INT32_MIN, INT32_MAX, seed))
                fail("bad --seed '" + value + "' (expected a signed 32-bit integer)");
        } else if (option == "--size") {
            if (!parseLong(value.c_str(), 1, kMaxSize, size))
                fail("bad --size '" + value + "' (expected 1 to " + std::to_string(kMaxSize) + ")");
        } else {
            const bool place = option == "--place";
            const std::vector<std::string> parts = splitCommas(value);
            Edit edit;
            edit.place = place;
            long long blockType = AIR;
            const bool ok = parts.size() == (place ? 4u : 3u) && parseFloat(parts[0], edit.position.x) &&
                            parseFloat(parts[1], edit.position.y) && parseFloat(parts[2], edit.position.z) &&
                            (!place ||
                             (parseLong(parts[3].c_str(), INT32_MIN, INT32_MAX, blockType) && isBlockType(blockType)));
            if (!ok) fail("bad " + option + " '" + value + "' (expected " + (place ? "X,Y,Z,TYPE" : "X,Y,Z") + ")");
            edit.type = static_cast<BLOCK_TYPE>(blockType);
            edits.push_back(edit);
        }
    }
    if (!loadFolder.empty() && !worldOption.empty())
        fail("--load takes the type, seed, size and rules from the saved world; drop '" + worldOption + "'");
    if (!saveFolder.empty()) {
        // Refused before the world is made, so a script's mistake costs nothing; Create checks again.
        if (exists(saveFolder + "/world.db")) fail("cannot save to '" + saveFolder + "': a world already exists here");
    }

    std::unique_ptr<WorldStore> loaded;
    WorldInfo loadedInfo;
    if (!loadFolder.empty()) {
        loaded = openSaved(loadFolder, loadedInfo);
        type = loadedInfo.type;
        seed = loadedInfo.seed;
        size = loadedInfo.size;
        rules = loadedInfo.rules;
    }

    // The game's own rule: a world that does not fit in the memory available (the cgroup's
    // included) is refused rather than let the process be killed half-way.
    const std::string refusal = worldSizeRefusal(size, availableMemory().value_or(UINT64_MAX));
    if (!refusal.empty()) fail(refusal);

    std::vector<bool> results;
    double editsMs = 0.0, createMs = 0.0, loadMs = 0.0;
    std::set<int> changed;  // the chunks that differ from generation: what a save writes
    World world(0);         // nothing until the arguments have been read and the size accepted
    WorldCreationTimings timings;
    try {
        InitBlockFaces();
        CurrentGlobalWorld::SetGlobalWorldSeed(seed);
        // A saved world's chunks are read first and laid over generation before meshing, as the
        // game loads them.
        CreationOptions options;
        options.timings = &timings;
        if (loaded) {
            const auto loadStart = std::chrono::steady_clock::now();
            const std::shared_ptr<SavedChunks> saved = ReadSavedChunks(*loaded, static_cast<int>(size * size));
            if (!saved->readable) fail("cannot load '" + loadFolder + "': the saved chunks cannot be read");
            loadMs = msSince(loadStart);
            for (const std::string& problem : saved->report.problems)
                std::fprintf(stderr, "vorrel-worldgen: %s: %s\n", loadFolder.c_str(), problem.c_str());
            std::fprintf(stderr, "loaded_chunks %d\n", saved->report.restored);
            changed.insert(saved->indices.begin(), saved->indices.end());
            options.overlay = [saved] { return SavedChunksOverlay(saved); };
            loaded.reset();  // nothing more is read from it: its lock goes before the edits and the save
        }
        const auto createStart = std::chrono::steady_clock::now();
        {
            // Made whole before it replaces the empty world, as CurrentGlobalWorld::GenerateWorld does.
            World fresh(static_cast<int>(size));
            CreateWorld(fresh, static_cast<ChunkType>(type), static_cast<unsigned>(static_cast<uint64_t>(seed)), seed,
                        options);
            world = std::move(fresh);
        }
        createMs = msSince(createStart);
        const std::vector<uint64_t> meshVersions = MeshVersions(world);
        const auto editsStart = std::chrono::steady_clock::now();
        for (const Edit& edit : edits)
            results.push_back(edit.place ? world.AddBlockAt(edit.position, edit.type)
                                         : world.RemoveBlockAt(edit.position));
        editsMs = msSince(editsStart);
        AddRebuiltChunks(world, meshVersions, changed);
    } catch (const std::bad_alloc&) {
        fail("not enough memory for a world of size " + std::to_string(size));
    }

    uint64_t typeCounts[256] = {};
    uint64_t skySum = 0, blockSum = 0, cells = 0;
    uint64_t digest = 0xcbf29ce484222325ull;
    uint64_t quads[WorldChunk::kBatchCount] = {};
    for (int c = 0; c < world.chunkCount; ++c) {
        const WorldChunk& chunk = world.chunks[static_cast<size_t>(c)];
        for (int i = 0; i < WorldChunk::kCellCount; ++i) {
            const WorldBlock& block = chunk.blocks[i];
            const uint8_t bytes[3] = {static_cast<uint8_t>(block.type & 0xff), block.skyLight, block.blockLight};
            for (uint8_t byte : bytes) {
                digest ^= byte;
                digest *= 0x100000001b3ull;
            }
            ++typeCounts[static_cast<uint8_t>(block.type)];
            skySum += block.skyLight;
            blockSum += block.blockLight;
            ++cells;
        }
        for (int b = 0; b < WorldChunk::kBatchCount; ++b) quads[b] += chunk.mesh.faces[static_cast<size_t>(b)];
    }

    std::printf("world size=%lld type=%lld seed=%lld\n", size, type, seed);
    std::printf("rules %s\n", rulesText(rules).c_str());
    for (size_t i = 0; i < edits.size(); ++i)
        std::printf("%s %s\n", edits[i].place ? "place" : "remove", results[i] ? "true" : "false");
    std::printf("cells %" PRIu64 "\n", cells);
    std::printf("types");
    for (int t = 0; t < 256; ++t)
        if (typeCounts[t] != 0) std::printf(" %d:%" PRIu64, t, typeCounts[t]);
    std::printf("\n");
    std::printf("sky-light-sum %" PRIu64 "\n", skySum);
    std::printf("block-light-sum %" PRIu64 "\n", blockSum);
    std::printf("faces");
    for (uint64_t q : quads) std::printf(" %" PRIu64, q);
    std::printf("\n");
    std::printf("digest %016" PRIx64 "\n", digest);

    std::fprintf(stderr, "generate_ms %.1f\nlight_ms %.1f\nmesh_ms %.1f\ncreate_ms %.1f\nedits_ms %.1f\n",
                 timings.generateMs, timings.lightMs, timings.meshMs, createMs, editsMs);
    // What the meshes take: the bytes in them, and what their pool has mapped for them (the most it
    // can have touched); 0 in builds without the pool.
    const BatchMemoryUse meshMemory = CurrentBatchMemoryUse();
    std::fprintf(stderr, "mesh_held_mb %.1f\nmesh_mapped_mb %.1f\n", meshMemory.held / 1e6, meshMemory.mapped / 1e6);
    if (!loadFolder.empty()) std::fprintf(stderr, "load_ms %.1f\n", loadMs);
    if (!saveFolder.empty()) {
        const auto saveStart = std::chrono::steady_clock::now();
        WorldInfo info;
        info.name = "worldgen";
        info.type = static_cast<int>(type);
        info.seed = seed;
        info.size = static_cast<int>(size);
        info.createdAt = info.lastPlayed = static_cast<int64_t>(std::time(nullptr));
        info.rules = rules;
        OpenedStore created = WorldStore::Create(saveFolder, info);
        std::unique_ptr<WorldStore> store = std::move(created).valueOr(nullptr);
        if (!store) fail("cannot save to '" + saveFolder + "': " + created.message());
        SaveSnapshot snapshot;
        snapshot.info = info;
        CaptureChangedChunks(world, changed, *ChunkCellsPool::Make(), snapshot);
        SaveWriter writer(std::move(store));
        writer.Submit(std::move(snapshot));
        const bool saved = writer.Flush();
        std::string why = "unknown failure";
        for (const SaveOutcome& outcome : writer.TakeOutcomes())
            if (!outcome.result.ok()) why = outcome.result.message();
        if (!saved) fail("cannot save to '" + saveFolder + "': " + why);
        std::fprintf(stderr, "saved_chunks %zu\nsave_ms %.1f\n", changed.size(), msSince(saveStart));
    }
    return 0;
}
