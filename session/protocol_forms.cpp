/*
 * Converts between the game's structures and their wire counterparts, field by field and without
 * keeping any state. Cells are 2 units wide and chunks 16 cells wide, and both are counted from
 * the world's centre, so x and z can be negative. Several pairs are not full inverses: the view,
 * the respawn key and the selected slot are written to the wire form but not put back by the
 * matching function, so the caller has to read them from the message.
 */
#include "session/protocol_forms.h"

#include <cmath>

namespace {
net::ItemStack StackOf(const UserInventorySlot& slot) { return net::ItemStack{slot.id, slot.count}; }
net::ItemStack StackOf(const UserInventoryGrabItem& grab) { return net::ItemStack{grab.id, grab.count}; }
// Serves inventory slots and the grabbed stack alike; fields other than id and count keep their
// values.
template <typename Slot>
void Put(Slot& slot, const net::ItemStack& stack) {
    slot.id = stack.id;
    slot.count = stack.count;
}
// Floors before the cast, which alone would round toward zero: -0.5 becomes -0.25 and then cell
// -1, where the cast would give 0 and merge the cells on both sides of the origin.
int32_t CellFloor(float v) { return static_cast<int32_t>(std::floor(v * 0.5f)); }
}  // namespace

net::CellPos CellOf(vec3 p) {
    // The layer truncates, as the edits resolve it (world/world.h); a point below y 0 is outside.
    return net::CellPos{CellFloor(p.x), static_cast<int32_t>(std::trunc(p.y * 0.5f)), CellFloor(p.z)};
}

// Cell 3 spans 6 to 8 and gives 7; cell -1 spans -2 to 0 and gives -1.
vec3 CellCentre(const net::CellPos& c) {
    return vec3(static_cast<float>(c.x) * 2.0f + 1.0f, static_cast<float>(c.y) * 2.0f + 1.0f,
                static_cast<float>(c.z) * 2.0f + 1.0f);
}

// The upper bounds are exclusive. An odd size has its extra chunk on the positive side: size 5
// gives half 2, so x and z run from -32 to 47, 80 cells in all.
bool CellInWorld(const net::CellPos& c, int worldSize) {
    const int half = worldSize / 2;
    const int low = -half * 16, high = (worldSize - half) * 16;
    return c.x >= low && c.x < high && c.z >= low && c.z < high && c.y >= 0 && c.y < net::kWorldLayers;
}

// Chunks are numbered row by row along x. In a world of size 5, index 7 is column 2, row 1, which
// is chunk (0, -1). The index must already be in range.
net::ChunkPos ChunkOfIndex(int index, int worldSize) {
    const int half = worldSize / 2;
    return net::ChunkPos{index % worldSize - half, index / worldSize - half};
}

int ChunkIndexOf(const net::ChunkPos& chunk, int worldSize) {
    const int half = worldSize / 2;
    const int column = chunk.x + half, row = chunk.z + half;
    // Column and row are checked separately, since a column just past the edge would otherwise
    // give the index of a chunk in the next row: column 5, row 0 at size 5 would read as 5.
    if (column < 0 || column >= worldSize || row < 0 || row >= worldSize) return -1;
    return row * worldSize + column;
}

net::PlayerSnapshot SnapshotOf(const PlayerState& body, float yawDegrees, float pitchDegrees) {
    net::PlayerSnapshot s;
    s.position = body.position;
    s.yawDegrees = yawDegrees;
    s.pitchDegrees = pitchDegrees;
    s.verticalSpeed = body.verticalSpeed;
    s.eyeHeight = body.eyeHeight;
    s.speed = body.speed;
    s.crouching = body.isCrouching;
    s.onGround = body.onGround;
    s.jumping = body.isJumping;
    s.flying = body.flying;
    s.jumpHeld = body.jumpHeld;
    s.sinceJumpTap = body.sinceJumpTap;
    return s;
}

void ApplySnapshot(const net::PlayerSnapshot& s, PlayerState& body) {
    body.position = s.position;
    body.verticalSpeed = s.verticalSpeed;
    body.eyeHeight = s.eyeHeight;
    body.speed = s.speed;
    body.isCrouching = s.crouching;
    // The height is not sent; it follows from the crouch flag and the body's own two eye heights.
    // The box's width and depth stay as they are.
    body.bodySize.y = s.crouching ? body.crouchEyeHeight : body.standEyeHeight;
    body.onGround = s.onGround;
    body.isJumping = s.jumping;
    body.flying = s.flying;
    body.jumpHeld = s.jumpHeld;
    body.sinceJumpTap = s.sinceJumpTap;
}

// Respawn is no part of the game's MoveCommand, so it comes in as an argument and leaves as one
// more key bit.
net::MoveCommand MoveToWire(const MoveCommand& c, bool respawn) {
    net::MoveCommand w;
    if (c.forward) w.keys |= net::kMoveForward;
    if (c.back) w.keys |= net::kMoveBack;
    if (c.left) w.keys |= net::kMoveLeft;
    if (c.right) w.keys |= net::kMoveRight;
    if (c.jump) w.keys |= net::kMoveJump;
    if (c.sprint) w.keys |= net::kMoveSprint;
    if (c.crouch) w.keys |= net::kMoveCrouch;
    if (respawn) w.keys |= net::kMoveRespawn;
    if (c.blocked) w.keys |= net::kMoveBlocked;
    w.yawDegrees = c.yawDegrees;
    w.pitchDegrees = c.pitchDegrees;
    w.frameSeconds = c.seconds;
    return w;
}

// The respawn bit is not carried over; the receiver must test it in `keys` itself.
MoveCommand MoveFromWire(const net::MoveCommand& w) {
    MoveCommand c;
    const bool blocked = (w.keys & net::kMoveBlocked) != 0;
    c.forward = (w.keys & net::kMoveForward) != 0;
    c.back = (w.keys & net::kMoveBack) != 0;
    c.left = (w.keys & net::kMoveLeft) != 0;
    c.right = (w.keys & net::kMoveRight) != 0;
    c.jump = (w.keys & net::kMoveJump) != 0;
    c.sprint = (w.keys & net::kMoveSprint) != 0;
    c.crouch = (w.keys & net::kMoveCrouch) != 0;
    c.blocked = blocked;
    c.yawDegrees = w.yawDegrees;
    c.pitchDegrees = w.pitchDegrees;
    c.seconds = w.frameSeconds;
    return c;
}

net::InventoryContents ContentsOf(const PlayerItems& items, int selectedSlot) {
    net::InventoryContents c;
    for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i) c.slots[static_cast<size_t>(i)] = StackOf(items.inventory.slots[i]);
    for (int i = 0; i < 4; ++i) c.craftGrid[static_cast<size_t>(i)] = StackOf(items.craft.cell(i));
    c.craftResult = StackOf(items.craft.result);
    c.pointer = StackOf(items.grab);
    // A slot outside the hotbar is sent as 0. The range is tested before narrowing, as -1 would
    // otherwise turn into 255.
    c.selectedSlot = static_cast<uint8_t>(selectedSlot >= 0 && selectedSlot < INVENTORY_HOTBAR_SLOTS ? selectedSlot
                                                                                                     : 0);
    return c;
}

void ApplyContents(const net::InventoryContents& c, PlayerItems& items) {
    for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i) Put(items.inventory.slots[i], c.slots[static_cast<size_t>(i)]);
    for (int i = 0; i < 4; ++i) Put(items.craft.cell(i), c.craftGrid[static_cast<size_t>(i)]);
    // The result is taken as sent, not worked out from the grid just written.
    Put(items.craft.result, c.craftResult);
    Put(items.grab, c.pointer);
}

net::SlotArea AreaToWire(SlotArea area) {
    switch (area) {
    case SlotArea::Hotbar: return net::SlotArea::Hotbar;
    case SlotArea::Storage: return net::SlotArea::Storage;
    case SlotArea::CraftCell: return net::SlotArea::CraftGrid;
    case SlotArea::CraftResult: return net::SlotArea::CraftResult;
    case SlotArea::FurnaceFuel: return net::SlotArea::FurnaceFuel;
    case SlotArea::FurnaceInput: return net::SlotArea::FurnaceInput;
    case SlotArea::FurnaceOutput: return net::SlotArea::FurnaceOutput;
    case SlotArea::CreativeBlock: return net::SlotArea::CreativeBlock;
    }
    // Reached only by a value that is none of the named areas. The switch has no default, so a
    // compiler can warn when a new area is left out.
    return net::SlotArea::Hotbar;
}

// Mirrors AreaToWire, so a new area needs a case in both; CraftGrid here is the game's CraftCell.
SlotArea AreaFromWire(net::SlotArea area) {
    switch (area) {
    case net::SlotArea::Hotbar: return SlotArea::Hotbar;
    case net::SlotArea::Storage: return SlotArea::Storage;
    case net::SlotArea::CraftGrid: return SlotArea::CraftCell;
    case net::SlotArea::CraftResult: return SlotArea::CraftResult;
    case net::SlotArea::FurnaceFuel: return SlotArea::FurnaceFuel;
    case net::SlotArea::FurnaceInput: return SlotArea::FurnaceInput;
    case net::SlotArea::FurnaceOutput: return SlotArea::FurnaceOutput;
    case net::SlotArea::CreativeBlock: return SlotArea::CreativeBlock;
    }
    return SlotArea::Hotbar;
}
