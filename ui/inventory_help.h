#pragma once
// The inventory screen's comforts, drawn with Dear ImGui over the game's own screen: the name of
// the item under the pointer, the "Recipes" list beside the crafting grid, and the furnace
// screen's slot labels (Ore, Fuel, Ingot) with its smelting and fuel bars.
// Contract:
//  - InventoryHelpOf() gathers what to show from one game's parts, or nothing (the caller draws no
//    frame for it) when the inventory screen is closed or the player chose none of these comforts
//    (ComfortOption::ItemNames, ComfortOption::FurnaceBars).
//  - HoveredItem: the id in the slot under the pointer, hit as the slot rules hit them (hotbar,
//    storage, crafting grid and result, the Creative row when shown, the open furnaces' slots), -1
//    over none or an empty one.
//  - RecipesInOrder: every recipe of the game, those the items at hand (the 18 slots, the grid
//    and the stack on the pointer) can make now first, each group in the game's own order.
//  - DrawInventoryHelp() runs inside a Dear ImGui frame the caller has begun. It places everything
//    by the 1280 x 720 drawing space scaled to the display, so it stays beside what it labels at
//    any window size; the name box follows the pointer, the list stands right of the crafting
//    result, the labels and bars beside the furnace's cells. None of it takes input.
#include <optional>
#include <vector>

#include "engine/math.h"
#include "inventory/craft_recipes.h"
#include "inventory/inventory.h"

class FurnaceHandler;
class UserInterface;
struct Settings;

struct FurnaceHelp {
    vec2 inputCell{0.0f}, fuelCell{0.0f}, outputCell{0.0f};  // the cells' top left corners, drawing space
    float smelt = 0.0f;                                      // 0..1 of the current smelt done
    float fuelLeft = 0.0f;                                   // 0..1 of the burning fuel item left
};

struct InventoryHelp {
    int hoveredItem = -1;  // names on: the item under the pointer
    vec2 pointer{0.0f};
    bool recipes = false;
    std::vector<CraftRecipe> recipeList;  // makeable first
    int makeable = 0;                     // how many of the list's first rows can be made now
    std::vector<FurnaceHelp> furnaces;    // furnace bars on: each open furnace
};

int HoveredItem(vec2 pointer, const UserInventory& inventory, UserInterface& ui, FurnaceHandler& furnaces);
std::vector<CraftRecipe> RecipesInOrder(const UserInventory& inventory, const UserInventoryCraft& craft,
                                        const UserInventoryGrabItem& grab, int& makeable);
std::optional<InventoryHelp> InventoryHelpOf(UserInterface& ui, const UserInventory& inventory,
                                             FurnaceHandler& furnaces, const Settings& settings);
void DrawInventoryHelp(const InventoryHelp& help);
