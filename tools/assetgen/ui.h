#pragma once
// Interface textures (crosshair, hotbar, selector, inventory cell, menu background, button)
// and the four block-breaking overlay frames.
#include "output.h"
#include "textures.h"

namespace assetgen {

// The hotbar strip: nine 49-unit cells at a pitch of 42, so neighbours overlap by 7.
constexpr int kCell = 49, kPitch = 42, kHotbarWidth = kPitch * 8 + kCell;

void writeInterface(Output& out, const BlockTextures& t);
void writeBreakFrames(Output& out);

}  // namespace assetgen
