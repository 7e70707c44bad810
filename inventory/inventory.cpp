/*
 * Moves item stacks between slots and the pointer's stack in answer to mouse presses. A slot
 * handler samples the buttons, looks for a press edge inside its cell, then hands slot and pointer
 * stack to the basic or take-only rules. Those rules read no mouse state, so ApplySlotClick can
 * run them from a click's data alone. The four button flags are shared by all slots, and the
 * history half must advance only after the frame's last slot has been handled.
 */
#include "inventory/inventory.h"

#include <cmath>

#include "engine/input.h"
#include "inventory/slot_click.h"
#include "inventory/slot_hit.h"

namespace {
// Mouse-button history shared by every slot of the frame; see applyMouseLogic().
bool isGrabMousePressed = false;
bool isHalfGrabMousePressed = false;
bool lastGrabMousePressed = false;
bool lastHalfGrabMousePressed = false;

void sampleButtons() {
    isGrabMousePressed = Win32_Mouse::isMouseButtonPressed(MOUSE_LEFT);
    isHalfGrabMousePressed = Win32_Mouse::isMouseButtonPressed(MOUSE_RIGHT);
}

// Each button is compared with its own history, so pressing one while the other stays held still
// counts, and holding a button makes no further edges.
bool pressEdge() {
    return (isGrabMousePressed && !lastGrabMousePressed) || (isHalfGrabMousePressed && !lastHalfGrabMousePressed);
}

}  // namespace

// The action follows the grab button's current state, not the button that made the edge:
// a half-grab press while the grab button is held moves whole stacks.
void UserInventoryHandler::applyBasicRules(UserInventorySlot& slotRef, UserInventoryGrabItem& grabRef, bool whole) {
    UserInventorySlot* slot = &slotRef;
    UserInventoryGrabItem* grab = &grabRef;
    if (grab->isEmpty()) {
        if (slot->isEmpty()) return;
        if (whole) {
            grab->id = slot->id;
            grab->count = slot->count;
            slot->clear();
        } else {
            // Rounds up, so the pointer gets the larger half: 5 gives 3 and leaves 2, while 1
            // gives 1 and leaves 0.
            int half = static_cast<int>(std::ceil(static_cast<float>(slot->count) * 0.5f));
            grab->id = slot->id;
            grab->count = half;
            slot->count -= half;
            // isEmpty() looks at the id alone, so a slot left at count 0 would still pass as
            // occupied; clear() resets both fields.
            if (slot->count <= 0) slot->clear();
        }
        return;
    }
    if (!slot->isEmpty() && slot->id != grab->id) return;  // stacks are never swapped
    if (whole) {
        // An empty slot's count is -1, so it has to be set: adding a stack of 5 to it would give
        // 4.
        if (slot->isEmpty()) {
            slot->id = grab->id;
            slot->count = grab->count;
        } else {
            slot->count += grab->count;
        }
        grab->clear();
    } else {
        if (slot->isEmpty()) {
            slot->id = grab->id;
            slot->count = 1;
        } else {
            slot->count += 1;
        }
        grab->count -= 1;
        if (grab->count <= 0) grab->clear();
    }
}

// Take-only: the whole stack goes to the pointer, with either button.
bool UserInventoryHandler::applyTakeRules(UserInventorySlot& slotRef, UserInventoryGrabItem& grabRef) {
    // False means that neither stack was changed; takeCraftResult relies on this to charge nothing
    // for a refused take.
    UserInventorySlot* slot = &slotRef;
    UserInventoryGrabItem* grab = &grabRef;
    if (slot->isEmpty()) return false;
    if (grab->isEmpty()) {
        grab->id = slot->id;
        grab->count = slot->count;
    } else if (grab->id == slot->id) {
        grab->count += slot->count;
    } else {
        return false;
    }
    slot->clear();
    return true;
}

// The result is taken first, since a refusal must leave the grid unpaid. Cells holding 3 and 1
// become 2 and empty after one take.
bool UserInventoryHandler::takeCraftResult(UserInventoryCraft& craft, UserInventoryGrabItem& grab) {
    if (!applyTakeRules(craft.result, grab)) return false;
    // One take is one recipe output: every occupied cell pays one item.
    for (int k = 0; k < 4; ++k) {
        UserInventorySlot& cell = craft.cell(k);
        if (cell.isEmpty()) continue;
        cell.count -= 1;
        if (cell.count <= 0) cell.clear();
    }
    return true;
}

// Samples even when the pointer is outside, so the history saved at the end of the frame is
// current. Call it before grabHeld(), which only returns the last sample.
bool UserInventoryHandler::pressedInside(bool inside) {
    sampleButtons();
    return inside && pressEdge();
}

bool UserInventoryHandler::grabHeld() { return isGrabMousePressed; }

void UserInventoryHandler::clearInventory(UserInventory& inventory) {
    for (UserInventorySlot& slot : inventory.slots) slot.clear();
}

void UserInventoryHandler::basicHotbarSlotLogic(UserInventory& inventory, vec2 mouse, int index,
                                                UserInventoryGrabItem* grab) {
    if (pressedInside(SlotHit::insideHotbarSlot(mouse, index)))
        applyBasicRules(inventory.slots[index], *grab, grabHeld());
}

void UserInventoryHandler::basicInventorySlotLogic(UserInventory& inventory, vec2 mouse, int index,
                                                   UserInventoryGrabItem* grab) {
    if (pressedInside(SlotHit::insideStorageSlot(mouse, index)))
        applyBasicRules(inventory.slots[INVENTORY_STORAGE_FIRST + index], *grab, grabHeld());
}

void UserInventoryHandler::basicSlotLogic(vec2 mouse, UserInventorySlot* slot, UserInventoryGrabItem* grab) {
    if (pressedInside(SlotHit::insideAnchoredSlot(mouse, slot->position))) applyBasicRules(*slot, *grab, grabHeld());
}

void UserInventoryHandler::quickMoveSlotLogic(UserInventory& inventory, vec2 mouse, int slot,
                                              UserInventoryGrabItem* grab) {
    sampleButtons();
    const bool hotbar = slot < INVENTORY_STORAGE_FIRST;
    const int index = hotbar ? slot : slot - INVENTORY_STORAGE_FIRST;
    const bool inside = hotbar ? SlotHit::insideHotbarSlot(mouse, index) : SlotHit::insideStorageSlot(mouse, index);
    if (!inside || !pressEdge()) return;
    // The clicks the interface sends for a quick move (slot_click.h), applied to the rows.
    for (const SlotClick& click : QuickMoveClicks(inventory, *grab, slot, isGrabMousePressed)) {
        // The click list was complete before the first click ran, so emptying the source cannot
        // alter the target. With 5 items in slot 12 and slot 2 as target, the first click lifts 5
        // and the second sets them down.
        const int at = click.area == SlotArea::Hotbar ? click.index : INVENTORY_STORAGE_FIRST + click.index;
        applyBasicRules(inventory.slots[at], *grab, click.whole);
    }
}

void UserInventoryHandler::resultSlotLogic(vec2 mouse, UserInventorySlot* slot, UserInventoryGrabItem* grab) {
    if (pressedInside(SlotHit::insideAnchoredSlot(mouse, slot->position))) applyTakeRules(*slot, *grab);
}

// Takes craft->result as it stands; unlike ApplySlotClick, nothing here matches the grid first.
void UserInventoryHandler::resultCraftSlotLogic(vec2 mouse, UserInventoryCraft* craft, UserInventoryGrabItem* grab) {
    if (pressedInside(SlotHit::insideAnchoredSlot(mouse, craft->result.position))) takeCraftResult(*craft, *grab);
}

// Run between two slots, this would erase the edge for the later one.
void UserInventoryHandler::applyMouseLogic() {
    lastGrabMousePressed = isGrabMousePressed;
    lastHalfGrabMousePressed = isHalfGrabMousePressed;
}

// Sampling comes first, so current and saved states end up equal.
void UserInventoryHandler::followMouseButtons() {
    sampleButtons();
    applyMouseLogic();
}

void UserInventoryHandler::resetMouseState() {
    isGrabMousePressed = false;
    isHalfGrabMousePressed = false;
    lastGrabMousePressed = false;
    lastHalfGrabMousePressed = false;
}
