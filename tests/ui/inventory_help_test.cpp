// What the inventory screen's comforts show: the name under the pointer, the recipes the items at
// hand can make first, the furnace's bars; and nothing at all without the comforts.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "inventory/furnace.h"
#include "inventory/item_names.h"
#include "inventory/slot_hit.h"
#include "ui/inventory_help.h"
#include "ui/settings.h"
#include "ui/user_interface.h"
#include "world/block.h"

namespace {
// The cell is given by its corner, and 24 each way lands inside it, clear of the edges.
vec2 middleOf(vec2 cell) { return cell + vec2(24.0f, 24.0f); }
// A slot's contents, its anchor left where the screen put it.
void fill(UserInventorySlot& slot, int id, int count) {
    // The two fields are set one by one because assigning a whole slot would overwrite its
    // position, which the pointer checks below read to find the cell.
    slot.id = id;
    slot.count = count;
}
}  // namespace

TEST(InventoryHelpTest, EveryItemHasANameAndNothingElseHasOne) {
    for (int id = 0; id <= 22; ++id) {
        // The item ids have a gap between YELLOW_LAMP and GOLD_INGOT, and ids inside it must give
        // an empty name. The name is dereferenced directly, so even those ids need a real string
        // and not null.
        const bool item = id <= YELLOW_LAMP || id >= GOLD_INGOT;
        EXPECT_EQ(*ItemName(id) != '\0', item) << id;
    }
    EXPECT_STREQ(ItemName(-1), "");
    EXPECT_STREQ(ItemName(GOLD_ORE), "Gold ore");
    EXPECT_STREQ(ItemName(TREE_SAPLING), "Tree sapling");
}

TEST(InventoryHelpTest, TheRecipesTheItemsAtHandCanMakeComeFirst) {
    UserInventory inventory;
    UserInventoryCraft craft;
    UserInventoryGrabItem grab;
    // It starts at -1 so that the 0 expected below must have been written by the call.
    int makeable = -1;
    std::vector<CraftRecipe> list = RecipesInOrder(inventory, craft, grab, makeable);
    ASSERT_EQ(list.size(), CraftRecipeTable().size());
    EXPECT_EQ(makeable, 0) << "empty hands make nothing";
    EXPECT_EQ(list[0].resultId, PLANKS) << "and the list keeps the game's order";

    // Three stone in the storage row and one in the grid: a furnace (four stone). Gold and iron
    // ingots, one each in hand: not yet a lamp (two of each).
    inventory.slots[12] = {STONE, 3};
    // Stone is added up over the storage row and the grid, 3 + 1 = 4, so neither place alone would
    // be enough for the furnace.
    craft.cell(2) = {STONE, 1};
    inventory.slots[0] = {GOLD_INGOT, 1};
    grab = {IRON_INGOT, 1};
    list = RecipesInOrder(inventory, craft, grab, makeable);
    ASSERT_EQ(makeable, 1);
    EXPECT_EQ(list[0].resultId, FURNACE);
    EXPECT_EQ(list[1].resultId, PLANKS) << "the rest in the game's order";

    // Gold is now two in the slots, and iron is one in a slot and one held by the pointer, so the
    // held item has to count for the lamps.
    inventory.slots[1] = {GOLD_INGOT, 1};
    inventory.slots[2] = {IRON_INGOT, 1};
    inventory.slots[3] = {LOG, 1};
    list = RecipesInOrder(inventory, craft, grab, makeable);
    // Each row is judged by itself, as if nothing were used up by the others: the single log
    // counts for all four planks rows and the same ingots for both lamp rows. That makes 7, so
    // list[makeable] is the first row that cannot be made.
    EXPECT_EQ(makeable, 4 + 1 + 2) << "four planks rows, the furnace, both lamp rows";
    EXPECT_EQ(list[4].resultId, FURNACE);
    EXPECT_EQ(list[makeable].resultId, LOG) << "leaves into a log: none in hand";
}

TEST(InventoryHelpTest, TheNameUnderThePointerAndTheFurnaceBarsOnlyWithTheComforts) {
    UserInventory inventory;
    FurnaceHandler furnaces;
    UserInterface ui(inventory, furnaces);
    fill(inventory.slots[3], LOG, 2);
    fill(inventory.slots[INVENTORY_STORAGE_FIRST + 1], GLASS, 1);
    fill(ui.getCraft().cell(3), LEAVES, 1);
    furnaces.push(vec3(1.0f, 41.0f, 1.0f));
    Furnace& furnace = *furnaces.get(0);
    fill(*furnace.getFuelSlot(), PLANKS, 2);
    fill(*furnace.getResourceSlot(), IRON_ORE, 1);
    // The first time is how long the ore has smelted and the second how long the fuel has burnt.
    // The bars run opposite ways: 2.5 / 5 = 0.5 done, but (10 - 7.5) / 10 = 0.25 left.
    furnace.restoreTimers(2.5f, 7.5f);

    EXPECT_EQ(HoveredItem(middleOf(SlotHit::hotbarCell(3)), inventory, ui, furnaces), LOG);
    EXPECT_EQ(HoveredItem(middleOf(SlotHit::storageCell(1)), inventory, ui, furnaces), GLASS);
    EXPECT_EQ(HoveredItem(middleOf(ui.getCraft().cell(3).position), inventory, ui, furnaces), LEAVES);
    EXPECT_EQ(HoveredItem(middleOf(SlotHit::hotbarCell(4)), inventory, ui, furnaces), -1) << "an empty slot";
    EXPECT_EQ(HoveredItem(vec2(100.0f, 100.0f), inventory, ui, furnaces), -1);
    const vec2 ore = middleOf(furnace.getResourceSlot()->position);
    EXPECT_EQ(HoveredItem(ore, inventory, ui, furnaces), -1) << "a closed furnace's cells are not there";
    furnace.setState(true);
    EXPECT_EQ(HoveredItem(ore, inventory, ui, furnaces), IRON_ORE);

    // The screen is opened and the pointer put on the ore before the settings are tried, so that
    // the play style alone decides whether there is help.
    ui.setInventoryState(true);
    ui.setMousePosition(ore);
    Settings settings;
    EXPECT_FALSE(InventoryHelpOf(ui, inventory, furnaces, settings)) << "Classic shows none of it";
    ChoosePlayStyle(settings, PlayStyle::Comfort);
    std::optional<InventoryHelp> help = InventoryHelpOf(ui, inventory, furnaces, settings);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->hoveredItem, IRON_ORE);
    EXPECT_TRUE(help->recipes);
    ASSERT_EQ(help->furnaces.size(), 1u);
    EXPECT_FLOAT_EQ(help->furnaces[0].smelt, 0.5f) << "2.5 of 5 seconds";
    EXPECT_FLOAT_EQ(help->furnaces[0].fuelLeft, 0.25f) << "7.5 of a plank's 10 seconds burnt";

    // Turning the names off also turns off the recipes, but the help itself is still returned
    // because other comforts remain on.
    settings.comfort(ComfortOption::ItemNames) = false;
    help = InventoryHelpOf(ui, inventory, furnaces, settings);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->hoveredItem, -1);
    EXPECT_FALSE(help->recipes);
    ui.setInventoryState(false);
    furnace.setState(false);
    EXPECT_FALSE(InventoryHelpOf(ui, inventory, furnaces, settings)) << "nothing while the screen is closed";
}
