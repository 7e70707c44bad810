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
        UserInventoryHandler::applyBasicRules(inventory.slots[INVENTORY_STORAGE_FIRST + click.index], grab, click.whole);
        return true;
    case SlotArea::CraftCell:
        if (click.index < 0 || click.index >= 4) return false;
        UserInventoryHandler::applyBasicRules(craft.cell(click.index), grab, click.whole);
        return true;
    case SlotArea::CraftResult:
        matchCraftRecipe(&craft);
        UserInventoryHandler::takeCraftResult(craft, grab);
        return true;
    case SlotArea::FurnaceFuel:
    case SlotArea::FurnaceInput:
    case SlotArea::FurnaceOutput: break;
    }
    Furnace* furnace = furnaces.get(click.furnace);
    if (furnace == nullptr) return false;
    switch (click.area) {
    case SlotArea::FurnaceFuel: UserInventoryHandler::applyBasicRules(*furnace->getFuelSlot(), grab, click.whole); return true;
    case SlotArea::FurnaceInput:
        UserInventoryHandler::applyBasicRules(*furnace->getResourceSlot(), grab, click.whole);
        return true;
    case SlotArea::FurnaceOutput: UserInventoryHandler::applyTakeRules(*furnace->getResultSlot(), grab); return true;
    default: return false;  // a value no area has
    }
}
