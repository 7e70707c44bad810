#pragma once
// Block kinds and the world cell.
// Contract:
//  - BLOCK_TYPE is the one list of everything the game holds: blocks 0..11, the empty cell AIR (12)
//    and inventory-only items 18..22. Values 13..17 have no name and are never produced.
//  - A WorldBlock is one 20-byte cell: the centre of the cell it stands in (world units, odd
//    coordinates), what it holds, and its sky and block light (0..15).
//  - Cells live by value in their chunk; a WorldBlock is never allocated on its own.
//  - GenerateNewBlock overwrites position and type but keeps the light, so a placed block first
//    inherits the light of the empty cell it fills until the lighting updates it.
//  - What each value is to the lighting, the mesher and the furnaces: world/block_properties.h.
#include <cstdint>

#include "engine/math.h"

enum BLOCK_TYPE : int32_t {
    GRASS = 0,
    DIRT = 1,
    STONE = 2,
    LOG = 3,
    PLANKS = 4,
    LEAVES = 5,
    GLASS = 6,
    FURNACE = 7,
    GOLD_ORE = 8,
    IRON_ORE = 9,
    TIN_ORE = 10,
    YELLOW_LAMP = 11,
    AIR = 12,
    GOLD_INGOT = 18,
    IRON_INGOT = 19,
    TIN_INGOT = 20,
    BRONZE_INGOT = 21,
    TREE_SAPLING = 22,
};

struct WorldBlock {
    vec3 position;  // left unset by the default constructor: generation writes every cell first
    BLOCK_TYPE type;
    uint8_t skyLight;
    uint8_t blockLight;

    WorldBlock() : skyLight(0), blockLight(0) {}
    WorldBlock(const vec3& position, BLOCK_TYPE type) : position(position), type(type), skyLight(0), blockLight(0) {}

    void GenerateNewBlock(const vec3& newPosition, BLOCK_TYPE newType) {
        position = newPosition;
        type = newType;
    }
    void Remove() { type = AIR; }
    BLOCK_TYPE GetType() const { return type; }
    vec3 GetPosition() const { return position; }
};
// Chunks are allocated as raw zeroed storage (all-zero bytes is a valid cell with no light), and
// the world's memory budget counts on this exact record size.
static_assert(sizeof(WorldBlock) == 20, "a cell is 12 bytes of position, 4 of type, 2 of light, 2 of padding");
static_assert(sizeof(BLOCK_TYPE) == 4, "block types are stored as signed 32-bit values");
