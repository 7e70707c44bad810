// Chunk meshes onto the GPU, in the layouts the drawing paths read.
#include "render/chunk_upload.h"

#include <utility>

namespace WorldRenderer {
void ChunkUploads::uploadFast(WorldChunk& chunk, ChunkGpu& gpu) {
    gpu.quads.release();
    // Cleared before packing, so a chunk that stops fitting the compact vertex ends without its
    // old quads and prepare falls back to the reference form.
    gpu.packed = false;
    PackedChunk packed;
    if (!PackChunk(chunk, packed)) return;
    gpu.packed = true;
    if (packed.faceCount() != 0) gpu.quads.upload(packed.vertices.data(), packed.faceCount(), indices_);
    // The GPU has the vertices; the draw needs only the ranges and bounds.
    packed.vertices = std::vector<PackedVertex>();
    // faceCount() of the stored layout is 0 from here on; solidCount, glassCount and sectionStart
    // still describe the uploaded faces.
    gpu.layout = std::move(packed);
}

void ChunkUploads::uploadReference(WorldChunk& chunk, ChunkGpu& gpu) {
    gpu.hasReference = true;
    gpu.referenceBytes = 0;
    for (int i = 0; i < WorldChunk::kBatchCount; ++i) {
        BatchHandler& batch = chunk.batches[static_cast<size_t>(i)];
        gpu.counts[static_cast<size_t>(i)] = batch.GetNativeIndexCount();
        gpu.batches[static_cast<size_t>(i)].upload(reinterpret_cast<const float*>(batch.GetVertices().data()),
                                                   batch.GetVertices().size(), 10, batch.GetIndices().data(),
                                                   batch.GetIndices().size());
        gpu.referenceBytes += batch.GetVertices().size() * sizeof(ModelVertex) + batch.GetIndices().size() * 4;
    }
}

ChunkGpu* ChunkUploads::prepare(WorldChunk& chunk, bool& uploaded) {
    // Must come before the lookup: a fresh record has version 0 too and would pass as up to date
    // with nothing uploaded.
    if (chunk.meshVersion == 0) return nullptr;
    ChunkGpu& gpu = chunks_[&chunk];
    if (gpu.version == chunk.meshVersion) return &gpu;
    gpu.version = chunk.meshVersion;
    const bool fast = fastPath || uploadBoth;
    gpu.hasReference = false;
    if (fast) uploadFast(chunk, gpu);
    // Runs after uploadFast because it reads the gpu.packed set there, and before ReleaseCpuCopy
    // because both uploads read the batches' vertices.
    if (!fast || uploadBoth || !gpu.packed) uploadReference(chunk, gpu);
    if (!gpu.hasReference) {
        for (GLManualBuffers& buffers : gpu.batches) buffers.release();
        gpu.referenceBytes = 0;
    }
    for (BatchHandler& batch : chunk.batches) batch.ReleaseCpuCopy();
    uploaded = true;
    return &gpu;
}

void ChunkUploads::forget(const WorldChunk* chunk, bool onDrawingThread) {
    auto found = chunks_.find(chunk);
    if (found == chunks_.end()) return;
    // Off the drawing thread the buffers move to retired_, so the erase below destroys only the
    // moved-from record; on the drawing thread the erase destroys the buffers themselves.
    if (!onDrawingThread) retired_.push_back(std::move(found->second));
    chunks_.erase(found);
}

size_t ChunkUploads::bytes() const {
    size_t total = 0;
    for (const auto& entry : chunks_) total += entry.second.quads.bytes() + entry.second.referenceBytes;
    return total;
}
}  // namespace WorldRenderer
