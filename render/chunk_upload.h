#pragma once
// What the GPU holds for each chunk, and the upload of new and changed meshes at draw time.
// Contract:
//  - prepare() answers the chunk's GPU record, uploading its mesh first when the chunk's meshVersion
//    differs from the one uploaded (and telling so through `uploaded`); null for a chunk never
//    meshed. After an upload the chunk's CPU copy is freed (BatchHandler::ReleaseCpuCopy).
//  - Layouts: with fastPath the compact form of render/chunk_pack.h (GLCompactQuads over the shared
//    quad indices); the reference form (one GLManualBuffers per batch) when the fast path is off,
//    when uploadBoth is set, and for a chunk the compact vertex cannot hold (packed false).
//  - Not thread-safe and GL-bound: every call but forget() runs on the drawing thread, under the
//    renderer's lock. forget() off the drawing thread keeps the record until dropRetired(), since
//    GL names may only be deleted where the context is current.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/gl_buffers.h"
#include "engine/gl_quads.h"
#include "render/chunk_pack.h"
#include "world/chunk.h"

namespace WorldRenderer {
struct ChunkGpu {
    uint64_t version = 0;
    // Fast path: the compact vertices and the layout needed to pick ranges.
    bool packed = false;
    GLCompactQuads quads;
    PackedChunk layout;  // vertices emptied after upload
    // Reference path (and the fast path's fallback for chunks the compact vertex cannot hold).
    bool hasReference = false;
    std::array<GLManualBuffers, WorldChunk::kBatchCount> batches;
    std::array<int, WorldChunk::kBatchCount> counts{};
    size_t referenceBytes = 0;
};

class ChunkUploads {
public:
    bool fastPath = true;
    bool uploadBoth = false;

    ChunkGpu* prepare(WorldChunk& chunk, bool& uploaded);
    void forget(const WorldChunk* chunk, bool onDrawingThread);
    void dropRetired() { retired_.clear(); }
    size_t bytes() const;  // vertex and index bytes uploaded and still held

private:
    void uploadFast(WorldChunk& chunk, ChunkGpu& gpu);
    static void uploadReference(WorldChunk& chunk, ChunkGpu& gpu);

    std::unordered_map<const WorldChunk*, ChunkGpu> chunks_;
    std::vector<ChunkGpu> retired_;  // forgotten off the drawing thread; freed at the next draw
    GLQuadIndices indices_;          // shared by every chunk's compact mesh
};
}  // namespace WorldRenderer
