// The compact mesh's batches, and their conversion back into the engine's vertex.
#include "world/chunk_mesh.h"

#include "world/world.h"

// Adds up the face counts of the batches stored ahead of this one, so texture 7 skips 0 to 5 but
// not glass, which comes last. A texture outside the order gets the total face count.
uint32_t ChunkMesh::firstFace(int texture) const {
    uint32_t first = 0;
    for (int t : kBatchDrawOrder) {
        if (t == texture) return first;
        first += faces[static_cast<size_t>(t)];
    }
    return first;
}

ModelVertex UnpackVertex(const PackedVertex& v, const vec3& origin) {
    ModelVertex out;
    out.position = PackedPosition(v, origin);
    out.texture = vec2(static_cast<float>(v.bits & 1u), static_cast<float>((v.bits >> 1) & 1u));
    const int direction = PackedDirection(v);  // 0..5 from the mesher; anything else has no normal
    out.normal = direction < 6 ? face_block_offsets[direction] : vec3(0.0f);
    // Each level is a 4-bit field, so 15 maps to exactly 1.0.
    out.light = vec2(static_cast<float>((v.bits >> 9) & 15u) / 15.0f, static_cast<float>((v.bits >> 13) & 15u) / 15.0f);
    return out;
}

std::vector<ModelVertex> BatchVertices(const ChunkMesh& mesh, int texture) {
    std::vector<ModelVertex> out;
    // Face counts outlive releaseCpuCopy(), so they cannot show that the vertices are gone.
    if (texture < 0 || texture >= kMeshBatches || mesh.vertices.empty()) return out;
    // With 2 faces of texture 0 and 3 of texture 1, texture 1 covers vertices 8 to 19.
    const size_t first = static_cast<size_t>(mesh.firstFace(texture)) * 4;
    const size_t count = static_cast<size_t>(mesh.faces[static_cast<size_t>(texture)]) * 4;
    out.reserve(count);
    for (size_t i = first; i < first + count && i < mesh.vertices.size(); ++i)
        out.push_back(UnpackVertex(mesh.vertices[i], mesh.origin));
    return out;
}
