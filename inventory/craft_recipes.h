#pragma once
// The 2 x 2 crafting recipes of the inventory screen.
// Contract: recipes are shaped and compare ids only (counts play no part; an empty cell matches
// only "empty"). matchCraftRecipe writes craft->result's id and count from the first matching
// recipe, or empties it; the result's anchor is left alone. It runs once per frame before any
// click of that frame, so the result is a view of the grid, not a stored stack.
#include "inventory/inventory.h"

void matchCraftRecipe(UserInventoryCraft* craft);
