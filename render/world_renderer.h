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
//  - The camera comes in with the draw (World::DebugShow(camera), engine/view_camera.h): its view,
//    projection and sky factor go to the shaders, its eye and frustum decide culling and order.
//    Nothing is read back from the shader.
//  - Path::Reference draws as the world always has (render/reference_draw.h): every chunk in index
//    order, 15 batches each, with the basic shader and blending on. Tests and benchmarks choose it
//    to compare; the program draws that way whatever the fast path cannot reproduce exactly.
//  - Path::Fast (the default, render/fast_draw.h) produces the same image cheaper: chunks and
//    2-layer sections outside the view are skipped and the rest drawn front to back
//    (render/view_culling.h); sections hidden behind the nearest chunks are skipped
//    (render/occlusion_pass.h); each chunk is one draw (a near one a few) over a texture array and
//    an 8-byte vertex, with lean shaders (render/world_program.h); blending is off except for glass. What is drawn of a chunk keeps the reference order, and the
//    chunks keep it whenever glass is in view or the eye is in or next to a non-empty cell: depth
//    ties, where a back face meets a front face on an edge, are decided by order. Back faces are
//    never culled: through holes in the leaves the reference image shows them.
//  - Choose the path before a world is first drawn: only the layout of the current path is uploaded
//    (both with SetUploadBothPaths(true), for tests and benchmarks that compare them).
//  - Either path leaves the basic shader bound with the camera's uniforms and those the reference
//    path sets, and texture 6 on unit 0, as the reference path always has.
#include <cstddef>

namespace WorldRenderer {
enum class Path { Reference, Fast };

void Install();
void SetPath(Path path);
Path GetPath();
void SetUploadBothPaths(bool enabled);
void SetOcclusionCulling(bool enabled);
// The fast path's lean world programs (the default) or the basic shader's text; for comparisons.
void SetLeanWorldShader(bool enabled);
// The lean programs with the fade into the sky compiled in even when nothing fades; for comparisons.
void SetFadeProgramsAlways(bool enabled);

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
