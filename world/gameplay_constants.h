#pragma once
// The numbers of play that more than one layer needs, named once. The player, the inventory, the
// furnaces and the dropped items play by them, and a save's records are checked against the same
// constants when they are loaded (save/records.cpp), so changing one changes both: a save the game
// wrote is never refused for a number that changed.
// Contract:
//  - Lengths are world units (world/world_units.h), speeds units per second (positive downwards),
//    times seconds.
//  - Header only, constants only: it sits in the world layer so that every layer above may use
//    it, the save layer included, without linking the gameplay.
#include "world/block.h"
#include "world/block_properties.h"

namespace Gameplay {

// The player.
inline constexpr float kSpawnHeight = 640.2f;   // the feet, above the world's centre, at the start
inline constexpr float kStandEyeHeight = 3.6f;  // above the feet
inline constexpr float kCrouchEyeHeight = 1.4f;
inline constexpr float kTerminalFallSpeed = 75.0f;
inline constexpr float kJumpSpeed = 18.0f;  // upwards, at the start of a jump
// A flying player rises no higher than this (above the spawn, under the highest a save keeps).
inline constexpr float kHighestFlight = 768.0f;

// The inventory: the first kHotbarSlots slots are the hotbar.
inline constexpr int kHotbarSlots = 9;

// Furnaces: the burning time one item takes to smelt, and the longest one item of fuel burns
// (the block table's fuel column).
inline constexpr float kSmeltSeconds = 5.0f;
constexpr float LongestFuelSeconds() {
    float longest = 0.0f;
    for (const BlockProperties& row : kBlockProperties)
        if (row.fuelSeconds > longest) longest = row.fuelSeconds;
    return longest;
}

// Planted saplings grow after this long in play at the most (a save's sapling records are checked
// against it).
inline constexpr float kLongestSaplingSeconds = 180.0f;

// Dropped items: they fall no faster than this, and are gone for good below kItemLostBelowY (64
// units under the world's bottom, where nothing is left to stop them).
inline constexpr float kItemTerminalFallSpeed = 35.0f;
inline constexpr float kItemLostBelowY = -64.0f;

// The values a slot or a dropped item may hold: the blocks GRASS..YELLOW_LAMP and the items
// GOLD_INGOT..TREE_SAPLING (not AIR, nor the unnamed values).
// The block kinds among them, GRASS..YELLOW_LAMP: what a slot holds that is a block (the items
// GOLD_INGOT..TREE_SAPLING are not).
constexpr bool IsBlockKind(int value) { return value >= GRASS && value <= YELLOW_LAMP; }
constexpr bool IsItemValue(int value) {
    return (value >= GRASS && value <= YELLOW_LAMP) || (value >= GOLD_INGOT && value <= TREE_SAPLING);
}

}  // namespace Gameplay
