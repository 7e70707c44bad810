#pragma once
// Block kinds and the world cell.
// Contract:
//  - BLOCK_TYPE is the one list of everything the game holds: blocks 0..11, the empty cell AIR (12),
//    inventory-only items 18..22 and the planted sapling SAPLING (23), which only planting makes (a
//    cell, never an item: breaking it gives a TREE_SAPLING). Values 13..17 have no name and are
//    never produced.
//  - A WorldBlock is one 2-byte cell: what it holds in one byte (any value -128..127 survives a
//    round trip: every named value and the stray ones the block table answers as inert), and its
//    sky and block light (0..15) as the two halves of the other. It does not know where it
//    stands: its centre follows from its chunk and its index (WorldChunk::GetBlockPosition,
//    World::GetBlockPosition).
//  - Cells live by value in their chunk; a WorldBlock is never allocated on its own. All-zero
//    bytes are a valid cell (GRASS without light), which the zero-filled cell allocations rely on.
//  - GenerateNewBlock overwrites the type but keeps the light, so a placed block first inherits
//    the light of the empty cell it fills until the lighting updates it.
//  - What each value is to the lighting, the mesher and the furnaces: world/block_properties.h.
#include <cstdint>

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
    SAPLING = 23,
};

// Whether a cell of this value stops a body or a dropped item: every value but the empty cell and
// the planted sapling, which is walked through.
constexpr bool StopsBodies(BLOCK_TYPE type) { return type != AIR && type != SAPLING; }

// A BLOCK_TYPE kept in one byte: reads give the BLOCK_TYPE back, writes take one. Every access is
// to this byte alone, so cells side by side (those of two chunks generated on two threads
// included) never share a load or a store.
class CellType {
public:
    CellType() = default;
    CellType(BLOCK_TYPE type) : value_(static_cast<int8_t>(type)) {}  // NOLINT: stands in for a BLOCK_TYPE
    CellType& operator=(BLOCK_TYPE type) {
        value_ = static_cast<int8_t>(type);
        return *this;
    }
    operator BLOCK_TYPE() const { return static_cast<BLOCK_TYPE>(value_); }  // NOLINT

private:
    int8_t value_;
};

// 2 bytes: the mesher measured 13 to 19 % faster than over 4-byte cells (one byte each for type
// and both levels), generation and light no slower, and a 16 x 16 world's cells are 8 MiB.
struct WorldBlock {
    CellType type;  // left unset by the default constructor: generation writes every cell first
    uint8_t skyLight : 4;
    uint8_t blockLight : 4;

    WorldBlock() : skyLight(0), blockLight(0) {}
    explicit WorldBlock(BLOCK_TYPE type) : type(type), skyLight(0), blockLight(0) {}

    void GenerateNewBlock(BLOCK_TYPE newType) { type = newType; }
    void Remove() { type = AIR; }
    BLOCK_TYPE GetType() const { return type; }
};
// The world's memory budget (and how much memory creation touches) counts on this record size.
static_assert(sizeof(WorldBlock) == 2 && alignof(WorldBlock) == 1, "a cell is 1 byte of type and 1 of light");
static_assert(sizeof(BLOCK_TYPE) == 4, "block types are stored as signed 32-bit values");
