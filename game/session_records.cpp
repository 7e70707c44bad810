#include "game/session_records.h"

#include "game/game_session.h"

namespace {

SlotRecord RecordOf(int32_t id, int32_t count) { return SlotRecord{id, count}; }

template <typename Slot>
void Put(Slot& slot, const SlotRecord& record) {
    slot.id = record.id;
    slot.count = record.count;
}

}  // namespace

std::map<std::string, std::vector<uint8_t>> CaptureRecords(const GameSession& constSession) {
    // The getters of the parts are not const; nothing here writes.
    GameSession& session = const_cast<GameSession&>(constSession);
    std::map<std::string, std::vector<uint8_t>> records;

    const Player& p = session.player;
    PlayerRecord player;
    player.position = p.position;
    player.yawDegrees = session.player.getCamera().getYaw();
    player.pitchDegrees = session.player.getCamera().getPitch();
    player.verticalSpeed = p.verticalSpeed;
    player.eyeHeight = p.eyeHeight;
    player.isCrouching = p.isCrouching;
    player.onGround = p.onGround;
    player.isJumping = p.isJumping;
    player.selectedSlot = session.ui.getSelectorIndex();
    records["player"] = EncodePlayer(player);

    InventoryRecord inventory;
    for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i)
        inventory.slots[i] = RecordOf(session.inventory.slots[i].id, session.inventory.slots[i].count);
    UserInventoryCraft& craft = session.ui.getCraft();
    for (int i = 0; i < 4; ++i) inventory.craftGrid[i] = RecordOf(craft.cell(i).id, craft.cell(i).count);
    inventory.craftResult = RecordOf(craft.result.id, craft.result.count);
    inventory.pointer = RecordOf(session.ui.getGrabItem().id, session.ui.getGrabItem().count);
    records["inventory"] = EncodeInventory(inventory);

    std::vector<FurnaceRecord> furnaces;
    for (int i = 0; i < session.furnaces.getSize(); ++i) {
        Furnace* f = session.furnaces.get(i);
        FurnaceRecord r;
        r.position = f->getPosition();
        r.fuel = RecordOf(f->getFuelSlot()->id, f->getFuelSlot()->count);
        r.input = RecordOf(f->getResourceSlot()->id, f->getResourceSlot()->count);
        r.output = RecordOf(f->getResultSlot()->id, f->getResultSlot()->count);
        r.progressSeconds = f->getProgressSeconds();
        r.burnSeconds = f->getBurnTime();
        furnaces.push_back(r);
    }
    records["furnaces"] = EncodeFurnaces(furnaces);

    std::vector<DroppedItemRecord> items;
    for (const DroppedItem& d : session.droppedItems.droppedItems) {
        if (d.getId() == -1) continue;  // picked up, erased next frame
        items.push_back({d.getPosition(), d.getId(), d.getFallSpeed(), d.isOnGround(), d.getAge(), d.getBobPhase()});
    }
    records["items"] = EncodeDroppedItems(items);
    return records;
}

void ApplyRecords(GameSession& session, const std::map<std::string, std::vector<uint8_t>>& records,
                  RecordIssues& issues) {
    const WorldBounds bounds = WorldBounds::OfSize(session.world.size);
    if (auto it = records.find("player"); it != records.end()) {
        PlayerRecord r;
        DecodePlayer(it->second, bounds, r, issues);
        // A refused position comes back as the spawn above the world's centre: this world's
        // start is where the player began (the nearest ground, in an island world).
        if (r.position == PlayerRecord{}.position) r.position = session.start;
        Player& p = session.player;
        p.position = r.position;
        p.verticalSpeed = r.verticalSpeed;
        p.eyeHeight = r.eyeHeight;
        p.isCrouching = r.isCrouching;
        p.bodySize.y = r.isCrouching ? p.crouchEyeHeight : p.standEyeHeight;
        p.onGround = r.onGround;
        p.isJumping = r.isJumping;
        p.selectedBlock = r.selectedSlot;
        session.ui.setSelectorIndex(r.selectedSlot);
        p.getCamera().setYawPitch(r.yawDegrees, r.pitchDegrees);
    }
    if (auto it = records.find("inventory"); it != records.end()) {
        InventoryRecord r;
        DecodeInventory(it->second, r, issues);
        for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i) Put(session.inventory.slots[i], r.slots[i]);
        UserInventoryCraft& craft = session.ui.getCraft();
        for (int i = 0; i < 4; ++i) Put(craft.cell(i), r.craftGrid[i]);
        Put(craft.result, r.craftResult);
        Put(session.ui.getGrabItem(), r.pointer);
    }
    if (auto it = records.find("furnaces"); it != records.end()) {
        std::vector<FurnaceRecord> furnaces;
        DecodeFurnaces(it->second, bounds, furnaces, issues);
        for (const FurnaceRecord& r : furnaces) {
            session.furnaces.push(r.position);
            Furnace* f = session.furnaces.get(session.furnaces.getSize() - 1);
            Put(*f->getFuelSlot(), r.fuel);
            Put(*f->getResourceSlot(), r.input);
            Put(*f->getResultSlot(), r.output);
            f->restoreTimers(r.progressSeconds, r.burnSeconds);
        }
    }
    if (auto it = records.find("items"); it != records.end()) {
        std::vector<DroppedItemRecord> items;
        DecodeDroppedItems(it->second, bounds, items, issues);
        for (const DroppedItemRecord& r : items) {
            session.droppedItems.push(r.position, r.id);
            session.droppedItems.droppedItems.back().restoreMotion(r.fallSpeed, r.onGround, r.ageSeconds, r.bobPhase);
        }
    }
}
