/*
 * Carries out slot clicks given as data, and plans a quick move as a list of such clicks.
 * ApplySlotClick checks that the click names a real slot, then leaves the stack rules to
 * UserInventoryHandler, except for the Creative row, which it handles itself. QuickMoveClicks only
 * reads the inventory; its clicks take effect when applied in order.
 */
#include "inventory/slot_click.h"

#include "inventory/craft_recipes.h"
#include "inventory/furnace.h"

bool ApplySlotClick(UserInventory& inventory, UserInventoryCraft& craft, UserInventoryGrabItem& grab,
                    FurnaceHandler& furnaces, const SlotClick& click) {
    const auto inRow = [&] { return click.index >= 0 && click.index < INVENTORY_HOTBAR_SLOTS; };
    switch (click.area) {
    case SlotArea::Hotbar:
        if (!inRow()) return false;
        UserInventoryHandler::applyBasicRules(inventory.slots[click.index], grab, click.whole);
        return true;
    case SlotArea::Storage:
        if (!inRow()) return false;
        UserInventoryHandler::applyBasicRules(inventory.slots[INVENTORY_STORAGE_FIRST + click.index], grab,
                                              click.whole);
        return true;
    case SlotArea::CraftCell:
        if (click.index < 0 || click.index >= 4) return false;
        UserInventoryHandler::applyBasicRules(craft.cell(click.index), grab, click.whole);
        return true;
    case SlotArea::CraftResult:
        matchCraftRecipe(&craft);
        // The answer says that the click named a slot, not that items moved: a refused take still
        // returns true.
        UserInventoryHandler::takeCraftResult(craft, grab);
        return true;
    case SlotArea::CreativeBlock: {
        if (click.index < 0 || click.index >= kCreativeBlocks) return false;
        const int kind = GRASS + click.index;
        const int count = click.whole ? kCreativeStack : 1;
        if (grab.isEmpty()) {
            grab.id = kind;
            grab.count = count;
        } else if (grab.id == kind) {
            // No cap applies: 10 on the pointer plus a whole click gives 74.
            grab.count += count;
        }
        return true;
    }
    case SlotArea::FurnaceFuel:
    case SlotArea::FurnaceInput:
    case SlotArea::FurnaceOutput: break;
    }
    // Only furnace areas and unknown values get here; the null check precedes any use of the
    // furnace's slots.
    Furnace* furnace = furnaces.get(click.furnace);
    if (furnace == nullptr) return false;
    switch (click.area) {
    case SlotArea::FurnaceFuel:
        UserInventoryHandler::applyBasicRules(*furnace->getFuelSlot(), grab, click.whole);
        return true;
    case SlotArea::FurnaceInput:
        UserInventoryHandler::applyBasicRules(*furnace->getResourceSlot(), grab, click.whole);
        return true;
    case SlotArea::FurnaceOutput: UserInventoryHandler::applyTakeRules(*furnace->getResultSlot(), grab); return true;
    default: return false;  // a value no area has
    }
}

namespace {
// Inverse of the mapping in ApplySlotClick: slot 12 becomes Storage index 3, which is applied to
// slot 9 + 3.
SlotClick RowClick(int slot, bool whole) {
    return slot < INVENTORY_STORAGE_FIRST
               ? SlotClick{SlotArea::Hotbar, slot, vec3(0.0f), whole}
               : SlotClick{SlotArea::Storage, slot - INVENTORY_STORAGE_FIRST, vec3(0.0f), whole};
}
}  // namespace

std::vector<SlotClick> QuickMoveClicks(const UserInventory& inventory, const UserInventoryGrabItem& grab, int slot,
                                       bool whole) {
    if (slot < 0 || slot >= INVENTORY_SLOT_COUNT) return {};
    if (!grab.isEmpty() || !whole) return {RowClick(slot, whole)};
    const UserInventorySlot& from = inventory.slots[slot];
    if (from.isEmpty()) return {};
    const int first = slot < INVENTORY_STORAGE_FIRST ? INVENTORY_STORAGE_FIRST : 0;
    int to = -1;
    // A matching stack beats an earlier empty slot: with slot 9 empty and the same id in slot 11,
    // the target is 11. Once set, `to` also skips the second loop.
    for (int k = first; k < first + INVENTORY_HOTBAR_SLOTS && to < 0; ++k)
        if (inventory.slots[k].id == from.id) to = k;
    for (int k = first; k < first + INVENTORY_HOTBAR_SLOTS && to < 0; ++k)
        if (inventory.slots[k].isEmpty()) to = k;
    // Returning the first click alone would leave the stack on the pointer.
    if (to < 0) return {};
    return {RowClick(slot, true), RowClick(to, true)};
}
