// Every row of the block table in a furnace: what burns as fuel burns for exactly its seconds
// of smelting, what smelts turns into its ingot, everything else moves nothing.
#include <gtest/gtest.h>

#include <vector>

#include "inventory/furnace.h"
#include "world/block_properties.h"

namespace {
constexpr float kFrameSeconds = 0.25f;

class FurnaceBlockTable : public ::testing::Test {
protected:
    static void fill(UserInventorySlot* slot, int id, int count) {
        slot->id = id;
        slot->count = count;
    }
    static void run(Furnace& furnace, int frames) {
        for (int i = 0; i < frames; ++i) furnace.update(kFrameSeconds);
    }
};

// Every row, the empty slot (-1) and ids the table does not hold.
std::vector<int> idsToTry() {
    std::vector<int> ids{-1, -2, kBlockValueCount, 40};
    for (int value = 0; value < kBlockValueCount; ++value) ids.push_back(value);
    return ids;
}

TEST_F(FurnaceBlockTable, FuelBurnsForItsSecondsOrNotAtAll) {
    for (int id : idsToTry()) {
        const BlockProperties& row = BlockPropertiesOf(id);
        SCOPED_TRACE(id);
        Furnace f;
        fill(f.getResourceSlot(), IRON_ORE, 20);
        fill(f.getFuelSlot(), id, 1);
        if (row.fuelSeconds <= 0.0f) {
            run(f, 80);
            EXPECT_EQ(f.getFuelSlot()->id, id);
            EXPECT_EQ(f.getFuelSlot()->count, 1);
            EXPECT_EQ(f.getProgressSeconds(), 0.0f);
            EXPECT_EQ(f.getBurnTime(), 0.0f);
            EXPECT_TRUE(f.getResultSlot()->isEmpty());
            continue;
        }
        const int frames = static_cast<int>(row.fuelSeconds / kFrameSeconds);
        run(f, frames - 1);
        EXPECT_EQ(f.getFuelSlot()->id, id);
        EXPECT_EQ(f.getFuelSlot()->count, 1);
        run(f, 1);
        EXPECT_TRUE(f.getFuelSlot()->isEmpty());
        // Five seconds per ingot while the item burned.
        EXPECT_EQ(f.getResultSlot()->count, static_cast<int>(row.fuelSeconds / 5.0f));
    }
}

TEST_F(FurnaceBlockTable, InputsSmeltIntoTheirResultOrNothingMoves) {
    for (int id : idsToTry()) {
        const BlockProperties& row = BlockPropertiesOf(id);
        SCOPED_TRACE(id);
        Furnace f;
        fill(f.getResourceSlot(), id, 2);
        fill(f.getFuelSlot(), LOG, 1);
        run(f, 20);  // five seconds
        if (row.smeltsInto == -1) {
            EXPECT_TRUE(f.getResultSlot()->isEmpty());
            EXPECT_EQ(f.getResourceSlot()->count, 2);
            EXPECT_EQ(f.getBurnTime(), 0.0f);
            continue;
        }
        EXPECT_EQ(f.getResultSlot()->id, row.smeltsInto);
        EXPECT_EQ(f.getResultSlot()->count, 1);
        EXPECT_EQ(f.getResourceSlot()->count, 1);
        EXPECT_EQ(smeltingOutputOf(id), row.smeltsInto);
    }
}
}  // namespace
