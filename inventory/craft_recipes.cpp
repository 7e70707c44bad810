/*
 * Compares the four grid cells with a fixed table and writes the first matching row's product into
 * the result slot, or clears that slot.
 */
#include "inventory/craft_recipes.h"

#include <cstdint>

#include "world/block.h"

namespace {
constexpr int32_t EMPTY = -1;

// Patterns run down the left column, then the right: LOG, LEAVES, LEAVES, LOG puts the logs top
// left and bottom right. Matching neither shifts nor mirrors, so a lone log needs four rows and
// each diagonal recipe two.
constexpr CraftRecipe CraftRecipes[] = {
    {PLANKS, 6, {LOG, EMPTY, EMPTY, EMPTY}},
    {PLANKS, 6, {EMPTY, LOG, EMPTY, EMPTY}},
    {PLANKS, 6, {EMPTY, EMPTY, LOG, EMPTY}},
    {PLANKS, 6, {EMPTY, EMPTY, EMPTY, LOG}},
    {FURNACE, 1, {STONE, STONE, STONE, STONE}},
    {YELLOW_LAMP, 1, {GOLD_INGOT, IRON_INGOT, IRON_INGOT, GOLD_INGOT}},
    {YELLOW_LAMP, 1, {IRON_INGOT, GOLD_INGOT, GOLD_INGOT, IRON_INGOT}},
    {LOG, 1, {LEAVES, LEAVES, LEAVES, LEAVES}},
    {TREE_SAPLING, 1, {LOG, LEAVES, LEAVES, LOG}},
    {TREE_SAPLING, 1, {LEAVES, LOG, LOG, LEAVES}},
};
static_assert(sizeof(CraftRecipes) == 240, "ten rows of six 32-bit values");

bool matches(const CraftRecipe& recipe, const UserInventoryCraft& craft) {
    for (int k = 0; k < 4; ++k)
        if (craft.cell(k).id != recipe.pattern[k]) return false;
    return true;
}
}  // namespace

std::span<const CraftRecipe> CraftRecipeTable() { return CraftRecipes; }

void matchCraftRecipe(UserInventoryCraft* craft) {
    for (const CraftRecipe& recipe : CraftRecipes) {
        if (matches(recipe, *craft)) {
            craft->result.id = recipe.resultId;
            craft->result.count = recipe.resultCount;
            return;
        }
    }
    // Without this, the last product would stay on show after the grid changed.
    craft->result.clear();
}
