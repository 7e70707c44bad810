#pragma once
// What a save keeps beside the cells: the player, the inventory, furnaces, dropped items and planted
// saplings, as plain records, and their bytes.
// Contract:
//  - Each kind encodes to one blob: a format byte, then little-endian fields (floats as their bit
//    patterns), so a blob reads back bit-identical on any machine.
//  - Decoding never trusts the bytes. A blob cut short or of another format is refused whole
//    (the caller keeps its defaults); single values outside their ranges are refused one by one:
//    a non-finite or out-of-world player position puts the player at the spawn, a slot with an
//    unknown item id or a count out of range is emptied, a furnace or item outside the world or
//    with non-finite values is dropped. Every refusal is counted in RecordIssues.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "world/gameplay_constants.h"

struct SlotRecord {
    int32_t id = -1;  // -1: empty
    int32_t count = -1;
    bool operator==(const SlotRecord&) const = default;
};

struct PlayerRecord {
    vec3 position{0.0f, Gameplay::kSpawnHeight, 0.0f};  // the feet; the default is the spawn
    float yawDegrees = 0.0f;
    float pitchDegrees = 0.0f;
    float verticalSpeed = 0.0f;
    float eyeHeight = Gameplay::kStandEyeHeight;
    bool isCrouching = false;
    bool onGround = false;
    bool isJumping = false;
    int32_t selectedSlot = 0;
    bool operator==(const PlayerRecord&) const = default;
};

struct InventoryRecord {
    std::array<SlotRecord, 18> slots{};
    std::array<SlotRecord, 4> craftGrid{};  // the grid's flat order
    SlotRecord craftResult;
    SlotRecord pointer;  // the stack riding on the mouse pointer
    bool operator==(const InventoryRecord&) const = default;
};

struct FurnaceRecord {
    vec3 position{0.0f};  // its cell's centre
    SlotRecord fuel, input, output;
    float progressSeconds = 0.0f;
    float burnSeconds = 0.0f;
    bool operator==(const FurnaceRecord&) const = default;
};

struct DroppedItemRecord {
    vec3 position{0.0f};
    int32_t id = -1;
    float fallSpeed = 0.0f;
    bool onGround = false;
    float ageSeconds = 0.0f;
    float bobPhase = 0.0f;
    bool operator==(const DroppedItemRecord&) const = default;
};

struct SaplingRecord {
    vec3 cell{0.0f};           // its cell's centre
    float secondsLeft = 0.0f;  // of play until it is due to grow
    bool operator==(const SaplingRecord&) const = default;
};

// The horizontal extent of a world of `size` chunks a side and the heights things may have.
struct WorldBounds {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    static WorldBounds OfSize(int size);
    bool containsColumn(const vec3& p) const { return p.x >= minX && p.x < maxX && p.z >= minZ && p.z < maxZ; }
};

struct RecordIssues {
    int refusedValues = 0;           // values put back to their defaults
    bool refusedWhole = false;       // the blob could not be read at all
    std::vector<std::string> notes;  // one line each, for the log
    bool any() const { return refusedValues > 0 || refusedWhole; }
};

std::vector<uint8_t> EncodePlayer(const PlayerRecord& player);
std::vector<uint8_t> EncodeInventory(const InventoryRecord& inventory);
std::vector<uint8_t> EncodeFurnaces(const std::vector<FurnaceRecord>& furnaces);
std::vector<uint8_t> EncodeDroppedItems(const std::vector<DroppedItemRecord>& items);
std::vector<uint8_t> EncodeSaplings(const std::vector<SaplingRecord>& saplings);

// Each leaves its output at the defaults (spawn, empty) when the blob is refused whole.
void DecodePlayer(const std::vector<uint8_t>& blob, const WorldBounds& bounds, PlayerRecord& player,
                  RecordIssues& issues);
void DecodeInventory(const std::vector<uint8_t>& blob, InventoryRecord& inventory, RecordIssues& issues);
void DecodeFurnaces(const std::vector<uint8_t>& blob, const WorldBounds& bounds, std::vector<FurnaceRecord>& furnaces,
                    RecordIssues& issues);
void DecodeDroppedItems(const std::vector<uint8_t>& blob, const WorldBounds& bounds,
                        std::vector<DroppedItemRecord>& items, RecordIssues& issues);
// A sapling outside the world's cells, or with a time that is not a number of seconds from 0 to
// the longest a sapling waits, is dropped.
void DecodeSaplings(const std::vector<uint8_t>& blob, const WorldBounds& bounds, std::vector<SaplingRecord>& saplings,
                    RecordIssues& issues);

// Ids that can stand in a slot: blocks 0..11 and items 18..22 (never AIR).
bool IsItemId(int32_t id);
