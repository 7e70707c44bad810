// Chunk meshes onto the GPU, as the mesher wrote them.
#include "render/chunk_upload.h"

#include <utility>

namespace WorldRenderer {
ChunkGpu* ChunkUploads::prepare(WorldChunk& chunk, bool& uploaded) {
    if (chunk.meshVersion == 0) return nullptr;
    ChunkGpu& gpu = chunks_[&chunk];
    chunk.drawnBy = owner_;
    if (gpu.version == chunk.meshVersion) return &gpu;
    gpu.version = chunk.meshVersion;
    // Reads the CPU vertices, so it must run before they are released below. A mesh without faces
    // ends with no quads but its version recorded, so it is not laid out again.
    LayOutChunk(chunk.mesh, gpu.layout);
    gpu.quads.release();
    if (gpu.layout.faceCount() != 0) gpu.quads.upload(chunk.mesh.vertices.data(), gpu.layout.faceCount(), indices_);
    if (!keepCpuCopies) chunk.mesh.releaseCpuCopy();
    uploaded = true;
    return &gpu;
}

void ChunkUploads::forget(const WorldChunk* chunk, bool onDrawingThread) {
    auto found = chunks_.find(const_cast<WorldChunk*>(chunk));
    if (found == chunks_.end()) return;
    // Moved out first, since the erase below would otherwise destroy the GL objects on this
    // thread.
    if (!onDrawingThread) retired_.push_back(std::move(found->second));
    chunks_.erase(found);
}

void ChunkUploads::detachAll() {
    // A chunk since marked by another drawer keeps that mark.
    for (auto& entry : chunks_)
        if (entry.first->drawnBy == owner_) entry.first->drawnBy = nullptr;
}

size_t ChunkUploads::bytes() const {
    size_t total = 0;
    for (const auto& entry : chunks_) total += entry.second.quads.bytes();
    return total;
}
}  // namespace WorldRenderer
