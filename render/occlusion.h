#pragma once
// Occlusion tests of boxes against the depth buffer drawn so far, on the CPU.
// Contract:
//  - run() reads the bound framebuffer's depth back (inside the viewport), keeps its farthest depth
//    per block (render/depth_hierarchy.h) and answers for each box whether it may be seen: false
//    only when every pixel it could cover already holds a nearer depth. With depth writes on and a
//    less-or-equal test the stored depth only falls for the rest of the frame, so nothing inside
//    such a box can reach the image. The caller pads each box so that rounding in the rasterizer
//    cannot let geometry inside it come out nearer or wider than the box, and does not test boxes
//    around the eye (a box the near plane cuts or that reaches behind the eye is never hidden).
//  - Without a context, or on a framebuffer with less than 24 bits of depth (or none), there is no
//    test: every box may be seen.
//  - The read-back waits once per call for the drawing so far; nothing is drawn, so the caller's
//    GL state is as it was, bindings included.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "render/depth_hierarchy.h"

class OcclusionTester {
public:
    struct Box {
        vec3 min, max;
    };
    void run(const mat4& viewProjection, const std::vector<Box>& boxes, std::vector<char>& mayBeSeen);

private:
    std::vector<uint32_t> depth_;
    DepthHierarchy hierarchy_;
};
