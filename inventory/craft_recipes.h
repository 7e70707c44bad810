#pragma once
// The 2 x 2 crafting recipes of the inventory screen.
// Contract: recipes are shaped and compare ids only (counts play no part; an empty cell matches
// only "empty"). matchCraftRecipe writes craft->result's id and count from the first matching
// recipe, or empties it; the result's anchor is left alone. It runs once per frame before any
// click of that frame, so the result is a view of the grid, not a stored stack.
#include <cstdint>
#include <span>

#include "inventory/inventory.h"

struct CraftRecipe {
    int32_t resultId;
    int32_t resultCount;
    int32_t pattern[4];  // grid cells 0 top left, 1 bottom left, 2 top right, 3 bottom right; -1 empty
};

void matchCraftRecipe(UserInventoryCraft* craft);
// Every recipe, in the order matching tries them.
std::span<const CraftRecipe> CraftRecipeTable();
