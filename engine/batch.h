#pragma once
// BatchHandler: collects meshes into one vertex/index batch, on the CPU only.
// Contract:
//  - All-zero (default-constructed) is a valid empty batch: index count 0, nothing to draw.
//  - PushMesh appends the mesh's vertices moved by `offset` and its indices rebased onto them.
//  - Build() seals the batch: its index count is kept from then on. It never touches the GPU, so
//    batches can be built on any thread and with no GL context; whoever draws them uploads the
//    data on the thread that owns the context and may then ReleaseCpuCopy().
//  - GetNativeIndexCount() answers the index count of the last Build (or of what has been
//    pushed since the last Clear, when no Build happened yet), also after ReleaseCpuCopy().
//  - Move-only: a copy of a world's meshes is never wanted.
#include <cstdint>
#include <vector>

#include "engine/batch_memory.h"
#include "engine/model.h"

class BatchHandler {
public:
    BatchHandler() = default;
    BatchHandler(BatchHandler&&) noexcept = default;
    BatchHandler& operator=(BatchHandler&&) noexcept = default;
    BatchHandler(const BatchHandler&) = delete;
    BatchHandler& operator=(const BatchHandler&) = delete;

    // Drops the pushed data but keeps the allocated capacity for the next rebuild.
    void Clear() {
        vertices_.clear();
        indices_.clear();
        builtIndexCount_ = -1;
    }

    void PushMesh(const ModelMesh& mesh, const vec3& offset) {
        const uint32_t base = static_cast<uint32_t>(vertices_.size());
        for (const ModelVertex& v : mesh.vertices) {
            ModelVertex moved = v;
            moved.position += offset;
            vertices_.push_back(moved);
        }
        for (uint32_t index : mesh.indices) indices_.push_back(base + index);
    }

    // Fast path for the mesher: one quad of four vertices with the indices 0,1,2,0,2,3.
    void PushQuad(const ModelVertex* corners, const vec3& offset, float skyLight, float blockLight) {
        const uint32_t base = static_cast<uint32_t>(vertices_.size());
        for (int i = 0; i < 4; ++i) {
            ModelVertex v = corners[i];
            v.position += offset;
            v.light = vec2(skyLight, blockLight);
            vertices_.push_back(v);
        }
        const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices_.insert(indices_.end(), quad, quad + 6);
    }

    // Fast path for mesh builders: appends quads whose four vertices each are final (already moved
    // and lit), with the indices 0,1,2,0,2,3 per quad. Same result as one PushQuad per quad, in order.
    void AppendQuads(const ModelVertex* quadVertices, size_t quadCount) {
        const uint32_t base = static_cast<uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), quadVertices, quadVertices + quadCount * 4);
        const size_t first = indices_.size();
        indices_.resize(first + quadCount * 6);
        uint32_t* out = indices_.data() + first;
        for (size_t q = 0; q < quadCount; ++q, out += 6) {
            const uint32_t b = base + static_cast<uint32_t>(q * 4);
            out[0] = b;
            out[1] = b + 1;
            out[2] = b + 2;
            out[3] = b;
            out[4] = b + 2;
            out[5] = b + 3;
        }
    }

    void Build() { builtIndexCount_ = static_cast<int>(indices_.size()); }

    // Frees the vertex and index data (it is on the GPU now); the index count stays.
    void ReleaseCpuCopy() {
        builtIndexCount_ = GetNativeIndexCount();
        VertexList().swap(vertices_);
        IndexList().swap(indices_);
    }

    int GetNativeIndexCount() const {
        return builtIndexCount_ >= 0 ? builtIndexCount_ : static_cast<int>(indices_.size());
    }

    using VertexList = std::vector<ModelVertex, BatchAllocator<ModelVertex>>;
    using IndexList = std::vector<uint32_t, BatchAllocator<uint32_t>>;
    const VertexList& GetVertices() const { return vertices_; }
    const IndexList& GetIndices() const { return indices_; }

private:
    VertexList vertices_;
    IndexList indices_;
    int builtIndexCount_ = -1;
};
