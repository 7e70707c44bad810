#pragma once
// Between the game's own data and the protocol's messages (net/messages.h): cells, bodies,
// movement commands and slots, both ways.
// Contract:
//  - A cell is named by its whole cell coordinates (net::CellPos); CellOf takes any point of the
//    cell by the world's own rule (world/world.h: x and z floored to cells of 2 units, the layer
//    truncated), CellCentre gives its centre. CellInWorld says whether a world of `size` chunks
//    holds it.
//  - A body travels as a net::PlayerSnapshot with its view; ApplySnapshot sets every field the
//    movement rule keeps, the box's height from the crouch.
//  - A movement command travels as key bits (a screen holding the controls among them), view and
//    frame time; MoveFromWire gives the command the movement rule takes.
//  - Slots travel as net::InventoryContents; a click as area, index and button (0 when the grab
//    button was held: whole stacks).
//  - Pure functions.
#include "inventory/slot_click.h"
#include "net/messages.h"
#include "player/commands.h"
#include "player/player_state.h"

struct FurnaceRecord;

net::CellPos CellOf(vec3 point);
vec3 CellCentre(const net::CellPos& cell);
bool CellInWorld(const net::CellPos& cell, int worldSize);
net::ChunkPos ChunkOfIndex(int index, int worldSize);
// -1 when the world has no such chunk.
int ChunkIndexOf(const net::ChunkPos& chunk, int worldSize);

net::PlayerSnapshot SnapshotOf(const PlayerState& body, float yawDegrees, float pitchDegrees);
void ApplySnapshot(const net::PlayerSnapshot& snapshot, PlayerState& body);

net::MoveCommand MoveToWire(const MoveCommand& command, bool respawn);
MoveCommand MoveFromWire(const net::MoveCommand& command);

net::InventoryContents ContentsOf(const PlayerItems& items, int selectedSlot);
void ApplyContents(const net::InventoryContents& contents, PlayerItems& items);

net::SlotArea AreaToWire(SlotArea area);
SlotArea AreaFromWire(net::SlotArea area);
