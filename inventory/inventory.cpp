#include "inventory/inventory.h"

#include <cmath>

#include "engine/input.h"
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

bool pressEdge() {
    return (isGrabMousePressed && !lastGrabMousePressed) || (isHalfGrabMousePressed && !lastHalfGrabMousePressed);
}

// The action follows the grab button's current state, not the button that made the edge:
// a half-grab press while the grab button is held moves whole stacks.
void applyBasicRules(UserInventorySlot* slot, UserInventoryGrabItem* grab) {
    bool whole = isGrabMousePressed;
    if (grab->isEmpty()) {
        if (slot->isEmpty()) return;
        if (whole) {
            grab->id = slot->id;
            grab->count = slot->count;
            slot->clear();
        } else {
            int half = static_cast<int>(std::ceil(static_cast<float>(slot->count) * 0.5f));
            grab->id = slot->id;
            grab->count = half;
            slot->count -= half;
            if (slot->count <= 0) slot->clear();
        }
        return;
    }
    if (!slot->isEmpty() && slot->id != grab->id) return;  // stacks are never swapped
    if (whole) {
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

// Take-only: the whole stack goes to the pointer, with either button. True when something moved.
bool applyTakeRules(UserInventorySlot* slot, UserInventoryGrabItem* grab) {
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
}  // namespace

void UserInventoryHandler::clearInventory(UserInventory& inventory) {
    for (UserInventorySlot& slot : inventory.slots) slot.clear();
}

void UserInventoryHandler::basicHotbarSlotLogic(UserInventory& inventory, vec2 mouse, int index,
                                                UserInventoryGrabItem* grab) {
    sampleButtons();
    if (!SlotHit::insideHotbarSlot(mouse, index) || !pressEdge()) return;
    applyBasicRules(&inventory.slots[index], grab);
}

void UserInventoryHandler::basicInventorySlotLogic(UserInventory& inventory, vec2 mouse, int index,
                                                   UserInventoryGrabItem* grab) {
    sampleButtons();
    if (!SlotHit::insideStorageSlot(mouse, index) || !pressEdge()) return;
    applyBasicRules(&inventory.slots[INVENTORY_STORAGE_FIRST + index], grab);
}

void UserInventoryHandler::basicSlotLogic(vec2 mouse, UserInventorySlot* slot, UserInventoryGrabItem* grab) {
    sampleButtons();
    if (!SlotHit::insideAnchoredSlot(mouse, slot->position) || !pressEdge()) return;
    applyBasicRules(slot, grab);
}

void UserInventoryHandler::quickMoveSlotLogic(UserInventory& inventory, vec2 mouse, int slot,
                                              UserInventoryGrabItem* grab) {
    sampleButtons();
    const bool hotbar = slot < INVENTORY_STORAGE_FIRST;
    const int index = hotbar ? slot : slot - INVENTORY_STORAGE_FIRST;
    const bool inside = hotbar ? SlotHit::insideHotbarSlot(mouse, index) : SlotHit::insideStorageSlot(mouse, index);
    if (!inside || !pressEdge()) return;
    UserInventorySlot& from = inventory.slots[slot];
    if (!grab->isEmpty() || !isGrabMousePressed) {
        applyBasicRules(&from, grab);
        return;
    }
    if (from.isEmpty()) return;
    const int first = hotbar ? INVENTORY_STORAGE_FIRST : 0;
    UserInventorySlot* to = nullptr;
    for (int k = first; k < first + INVENTORY_HOTBAR_SLOTS && to == nullptr; ++k)
        if (inventory.slots[k].id == from.id) to = &inventory.slots[k];
    for (int k = first; k < first + INVENTORY_HOTBAR_SLOTS && to == nullptr; ++k)
        if (inventory.slots[k].isEmpty()) to = &inventory.slots[k];
    if (to == nullptr) return;
    if (to->isEmpty()) {
        to->id = from.id;
        to->count = from.count;
    } else {
        to->count += from.count;
    }
    from.clear();
}

void UserInventoryHandler::resultSlotLogic(vec2 mouse, UserInventorySlot* slot, UserInventoryGrabItem* grab) {
    sampleButtons();
    if (!SlotHit::insideAnchoredSlot(mouse, slot->position) || !pressEdge()) return;
    applyTakeRules(slot, grab);
}

void UserInventoryHandler::resultCraftSlotLogic(vec2 mouse, UserInventoryCraft* craft, UserInventoryGrabItem* grab) {
    sampleButtons();
    if (!SlotHit::insideAnchoredSlot(mouse, craft->result.position) || !pressEdge()) return;
    if (!applyTakeRules(&craft->result, grab)) return;
    // One take is one recipe output: every occupied cell pays one item.
    for (int k = 0; k < 4; ++k) {
        UserInventorySlot& cell = craft->cell(k);
        if (cell.isEmpty()) continue;
        cell.count -= 1;
        if (cell.count <= 0) cell.clear();
    }
}

void UserInventoryHandler::applyMouseLogic() {
    lastGrabMousePressed = isGrabMousePressed;
    lastHalfGrabMousePressed = isHalfGrabMousePressed;
}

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
