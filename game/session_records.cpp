/*
 * Moves a game's state between a live session and the encoded records of a save, keyed by name.
 * Capturing encodes the session's parts into a map of bytes; applying decodes such a map back into
 * a session part by part, gathering refusals in one list. Loading a whole save builds on that: it
 * takes rules and time from the store, reads the records, applies them, then gives a session with
 * a server what only a server holds.
 */
#include "game/session_records.h"

#include "game/game_session.h"
#include "save/saved_chunks.h"
#include "save/world_store.h"
#include "session/world_records.h"

std::map<std::string, std::vector<uint8_t>> CaptureRecords(const GameSession& constSession) {
    // The getters of the parts are not const; nothing here writes.
    GameSession& session = const_cast<GameSession&>(constSession);
    std::map<std::string, std::vector<uint8_t>> records;
    records["player"] = EncodePlayer(PlayerRecordOf(session.body, session.player.getCamera().getYaw(),
                                                    session.player.getCamera().getPitch(),
                                                    session.ui.getSelectorIndex()));
    records["inventory"] = EncodeInventory(InventoryRecordOf(session.inventory, session.craft, session.grab));
    records["furnaces"] = FurnacesRecordOf(session.furnaces);
    records["items"] = DroppedItemsRecordOf(session.droppedItems);
    return records;
}

void ApplyRecords(GameSession& session, const std::map<std::string, std::vector<uint8_t>>& records,
                  RecordIssues& issues) {
    const WorldBounds bounds = WorldBounds::OfSize(session.world.size);
    // Each part is looked up on its own, so an older or partial map still restores whatever it
    // has.
    if (auto it = records.find("player"); it != records.end()) {
        PlayerRecord r;
        DecodePlayer(it->second, bounds, r, issues);
        // A refused position comes back as the spawn above the world's centre: this world's
        // start is where the player began (the nearest ground, in an island world).
        if (r.position == PlayerRecord{}.position) r.position = session.start;
        ApplyPlayerRecord(r, session.body);
        // The chosen slot is held by the player, the HUD and the session, so all are set together
        // to agree.
        session.player.selectedBlock = r.selectedSlot;
        session.ui.setSelectorIndex(r.selectedSlot);
        session.select(r.selectedSlot);
        session.player.getCamera().setYawPitch(r.yawDegrees, r.pitchDegrees);
    }
    if (auto it = records.find("inventory"); it != records.end()) {
        InventoryRecord r;
        DecodeInventory(it->second, r, issues);
        ApplyInventoryRecord(r, session.inventory, session.craft, session.grab);
    }
    if (auto it = records.find("furnaces"); it != records.end())
        ApplyFurnacesRecord(it->second, bounds, session.furnaces, issues);
    if (auto it = records.find("items"); it != records.end())
        ApplyDroppedItemsRecord(it->second, bounds, session.droppedItems, issues);
}

std::vector<std::string> LoadSavedGame(WorldStore& store, const SavedChunks& chunks, GameSession& session,
                                       SavedGame::Contents* loaded) {
    std::vector<std::string> problems;
    if (!chunks.readable) problems.push_back("the saved chunks could not be read");
    for (const std::string& p : chunks.report.problems) problems.push_back(p);
    // The world keeps its rules and goes on at the time of day it was saved at.
    WorldInfo info;
    // When the info can't be read, the session keeps the rules and time it already has, and no
    // problem line is added.
    if (store.ReadInfo(info)) {
        session.setRules(info.rules);
        session.worldDay.setTimeOfDay(info.daySeconds);
    }
    std::map<std::string, std::vector<uint8_t>> records;
    // Saplings are read here too, though ApplyRecords ignores that key; the server block below
    // uses it. A key that fails to read is left out of the map.
    for (const char* key : {"player", "inventory", "furnaces", "items", "saplings"}) {
        std::vector<uint8_t> bytes;
        if (store.ReadRecord(key, bytes)) records[key] = std::move(bytes);
    }
    RecordIssues issues;
    ApplyRecords(session, records, issues);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> players;
    if (!store.ReadPlayers(players)) problems.push_back("the players kept by name could not be read");
    SavedGame::Records byName(players.begin(), players.end());
    // Without a server these steps are skipped, yet the records and players still reach `loaded`.
    if (session.server) {
        session.server->markLoadedChunks(chunks.indices);
        session.server->loadPlayerRecords(byName);
        const auto saplings = records.find("saplings");
        ApplySaplingsRecord(saplings != records.end() ? saplings->second : std::vector<uint8_t>{}, session.world,
                            chunks.indices, session.saplings, issues);
    }
    // Gathered after the saplings, which add to the same issues.
    for (std::string& note : issues.notes) problems.push_back(std::move(note));
    if (loaded != nullptr) {
        // These are the bytes as read, not re-encoded after decoding, so a refused value is still
        // in them. `byName` is moved only now because the server needed it above.
        loaded->records = records;
        loaded->players = std::move(byName);
    }
    return problems;
}
