#pragma once
// What every BLOCK_TYPE value is to the lighting, the mesher and the furnaces, in one table.
// Contract:
//  - kBlockProperties has one row per value 0..23, in value order (the unnamed values 13..17
//    included); BlockPropertiesOf answers the all-false, no-texture row for any other value, so a
//    cell holding a stray value neither passes light, shows faces, is drawn, nor burns.
//  - Light spreads only into cells whose row is transparentForLight. A face of a block is drawn
//    only toward a cell that showsNeighbourFaces (or the outside of the world); only meshed
//    cells have faces. lightEmission is the block light a placed block starts with.
//  - faceTextures: texture and batch (0..14, content/texture_ids.h) of the faces +x, -x, +y, -y,
//    +z, -z of a meshed value; any other value names itself.
//  - fuelSeconds: seconds of smelting one item of the value burns for in a furnace (0: no fuel).
//    smeltsInto: what a furnace turns one item of the value into (-1: nothing).
#include <cstdint>

#include "content/texture_ids.h"
#include "world/block.h"

struct BlockProperties {
    int32_t value;  // the BLOCK_TYPE value the row describes
    bool transparentForLight;
    bool showsNeighbourFaces;
    bool meshed;
    uint8_t lightEmission;
    uint8_t faceTextures[6];
    float fuelSeconds;
    int32_t smeltsInto;
};

namespace blockrow {
struct Faces {
    uint8_t side, top, bottom, front;  // front: the +x face
};
constexpr BlockProperties make(int value, bool light, bool faces, bool meshed, uint8_t emission, Faces t,
                               float fuel = 0.0f, int32_t smelts = -1) {
    return {value, light, faces, meshed, emission, {t.front, t.side, t.top, t.bottom, t.side, t.side}, fuel, smelts};
}
constexpr Faces all(int texture) {
    const auto t = static_cast<uint8_t>(texture);
    return {t, t, t, t};
}
// A solid block drawn with one texture on every face.
constexpr BlockProperties solid(int value, int texture, uint8_t emission = 0) {
    return make(value, false, false, true, emission, all(texture));
}
// A value that is never drawn and stops light (items, unnamed values).
constexpr BlockProperties hidden(int value) { return make(value, false, false, false, 0, all(value)); }
}  // namespace blockrow

inline constexpr int kBlockValueCount = 24;

// make(value, transparent for light, shows neighbours' faces, meshed, emission,
//      {side, top, bottom, +x} textures, fuel seconds, smelts into)
inline constexpr BlockProperties kBlockProperties[kBlockValueCount] = {
    blockrow::make(GRASS, false, false, true, 0,
                   {BlockTexture::kGrassSide, BlockTexture::kGrassTop, BlockTexture::kDirt, BlockTexture::kGrassSide}),
    blockrow::solid(DIRT, BlockTexture::kDirt),
    blockrow::solid(STONE, BlockTexture::kStone),
    blockrow::make(LOG, false, false, true, 0,
                   {BlockTexture::kLogSide, BlockTexture::kLogEnds, BlockTexture::kLogEnds, BlockTexture::kLogSide},
                   10.0f),
    blockrow::make(PLANKS, false, false, true, 0, blockrow::all(BlockTexture::kPlanks), 10.0f),
    blockrow::make(LEAVES, true, false, true, 0, blockrow::all(BlockTexture::kLeaves)),
    blockrow::make(GLASS, true, true, true, 0, blockrow::all(BlockTexture::kGlass)),
    blockrow::make(FURNACE, false, false, true, 8,
                   {BlockTexture::kFurnaceOther, BlockTexture::kFurnaceOther, BlockTexture::kFurnaceOther,
                    BlockTexture::kFurnaceFront}),
    blockrow::make(GOLD_ORE, false, false, true, 4, blockrow::all(BlockTexture::kGoldOre), 0.0f, GOLD_INGOT),
    blockrow::make(IRON_ORE, false, false, true, 0, blockrow::all(BlockTexture::kIronOre), 0.0f, IRON_INGOT),
    blockrow::make(TIN_ORE, false, false, true, 0, blockrow::all(BlockTexture::kTinOre), 0.0f, TIN_INGOT),
    blockrow::solid(YELLOW_LAMP, BlockTexture::kYellowLamp, 14),
    blockrow::make(AIR, true, true, false, 0, blockrow::all(AIR)),
    // 13 and 14 have no name and are never produced; like every value up to 14 they would be
    // drawn, with the textures of the same numbers. 15..17 and the items are never drawn.
    blockrow::solid(13, BlockTexture::kFurnaceOther),
    blockrow::solid(14, BlockTexture::kLogEnds),
    blockrow::hidden(15),
    blockrow::hidden(16),
    blockrow::hidden(17),
    blockrow::hidden(GOLD_INGOT),
    blockrow::hidden(IRON_INGOT),
    blockrow::hidden(TIN_INGOT),
    blockrow::hidden(BRONZE_INGOT),
    blockrow::hidden(TREE_SAPLING),
    // Drawn apart from the chunks, as a small sapling (player/sapling_draw.h); light and the faces
    // of its neighbours pass it as they pass an empty cell.
    blockrow::make(SAPLING, true, true, false, 0, blockrow::all(SAPLING)),
};

constexpr bool blockRowsInValueOrder() {
    for (int value = 0; value < kBlockValueCount; ++value)
        if (kBlockProperties[value].value != value) return false;
    return true;
}
static_assert(blockRowsInValueOrder(), "row i of the block table describes value i");

// The row of any value outside 0..23: a stray value is inert.
inline constexpr BlockProperties kNoBlockProperties = blockrow::make(-1, false, false, false, 0, blockrow::all(0));

constexpr const BlockProperties& BlockPropertiesOf(int value) {
    return static_cast<unsigned>(value) < static_cast<unsigned>(kBlockValueCount) ? kBlockProperties[value]
                                                                                  : kNoBlockProperties;
}

// One bit per value 0..23 for a yes/no column, for the loops that test millions of cells.
constexpr uint32_t BlockPropertyMask(bool BlockProperties::*column) {
    uint32_t mask = 0;
    for (int value = 0; value < kBlockValueCount; ++value)
        if (kBlockProperties[value].*column) mask |= uint32_t(1) << value;
    return mask;
}
constexpr bool InBlockMask(uint32_t mask, int value) {
    return static_cast<unsigned>(value) < 32u && ((mask >> static_cast<unsigned>(value)) & 1u) != 0;
}
