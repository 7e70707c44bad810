#pragma once
// Block face textures: 16x16 RGBA pixel art, each tiling seamlessly with itself.
// The icons and the window icon are drawn from these same images, so a block looks the
// same in the world and in the inventory.
#include "canvas.h"
#include "output.h"

namespace assetgen {

struct BlockTextures {
    Image grass, grassUp, dirt, stone, log, logUp, planks, leaves, glass;
    Image furnace, furnaceUp, goldOre, ironOre, tinOre, yellowLamp;
};

BlockTextures makeBlockTextures();
// Writes them under vorrel/textures/ with the names the game loads.
void writeBlockTextures(Output& out, const BlockTextures& t);

}  // namespace assetgen
