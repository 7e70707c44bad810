#pragma once
// A click on one slot of the inventory screen, as data: what the screen sends when the pointer
// presses on a slot, and what the rules apply to a player's items, in the player's own game or on
// a server.
// Contract:
//  - A click names its slot by area and index (hotbar and storage 0..8, grid cell 0..3 in the
//    grid's flat order, the crafting result, or one of the three slots of the furnace whose cell
//    centre is `furnace`) and carries the grab button's state (`whole`).
//  - ApplySlotClick applies the rules of inventory/inventory.h to the slot it names: the basic
//    rules on hotbar, storage, grid and the furnace's fuel and input, take-only on the furnace's
//    output, a recipe take on the crafting result (after matching the grid, so a click on the
//    result takes what the grid makes now). It answers false, changing nothing, for a click that
//    names no slot: an index out of range or no furnace at that cell.
//  - The Creative row (a world with the Creative rule; whoever applies clicks lets it through only
//    there) holds every block kind, index i the kind GRASS + i, without end: a click takes
//    kCreativeStack of it (one with the half-grab button) onto the pointer, or onto the pointer's
//    stack of the same kind; with another item on the pointer it does nothing.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "inventory/inventory.h"

class FurnaceHandler;

enum class SlotArea : uint8_t {
    Hotbar,
    Storage,
    CraftCell,
    CraftResult,
    FurnaceFuel,
    FurnaceInput,
    FurnaceOutput,
    CreativeBlock,
};
inline constexpr int kCreativeBlocks = YELLOW_LAMP - GRASS + 1;  // every block kind
inline constexpr int kCreativeStack = 64;

struct SlotClick {
    SlotArea area = SlotArea::Hotbar;
    int32_t index = 0;   // hotbar and storage 0..8, grid 0..3, Creative row 0..11; otherwise 0
    vec3 furnace{0.0f};  // the furnace's cell centre, furnace areas only
    bool whole = true;   // the grab button was held
    bool operator==(const SlotClick&) const = default;
};

// What a player's clicks act on: the 18 slots, the crafting grid and the stack on the pointer.
struct PlayerItems {
    UserInventory inventory;
    UserInventoryCraft craft;
    UserInventoryGrabItem grab;
};

bool ApplySlotClick(UserInventory& inventory, UserInventoryCraft& craft, UserInventoryGrabItem& grab,
                    FurnaceHandler& furnaces, const SlotClick& click);
inline bool ApplySlotClick(PlayerItems& items, FurnaceHandler& furnaces, const SlotClick& click) {
    return ApplySlotClick(items.inventory, items.craft, items.grab, furnaces, click);
}

// The Shift-click comfort's quick move of hotbar or storage slot `slot` (0..17), as the clicks that
// make it, so that it travels as any click does: with nothing on the pointer and the grab button
// held, a click on the slot (the whole stack to the pointer) and one on the first stack of its id
// in the other row, else that row's first empty slot (none at all when the row has neither, or the
// slot is empty); otherwise the basic click on the slot alone.
std::vector<SlotClick> QuickMoveClicks(const UserInventory& inventory, const UserInventoryGrabItem& grab, int slot,
                                       bool whole);
