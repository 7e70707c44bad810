#pragma once
// Between the parts of a game and the records a save keeps of them (save/records.h), for a game
// of one's own and a server alike: furnaces, dropped items, planted saplings, and a player's body,
// view, hotbar selection and items.
// Contract:
//  - The *Of functions read only; the Apply* functions put a loaded record into parts freshly made
//    for the same world, refusals going to `issues` (save/records.h says what is refused).
//  - Open screens are not part of a save: a loaded game starts with every screen closed.
#include <cstdint>
#include <vector>

#include "inventory/slot_click.h"
#include "player/player_state.h"
#include "save/records.h"

class DroppedItemHander;
class FurnaceHandler;
class Saplings;
class World;

std::vector<uint8_t> FurnacesRecordOf(FurnaceHandler& furnaces);
std::vector<uint8_t> DroppedItemsRecordOf(const DroppedItemHander& items);
void ApplyFurnacesRecord(const std::vector<uint8_t>& blob, const WorldBounds& bounds, FurnaceHandler& furnaces,
                         RecordIssues& issues);
void ApplyDroppedItemsRecord(const std::vector<uint8_t>& blob, const WorldBounds& bounds, DroppedItemHander& items,
                             RecordIssues& issues);
std::vector<uint8_t> SaplingsRecordOf(const Saplings& saplings);
// Every loaded sapling whose cell in `world` holds SAPLING, with the time it had left; then every
// SAPLING cell of the chunks laid over generation (`loadedChunks`) that the record did not name,
// with a new time (a sapling is never left without one).
void ApplySaplingsRecord(const std::vector<uint8_t>& blob, const World& world, const std::vector<int>& loadedChunks,
                         Saplings& saplings, RecordIssues& issues);

PlayerRecord PlayerRecordOf(const PlayerState& body, float yawDegrees, float pitchDegrees, int selectedSlot);
// The body takes the record's position, fall, eye, crouch (and the box's height with it) and
// flags; the view and the selection are the caller's.
void ApplyPlayerRecord(const PlayerRecord& record, PlayerState& body);

InventoryRecord InventoryRecordOf(const UserInventory& inventory, const UserInventoryCraft& craft,
                                  const UserInventoryGrabItem& grab);
void ApplyInventoryRecord(const InventoryRecord& record, UserInventory& inventory, UserInventoryCraft& craft,
                          UserInventoryGrabItem& grab);
