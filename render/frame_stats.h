#pragma once
// What one draw of the world did, for tests, benchmarks and the frame's diagnostics.
namespace WorldRenderer {
struct FrameStats {
    int chunksDrawn = 0;       // chunks with anything drawn
    int chunksOccluded = 0;    // in view but found hidden behind nearer chunks
    int sectionsTested = 0;    // chunk sections tested for occlusion
    int sectionsOccluded = 0;  // of those, found hidden
    int drawCalls = 0;
    long facesSubmitted = 0;  // quads handed to GL
};
}  // namespace WorldRenderer
