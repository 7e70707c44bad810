#pragma once
// The farthest depth over blocks of a depth image, to decide on the CPU whether a box lies behind
// everything already drawn where it would show.
// Contract:
//  - build() takes a depth image as 32-bit window depths (0 near .. 0xFFFFFFFF far, rows bottom
//    up, as engine/depth_readback.h reads the depth buffer back) and keeps, per block of 8 x 8
//    and of 64 x 64 pixels, the largest depth in it. Images of any size; blocks at the right and
//    top edges are partial. It takes each band of 8 rows column by column first (the rows' maxima
//    in one pass that the compiler vectorises), then the 8-pixel groups of that one row.
//    buildPlain() builds the same by walking each block pixel by pixel: the reference that tests
//    and the frame benchmark compare build() with.
//  - hides(box, viewProjection, viewport) is true only when every pixel the box could cover on
//    screen (its projected corners' bounding rectangle, widened by a pixel on each side and clipped
//    to the image) already holds a depth nearer than the box's nearest corner by more than
//    `kMarginSteps` steps of a 24-bit depth buffer. A box with a corner behind the eye or in front
//    of the near plane is never hidden; a box wholly off the image is.
//  - Depth here is what GL stores with the default depth range: (z / w) / 2 + 1/2 of clip space.
#include <cstdint>
#include <vector>

#include "engine/math.h"

class DepthHierarchy {
public:
    static constexpr int kFine = 8, kCoarse = 64;
    static constexpr uint32_t kMarginSteps = 8;

    struct Viewport {
        int x = 0, y = 0, width = 0, height = 0;
    };

    void build(const uint32_t* depth, int width, int height);
    void buildPlain(const uint32_t* depth, int width, int height);
    bool operator==(const DepthHierarchy& other) const;
    bool hides(const vec3& boxMin, const vec3& boxMax, const mat4& viewProjection, const Viewport& viewport) const;

private:
    // Whether any 8 x 8 block overlapping pixels [x0, x1] x [y0, y1] is as far as `depth`.
    bool fineReaches(int x0, int y0, int x1, int y1, uint32_t depth) const;
    void resize(int width, int height);
    void buildCoarse();

    int width_ = 0, height_ = 0;
    int fineColumns_ = 0, coarseColumns_ = 0;
    std::vector<uint32_t> fine_, coarse_;
    std::vector<uint32_t> band_;  // a band's column maxima, kept between builds
};
