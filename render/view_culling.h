#pragma once
// Which chunks and sections the camera may see, and the order they are drawn in.
// Contract:
//  - CollectVisible() walks the world's chunks in index order, uploading new and changed meshes on
//    the way (render/chunk_upload.h), and keeps each chunk whose bounds may lie in the view
//    frustum, with the sections (render/chunk_layout.h) whose bounds may; a chunk with glass is kept
//    even with no solid section in view. The frustum test is conservative: a box is dropped only
//    when it lies a whole unit outside one plane. It answers whether glass is in view.
//  - KeepMeshOrder(): glass in view, or the eye in or next to a non-empty cell (then the
//    inside of blocks is in view, back faces with it, and depth ties between chunks are possible).
//    Otherwise OrderFrontToBack() sorts by the distance from the eye to each chunk's centre, ties by
//    index, so the depth test rejects hidden fragments before they are shaded.
//    A chunk beyond the camera's draw distance (ChunkWithinDrawDistance: its whole column, as the
//    plain drawing in the tests checks it, so both stop at the same chunks) is not kept either.
//  - WithinDrawDistance(): whether any point of the box lies within `distance` of the eye across
//    the ground (x and z; height does not count); always true for a distance of 0 (no limit).
//  - ChunkWithinDrawDistance(): WithinDrawDistance for the chunk's whole column (its cells' box,
//    all its height), from its position alone, meshed or not.
//  - DrawDistanceFade(): the world shaders' uFade for the camera: the eye's x and z, and the
//    distances across the ground where the fade into the sky's colour begins (three quarters of
//    the draw distance) and is whole (the draw distance); all 0 without a draw distance.
//  - NearPlaneReach(): how far the near plane's corners lie from the eye.
#include <vector>

#include "engine/math.h"
#include "render/chunk_layout.h"

class World;
class WorldChunk;
struct ViewCamera;

namespace WorldRenderer {
struct ChunkGpu;
class ChunkUploads;

struct Visible {
    ChunkGpu* gpu;
    int index;
    float distance;
    SectionMask sections;  // bit i: section i has faces in view
};

bool CollectVisible(World& world, const ViewCamera& camera, ChunkUploads& uploads, bool& uploaded,
                    std::vector<Visible>& visible);
bool WithinDrawDistance(const vec3& lo, const vec3& hi, const vec3& eye, float distance);
bool ChunkWithinDrawDistance(const WorldChunk& chunk, const ViewCamera& camera);
vec4 DrawDistanceFade(const ViewCamera& camera);
bool KeepMeshOrder(const World& world, const vec3& eye, bool glassInView);
void OrderFrontToBack(std::vector<Visible>& visible);
float NearPlaneReach(const mat4& projection);
}  // namespace WorldRenderer
