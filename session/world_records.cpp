/*
 * Copies live game state into plain records and back again, field by field. Furnaces, dropped
 * items and saplings are also encoded to bytes here, while the player and inventory stay as
 * structs for the caller to handle. The matching Apply functions decode a whole list first and
 * then add its entries to the handler one at a time, so anything the handler already held stays in
 * it. No state is kept between calls.
 */
#include "session/world_records.h"

#include "inventory/furnace.h"
#include "player/dropped_item.h"
#include "player/saplings.h"
#include "world/world.h"

namespace {
SlotRecord RecordOf(int32_t id, int32_t count) { return SlotRecord{id, count}; }

// A template because the furnace, inventory, crafting and pointer slots are filled through the
// same two members, `id` and `count`.
template <typename Slot>
void Put(Slot& slot, const SlotRecord& record) {
    slot.id = record.id;
    slot.count = record.count;
}
}  // namespace

std::vector<uint8_t> FurnacesRecordOf(FurnaceHandler& handler) {
    std::vector<FurnaceRecord> furnaces;
    for (int i = 0; i < handler.getSize(); ++i) {
        Furnace* f = handler.get(i);
        FurnaceRecord r;
        r.position = f->getPosition();
        r.fuel = RecordOf(f->getFuelSlot()->id, f->getFuelSlot()->count);
        r.input = RecordOf(f->getResourceSlot()->id, f->getResourceSlot()->count);
        r.output = RecordOf(f->getResultSlot()->id, f->getResultSlot()->count);
        r.progressSeconds = f->getProgressSeconds();
        r.burnSeconds = f->getBurnTime();
        furnaces.push_back(r);
    }
    return EncodeFurnaces(furnaces);
}

std::vector<uint8_t> DroppedItemsRecordOf(const DroppedItemHander& handler) {
    std::vector<DroppedItemRecord> items;
    for (const DroppedItem& d : handler.droppedItems) {
        if (d.getId() == -1) continue;  // picked up, erased next frame
        items.push_back({d.getPosition(), d.getId(), d.getFallSpeed(), d.isOnGround(), d.getAge(), d.getBobPhase()});
    }
    return EncodeDroppedItems(items);
}

void ApplyFurnacesRecord(const std::vector<uint8_t>& blob, const WorldBounds& bounds, FurnaceHandler& handler,
                         RecordIssues& issues) {
    std::vector<FurnaceRecord> furnaces;
    DecodeFurnaces(blob, bounds, furnaces, issues);
    for (const FurnaceRecord& r : furnaces) {
        handler.push(r.position);
        // push() takes only the position, so the slots and timers are filled in afterwards. The
        // last index is the furnace just added, which relies on push() appending at the end.
        Furnace* f = handler.get(handler.getSize() - 1);
        Put(*f->getFuelSlot(), r.fuel);
        Put(*f->getResourceSlot(), r.input);
        Put(*f->getResultSlot(), r.output);
        f->restoreTimers(r.progressSeconds, r.burnSeconds);
    }
}

void ApplyDroppedItemsRecord(const std::vector<uint8_t>& blob, const WorldBounds& bounds, DroppedItemHander& handler,
                             RecordIssues& issues) {
    std::vector<DroppedItemRecord> items;
    DecodeDroppedItems(blob, bounds, items, issues);
    for (const DroppedItemRecord& r : items) {
        handler.push(r.position, r.id);
        // As with furnaces, the new item is reached as the last in the list, and its saved motion
        // replaces whatever push() gave it.
        handler.droppedItems.back().restoreMotion(r.fallSpeed, r.onGround, r.ageSeconds, r.bobPhase);
    }
}

std::vector<uint8_t> SaplingsRecordOf(const Saplings& saplings) {
    std::vector<SaplingRecord> records;
    for (const Saplings::Sapling& s : saplings.list()) records.push_back(SaplingRecord{s.cell, s.secondsLeft});
    return EncodeSaplings(records);
}

void ApplySaplingsRecord(const std::vector<uint8_t>& blob, const World& world, const std::vector<int>& loadedChunks,
                         Saplings& saplings, RecordIssues& issues) {
    std::vector<SaplingRecord> records;
    // An empty blob skips decoding, so it adds nothing to `issues`. The chunks below are still
    // searched, which gives their saplings a time even without a record.
    if (!blob.empty()) DecodeSaplings(blob, WorldBounds::OfSize(world.size), records, issues);
    // A record whose cell now holds another block is dropped without an entry in `issues`.
    for (const SaplingRecord& r : records)
        if (world.GetBlockTypeAt(r.cell) == SAPLING) saplings.restore(r.cell, r.secondsLeft);
    // Must come after the restores: cells already known keep their saved time, and only the others
    // get a new one.
    for (int index : loadedChunks) saplings.adoptChunk(world, index);
}

// The view angles and the selected slot are passed in separately because they are not taken from
// the PlayerState.
PlayerRecord PlayerRecordOf(const PlayerState& p, float yawDegrees, float pitchDegrees, int selectedSlot) {
    PlayerRecord player;
    player.position = p.position;
    player.yawDegrees = yawDegrees;
    player.pitchDegrees = pitchDegrees;
    player.verticalSpeed = p.verticalSpeed;
    player.eyeHeight = p.eyeHeight;
    player.isCrouching = p.isCrouching;
    player.onGround = p.onGround;
    player.isJumping = p.isJumping;
    player.selectedSlot = selectedSlot;
    return player;
}

void ApplyPlayerRecord(const PlayerRecord& r, PlayerState& p) {
    p.position = r.position;
    p.verticalSpeed = r.verticalSpeed;
    p.eyeHeight = r.eyeHeight;
    p.isCrouching = r.isCrouching;
    // The box height is not read from the record but chosen by the crouch flag from the body's own
    // two heights. The eye height above is taken exactly as recorded, so the two can differ after
    // loading.
    p.bodySize.y = r.isCrouching ? p.crouchEyeHeight : p.standEyeHeight;
    p.onGround = r.onGround;
    p.isJumping = r.isJumping;
}

InventoryRecord InventoryRecordOf(const UserInventory& inv, const UserInventoryCraft& craft,
                                  const UserInventoryGrabItem& grab) {
    InventoryRecord inventory;
    for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i)
        inventory.slots[static_cast<size_t>(i)] = RecordOf(inv.slots[i].id, inv.slots[i].count);
    for (int i = 0; i < 4; ++i)
        inventory.craftGrid[static_cast<size_t>(i)] = RecordOf(craft.cell(i).id, craft.cell(i).count);
    // The result slot is stored as it stands, and loading puts it back the same way, without
    // working it out again from the grid.
    inventory.craftResult = RecordOf(craft.result.id, craft.result.count);
    // The stack held on the pointer belongs to no slot, so it would be lost if it were not saved
    // here.
    inventory.pointer = RecordOf(grab.id, grab.count);
    return inventory;
}

void ApplyInventoryRecord(const InventoryRecord& r, UserInventory& inv, UserInventoryCraft& craft,
                          UserInventoryGrabItem& grab) {
    // Every slot is written, the empty ones too, so nothing the inventory held before shows
    // through.
    for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i) Put(inv.slots[i], r.slots[static_cast<size_t>(i)]);
    for (int i = 0; i < 4; ++i) Put(craft.cell(i), r.craftGrid[static_cast<size_t>(i)]);
    Put(craft.result, r.craftResult);
    Put(grab, r.pointer);
}
