/*
 * Maps an item id to its display text with one switch. The result points to a string literal, so
 * it is never null, stays valid for the whole run and must not be freed.
 */
#include "inventory/item_names.h"

#include "world/block.h"

const char* ItemName(int id) {
    switch (id) {
    case GRASS: return "Grass";
    case DIRT: return "Dirt";
    case STONE: return "Stone";
    case LOG: return "Log";
    case PLANKS: return "Planks";
    case LEAVES: return "Leaves";
    case GLASS: return "Glass";
    case FURNACE: return "Furnace";
    case GOLD_ORE: return "Gold ore";
    case IRON_ORE: return "Iron ore";
    case TIN_ORE: return "Tin ore";
    case YELLOW_LAMP: return "Yellow lamp";
    case GOLD_INGOT: return "Gold ingot";
    case IRON_INGOT: return "Iron ingot";
    case TIN_INGOT: return "Tin ingot";
    case BRONZE_INGOT: return "Bronze ingot";
    case TREE_SAPLING: return "Tree sapling";
    default: return "";
    }
}
