#pragma once
// The compact form a chunk's mesh takes on the GPU, built from its 15 batches on the CPU.
// Contract:
//  - PackChunk converts every quad of the batches into four 8-byte vertices: x and z as 16-bit
//    whole numbers and one word holding texture coordinate bits u and v, the face direction, the
//    texture index, the two light levels and y. It succeeds only when that is exact: every batch is
//    made of quads (indices 0 1 2 0 2 3 per four vertices), every coordinate is a whole number (x and
//    z in 16 bits, y in 0..32767; the corners of cells always are) whose float is the original bit for
//    bit, every texture coordinate is 0 or 1, every normal is one of the six face directions, every
//    light value is level / 15 for a level 0..15.
//    Otherwise it answers false and the chunk is
//    drawn the plain way.
//  - Faces keep the order the plain path draws them in: the batches in the texture order 0..5, 7..14
//    and each batch in its own order, then the glass batch. Depth ties between faces (a back face
//    meeting a front face on one edge) are decided by that order, so it is kept exactly: sorting the
//    faces by direction and dropping those that face away changes hundreds of pixels, and thousands
//    through holes in the leaves, where the inside of the blocks behind them shows.
//  - Sections: the mesher emits each batch's faces in cell order, layer by layer, so the faces of a
//    horizontal slab of layers (a section, 2 layers) are one stretch of each batch. sectionStart[k][i]
//    is the first face of section i in the k-th batch of the draw order; drawing the stretches of
//    some sections batch by batch skips the others without reordering the rest. A chunk whose faces
//    are not in layer order (blocks stored away from their cells) is packed as one section.
//  - Index data is implicit: face f uses vertices 4f + (0 1 2 0 2 3).
#include <cstdint>
#include <vector>

#include "content/texture_ids.h"
#include "engine/math.h"

class WorldChunk;

struct PackedVertex {
    int16_t x, z;
    uint32_t bits;  // u | v << 1 | direction << 2 | texture << 5 | sky << 9 | block << 13 | y << 17
};
static_assert(sizeof(PackedVertex) == 8, "uploaded as two 16-bit integers and one 32-bit word");

inline vec3 PackedPosition(const PackedVertex& v) {
    return vec3(static_cast<float>(v.x), static_cast<float>(v.bits >> 17), static_cast<float>(v.z));
}

constexpr int kSections = 32;
constexpr int kSectionLayers = 64 / kSections;
using SectionMask = uint32_t;  // bit i: section i
static_assert(sizeof(SectionMask) * 8 >= kSections, "a bit for every section");

struct PackedChunk {
    std::vector<PackedVertex> vertices;  // four per face
    uint32_t sectionStart[15][kSections + 1] = {};  // batches in draw order, glass last
    vec3 sectionMin[kSections], sectionMax[kSections];  // bounds of each section's faces
    SectionMask sectionsWithFaces = 0;                   // bit i: section i has faces
    // Each section's faces split by the quarter of the chunk their cell lies in, with their bounds:
    // tighter boxes for the occlusion test, which hides a section when all its quarters are hidden.
    vec3 quarterMin[kSections][4], quarterMax[kSections][4];
    uint8_t quartersWithFaces[kSections] = {};  // bit j: quarter j has faces
    uint32_t solidCount = 0;             // faces before the glass
    uint32_t glassCount = 0;
    vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of every vertex; empty chunk: both 0
    uint32_t faceCount() const { return static_cast<uint32_t>(vertices.size() / 4); }
};

// The texture drawn last, with blending.
constexpr int kGlassTexture = BlockTexture::kGlass;
// The texture of each batch in draw order (sectionStart's first index): the plain path's order.
constexpr int kPackedBatchTextures[15] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6};

bool PackChunk(const WorldChunk& chunk, PackedChunk& out);
