#pragma once
// Inventory icons of blocks: a small isometric cube drawn from the block's own face
// textures (top face lit, left face in half shade, right face in shadow) on a transparent
// background. See-through blocks also show their far faces, as in the world.
#include "canvas.h"
#include "output.h"
#include "textures.h"

namespace assetgen {

struct CubeLook {
    const Image* top;
    const Image* left;  // the face turned toward the viewer's left; the furnace shows its front here
    const Image* right;
    float leftShade = 0.8f, rightShade = 0.62f;
};

// Renders a size x size icon. Sizes below 64 are supersampled, so small icons (the window
// icon's) stay readable instead of dropping texels.
Image renderCube(const CubeLook& look, int size);

// vorrel/textures/ui/sides/<block>_side.png, 64x64 each.
void writeBlockIcons(Output& out, const BlockTextures& t);

}  // namespace assetgen
