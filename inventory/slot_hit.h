#pragma once
// Where the inventory's cells are drawn and hit, in the 1280 x 720 drawing space: the one
// source of the cell layout for the screens that draw them and the rules that hit them.
// Contract: each slot is hit exactly on the 49 x 49 cell drawn for it, bounds inclusive.
// Hotbar cell i spans x 447.5 + 42i .. 496.5 + 42i, y 656 .. 705; storage cell i the same x,
// y 603 .. 652; a slot with anchor (sx, sy) spans sx .. sx + 49, sy .. sy + 49. The hotbar and
// storage cells are drawn at a pitch of 42, so neighbours overlap by 7 units: a point there
// belongs to the cell whose centre is nearer, the left one at equal distance, so that one press
// never acts on two slots. The Creative row's twelve cells (a world with the Creative rule) follow
// the same rule at the same pitch from x 340.5 (so the row ends where the crafting result does, at
// 851.5), y 424 .. 473, above the crafting grid and the furnace's cells.
#include "engine/math.h"

namespace SlotHit {
constexpr float CELL_SIZE = 49.0f;
constexpr float ROW_LEFT = 447.5f;
constexpr float ROW_PITCH = 42.0f;
constexpr float HOTBAR_TOP = 656.0f;
constexpr float STORAGE_TOP = 603.0f;
constexpr int ROW_CELLS = 9;
constexpr float CREATIVE_LEFT = 340.5f;
constexpr float CREATIVE_TOP = 424.0f;
constexpr int CREATIVE_CELLS = 12;
// Icons are 25 x 25, 12.5 units in from their cell's corner; the hotbar's icons (where its
// slots are anchored) sit 13 right and 12 down from their cell's corner.
constexpr float ICON_SIZE = 25.0f;
constexpr float ICON_INSET = 12.5f;
constexpr vec2 HOTBAR_ICON_OFFSET{13.0f, 12.0f};

// Top left corners of the row cells, index 0..8.
constexpr vec2 hotbarCell(int index) { return vec2(ROW_LEFT + ROW_PITCH * static_cast<float>(index), HOTBAR_TOP); }
constexpr vec2 storageCell(int index) { return vec2(ROW_LEFT + ROW_PITCH * static_cast<float>(index), STORAGE_TOP); }
constexpr vec2 creativeCell(int index) {
    return vec2(CREATIVE_LEFT + ROW_PITCH * static_cast<float>(index), CREATIVE_TOP);
}
constexpr float cellCentreX(float left) { return left + CELL_SIZE / 2.0f; }

bool insideHotbarSlot(vec2 point, int index);   // index 0..8
bool insideStorageSlot(vec2 point, int index);  // index 0..8 (slot 9 + index)
bool insideAnchoredSlot(vec2 point, vec2 anchor);
bool insideCreativeSlot(vec2 point, int index);  // index 0..11
}  // namespace SlotHit
