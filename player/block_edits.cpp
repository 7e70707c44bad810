#include "player/block_edits.h"

#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "world/world.h"

BreakTarget FindBreakTarget(const World& world, vec3 eye, vec3 front) {
    const vec3 dir = Math::normalize(front);
    float t = 0.0f;
    for (int probe = 0; probe < kRayProbes; ++probe) {
        const vec3 p = eye + dir * t;
        if (world.GetBlockTypeAt(p) != AIR) return BreakTarget{probe, p};
        t += kRayStep;
    }
    return BreakTarget{};
}

PlaceTarget FindPlaceTarget(const World& world, vec3 eye, vec3 front) {
    const vec3 dir = Math::normalize(front);
    float t = 0.0f;
    bool hasPrevious = false;
    vec3 previous(0.0f);
    for (int probe = 0; probe < kRayProbes; ++probe) {
        const vec3 p = eye + dir * t;
        const BLOCK_TYPE hit = world.GetBlockTypeAt(p);
        if (hit == AIR) {
            previous = p;
            hasPrevious = true;
            t += kRayStep;
            continue;
        }
        if (!hasPrevious) break;  // the eye is inside a solid cell: nothing to build against
        if (hit == FURNACE) return PlaceTarget{PlaceTarget::Kind::Furnace, World::CellCentreAt(p)};
        return PlaceTarget{PlaceTarget::Kind::Build, previous};
    }
    return PlaceTarget{};
}

bool ApplyBreak(GameParts& parts, vec3 p, EditReport* report) {
    const BLOCK_TYPE k = parts.world.GetBlockTypeAt(p);
    if (k == AIR || !parts.world.RemoveBlockAt(p)) return false;
    if (report != nullptr) report->edits.push_back(WorldEdit{WorldEdit::Kind::Remove, p, k});
    // The furnace's contents fall out before the furnace itself drops.
    if (k == FURNACE) {
        for (const FurnaceDrop& drop : parts.furnaces.terminate(p)) {
            const uint32_t serial = parts.droppedItems.push(drop.position, drop.id);
            if (report != nullptr) report->droppedItems.push_back(serial);
        }
    }
    const uint32_t serial = parts.droppedItems.push(p, k);
    if (report != nullptr) report->droppedItems.push_back(serial);
    return true;
}

bool ApplyPlace(GameParts& parts, UserInventory& inventory, int slot, int claimedItem, vec3 point,
                const std::vector<const PlayerState*>& bodies, EditReport* report) {
    if (slot < 0 || slot >= INVENTORY_HOTBAR_SLOTS) return false;
    const int item = inventory.slots[slot].id;
    if (item == -1 || item != claimedItem || inventory.slots[slot].count <= 0) return false;
    World& world = parts.world;
    if (!world.AddBlockAt(point, static_cast<BLOCK_TYPE>(item))) return false;
    if (report != nullptr) report->edits.push_back(WorldEdit{WorldEdit::Kind::Place, point, item});
    for (const PlayerState* body : bodies) {
        if (body == nullptr || !world.CheckCollision(body->position, body->bodySize)) continue;
        // The new block would enclose a player: take it back, spend nothing.
        world.RemoveBlockAt(point);
        if (report != nullptr) report->edits.push_back(WorldEdit{WorldEdit::Kind::Remove, point, item});
        return true;
    }
    UserInventorySlot& spent = inventory.slots[slot];
    spent.count -= 1;
    if (spent.count == 0) spent.clear();
    if (item == FURNACE) parts.furnaces.push(World::CellCentreAt(point));
    return true;
}
