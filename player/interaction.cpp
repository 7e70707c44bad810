// Breaking and building along the line of sight: the mouse-button half of Player::update.
#include "engine/input.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "player/player.h"
#include "world/aim.h"
#include "world/world.h"

namespace {
// The reach the aim outline shows (world/aim.h).
constexpr int kRayProbes = kReachProbes;
constexpr float kRayStep = kReachStep;
}  // namespace

void Player::breakBlockInView(bool breakDown) {
    if (!breakDown) {
        interactionArmed = true;
        return;
    }
    if (!interactionArmed) return;

    const vec3 dir = Math::normalize(eye.front);
    float t = 0.0f;
    for (int probe = 0; probe < kRayProbes; ++probe) {
        const vec3 p = eye.position + dir * t;
        const BLOCK_TYPE k = world.GetBlockTypeAt(p);
        if (k != AIR && world.RemoveBlockAt(p)) {
            // The furnace's contents fall out before the furnace itself drops.
            if (k == FURNACE) {
                for (const FurnaceDrop& drop : furnaces.terminate(p))
                    droppedItems.push(drop.position, drop.id);
            }
            droppedItems.push(p, k);
            ++blocksBroken;
            return;
        }
        interactionArmed = false;
        t += kRayStep;
    }
}

void Player::buildInView(bool placePressEdge) {
    if (!placePressEdge || !interactionArmed) return;

    const vec3 dir = Math::normalize(eye.front);
    float t = 0.0f;
    bool hasPrevious = false;
    vec3 previous(0.0f);
    for (int probe = 0; probe < kRayProbes; ++probe) {
        const vec3 p = eye.position + dir * t;
        const bool validSlot = selectedBlock >= 0 && selectedBlock < INVENTORY_HOTBAR_SLOTS;
        const int item = validSlot ? inventory.slots[selectedBlock].id : -1;
        const BLOCK_TYPE hit = world.GetBlockTypeAt(p);
        if (hit == AIR) {
            previous = p;
            hasPrevious = true;
            t += kRayStep;
            continue;
        }
        if (!hasPrevious) break;  // the eye is inside a solid cell: nothing to build against
        if (hit == FURNACE) {
            // Crouch-clicking (Ctrl) a furnace neither opens it nor builds against it.
            if (!isInputDown(controls.crouch)) {
                if (Furnace* furnace = furnaces.get(World::CellCentreAt(p))) {
                    furnace->setState(true);
                    controlsBlocked = true;
                }
            }
            break;
        }
        if (item == -1) break;
        if (world.AddBlockAt(previous, static_cast<BLOCK_TYPE>(item))) {
            if (world.CheckCollision(position, bodySize)) {
                // The new block would enclose the player: take it back, spend nothing.
                world.RemoveBlockAt(previous);
            } else {
                ++blocksBuilt;
                UserInventorySlot& slot = inventory.slots[selectedBlock];
                slot.count -= 1;
                if (slot.count == 0) slot.clear();
                if (item == FURNACE) furnaces.push(World::CellCentreAt(previous));
            }
        }
        break;
    }
    interactionArmed = false;
}
