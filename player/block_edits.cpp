/*
 * Finds the cell a look ray meets and applies breaks and placements to the world, keeping
 * furnaces, saplings, dropped items and the inventory in step with it. The two rays only read the
 * world and hand back a point. The apply functions do not rely on that point: they run their own
 * checks on the world as it is at the time of the edit, and touch the other parts only once the
 * cell change has succeeded.
 */
#include "player/block_edits.h"

#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "player/saplings.h"
#include "world/world.h"
#include "world/world_units.h"

BreakTarget FindBreakTarget(const World& world, vec3 eye, vec3 front) {
    const vec3 dir = Math::normalize(front);
    float t = 0.0f;
    // Probe 0 is the eye itself, so an eye inside a solid cell hits at once; the last probe lies
    // 119 steps of 0.1 out, about 11.9 units.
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
        // Tested after hasPrevious, so a furnace around the eye gives nothing. With probes 0 to 29
        // empty and probe 30 solid, Build returns the point of probe 29.
        if (hit == FURNACE) return PlaceTarget{PlaceTarget::Kind::Furnace, World::CellCentreAt(p)};
        return PlaceTarget{PlaceTarget::Kind::Build, previous};
    }
    return PlaceTarget{};
}

bool CellOverlapsBody(vec3 point, const PlayerState& body) {
    const vec3 c = World::CellCentreAt(point);
    const float half = WorldUnits::kBlockSize * 0.5f;
    // The position is the middle of the body's base: half the width goes to either side, the whole
    // height goes up.
    const vec3 low = body.position - vec3(body.bodySize.x * 0.5f, 0.0f, body.bodySize.z * 0.5f);
    const vec3 high = body.position + vec3(body.bodySize.x * 0.5f, body.bodySize.y, body.bodySize.z * 0.5f);
    return c.x - half < high.x && c.x + half > low.x && c.y - half < high.y && c.y + half > low.y &&
           c.z - half < high.z && c.z + half > low.z;
}

bool BreakAllowed(const World& world, const WorldRules& rules, vec3 p) {
    if (world.GetBlockTypeAt(p) == AIR) return false;  // outside the world too
    // Cell centres are half a block up: with 2-unit blocks, layer 0 has its centre at y 1, below
    // 2, and layer 1 at y 3.
    return !(rules.unbreakableBottom && World::CellCentreAt(p).y < WorldUnits::kBlockSize);
}

bool CanPlantAt(const World& world, vec3 p) {
    const BLOCK_TYPE ground = world.GetBlockTypeAt(World::CellCentreAt(p) - vec3(0.0f, WorldUnits::kBlockSize, 0.0f));
    // A point outside the world also reads as AIR, so the chunk index is what rules it out.
    return world.GetChunkIndexAt(p) >= 0 && world.GetBlockTypeAt(p) == AIR && (ground == GRASS || ground == DIRT);
}

bool ApplyBreak(GameParts& parts, vec3 p, EditReport* report) {
    // Read before the removal, since the cell no longer tells its type afterwards and the report,
    // the cleanup and the drop all need it.
    const BLOCK_TYPE k = parts.world.GetBlockTypeAt(p);
    if (!BreakAllowed(parts.world, parts.rules, p) || !parts.world.RemoveBlockAt(p)) return false;
    if (report != nullptr) report->edits.push_back(WorldEdit{WorldEdit::Kind::Remove, p, k});
    if (k == SAPLING) parts.saplings.forget(p);
    // The furnace's contents fall out before the furnace itself drops.
    if (k == FURNACE) {
        for (const FurnaceDrop& drop : parts.furnaces.terminate(p)) {
            const uint32_t serial = parts.droppedItems.push(drop.position, drop.id);
            if (report != nullptr) report->droppedItems.push_back(serial);
        }
    }
    if (parts.rules.creative) return true;  // nothing drops
    const uint32_t serial = parts.droppedItems.push(p, k == SAPLING ? TREE_SAPLING : k);
    if (report != nullptr) report->droppedItems.push_back(serial);
    return true;
}

bool ApplyPlace(GameParts& parts, UserInventory& inventory, int slot, int claimedItem, vec3 point,
                const std::vector<const PlayerState*>& bodies, EditReport* report, bool plant) {
    if (slot < 0 || slot >= INVENTORY_HOTBAR_SLOTS) return false;
    const int item = inventory.slots[slot].id;
    // The claim guards against a slot whose item has changed since the command was made.
    if (item == -1 || item != claimedItem || inventory.slots[slot].count <= 0) return false;
    if (plant && (item != TREE_SAPLING || !CanPlantAt(parts.world, point))) return false;
    World& world = parts.world;
    const BLOCK_TYPE cell = plant ? SAPLING : static_cast<BLOCK_TYPE>(item);
    if (!world.AddBlockAt(point, cell)) return false;
    if (report != nullptr) report->edits.push_back(WorldEdit{WorldEdit::Kind::Place, point, cell});
    for (const PlayerState* body : bodies) {
        if (body == nullptr || !world.CheckCollision(body->position, body->bodySize)) continue;
        // The new block would enclose a player: take it back, spend nothing.
        world.RemoveBlockAt(point);
        if (report != nullptr) report->edits.push_back(WorldEdit{WorldEdit::Kind::Remove, point, cell});
        return true;
    }
    // Reached only when the block stays. The local copy of the item id outlives clear(), so the
    // furnace test below still works when the last one was spent.
    UserInventorySlot& spent = inventory.slots[slot];
    spent.count -= 1;
    if (spent.count == 0) spent.clear();
    if (item == FURNACE) parts.furnaces.push(World::CellCentreAt(point));
    if (plant) parts.saplings.plant(point);
    return true;
}
