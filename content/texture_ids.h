#pragma once
// The slots of the content registry's textures (content/vorrel_content.h), named once.
// Contract:
//  - BlockTexture names the slots of VorrelContent::textures: the block faces. A chunk's mesh has
//    one batch per block texture (0..14) and draws batch i with texture i; the block table
//    (world/block_properties.h) says which texture each face of a block takes.
//  - InterfaceTexture names the slots of VorrelContent::textures_items that the HUD and the furnace
//    screens draw (12..17; the others are never loaded).
//  - The icons (VorrelContent::sideTextures) need no names of their own: an item's icon is the slot
//    of its BLOCK_TYPE value.
//  - The numbers never change: the loading order, the meshes and the shaders' texture array all
//    follow them. Header only, constants only, so the world code may name textures without
//    linking the registry.

namespace BlockTexture {
inline constexpr int kGrassSide = 0;
inline constexpr int kDirt = 1;  // also the grass's bottom
inline constexpr int kStone = 2;
inline constexpr int kLogSide = 3;
inline constexpr int kPlanks = 4;
inline constexpr int kLeaves = 5;
inline constexpr int kGlass = 6;  // the one drawn with blending, after the others
inline constexpr int kFurnaceFront = 7;
inline constexpr int kGoldOre = 8;
inline constexpr int kIronOre = 9;
inline constexpr int kTinOre = 10;
inline constexpr int kYellowLamp = 11;
inline constexpr int kGrassTop = 12;
inline constexpr int kFurnaceOther = 13;  // every face of a furnace but its front
inline constexpr int kLogEnds = 14;       // a log's top and bottom
inline constexpr int kCount = 15;         // the block textures 0..14, one batch each
inline constexpr int kSlots = 16;         // the registry's slots; 15 is never loaded
}  // namespace BlockTexture

namespace InterfaceTexture {
inline constexpr int kCross = 12;
inline constexpr int kHotbar = 13;
inline constexpr int kHotbarSelector = 14;
inline constexpr int kInventoryTile = 15;
inline constexpr int kMainMenuBackground = 16;
inline constexpr int kButton = 17;
inline constexpr int kSlots = 24;
}  // namespace InterfaceTexture

namespace IconTexture {
inline constexpr int kSlots = 24;  // one per BLOCK_TYPE value 0..23; 12..17 and 23 are never loaded
}  // namespace IconTexture
