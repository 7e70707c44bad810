// Slot hit rectangles: each slot answers on exactly the cell drawn for it, and the 7-unit overlap
// of neighbouring row cells goes to one slot only.
#include <gtest/gtest.h>

#include <vector>

#include "inventory/slot_hit.h"

namespace {
std::vector<int> hotbarHits(vec2 p) {
    std::vector<int> hits;
    for (int i = 0; i < 9; ++i)
        if (SlotHit::insideHotbarSlot(p, i)) hits.push_back(i);
    return hits;
}

std::vector<int> storageHits(vec2 p) {
    std::vector<int> hits;
    for (int i = 0; i < 9; ++i)
        if (SlotHit::insideStorageSlot(p, i)) hits.push_back(i);
    return hits;
}

struct RowCase {
    float x;
    int expected;  // -1: no slot
};
}  // namespace

TEST(InventoryHit, RowCellsPartitionTheirSpanAlongX) {
    // Cell i spans 447.5 + 42i .. 496.5 + 42i; the overlap with i + 1 splits at 493 + 42i.
    const RowCase cases[] = {
        {447.4f, -1}, {447.5f, 0}, {472.0f, 0},  {489.5f, 0}, {493.0f, 0},  {493.01f, 1}, {496.5f, 1},
        {514.0f, 1},  {535.0f, 1}, {535.01f, 2}, {787.0f, 7}, {787.01f, 8}, {832.5f, 8},  {832.51f, -1},
    };
    for (const RowCase& c : cases) {
        for (float y : {656.0f, 680.0f, 705.0f}) {
            std::vector<int> hits = hotbarHits(vec2(c.x, y));
            std::vector<int> expected;
            if (c.expected >= 0) expected.push_back(c.expected);
            EXPECT_EQ(hits, expected) << "hotbar x=" << c.x << " y=" << y;
        }
        for (float y : {603.0f, 630.0f, 652.0f}) {
            std::vector<int> hits = storageHits(vec2(c.x, y));
            std::vector<int> expected;
            if (c.expected >= 0) expected.push_back(c.expected);
            EXPECT_EQ(hits, expected) << "storage x=" << c.x << " y=" << y;
        }
    }
}

TEST(InventoryHit, EveryRowCellAtItsEdgesAndCentre) {
    for (int i = 0; i < 9; ++i) {
        float left = 447.5f + 42.0f * static_cast<float>(i);
        float right = left + 49.0f;
        float centre = left + 24.5f;
        // The drawn edges lie inside the neighbour's overlap and go to the neighbour's nearer centre.
        EXPECT_EQ(hotbarHits(vec2(left, 656.0f)), std::vector<int>{i == 0 ? 0 : i - 1}) << i;
        EXPECT_EQ(hotbarHits(vec2(right, 705.0f)), std::vector<int>{i == 8 ? 8 : i + 1}) << i;
        EXPECT_EQ(hotbarHits(vec2(centre, 656.0f)), std::vector<int>{i}) << i;
        EXPECT_EQ(hotbarHits(vec2(centre, 705.0f)), std::vector<int>{i}) << i;
        EXPECT_TRUE(hotbarHits(vec2(centre, 655.9f)).empty()) << i;
        EXPECT_TRUE(hotbarHits(vec2(centre, 705.1f)).empty()) << i;
        EXPECT_EQ(storageHits(vec2(centre, 603.0f)), std::vector<int>{i}) << i;
        EXPECT_EQ(storageHits(vec2(centre, 652.0f)), std::vector<int>{i}) << i;
        EXPECT_TRUE(storageHits(vec2(centre, 602.9f)).empty()) << i;
        EXPECT_TRUE(storageHits(vec2(centre, 652.1f)).empty()) << i;
        // The rows do not share any point.
        EXPECT_TRUE(storageHits(vec2(centre, 656.0f)).empty()) << i;
        EXPECT_TRUE(hotbarHits(vec2(centre, 652.0f)).empty()) << i;
    }
}

TEST(InventoryHit, OutOfRangeIndexNeverHits) {
    EXPECT_FALSE(SlotHit::insideHotbarSlot(vec2(430.0f, 680.0f), -1));
    EXPECT_FALSE(SlotHit::insideHotbarSlot(vec2(850.0f, 680.0f), 9));
}

TEST(InventoryHit, AnchoredSlotIsItsDrawnCellInclusive) {
    const vec2 anchor(699.5f, 480.5f);
    struct Case {
        vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{699.5f, 480.5f}, true},
        {{748.5f, 529.5f}, true},
        {{699.5f, 529.5f}, true},
        {{748.5f, 480.5f}, true},
        {{720.0f, 500.0f}, true},
        {{699.4f, 500.0f}, false},
        {{748.6f, 500.0f}, false},
        {{720.0f, 480.4f}, false},
        {{720.0f, 529.6f}, false},
        // Where the unmended rule looked: the 49 units above the anchor.
        {{720.0f, 440.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SlotHit::insideAnchoredSlot(c.p, anchor), c.inside) << c.p.x << "," << c.p.y;
}
