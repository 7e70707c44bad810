#pragma once
// What the renderer keeps of a chunk's mesh beside its GPU copy: where each section's faces lie in
// each batch, and the bounds the culling tests.
// Contract:
//  - LayOutChunk() reads the chunk's compact mesh (world/chunk_mesh.h: four vertices a face, the
//    batches in the draw order kBatchDrawOrder, glass last) before its CPU copy is released. Faces
//    keep that order: depth ties between faces (a back face meeting a front face on one edge) are
//    decided by it, so sorting the faces by direction and dropping those that face away changes
//    hundreds of pixels, and thousands through holes in the leaves, where the inside of the blocks
//    behind them shows.
//  - Sections: the mesher emits each batch's faces in cell order, layer by layer, so the faces of a
//    horizontal slab of layers (a section, 2 layers) are one stretch of each batch. sectionStart[k][i]
//    is the first face of section i in the k-th batch of the draw order; drawing the stretches of
//    some sections batch by batch skips the others without reordering the rest. A mesh whose faces
//    are not in layer order is laid out as one section.
//  - Bounds are in world units (the mesh's origin added).
//  - Index data is implicit: face f uses vertices 4f + (0 1 2 0 2 3).
#include <cstdint>

#include "engine/math.h"
#include "world/chunk_mesh.h"
#include "world/world_units.h"

constexpr int kSections = 32;
constexpr int kSectionLayers = WorldUnits::kLayers / kSections;
using SectionMask = uint32_t;  // bit i: section i
static_assert(sizeof(SectionMask) * 8 >= kSections, "a bit for every section");

struct ChunkLayout {
    uint32_t sectionStart[kMeshBatches][kSections + 1] = {};  // batches in draw order, glass last
    vec3 sectionMin[kSections], sectionMax[kSections];        // bounds of each section's faces
    SectionMask sectionsWithFaces = 0;                        // bit i: section i has faces
    // Each section's faces split by the quarter of the chunk their cell lies in, with their bounds:
    // tighter boxes for the occlusion test, which hides a section when all its quarters are hidden.
    vec3 quarterMin[kSections][4], quarterMax[kSections][4];
    uint8_t quartersWithFaces[kSections] = {};  // bit j: quarter j has faces
    uint32_t solidCount = 0;                    // faces before the glass
    uint32_t glassCount = 0;
    vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of every vertex; empty chunk: both 0
    vec3 origin{0.0f};                      // the mesh's, for the vertex stage
    uint32_t faceCount() const { return solidCount + glassCount; }
};

void LayOutChunk(const ChunkMesh& mesh, ChunkLayout& out);
