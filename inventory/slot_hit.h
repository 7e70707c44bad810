#pragma once
// Hit rectangles of the inventory slots, in the 1280 x 720 drawing space.
// Contract: each slot is hit exactly on the 49 x 49 cell drawn for it, bounds inclusive.
// Hotbar cell i spans x 447.5 + 42i .. 496.5 + 42i, y 656 .. 705; storage cell i the same x,
// y 603 .. 652; a slot with anchor (sx, sy) spans sx .. sx + 49, sy .. sy + 49. The hotbar and
// storage cells are drawn at a pitch of 42, so neighbours overlap by 7 units: a point there
// belongs to the cell whose centre is nearer, the left one at equal distance, so that one press
// never acts on two slots.
#include "engine/math.h"

namespace SlotHit {
constexpr float CELL_SIZE = 49.0f;
constexpr float ROW_LEFT = 447.5f;
constexpr float ROW_PITCH = 42.0f;
constexpr float HOTBAR_TOP = 656.0f;
constexpr float STORAGE_TOP = 603.0f;

bool insideHotbarSlot(vec2 point, int index);   // index 0..8
bool insideStorageSlot(vec2 point, int index);  // index 0..8 (slot 9 + index)
bool insideAnchoredSlot(vec2 point, vec2 anchor);
}  // namespace SlotHit
