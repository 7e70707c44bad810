// Furnaces: smelting, fuel, the two timers, and the handler's list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flat_world.h"
#include "inventory/furnace.h"
#include "world/block.h"
#include "world/world.h"

namespace {
// Drives furnaces by writing their slots directly, stepping time by hand and reading back slots
// and timers, with no player or screen involved. The early tests use a lone Furnace: each update
// needs a smeltable input, a burning item and a result slot that is empty or holds the same ingot,
// and then advances smelting progress and burn time together. The later ones go through the
// fixture's FurnaceHandler, which finds records by position, updates them all and, on terminate,
// hands back the contents as drops. The last test ties the handler's keys to the cells a real
// World edits. gtest builds a fresh fixture per test, so ids and records do not carry over.
class FurnaceTest : public ::testing::Test {
protected:
    // Writes id and count with no checks, so a test can also set up states such as an id with a
    // zero count.
    static void fill(UserInventorySlot* slot, int id, int count) {
        slot->id = id;
        slot->count = count;
    }
    static void run(Furnace& furnace, int frames) {
        for (int i = 0; i < frames; ++i) furnace.update(kFrameSeconds);
    }
    // A quarter is exact in binary floating point, so 20 frames add up to exactly 5 s and the
    // tests may compare timers with EXPECT_EQ.
    static constexpr float kFrameSeconds = 0.25f;

    FurnaceHandler furnaces;  // this test's game's furnaces
};
}  // namespace

TEST_F(FurnaceTest, ThreeOresOneLogAtQuarterSeconds) {
    Furnace f;
    fill(f.getResourceSlot(), IRON_ORE, 3);
    fill(f.getFuelSlot(), LOG, 1);
    // 19 frames are 4.75 s: one frame short of an ingot, and the interval shows the whole seconds,
    // 4.
    run(f, 19);
    EXPECT_TRUE(f.getResultSlot()->isEmpty());
    EXPECT_EQ(f.getInterval(), 4);
    run(f, 1);  // 5 s
    EXPECT_EQ(f.getResultSlot()->id, IRON_INGOT);
    EXPECT_EQ(f.getResultSlot()->count, 1);
    EXPECT_EQ(f.getResourceSlot()->count, 2);
    EXPECT_EQ(f.getProgressSeconds(), 0.0f);
    // The log lasts 10 s and stays in its slot while it burns; it is taken when its time is up,
    // not when it is lit.
    EXPECT_EQ(f.getFuelSlot()->count, 1);
    run(f, 20);  // 10 s: second ingot and the log burns out in the same frame
    EXPECT_EQ(f.getResultSlot()->count, 2);
    EXPECT_EQ(f.getResourceSlot()->id, IRON_ORE);
    EXPECT_EQ(f.getResourceSlot()->count, 1);
    EXPECT_EQ(f.getFuelSlot()->id, -1);
    // Burnt-out fuel leaves count -1, while a used-up input leaves count 0 (see
    // LastOreLeavesIdEmptyAndCountZero); in both cases the id is -1.
    EXPECT_EQ(f.getFuelSlot()->count, -1);
    EXPECT_EQ(f.getBurnTime(), 0.0f);
    // One ore is left but no fuel, so another 10 s must change nothing.
    run(f, 40);
    EXPECT_EQ(f.getResultSlot()->count, 2);
    EXPECT_EQ(f.getResourceSlot()->count, 1);
    EXPECT_EQ(f.getProgressSeconds(), 0.0f);
}

TEST_F(FurnaceTest, LastOreLeavesIdEmptyAndCountZero) {
    Furnace f;
    fill(f.getResourceSlot(), GOLD_ORE, 1);
    fill(f.getFuelSlot(), PLANKS, 1);
    run(f, 20);
    EXPECT_EQ(f.getResultSlot()->id, GOLD_INGOT);
    EXPECT_EQ(f.getResourceSlot()->id, -1);
    EXPECT_EQ(f.getResourceSlot()->count, 0);
    // Half the fuel is spent; with nothing to smelt it does not burn further.
    run(f, 40);
    EXPECT_EQ(f.getFuelSlot()->count, 1);
    EXPECT_EQ(f.getBurnTime(), 5.0f);
}

TEST_F(FurnaceTest, NothingMovesWithoutAValidInputOutputAndFuel) {
    struct Case {
        const char* name;
        // In each of the three, -1 stands for an empty slot.
        int input, fuel, outputId;
    };
    const Case cases[] = {
        {"blocked by another ingot", IRON_ORE, LOG, GOLD_INGOT},
        {"stone does not smelt", STONE, LOG, -1},
        {"sapling does not smelt", TREE_SAPLING, PLANKS, -1},
        {"empty input", -1, LOG, -1},
        {"stone is no fuel", IRON_ORE, STONE, -1},
        {"leaves are no fuel", IRON_ORE, LEAVES, -1},
        {"no fuel", IRON_ORE, -1, -1},
    };
    for (const Case& c : cases) {
        Furnace f;
        // An empty slot is written as id -1 with count -1, so the checks below can expect the very
        // count that was put in.
        fill(f.getResourceSlot(), c.input, c.input == -1 ? -1 : 3);
        fill(f.getFuelSlot(), c.fuel, c.fuel == -1 ? -1 : 2);
        if (c.outputId != -1) fill(f.getResultSlot(), c.outputId, 1);
        // 15 s would be enough for three ingots and would outlast a log, so any wrongly started
        // smelting shows up.
        run(f, 60);
        EXPECT_EQ(f.getProgressSeconds(), 0.0f) << c.name;
        EXPECT_EQ(f.getBurnTime(), 0.0f) << c.name;
        EXPECT_EQ(f.getFuelSlot()->count, c.fuel == -1 ? -1 : 2) << c.name;
        EXPECT_EQ(f.getResourceSlot()->count, c.input == -1 ? -1 : 3) << c.name;
        EXPECT_EQ(f.getResultSlot()->count, c.outputId == -1 ? -1 : 1) << c.name;
    }
}

TEST_F(FurnaceTest, EveryOreSmeltsIntoItsIngotWithEitherFuel) {
    const int ores[] = {GOLD_ORE, IRON_ORE, TIN_ORE};
    const int ingots[] = {GOLD_INGOT, IRON_INGOT, TIN_INGOT};
    for (int fuel : {LOG, PLANKS}) {
        for (int i = 0; i < 3; ++i) {
            Furnace f;
            fill(f.getResourceSlot(), ores[i], 2);
            fill(f.getFuelSlot(), fuel, 1);
            // Starting from 4, a count of 5 shows that the new ingot joins the stack instead of
            // replacing it.
            fill(f.getResultSlot(), ingots[i], 4);  // the same ingot does not block
            run(f, 20);
            EXPECT_EQ(f.getResultSlot()->id, ingots[i]);
            EXPECT_EQ(f.getResultSlot()->count, 5);
        }
    }
}

TEST_F(FurnaceTest, SwappedOreKeepsTheProgress) {
    Furnace f;
    fill(f.getResourceSlot(), IRON_ORE, 3);
    fill(f.getFuelSlot(), LOG, 1);
    run(f, 12);  // 3 s
    // Progress belongs to the furnace, not to the ore: 3 s with iron plus 2 s with tin make the 5
    // s, and the result follows the ore present at the end.
    fill(f.getResourceSlot(), TIN_ORE, 1);
    run(f, 7);
    EXPECT_TRUE(f.getResultSlot()->isEmpty());
    run(f, 1);  // 2 s after the swap
    EXPECT_EQ(f.getResultSlot()->id, TIN_INGOT);
    EXPECT_EQ(f.getResultSlot()->count, 1);
}

TEST_F(FurnaceTest, IntervalTruncatesAndExcessIsDropped) {
    Furnace f;
    fill(f.getResourceSlot(), IRON_ORE, 2);
    fill(f.getFuelSlot(), LOG, 5);
    f.update(4.99f);
    EXPECT_EQ(f.getInterval(), 4);
    f.update(3.0f);  // 7.99 s: one ingot, the 2.99 s over five are lost
    EXPECT_EQ(f.getResultSlot()->count, 1);
    EXPECT_EQ(f.getInterval(), 0);
    EXPECT_EQ(f.getProgressSeconds(), 0.0f);
}

TEST_F(FurnaceTest, HandlerPushGetAndUpdate) {
    furnaces.push(vec3(5.0f, 51.0f, -3.0f));
    furnaces.push(vec3(7.0f, 51.0f, -3.0f));
    ASSERT_EQ(furnaces.getSize(), 2);
    EXPECT_EQ(furnaces.get(0)->getId(), 0);  // each game numbers its furnaces from 0
    EXPECT_EQ(furnaces.get(1)->getId(), 1);
    // Compares pointers: lookup by position and lookup by index must give the same record, not a
    // copy.
    EXPECT_EQ(furnaces.get(vec3(7.0f, 51.0f, -3.0f)), furnaces.get(1));
    EXPECT_EQ(furnaces.get(vec3(7.5f, 51.0f, -3.0f)), nullptr);  // exact centres only
    EXPECT_EQ(furnaces.get(-1), nullptr);
    EXPECT_EQ(furnaces.get(2), nullptr);
    Furnace* second = furnaces.get(1);
    fill(second->getResourceSlot(), TIN_ORE, 1);
    fill(second->getFuelSlot(), LOG, 1);
    for (int i = 0; i < 20; ++i) furnaces.globalUpdate(kFrameSeconds);
    EXPECT_EQ(furnaces.get(1)->getResultSlot()->id, TIN_INGOT);
    EXPECT_TRUE(furnaces.get(0)->getResultSlot()->isEmpty());
    // Ids keep rising across removals.
    int lastId = furnaces.get(1)->getId();
    furnaces.terminate(vec3(7.0f, 51.0f, -3.0f));
    furnaces.push(vec3(9.0f, 51.0f, -3.0f));
    // The new furnace takes over index 1 but gets id 2, so an id must not be derived from the
    // list's size or index.
    EXPECT_EQ(furnaces.get(1)->getId(), lastId + 1);
}

TEST_F(FurnaceTest, TerminateFindsTheFurnaceAnywhereInItsBlock) {
    const vec3 centre(5.0f, 51.0f, -3.0f);
    // Blocks are 2 units wide, so this one spans x 4 to 6, y 50 to 52 and z -4 to -2. The second
    // point is its lowest corner, which still belongs to it; the third lies just inside the upper
    // faces.
    const vec3 points[] = {centre, {4.0f, 50.0f, -4.0f}, {5.99f, 51.99f, -2.01f}, {4.2f, 51.5f, -3.9f}};
    for (const vec3& p : points) {
        furnaces.furnaces.clear();
        furnaces.push(vec3(1.0f, 51.0f, 1.0f));
        furnaces.push(centre);
        furnaces.terminate(p);
        ASSERT_EQ(furnaces.getSize(), 1) << p.x << "," << p.y << "," << p.z;
        // The survivor must be the other furnace, which shows that the match was by position and
        // not by list order.
        EXPECT_EQ(furnaces.get(0)->getPosition(), vec3(1.0f, 51.0f, 1.0f));
    }
    // The neighbouring block's points miss it.
    furnaces.furnaces.clear();
    furnaces.push(centre);
    // The upper faces are exclusive: x 6, y 52 and z -2 each already belong to the next block
    // along that axis.
    furnaces.terminate(vec3(6.0f, 51.0f, -3.0f));
    furnaces.terminate(vec3(5.0f, 52.0f, -3.0f));
    furnaces.terminate(vec3(5.0f, 51.0f, -2.0f));
    EXPECT_EQ(furnaces.getSize(), 1);
}

TEST_F(FurnaceTest, TerminateDropsOneItemPerUnitFannedOut) {
    const vec3 centre(5.0f, 51.0f, -3.0f);
    furnaces.push(centre);
    Furnace* f = furnaces.get(0);
    fill(f->getFuelSlot(), PLANKS, 3);
    fill(f->getResourceSlot(), IRON_ORE, 0);  // id kept with a zero count: nothing drops
    f->getResourceSlot()->count = 0;
    fill(f->getResultSlot(), IRON_INGOT, 2);
    const std::vector<FurnaceDrop> items = furnaces.terminate(centre);
    EXPECT_EQ(furnaces.getSize(), 0);
    ASSERT_EQ(items.size(), 5u);
    const float offsets[] = {0.0f, 0.2103677f, 0.2273243f, 0.0f, 0.2103677f};
    // The integer j counts units within one slot and starts again at 0 for the next: three planks
    // give 0, 1, 2, then two ingots give 0, 1. Fuel comes before the result in the list.
    const int sines[] = {0, 1, 2, 0, 1};
    const int ids[] = {PLANKS, PLANKS, PLANKS, IRON_INGOT, IRON_INGOT};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, ids[i]) << i;
        // The same offset on every axis: sine in double of the integer j, then single precision.
        float o = 0.25f * static_cast<float>(std::sin(static_cast<double>(sines[i])));
        // Checks the test's own formula against fixed numbers, for example 0.25 * sin(1) =
        // 0.2103677, before the exact comparison below relies on it.
        EXPECT_NEAR(o, offsets[i], 1e-6f) << i;
        EXPECT_EQ(items[i].position, centre + vec3(o, o, o)) << i;
    }
}

TEST_F(FurnaceTest, TerminateWithNoMatchOrNoFurnacesDoesNothing) {
    EXPECT_TRUE(furnaces.terminate(vec3(1.0f, 1.0f, 1.0f)).empty());
    EXPECT_EQ(furnaces.getSize(), 0);
    furnaces.push(vec3(1.0f, 51.0f, 1.0f));
    *furnaces.get(0)->getFuelSlot() = UserInventorySlot{LOG, 2, {}};
    // x 3 is the centre of the neighbouring block, since the furnace's own spans 0 to 2; the
    // stocked furnace must stay and drop nothing.
    EXPECT_TRUE(furnaces.terminate(vec3(3.0f, 51.0f, 1.0f)).empty());
    EXPECT_EQ(furnaces.getSize(), 1);
}

// A furnace record is keyed by the cell the world's own edit puts the block in, wherever in the
// cell the position lies, including the lower half of layer 0 (-2 < y < 0), which the world
// counts as layer 0.
TEST_F(FurnaceTest, KeysAreTheCellsTheWorldEdits) {
    World world = makeFlatWorld();
    const vec3 points[] = {
        {5.0f, -0.5f, -3.0f},   {4.01f, -1.99f, -3.9f}, {5.0f, 0.5f, -3.0f},   {-0.01f, 1.0f, -0.01f},
        {-31.9f, 51.3f, 31.9f}, {6.0f, 52.0f, -2.0f},   {-4.0f, 126.9f, 0.0f}, {0.0f, 0.0f, 0.0f},
    };
    for (const vec3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        furnaces.furnaces.clear();
        // The result is not checked, because some points lie in the ground and others in the air
        // above it. The first three points also share one cell, which the previous round has
        // already emptied.
        world.RemoveBlockAt(p);
        ASSERT_TRUE(world.AddBlockAt(p, FURNACE));
        // A point on a boundary goes to the higher cell: (6, 52, -2) has the centre (7, 53, -1),
        // in line with the exclusive upper faces that terminate uses.
        const vec3 key = World::CellCentreAt(p);
        // The key is the centre the world stores in the cell the edit filled.
        EXPECT_EQ(world.GetBlockTypeAt(key), FURNACE);
        ASSERT_NE(world.GetBlockAt(key), nullptr);
        EXPECT_EQ(world.GetBlockPosition(*world.GetBlockAt(key)), key);
        // A centre must map to itself, or a key passed through CellCentreAt again would miss its
        // record.
        EXPECT_EQ(World::CellCentreAt(key), key);
        // Any point the world reads as that cell finds the record.
        furnaces.push(key);
        // The furnace is empty, so no drops are expected even on a match; the list size on the
        // next line is what proves the record was found.
        EXPECT_EQ(furnaces.terminate(p).size(), 0u);
        EXPECT_EQ(furnaces.getSize(), 0);
        ASSERT_TRUE(world.RemoveBlockAt(p));
    }
}
