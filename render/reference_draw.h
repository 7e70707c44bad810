#pragma once
// The plain way of drawing the world, which the fast path reproduces pixel for pixel.
// Contract:
//  - BindBasicShader() binds the content's basic shader with the camera's view, projection, sky
//    factor and fade at the draw distance (render/view_culling.h) and its samplers on units 0 and
//    1, as the frame loop leaves it for everything it draws.
//  - SetReferenceUniforms() resets the bound basic shader's model, colour, overlay switch and light
//    override to what every chunk is drawn with.
//  - DrawReferenceChunk() draws one chunk as the world always has, with the basic shader bound: the
//    model, colour, overlay switch and light override reset, then the 15 batches in the texture
//    order 0..5, 7..14, 6 (glass last), each with its 2-D texture on unit 0 and the blending the
//    caller left on. A chunk with no reference buffers still binds the textures, as it always has.
//  - DrawWorldReference() binds the basic shader and draws every chunk within the camera's draw
//    distance (render/view_culling.h) in index order, uploading new and changed meshes on the way. It leaves texture 6 (glass) bound on unit 0.
//  - The program uses this path when the fast one cannot reproduce it: a chunk the compact vertex
//    cannot hold, or a world shader that does not build. Tests and benchmarks choose it with
//    WorldRenderer::SetPath to compare the two.
#include "render/world_renderer.h"

class World;
struct ViewCamera;

namespace WorldRenderer {
struct ChunkGpu;
class ChunkUploads;

void BindBasicShader(const ViewCamera& camera);
void SetReferenceUniforms();
void DrawReferenceChunk(const ChunkGpu& gpu, FrameStats& stats);
void DrawWorldReference(World& world, const ViewCamera& camera, ChunkUploads& uploads, FrameStats& stats,
                        bool& uploaded);
}  // namespace WorldRenderer
