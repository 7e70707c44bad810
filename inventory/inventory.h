#pragma once
// The player's item slots and the per-frame mouse rules that move stacks between them.
// Contract:
//  - An empty slot is {id -1, count -1}; ids are BLOCK_TYPE values. There is no stack limit.
//  - The player's inventory (globalPlayerInventory, one per game session) holds 18 slots: 0-8 the
//    hotbar (always on screen), 9-17 the storage row. Anchors are in the 1280 x 720 drawing space
//    (origin top left, y down) and are written by the UserInterface constructor.
//  - Every slot operation samples mouse buttons 0 (grab) and 1 (half-grab) first, then acts only
//    on a press edge measured against the states saved by the last applyMouseLogic(), so every
//    slot of one frame sees the same edge. applyMouseLogic() runs once at the end of the frame.
//  - A slot's hit rectangle is the 49 x 49 cell drawn for it (see slot_hit.h); a point in the
//    overlap of two neighbouring hotbar or storage cells belongs to the nearer one only.
#include <cstdint>

#include "engine/math.h"
#include "world/gameplay_constants.h"

struct UserInventorySlot {
    int32_t id = -1;
    int32_t count = -1;
    vec2 position{0.0f, 0.0f};

    bool isEmpty() const { return id == -1; }
    void clear() {
        id = -1;
        count = -1;
    }
};
static_assert(sizeof(UserInventorySlot) == 16, "a slot is a 16-byte record");

constexpr int INVENTORY_HOTBAR_SLOTS = Gameplay::kHotbarSlots;
constexpr int INVENTORY_STORAGE_FIRST = INVENTORY_HOTBAR_SLOTS;  // storage follows the hotbar
constexpr int INVENTORY_SLOT_COUNT = 18;

struct UserInventory {
    UserInventorySlot slots[INVENTORY_SLOT_COUNT];
};
static_assert(sizeof(UserInventory) == 288, "the inventory is a 288-byte record");

// The stack riding on the mouse pointer.
struct UserInventoryGrabItem {
    int32_t id = -1;
    int32_t count = -1;

    bool isEmpty() const { return id == -1; }
    void clear() {
        id = -1;
        count = -1;
    }
};
static_assert(sizeof(UserInventoryGrabItem) == 8, "the grabbed stack is an 8-byte record");

// 2 x 2 crafting grid, first index the column: flat order 0 top left, 1 bottom left,
// 2 top right, 3 bottom right.
struct UserInventoryCraft {
    UserInventorySlot grid[2][2];
    UserInventorySlot result;

    UserInventorySlot& cell(int flat) { return grid[flat / 2][flat % 2]; }
    const UserInventorySlot& cell(int flat) const { return grid[flat / 2][flat % 2]; }
};
static_assert(sizeof(UserInventoryCraft) == 80, "the crafting record is 80 bytes");

class UserInventoryHandler {
public:
    // Empties all 18 slots; anchors stay.
    static void clearInventory(UserInventory& inventory);

    // Basic rules: take all / half, put all / one, merge same ids, never swap.
    static void basicHotbarSlotLogic(UserInventory& inventory, vec2 mouse, int index,
                                     UserInventoryGrabItem* grab);  // slot index
    static void basicInventorySlotLogic(UserInventory& inventory, vec2 mouse, int index,
                                        UserInventoryGrabItem* grab);  // slot 9 + index
    static void basicSlotLogic(vec2 mouse, UserInventorySlot* slot, UserInventoryGrabItem* grab);
    // Shift-click on hotbar or storage slot `slot` (0..17): with nothing on the pointer, a press of
    // the grab button moves the slot's whole stack to the other row, onto the first stack of its id
    // there, else into the first empty slot (nothing when the row has neither); a half-grab press,
    // or any press with a stack on the pointer, follows the basic rules.
    static void quickMoveSlotLogic(UserInventory& inventory, vec2 mouse, int slot, UserInventoryGrabItem* grab);
    // Take-only rules (furnace output): both buttons take the whole stack.
    static void resultSlotLogic(vec2 mouse, UserInventorySlot* slot, UserInventoryGrabItem* grab);
    // Take-only rules on craft->result; a take costs one item from every occupied grid cell.
    static void resultCraftSlotLogic(vec2 mouse, UserInventoryCraft* craft, UserInventoryGrabItem* grab);
    // End of frame: the sampled button states become the history for the next press edge.
    static void applyMouseLogic();
    // While no slot rule runs (the screen is closed): the history takes the buttons as they are
    // now, so a button already held when the screen opens makes no press edge.
    static void followMouseButtons();

    // Puts the four button statics back to their start-up value (all released). For tests.
    static void resetMouseState();
};
