#pragma once
// Breaking and building along the line of sight, as rules over a game's world, furnaces and
// dropped items: the rays a player's own game casts to turn a button into an edit command, and
// what an edit command does, the same in the player's own game and on a server.
// Contract:
//  - Rays probe from an eye along a view direction (normalised here), 120 probes 0.1 apart; so
//    nothing farther than kRayReach from the eye is ever hit.
//  - FindBreakTarget answers the first probe inside a solid cell (any cell that is not AIR) and
//    its probe index, or index -1. FindPlaceTarget walks until the first solid cell: nothing
//    when the eye itself is in one or nothing is met, the furnace's cell centre when it is a
//    furnace, else the last empty probe before it, where a block would go.
//  - ApplyBreak removes the cell at the point, lets a furnace's contents fall before the furnace
//    itself, and drops one item of the broken type at the point (a planted sapling drops the
//    sapling item). It refuses (false) what BreakAllowed refuses: an empty cell, one outside the
//    world, and, with the world's unbreakable bottom, a cell of layer 0. With the Creative rule the
//    broken block drops nothing (a furnace's contents still fall out).
//  - ApplyPlace builds the item of the hotbar slot into the empty cell at the point, unless the
//    block would enclose one of `bodies`: then it is taken back at once and nothing is spent.
//    Otherwise one item of the slot is spent and a placed furnace gets its record. It refuses
//    (false) a slot out of the hotbar, an empty slot, an item other than the one claimed, and a
//    cell outside the world or not empty.
//  - Planting (`plant`): the slot's sapling is planted instead, a SAPLING cell the game's Saplings
//    grow (player/saplings.h), where CanPlantAt allows it: an empty cell on grass or dirt. Any
//    other item is refused, and so is a cell CanPlantAt refuses.
//  - Every change to the world's cells is listed in the report in the order made (a taken-back
//    block is a place and a remove), so that another copy of the world replaying them in order
//    ends identical, light included.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "player/player_state.h"
#include "world/aim.h"
#include "world/world_rules.h"

class DroppedItemHander;
class FurnaceHandler;
class Saplings;
class World;
struct UserInventory;

// What an edit acts on: the parts of one game, each owned by its session, and the world's rules.
struct GameParts {
    World& world;
    FurnaceHandler& furnaces;
    DroppedItemHander& droppedItems;
    Saplings& saplings;
    WorldRules rules;
};

// The reach the aim outline shows (world/aim.h).
inline constexpr int kRayProbes = kReachProbes;
inline constexpr float kRayStep = kReachStep;
inline constexpr float kRayReach = kRayStep * static_cast<float>(kRayProbes - 1);

struct BreakTarget {
    int probe = -1;  // -1: nothing solid within reach
    vec3 point{0.0f};
};
BreakTarget FindBreakTarget(const World& world, vec3 eye, vec3 front);

struct PlaceTarget {
    enum class Kind { None, Furnace, Build };
    Kind kind = Kind::None;
    vec3 point{0.0f};  // Furnace: its cell centre; Build: the empty probe a block goes to
};
PlaceTarget FindPlaceTarget(const World& world, vec3 eye, vec3 front);

// One change to the world's cells, as World::AddBlockAt / RemoveBlockAt made it.
struct WorldEdit {
    enum class Kind : uint8_t { Place, Remove };
    Kind kind = Kind::Place;
    vec3 point{0.0f};
    int32_t type = 0;  // the block placed, or the one removed
    bool operator==(const WorldEdit&) const = default;
};

struct EditReport {
    std::vector<WorldEdit> edits;
    std::vector<uint32_t> droppedItems;  // serials of the items let fall
};

// Whether the cell holding `point` and a body's box share any space (touching is not sharing).
bool CellOverlapsBody(vec3 point, const PlayerState& body);
bool BreakAllowed(const World& world, const WorldRules& rules, vec3 point);
bool CanPlantAt(const World& world, vec3 point);
bool ApplyBreak(GameParts& parts, vec3 point, EditReport* report = nullptr);
bool ApplyPlace(GameParts& parts, UserInventory& inventory, int slot, int claimedItem, vec3 point,
                const std::vector<const PlayerState*>& bodies, EditReport* report = nullptr, bool plant = false);
