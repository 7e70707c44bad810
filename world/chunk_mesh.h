#pragma once
// ChunkMesh: a chunk's faces in the 8-byte vertex the renderer draws, built by the mesher, on the CPU.
// Contract:
//  - Four PackedVertex per face (a quad drawn as the triangles 0 1 2 and 0 2 3), the faces of the 15
//    batches one after the other in the draw order kBatchDrawOrder (textures 0..5, 7..14, glass 6
//    last), each batch in the mesher's order: cells in index order, directions +x, -x, +y, -y, +z, -z.
//    Depth ties between faces (a back face meeting a front face on one edge) are decided by that
//    order, so whoever draws keeps it.
//  - A vertex: x and z are whole numbers relative to the chunk's corner `origin` (0..32 for a chunk's
//    own cells), y the world height, the texture coordinate bits u and v, the face direction, the
//    batch's texture, the two light levels 0..15 of the cell in front of the face. The world position
//    is origin + (x, y, z); every value is a whole number below 2^24, so the float sums are exact.
//  - faces[t] is the face count of the batch of texture t; it stays when the CPU copy of the vertices
//    is released after upload (releaseCpuCopy), so tests and tools can still count what was meshed.
//  - BatchVertices() converts one batch back into the engine's ModelVertex (position, texture
//    coordinate, normal, light level / 15), bit for bit what the face templates moved to the cell
//    and lit give: the batches of ModelVertex that tests and the plain drawing read.
//  - The vertices live in the mesh pool (engine/batch_memory.h), as the engine's batches do.
#include <array>
#include <cstdint>
#include <vector>

#include "content/texture_ids.h"
#include "engine/batch_memory.h"
#include "engine/math.h"
#include "engine/model.h"

struct PackedVertex {
    int16_t x, z;   // relative to the chunk's origin
    uint32_t bits;  // u | v << 1 | direction << 2 | texture << 5 | sky << 9 | block << 13 | y << 17
};
static_assert(sizeof(PackedVertex) == 8, "uploaded as two 16-bit integers and one 32-bit word");

inline vec3 PackedPosition(const PackedVertex& v, const vec3& origin) {
    return vec3(static_cast<float>(v.x) + origin.x, static_cast<float>(v.bits >> 17),
                static_cast<float>(v.z) + origin.z);
}
inline int PackedDirection(const PackedVertex& v) { return static_cast<int>((v.bits >> 2) & 7u); }

constexpr int kMeshBatches = BlockTexture::kCount;  // one batch per block texture
// The texture drawn last, with blending.
constexpr int kGlassTexture = BlockTexture::kGlass;
// The texture of each batch in the order the faces are stored and drawn.
constexpr int kBatchDrawOrder[kMeshBatches] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6};

struct ChunkMesh {
    using VertexList = std::vector<PackedVertex, BatchAllocator<PackedVertex>>;
    VertexList vertices;                         // four per face, batches in kBatchDrawOrder
    std::array<uint32_t, kMeshBatches> faces{};  // by texture
    vec3 origin{0.0f};                           // world position of the chunk's corner (x * 32, 0, z * 32)

    uint32_t faceCount() const {
        uint32_t total = 0;
        for (uint32_t count : faces) total += count;
        return total;
    }
    // The first face of the batch of `texture` in `vertices`.
    uint32_t firstFace(int texture) const;
    // Drops the vertices (they are on the GPU now); the face counts stay.
    void releaseCpuCopy() { VertexList().swap(vertices); }
};

// One vertex as the engine's ModelVertex.
ModelVertex UnpackVertex(const PackedVertex& v, const vec3& origin);
// The batch of `texture` (0..14) as ModelVertex, four per face; empty once the CPU copy is released.
std::vector<ModelVertex> BatchVertices(const ChunkMesh& mesh, int texture);
