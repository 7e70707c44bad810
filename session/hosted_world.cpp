/*
 * Builds the server and save pair for a hosted world, either from a store on disk or from a fresh
 * seed. Both paths generate a World without meshes, work out the spawn from it, and then move it
 * into the GameServer, so whatever needs the local World comes before that move. When opening, the
 * stored records are applied to the server and also handed to SavedGame as the state already on
 * disk, which its later saves compare against.
 */
#include "session/hosted_world.h"

#include <filesystem>
#include <set>
#include <utility>

#include "engine/available_memory.h"
#include "save/saved_chunks.h"
#include "save/world_folder.h"
#include "save/world_store.h"
#include "session/world_records.h"
#include "world/world_creation.h"
#include "world/world_size_rule.h"
#include "world/world_start.h"

namespace {
// New players start where a game of one's own starts its player: above the centre, or above the
// nearest ground when nothing stands under it (islands).
ServerOptions WithStart(ServerOptions options, const World& world) {
    // A default body supplies both the footprint used to pick the column and the starting height.
    // `column` is a flat pair, so its y is the world's z.
    const PlayerState body;
    const vec2 column = StartColumn(world, vec2(body.bodySize.x, body.bodySize.z));
    options.spawn = vec3(column.x, body.position.y, column.y);
    return options;
}

// An empty `overlay` means plain generation, as for a new world.
bool CreateHeadless(World& world, ChunkType type, int64_t seed, std::function<ChunkOverlay()> overlay) {
    CreationOptions options;
    options.meshes = false;
    options.overlay = std::move(overlay);
    // The noise takes the seed's low 32 bits, as the game's creation does.
    return CreateWorld(world, type, static_cast<unsigned>(static_cast<uint64_t>(seed)), seed, options);
}
}  // namespace

bool ParseWorldType(const std::string& text, ChunkType& type) {
    if (text == "flat")
        type = CHUNK_FLAT;
    else if (text == "default")
        type = CHUNK_DEFAULT;
    else if (text == "island")
        type = CHUNK_ISLAND;
    else
        return false;
    return true;
}

bool OpenHostedWorld(const std::string& worldsFolder, const std::string& nameOrId, const ServerOptions& options,
                     HostedWorld& hosted, std::string& error) {
    const std::vector<WorldEntry> worlds = ListWorlds(worldsFolder);
    const WorldEntry* chosen = nullptr;
    // Ids are tried before names, so a world whose display name equals another's folder id cannot
    // hide that other one.
    for (const WorldEntry& w : worlds)
        if (w.id == nameOrId) chosen = &w;
    if (chosen == nullptr) {
        std::string ids;
        for (const WorldEntry& w : worlds)
            if (w.info.name == nameOrId) {
                ids += (ids.empty() ? "" : ", ") + w.id;
                chosen = &w;
            }
        // The separator is added from the second match on: one match gives "a", two give "a, b",
        // which is refused because the name does not settle which world is meant.
        if (ids.find(',') != std::string::npos) {
            error = "Several worlds are called \"" + nameOrId + "\"; name one by its folder: " + ids;
            return false;
        }
    }
    if (chosen == nullptr) {
        error = "No world called \"" + nameOrId + "\" in " + worldsFolder;
        return false;
    }
    OpenedStore result = WorldStore::Open(chosen->folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    if (!store) {
        error = "World \"" + nameOrId + "\" cannot be hosted: " + result.message();
        return false;
    }
    WorldInfo info;
    // These bounds must hold before the size is squared for the chunk count and used to build the
    // World, and before the type is cast to ChunkType.
    if (!store->ReadInfo(info) || info.size < 1 || info.size > kWorldSizeHardLimit || info.type < CHUNK_FLAT ||
        info.type > CHUNK_ISLAND) {
        error = "World \"" + nameOrId + "\" cannot be hosted: damaged: its description";
        return false;
    }
    std::shared_ptr<SavedChunks> chunks = ReadSavedChunks(*store, info.size * info.size);
    // Chunk trouble is only noted, and the load goes on.
    if (!chunks->readable) hosted.problems.push_back("the saved chunks could not be read");
    for (const std::string& p : chunks->report.problems) hosted.problems.push_back(p);
    World world(info.size);
    const ChunkType type = static_cast<ChunkType>(info.type);
    // The overlay shares ownership of `chunks`, whose indices are needed again further down.
    if (!CreateHeadless(world, type, info.seed, [chunks] { return SavedChunksOverlay(chunks); })) {
        error = "World \"" + nameOrId + "\" could not be created";
        return false;
    }
    const ServerOptions started = WithStart(options, world);
    hosted.server = std::make_unique<GameServer>(std::move(world), info.seed, type, info.name, started);
    GameServer& server = *hosted.server;
    server.rules = info.rules;
    server.markLoadedChunks(chunks->indices);
    SavedGame::Contents loaded;
    RecordIssues issues;
    const WorldBounds bounds = WorldBounds::OfSize(info.size);
    for (const char* key : {"furnaces", "items"}) {
        std::vector<uint8_t> bytes;
        // A record that cannot be read is skipped without a note, and the server keeps what it was
        // built with.
        if (!store->ReadRecord(key, bytes)) continue;
        if (std::string(key) == "furnaces")
            ApplyFurnacesRecord(bytes, bounds, server.furnaces, issues);
        else
            ApplyDroppedItemsRecord(bytes, bounds, server.droppedItems, issues);
        // The bytes are kept exactly as read, because the first save compares them with the
        // server's current records and writes only those that differ.
        loaded.records[key] = std::move(bytes);
    }
    std::vector<uint8_t> saplings;
    if (store->ReadRecord("saplings", saplings)) loaded.records["saplings"] = saplings;
    // Runs even without a stored record, with empty bytes, so the step also sees the world and the
    // list of loaded chunks in that case.
    ApplySaplingsRecord(saplings, server.world, chunks->indices, server.saplings, issues);
    for (std::string& note : issues.notes) hosted.problems.push_back(std::move(note));
    std::vector<std::pair<std::string, std::vector<uint8_t>>> players;
    if (!store->ReadPlayers(players)) hosted.problems.push_back("the players kept by name could not be read");
    loaded.players = SavedGame::Records(players.begin(), players.end());
    server.loadPlayerRecords(loaded.players);
    // Made from the server's own world, after the records are applied: the constructor takes the
    // mesh versions of this moment as saved, and later rebuilds count as changes.
    hosted.saved = std::make_unique<SavedGame>(std::move(store), server.world, info, loaded,
                                               std::set<int>(chunks->indices.begin(), chunks->indices.end()));
    return true;
}

bool CreateHostedWorld(const std::string& worldsFolder, ChunkType type, int64_t seed, int size, const std::string& name,
                       const ServerOptions& options, int64_t now, HostedWorld& hosted, std::string& error) {
    // When the available memory is unknown, the largest value stands in for it, so the size is not
    // refused for want of memory.
    const std::string refusal = worldSizeRefusal(size, availableMemory().value_or(UINT64_MAX));
    if (!refusal.empty()) {
        error = refusal;
        return false;
    }
    std::string worldName;
    if (!name.empty()) {
        // An empty `name` skips this check and leaves the choice to ForNewWorld; a given name that
        // cleans to nothing is an error.
        worldName = CleanWorldName(name);
        if (worldName.empty()) {
            error = "A world's name is 1 to " + std::to_string(kMaxNameLength) + " bytes, with no control characters";
            return false;
        }
    }
    World world(size);
    if (!CreateHeadless(world, type, seed, {})) {
        error = "The world could not be created";
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(worldsFolder, ignored);
    // Must come before the World is moved into the server, since it reads the size and mesh
    // versions. It also settles the final name, which the server is then given.
    hosted.saved = SavedGame::ForNewWorld(world, type, seed, worldsFolder, now, worldName);
    // ForNewWorld still returns an object when its store cannot be created, so a notice is the
    // sign of failure; the first one becomes the error.
    for (std::string& notice : hosted.saved->TakeNotices()) {
        error = notice;
        return false;
    }
    const ServerOptions started = WithStart(options, world);
    hosted.server = std::make_unique<GameServer>(std::move(world), seed, type, hosted.saved->info().name, started);
    return true;
}
