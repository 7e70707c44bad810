#pragma once
// The record of a player kept by name in a hosted world (save/world_store.h's players table):
// where the player stood and what it carried, so that a guest who comes back stands where it left
// with its inventory.
// Contract:
//  - One blob: a format byte, then the player record and the inventory record of save/records.h,
//    each with its length (little-endian 32 bits) before it.
//  - Decoding never trusts the bytes: a blob of another format, cut short or with bytes after it
//    is refused whole (false, the outputs at their defaults); inside, each record is checked as
//    save/records.h checks it, value by value, into `issues`.
#include <cstdint>
#include <vector>

#include "save/records.h"

std::vector<uint8_t> EncodeNamedPlayer(const PlayerRecord& player, const InventoryRecord& inventory);
bool DecodeNamedPlayer(const std::vector<uint8_t>& blob, const WorldBounds& bounds, PlayerRecord& player,
                       InventoryRecord& inventory, RecordIssues& issues);
