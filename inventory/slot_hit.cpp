#include "inventory/slot_hit.h"

#include <cmath>

namespace SlotHit {
namespace {
float cellLeft(int index) { return hotbarCell(index).x; }
float centreX(int index) { return cellCentreX(cellLeft(index)); }

bool insideCellX(float x, int index) {
    if (index < 0 || index >= ROW_CELLS) return false;
    return x >= cellLeft(index) && x <= cellLeft(index) + CELL_SIZE;
}

// The cells are wider than their pitch; a point covered by two of them goes to the nearer centre,
// the left cell winning a tie, so that a single press lands on exactly one slot.
bool insideRowCell(vec2 point, int index, float top) {
    if (point.y < top || point.y > top + CELL_SIZE) return false;
    if (!insideCellX(point.x, index)) return false;
    float own = std::fabs(point.x - centreX(index));
    if (insideCellX(point.x, index - 1) && std::fabs(point.x - centreX(index - 1)) <= own) return false;
    if (insideCellX(point.x, index + 1) && std::fabs(point.x - centreX(index + 1)) < own) return false;
    return true;
}
}  // namespace

bool insideHotbarSlot(vec2 point, int index) { return insideRowCell(point, index, HOTBAR_TOP); }

bool insideStorageSlot(vec2 point, int index) { return insideRowCell(point, index, STORAGE_TOP); }

bool insideAnchoredSlot(vec2 point, vec2 anchor) {
    return point.x >= anchor.x && point.x <= anchor.x + CELL_SIZE && point.y >= anchor.y &&
           point.y <= anchor.y + CELL_SIZE;
}
}  // namespace SlotHit
