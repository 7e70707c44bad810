#pragma once
// Occlusion tests of boxes against the depth buffer drawn so far.
// Contract:
//  - run() draws the sides of each box that face the eye with the depth test on and colour and
//    depth writes off, counting the samples that pass, and answers for each whether any did. A box
//    none of whose samples passes lies behind what is already drawn at every pixel it covers; with
//    depth writes on and a less-or-equal test the stored depth only falls for the rest of the
//    frame, so nothing inside the box can reach the image. The caller pads each box so that
//    rounding in the rasterizer cannot let geometry inside it come out nearer or wider than the
//    box, and does not test boxes around the eye (nor any box the near plane cuts: then its near
//    sides could be clipped away where its far sides are not).
//  - Answers wait for the rasterizer once per call (one flush), not once per box.
//  - Leaves the GL state as it found it, except the bound vertex array (0) and program (0).
#include <vector>

#include "engine/math.h"
#include "engine/shader.h"

class OcclusionTester {
public:
    struct Box {
        vec3 min, max;
    };
    bool prepare();  // once, with a context; false when the shader does not build
    void run(const mat4& viewProjection, const std::vector<Box>& boxes, std::vector<char>& mayBeSeen);

private:
    bool tried_ = false, ready_ = false;
    OpenGLShader shader_;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    int viewProjection_ = -1, min_ = -1, max_ = -1;
    std::vector<unsigned> queries_;
};
