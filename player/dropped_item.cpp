/*
 * Moves loose items, lets players collect them and hands out the serials that name them. Each
 * update first erases what was collected or lost, then lets every remaining item fall, age, be
 * offered to the pickers and bob. A collected item is only marked with id -1 and stays in the list
 * until the next update, so code that walks the list in between has to skip it.
 */
#include "player/dropped_item.h"

#include <algorithm>
#include <cmath>

#include "inventory/inventory.h"
#include "player/physics_step.h"
#include "world/cell_light.h"
#include "world/gameplay_constants.h"
#include "world/world.h"

namespace {
constexpr float GRAVITY = 58.0f;
constexpr float MAX_FALL_SPEED = Gameplay::kItemTerminalFallSpeed;
constexpr float PICKUP_DELAY = 0.2f;

// Both ends of the range are included; an id of -1 finds the first empty slot.
UserInventorySlot* findSlot(UserInventory& inventory, int first, int last, int id) {
    for (int k = first; k <= last; ++k)
        if (inventory.slots[k].id == id) return &inventory.slots[k];
    return nullptr;
}
}  // namespace

bool InPickupRange(vec3 item, vec3 eye) {
    // The two boxes together let the eye be up to 2.8 units away along x or z, and from 2.3 below
    // to 5.3 above the item, limits included.
    return eye.x - 0.3f <= item.x + 2.5f && eye.x + 0.3f >= item.x - 2.5f &&  //
           eye.y - 1.8f <= item.y + 3.5f && eye.y + 1.8f >= item.y - 0.5f &&  //
           eye.z - 0.3f <= item.z + 2.5f && eye.z + 0.3f >= item.z - 2.5f;
}

// Same id anywhere (hotbar first) beats an empty slot anywhere.
bool StoreInInventory(UserInventory& inventory, int id) {
    constexpr int hotbarLast = INVENTORY_HOTBAR_SLOTS - 1;
    constexpr int storageLast = INVENTORY_SLOT_COUNT - 1;
    if (UserInventorySlot* slot = findSlot(inventory, 0, hotbarLast, id)) {
        slot->count += 1;
        return true;
    }
    if (UserInventorySlot* slot = findSlot(inventory, INVENTORY_STORAGE_FIRST, storageLast, id)) {
        slot->count += 1;
        return true;
    }
    UserInventorySlot* empty = findSlot(inventory, 0, hotbarLast, -1);
    if (empty == nullptr) empty = findSlot(inventory, INVENTORY_STORAGE_FIRST, storageLast, -1);
    if (empty == nullptr) return false;
    empty->id = id;
    empty->count = 1;
    return true;
}

void DroppedItem::fall(const World& world, float dt) {
    const PhysicsStep::Steps steps = PhysicsStep::stepsFor(dt);
    for (int step = 0; step < steps.count; ++step) {
        const float h = steps.seconds;
        // A resting item makes a step of zero length, which clears onGround in either branch
        // below. The next step then falls again and tests the floor, so an item notices when its
        // support is removed.
        if (onGround)
            fallSpeed = 0.0f;
        else
            fallSpeed = std::min(fallSpeed + GRAVITY * h, MAX_FALL_SPEED);

        float ny = position.y - fallSpeed * h;
        if (world.CheckCollision(vec3(position.x, ny, position.z), vec3(1.0f, 1.0f, 1.0f))) {
            // On a hit the position stays at the last free height instead of snapping to the
            // surface.
            fallSpeed = 0.0f;
            onGround = position.y > ny;
        } else {
            onGround = false;
            position.y = ny;
        }
    }
}

bool DroppedItem::ripen(float dt) {
    // The call that reaches the delay still returns false: with dt 0.1 the first two calls bring
    // the age to 0.2 and the third returns true. The age stops growing there.
    if (age >= PICKUP_DELAY) return true;
    age += dt;
    return false;
}

float DroppedItem::getLightOverride(const World& world, float skyFactor) const {
    return CellLightAt(world, position, skyFactor);
}

uint32_t DroppedItemHander::push(vec3 position, int id) { return pushWithSerial(position, id, nextSerial_); }

uint32_t DroppedItemHander::pushWithSerial(vec3 position, int id, uint32_t serial) {
    DroppedItem item;
    item.setPosition(position);
    item.setId(id);
    item.serial = serial;
    // Keeps fresh serials above any given from outside: with 5 next, serial 9 moves it to 10,
    // while serial 3 leaves it at 5.
    nextSerial_ = std::max(nextSerial_, serial + 1);
    droppedItems.push_back(item);
    return serial;
}

// The pointer leads into the vector, so adding or erasing items can invalidate it; null when no
// item has the serial.
DroppedItem* DroppedItemHander::find(uint32_t serial) {
    for (DroppedItem& item : droppedItems)
        if (item.serial == serial) return &item;
    return nullptr;
}

std::vector<ItemPickup> DroppedItemHander::globalUpdate(const World& world, float seconds,
                                                        const std::vector<ItemPicker>& pickers) {
    std::erase_if(droppedItems,
                  [](const DroppedItem& item) { return item.getId() == -1 || item.getPosition().y < LOST_BELOW_Y; });
    std::vector<ItemPickup> pickups;
    for (DroppedItem& item : droppedItems) {
        item.fall(world, seconds);
        if (item.ripen(seconds) && item.id != -1) {
            // The first picker in list order that is in range and has room gets the item; one with
            // a full inventory passes it on to the next.
            for (const ItemPicker& picker : pickers) {
                if (picker.inventory == nullptr || !InPickupRange(item.position, picker.eye)) continue;
                if (!StoreInInventory(*picker.inventory, item.id)) continue;
                pickups.push_back(ItemPickup{item.serial, item.id, picker.player});
                item.id = -1;
                break;
            }
        }
        item.advanceBobbing(seconds);
    }
    return pickups;
}
