#pragma once
// The world a dedicated server hosts: a saved world opened from the worlds folder, or a new one
// created there first, with its authority and its save ready to play.
// Contract:
//  - OpenHostedWorld finds the world by its folder's id or, failing that, its display name (a
//    name two worlds share is refused, naming their ids), opens it (the lock keeps a game out of
//    it while it is hosted; a damaged, foreign or newer world is refused in the list's words),
//    creates it from its type, seed and size with its saved chunks laid over generation, and puts
//    its rules, furnaces, dropped items, planted saplings and players kept by name into the server. The player record of
//    a game of one's own ("player", "inventory") is left as it is in the file.
//  - CreateHostedWorld makes a new world there first, with the creation dialog's size rule
//    (world/world_size_rule.h) and name rule (save/world_folder.h; empty: "World N").
//  - New players start where a game of one's own starts (world/world_start.h). The server's world
//    keeps no meshes. Problems that did not stop the load (damaged chunks
//    regenerated, values refused) come back as lines for the log.
//  - Every failure answers false with words in `error`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "session/game_server.h"
#include "session/saved_game.h"

struct HostedWorld {
    std::unique_ptr<GameServer> server;
    std::unique_ptr<SavedGame> saved;
    std::vector<std::string> problems;
};

bool OpenHostedWorld(const std::string& worldsFolder, const std::string& nameOrId, const ServerOptions& options,
                     HostedWorld& hosted, std::string& error);
bool CreateHostedWorld(const std::string& worldsFolder, ChunkType type, int64_t seed, int size, const std::string& name,
                       const ServerOptions& options, int64_t now, HostedWorld& hosted, std::string& error);
// "flat", "default", "island"; false for anything else.
bool ParseWorldType(const std::string& text, ChunkType& type);
