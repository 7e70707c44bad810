#pragma once
// What the GPU holds for each chunk, and the upload of new and changed meshes at draw time.
// Contract:
//  - prepare() answers the chunk's GPU record, uploading its mesh first when the chunk's meshVersion
//    differs from the one uploaded (and telling so through `uploaded`); null for a chunk never
//    meshed. The upload is the mesher's own vertices (world/chunk_mesh.h), copied as they are, over
//    the shared quad indices, with the layout the drawing reads (render/chunk_layout.h). After the
//    upload the chunk's CPU copy is freed, unless keepCpuCopies is set (tests and benchmarks that
//    also draw the chunks another way), and the chunk is marked as drawn by `owner`.
//  - Not thread-safe and GL-bound: every call but forget() runs on the drawing thread, under the
//    renderer's lock. forget() off the drawing thread keeps the record until dropRetired(), since
//    GL names may only be deleted where the context is current.
//  - detachAll() clears the mark of every chunk it holds, for an owner that goes before its chunks.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/gl_quads.h"
#include "render/chunk_layout.h"
#include "world/chunk.h"

class WorldDrawer;

namespace WorldRenderer {
struct ChunkGpu {
    uint64_t version = 0;
    GLCompactQuads quads;
    ChunkLayout layout;
};

class ChunkUploads {
public:
    explicit ChunkUploads(WorldDrawer* owner) : owner_(owner) {}
    bool keepCpuCopies = false;

    ChunkGpu* prepare(WorldChunk& chunk, bool& uploaded);
    void forget(const WorldChunk* chunk, bool onDrawingThread);
    void dropRetired() { retired_.clear(); }
    void detachAll();
    size_t bytes() const;  // vertex bytes uploaded and still held

private:
    WorldDrawer* owner_;
    std::unordered_map<WorldChunk*, ChunkGpu> chunks_;
    std::vector<ChunkGpu> retired_;  // forgotten off the drawing thread; freed at the next draw
    GLQuadIndices indices_;          // shared by every chunk's compact mesh
};
}  // namespace WorldRenderer
