#pragma once
// WorldRenderer: draws worlds and chunks for World::DebugShow and WorldChunk::DebugShow.
// Contract:
//  - Install() plugs the renderer into the world's draw hooks (world/draw_hooks.h); call it once on
//    the thread that owns the GL context, after the content registry is loaded. The world never
//    depends on this library: includes point from here down to world/, content/ and engine/.
//  - GPU buffers are the renderer's. A chunk's mesh is uploaded at draw time, on the drawing thread,
//    the first time the chunk is drawn with a new meshVersion; then the chunk's CPU copy is freed
//    (BatchHandler::ReleaseCpuCopy) and, once no batch holds pool memory, the idle batch pool is
//    given back (ReleaseIdleBatchMemory). Meshing itself never touches the GPU, so worlds can be
//    created on any thread.
//  - Path::Reference draws as the world always has: every chunk in index order, 15 batches each in
//    the texture order 0..5, 7..14, 6, with the basic shader and blending on. It is kept for tests
//    and benchmarks, and used whenever the fast path cannot reproduce it exactly.
//  - Path::Fast (the default) produces the same image cheaper: chunks and 2-layer sections outside
//    the view are skipped, the rest drawn front to back; the nearest chunks' sections at the eye's
//    height are drawn first, and every other section is tested on the padded boxes of its quarters
//    against the depth buffer read back then (render/occlusion.h) and skipped when all are hidden; a
//    near chunk with more to draw after the test is drawn again whole, in its own order; each chunk
//    is one draw over a texture array and an 8-byte vertex; blending is off except for glass (when
//    every other texture's alpha is 0 or 1). What is drawn of a chunk keeps the reference order, and
//    the chunks keep the reference order (and skip the occlusion tests) whenever glass is in view or
//    the eye is in or next to a non-empty cell: depth ties, where a back face meets a front face on
//    an edge, are decided by order.
//    Back faces are never culled: through holes in the leaves the reference image shows them.
//    A chunk whose mesh the compact vertex cannot hold exactly is drawn the reference way in its turn.
//  - Choose the path before a world is first drawn: only the layout of the current path is uploaded
//    (both with SetUploadBothPaths(true), for tests and benchmarks that compare them).
//  - The view, projection and sky factor are read from the shader bound by the caller (the basic
//    shader, as the frame loop and the menu leave it); that shader is bound again afterwards, with the
//    uniforms the reference path sets and texture 6 on unit 0, as the reference path leaves them.
#include <cstddef>

namespace WorldRenderer {
enum class Path { Reference, Fast };

void Install();
void SetPath(Path path);
Path GetPath();
void SetUploadBothPaths(bool enabled);
void SetOcclusionCulling(bool enabled);

struct FrameStats {
    int chunksDrawn = 0;      // chunks with anything drawn
    int chunksOccluded = 0;   // in view but found hidden behind nearer chunks
    int sectionsTested = 0;   // chunk sections tested for occlusion
    int sectionsOccluded = 0; // of those, found hidden
    int drawCalls = 0;
    long facesSubmitted = 0;  // quads handed to GL
};
const FrameStats& LastFrameStats();
size_t GpuBytes();  // vertex and index bytes the renderer has uploaded and still holds
}  // namespace WorldRenderer
