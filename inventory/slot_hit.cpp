#include "inventory/slot_hit.h"

#include <cmath>

namespace SlotHit {
namespace {
// A row of `cells` cells at the rows' pitch from `left`.
struct Row {
    float left, top;
    int cells;
    float cellLeft(int index) const { return left + ROW_PITCH * static_cast<float>(index); }
    float centreX(int index) const { return cellCentreX(cellLeft(index)); }
    bool insideCellX(float x, int index) const {
        if (index < 0 || index >= cells) return false;
        return x >= cellLeft(index) && x <= cellLeft(index) + CELL_SIZE;
    }
};

// The cells are wider than their pitch; a point covered by two of them goes to the nearer centre,
// the left cell winning a tie, so that a single press lands on exactly one slot.
bool insideRowCell(vec2 point, int index, const Row& row) {
    if (point.y < row.top || point.y > row.top + CELL_SIZE) return false;
    if (!row.insideCellX(point.x, index)) return false;
    float own = std::fabs(point.x - row.centreX(index));
    if (row.insideCellX(point.x, index - 1) && std::fabs(point.x - row.centreX(index - 1)) <= own) return false;
    if (row.insideCellX(point.x, index + 1) && std::fabs(point.x - row.centreX(index + 1)) < own) return false;
    return true;
}
}  // namespace

bool insideHotbarSlot(vec2 point, int index) {
    return insideRowCell(point, index, Row{ROW_LEFT, HOTBAR_TOP, ROW_CELLS});
}

bool insideStorageSlot(vec2 point, int index) {
    return insideRowCell(point, index, Row{ROW_LEFT, STORAGE_TOP, ROW_CELLS});
}

bool insideCreativeSlot(vec2 point, int index) {
    return insideRowCell(point, index, Row{CREATIVE_LEFT, CREATIVE_TOP, CREATIVE_CELLS});
}

bool insideAnchoredSlot(vec2 point, vec2 anchor) {
    return point.x >= anchor.x && point.x <= anchor.x + CELL_SIZE && point.y >= anchor.y &&
           point.y <= anchor.y + CELL_SIZE;
}
}  // namespace SlotHit
