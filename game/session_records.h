#pragma once
// Between a game session and the records a save keeps of it (save/records.h): the player, the
// inventory with the crafting grid and the stack on the pointer, furnaces and dropped items, and
// the guests kept by name.
// Contract:
//  - CaptureRecords reads the session only; ApplyRecords puts a loaded save's records into a
//    session freshly made for the same world, before its first frame. Open screens are not part
//    of a save: a loaded game starts with every screen closed.
//  - Every record is encoded and decoded by save/records.h, which refuses what is out of range.
//  - LoadSavedGame lays a loaded save over a session whose world was created with its chunks laid
//    over it (save/saved_chunks.h): its rules and time of day, the records, the planted saplings
//    (session/world_records.h), the players kept by name and which chunks differ from generation. It answers the problems (damaged chunks regenerated, refused values) as
//    lines for the log, and in `loaded` what was read, for the save (SavedGame) that follows.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "save/records.h"
#include "session/saved_game.h"

class GameSession;
class WorldStore;
struct SavedChunks;

// Encoded records by their key in the save: "player", "inventory", "furnaces", "items".
std::map<std::string, std::vector<uint8_t>> CaptureRecords(const GameSession& session);
// Records missing from `records` leave that part as the session has it; refusals go to `issues`.
void ApplyRecords(GameSession& session, const std::map<std::string, std::vector<uint8_t>>& records,
                  RecordIssues& issues);
std::vector<std::string> LoadSavedGame(WorldStore& store, const SavedChunks& chunks, GameSession& session,
                                       SavedGame::Contents* loaded = nullptr);
