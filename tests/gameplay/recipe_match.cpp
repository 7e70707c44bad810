// The crafting recipes: shaped, id-only matching, and what taking the result costs.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "inventory/craft_recipes.h"
#include "inventory/inventory.h"
#include "world/block.h"

namespace {
// Marks an empty cell in the inputs and, in the expected results, that no recipe matched.
constexpr int E = -1;

// Fills the four cells in index order, giving every filled cell the same count; tests that need
// uneven stacks change a cell afterwards.
UserInventoryCraft grid(int c0, int c1, int c2, int c3, int count = 1) {
    UserInventoryCraft craft;
    const int ids[4] = {c0, c1, c2, c3};
    for (int k = 0; k < 4; ++k) {
        craft.cell(k).id = ids[k];
        // An empty cell carries count -1 along with its id, the same pair the matcher is expected
        // to leave in an empty result.
        craft.cell(k).count = ids[k] == E ? -1 : count;
    }
    // The simulated press lands at (820, 530), measured against this position, so the two must be
    // changed together.
    craft.result.position = vec2(802.5f, 505.0f);
    return craft;
}

// One grid and the result it must give; a grid that matches nothing expects id E and count -1.
struct RecipeCase {
    int cells[4];
    int resultId;
    int resultCount;
};
}  // namespace

// A recipe must account for all four cells, blanks included: one log in any cell gives 6 planks,
// but two logs give nothing. Mixed recipes pair cells 0 and 3 against cells 1 and 2, in either
// arrangement, so gold in 0 and 2 with iron in 1 and 3 is refused.
TEST(RecipeMatch, EveryRecipeAndItsNearMisses) {
    const RecipeCase cases[] = {
        // The ten recipes.
        {{LOG, E, E, E}, PLANKS, 6},
        {{E, LOG, E, E}, PLANKS, 6},
        {{E, E, LOG, E}, PLANKS, 6},
        {{E, E, E, LOG}, PLANKS, 6},
        {{STONE, STONE, STONE, STONE}, FURNACE, 1},
        {{GOLD_INGOT, IRON_INGOT, IRON_INGOT, GOLD_INGOT}, YELLOW_LAMP, 1},
        {{IRON_INGOT, GOLD_INGOT, GOLD_INGOT, IRON_INGOT}, YELLOW_LAMP, 1},
        {{LEAVES, LEAVES, LEAVES, LEAVES}, LOG, 1},
        {{LOG, LEAVES, LEAVES, LOG}, TREE_SAPLING, 1},
        {{LEAVES, LOG, LOG, LEAVES}, TREE_SAPLING, 1},
        // Near misses.
        {{E, E, E, E}, E, -1},
        {{LOG, PLANKS, E, E}, E, -1},
        {{LOG, E, E, LOG}, E, -1},
        {{STONE, STONE, STONE, E}, E, -1},
        {{STONE, STONE, STONE, DIRT}, E, -1},
        {{GOLD_INGOT, IRON_INGOT, GOLD_INGOT, IRON_INGOT}, E, -1},  // gold on top, iron below
        {{TIN_INGOT, TIN_INGOT, TIN_INGOT, TIN_INGOT}, E, -1},
        {{BRONZE_INGOT, E, E, E}, E, -1},
        {{LOG, LEAVES, LOG, LEAVES}, E, -1},
        {{LEAVES, LEAVES, LEAVES, E}, E, -1},
        {{PLANKS, E, E, E}, E, -1},
    };
    for (const RecipeCase& c : cases) {
        UserInventoryCraft craft = grid(c.cells[0], c.cells[1], c.cells[2], c.cells[3]);
        craft.result.id = 99;  // a stale result is always overwritten
        craft.result.count = 99;
        matchCraftRecipe(&craft);
        EXPECT_EQ(craft.result.id, c.resultId)
            << c.cells[0] << " " << c.cells[1] << " " << c.cells[2] << " " << c.cells[3];
        EXPECT_EQ(craft.result.count, c.resultCount)
            << c.cells[0] << " " << c.cells[1] << " " << c.cells[2] << " " << c.cells[3];
        // Matching rewrites the id and count only; a moved slot would no longer be where the
        // player clicks.
        EXPECT_EQ(craft.result.position, vec2(802.5f, 505.0f));
    }
}

// Five stones in one cell and one in each other still offer a single furnace: ids choose the
// recipe, and the stack sizes matter only when the result is taken.
TEST(RecipeMatch, CountsPlayNoPart) {
    UserInventoryCraft craft = grid(STONE, STONE, STONE, STONE);
    craft.cell(0).count = 5;
    matchCraftRecipe(&craft);
    EXPECT_EQ(craft.result.id, FURNACE);
    EXPECT_EQ(craft.result.count, 1);
}

namespace {
// Drives the result slot through simulated mouse input. The button and handler state is static and
// outlives a test, so it is reset on both sides of each one.
class RecipeTakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserInventoryHandler::resetMouseState();
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, false);
        Win32_Mouse::setMouseButtonPressed(MOUSE_RIGHT, false);
    }
    // Leaves no button held for whichever test runs next in the same process.
    void TearDown() override { SetUp(); }
    // One inventory-screen frame's worth: match first, then a press (edge) on the result, then a
    // release frame so the next press is a new edge.
    void takeFrame(UserInventoryCraft* craft, UserInventoryGrabItem* grab) {
        // The result has to be recomputed before every press, since the previous take may have
        // used up an ingredient.
        matchCraftRecipe(craft);
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, true);
        UserInventoryHandler::resultCraftSlotLogic(kOnResult, craft, grab);
        UserInventoryHandler::applyMouseLogic();
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, false);
        // The release half also moves the cursor to (0, 0), off the slot, so it cannot take
        // anything itself.
        UserInventoryHandler::resultCraftSlotLogic(vec2(0.0f, 0.0f), craft, grab);
        UserInventoryHandler::applyMouseLogic();
    }
    const vec2 kOnResult{820.0f, 530.0f};
};
}  // namespace

// Each take uses one log and adds 6 planks to the same grabbed stack: the logs go 3, 2, 1, none
// while the planks go 6, 12, 18.
TEST_F(RecipeTakeTest, ThreeLogsGiveEighteenPlanksInThreeTakes) {
    UserInventoryCraft craft = grid(E, E, E, LOG, 3);
    UserInventoryGrabItem grab;
    for (int take = 1; take <= 3; ++take) {
        takeFrame(&craft, &grab);
        EXPECT_EQ(grab.id, PLANKS);
        EXPECT_EQ(grab.count, 6 * take);
    }
    EXPECT_TRUE(craft.cell(3).isEmpty());
    matchCraftRecipe(&craft);
    EXPECT_TRUE(craft.result.isEmpty());
    // With no recipe left, a further press on the slot must neither add to the grabbed stack nor
    // clear it.
    takeFrame(&craft, &grab);
    EXPECT_EQ(grab.count, 18);
}

// A take costs one item from each filled cell, whatever its stack: 5, 1, 1, 1 becomes 4 and three
// empty cells.
TEST_F(RecipeTakeTest, FurnaceTakeLeavesFourStoneInOneCell) {
    UserInventoryCraft craft = grid(STONE, STONE, STONE, STONE);
    craft.cell(0).count = 5;
    UserInventoryGrabItem grab;
    takeFrame(&craft, &grab);
    EXPECT_EQ(grab.id, FURNACE);
    EXPECT_EQ(grab.count, 1);
    EXPECT_EQ(craft.cell(0).id, STONE);
    EXPECT_EQ(craft.cell(0).count, 4);
    for (int k = 1; k < 4; ++k) EXPECT_TRUE(craft.cell(k).isEmpty()) << k;
    // Four stones remain, enough in number for another furnace, but stacked in one cell they do
    // not form its shape.
    matchCraftRecipe(&craft);
    EXPECT_TRUE(craft.result.isEmpty());
}
