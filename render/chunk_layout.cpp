// Sections and bounds of a chunk's compact mesh.
#include "render/chunk_layout.h"

#include <algorithm>
#include <cmath>

#include "world/world.h"
#include "world/world_units.h"

namespace {
vec3 normalOf(const PackedVertex& v) {
    // A direction outside the six gets a zero normal, which keeps the lookup inside the table.
    const int direction = PackedDirection(v);
    return direction < 6 ? face_block_offsets[direction] : vec3(0.0f);
}

// The section of a face: its block's layer, found from the face's centre stepped back along its normal.
int sectionOf(const PackedVertex* face) {
    // Vertices 0 and 2 are opposite corners, so their mean is the face's centre. Stepping back
    // along the normal settles which block a boundary face belongs to: a top face at y = 12 gives
    // 11, layer 5 and so section 2.
    const float y0 = static_cast<float>(face[0].bits >> 17), y2 = static_cast<float>(face[2].bits >> 17);
    const float centreY = (y0 + y2) * 0.5f - normalOf(face[0]).y;
    const float layer = std::floor(centreY * WorldUnits::kUnitsToBlocks);
    // Layers outside the world go to the first or last section, so the result is always a valid
    // index.
    if (!(layer >= 0.0f)) return 0;
    return layer >= WorldUnits::kLayers ? kSections - 1 : static_cast<int>(layer) / kSectionLayers;
}

// The quarter of its chunk a face's cell lies in: the face's centre stepped back half a cell along
// its normal, then the cell's place in its 16 x 16 column grid.
int quarterOf(const PackedVertex* face, const vec3& origin) {
    const vec3 inside = (PackedPosition(face[0], origin) + PackedPosition(face[2], origin)) * 0.5f - normalOf(face[0]);
    const int cellX = static_cast<int>(std::floor(inside.x * WorldUnits::kUnitsToBlocks));
    const int cellZ = static_cast<int>(std::floor(inside.z * WorldUnits::kUnitsToBlocks));
    // Bit 0 is the x half and bit 1 the z half. The mask also works for negative cells: -3 & 15 is
    // 13, in the upper half.
    return ((cellX & 15) >= 8 ? 1 : 0) | ((cellZ & 15) >= 8 ? 2 : 0);
}

// With `first` set, the first vertex replaces both bounds, because they hold nothing meaningful
// before that.
void grow(vec3& lo, vec3& hi, bool first, const PackedVertex* face, const vec3& origin) {
    for (int i = 0; i < 4; ++i) {
        const vec3 p = PackedPosition(face[i], origin);
        lo = first && i == 0 ? p : glm::min(lo, p);
        hi = first && i == 0 ? p : glm::max(hi, p);
    }
}

// The has-faces bits double as the "bounds started" flags, so each must be read by grow() before
// it is set.
void extend(ChunkLayout& out, int section, const PackedVertex* face) {
    grow(out.sectionMin[section], out.sectionMax[section], !(out.sectionsWithFaces & (1u << section)), face,
         out.origin);
    out.sectionsWithFaces = static_cast<SectionMask>(out.sectionsWithFaces | (1u << section));
    const int quarter = quarterOf(face, out.origin);
    grow(out.quarterMin[section][quarter], out.quarterMax[section][quarter],
         !(out.quartersWithFaces[section] & (1u << quarter)), face, out.origin);
    out.quartersWithFaces[section] = static_cast<uint8_t>(out.quartersWithFaces[section] | (1u << quarter));
}
}  // namespace

void LayOutChunk(const ChunkMesh& mesh, ChunkLayout& out) {
    out = ChunkLayout();
    out.origin = mesh.origin;
    const PackedVertex* vertices = mesh.vertices.data();
    const uint32_t faces = static_cast<uint32_t>(mesh.vertices.size() / 4);
    bool layered = true;
    uint32_t first = 0;
    for (int k = 0; k < kMeshBatches; ++k) {
        const int texture = kBatchDrawOrder[k];
        if (texture == kGlassTexture) out.solidCount = first;
        // Capped by the faces left in the vertex array, so a count that is too large cannot lead
        // to reads past its end.
        const uint32_t count = std::min(mesh.faces[static_cast<size_t>(texture)], faces - first);
        int section = 0;
        out.sectionStart[k][0] = first;
        for (uint32_t q = first; q < first + count; ++q) {
            const int s = sectionOf(vertices + q * 4);
            if (s < section) layered = false;
            // Closes each section up to s at this face; empty ones get equal starts. If a batch
            // begins at face 10 with faces in sections 0, 0 and 3, starts 1 to 3 become 12 and the
            // loop after it sets the rest to 13.
            for (; section < s; ++section) out.sectionStart[k][section + 1] = q;
            extend(out, s, vertices + q * 4);
        }
        first += count;
        for (; section < kSections; ++section) out.sectionStart[k][section + 1] = first;
    }
    out.glassCount = first - out.solidCount;
    if (!layered) {
        // One section holding everything, with the whole chunk's bounds.
        for (int k = 0; k < kMeshBatches; ++k) {
            // Start 0 stays and the others move to the batch's end, so section 0 spans the batch
            // and the rest are empty.
            const uint32_t end = out.sectionStart[k][kSections];
            for (int i = 1; i <= kSections; ++i) out.sectionStart[k][i] = end;
        }
        // Clearing the bits makes extend() start the bounds afresh, discarding those gathered in
        // the first pass.
        out.sectionsWithFaces = 0;
        for (uint8_t& quarters : out.quartersWithFaces) quarters = 0;
        for (uint32_t q = 0; q < first; ++q) extend(out, 0, vertices + q * 4);
    }
    if (first != 0) {
        out.boundsMin = out.boundsMax = PackedPosition(vertices[0], out.origin);
        for (uint32_t i = 0; i < first * 4; ++i) {
            out.boundsMin = glm::min(out.boundsMin, PackedPosition(vertices[i], out.origin));
            out.boundsMax = glm::max(out.boundsMax, PackedPosition(vertices[i], out.origin));
        }
    }
}
