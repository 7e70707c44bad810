// Boxes tested against a depth image on the CPU: hidden only when every pixel they may cover is
// already nearer, never when they reach behind the eye, and partial blocks at the image's edges count.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/depth_hierarchy.h"

namespace {
constexpr uint32_t kSky = 0xFFFFFFFFu;

// A camera at the origin looking down -z, as the game's (75 degrees, near 0.1, far 1250).
struct Camera {
    int width, height;
    mat4 viewProjection;
    Camera(int w, int h)
        : width(w),
          height(h),
          viewProjection(Math::perspective(glm::radians(75.0f), float(w) / float(h), 0.1f, 1250.0f) *
                         Math::lookAt(vec3(0.0f), vec3(0.0f, 0.0f, -1.0f), vec3(0.0f, 1.0f, 0.0f))) {}
    DepthHierarchy::Viewport viewport() const { return {0, 0, width, height}; }
    // The 32-bit window depth GL would store for a point straight ahead at `distance`.
    uint32_t depthAt(double distance) const {
        const double z = -distance;
        const double clipZ = double(viewProjection[2][2]) * z + double(viewProjection[3][2]);
        const double clipW = double(viewProjection[2][3]) * z + double(viewProjection[3][3]);
        return static_cast<uint32_t>((clipZ / clipW * 0.5 + 0.5) * 4294967295.0);
    }
};

struct Image {
    int width, height;
    std::vector<uint32_t> depth;
    Image(int w, int h, uint32_t fill) : width(w), height(h), depth(static_cast<size_t>(w) * h, fill) {}
    void set(int x, int y, uint32_t value) { depth[static_cast<size_t>(y) * width + x] = value; }
};

bool hides(const Image& image, const Camera& camera, vec3 lo, vec3 hi) {
    DepthHierarchy hierarchy;
    hierarchy.build(image.depth.data(), image.width, image.height);
    return hierarchy.hides(lo, hi, camera.viewProjection, camera.viewport());
}
}  // namespace

TEST(DepthHierarchyTest, ABoxIsHiddenOnlyBehindAWallThatCoversItWithMargin) {
    const Camera camera(1280, 720);
    const Image wall(1280, 720, camera.depthAt(50.0));
    const struct {
        const char* what;
        vec3 lo, hi;
        bool hidden;
    } kCases[] = {
        {"well behind the wall", vec3(-4, -4, -120), vec3(4, 4, -100), true},
        {"in front of the wall", vec3(-4, -4, -40), vec3(4, 4, -30), false},
        {"reaching through the wall", vec3(-4, -4, -60), vec3(4, 4, -45), false},
        {"behind the eye", vec3(-4, -4, 5), vec3(4, 4, 10), false},
        {"around the eye", vec3(-4, -4, -10), vec3(4, 4, 10), false},
        {"cut by the near plane", vec3(-1, -1, -60), vec3(1, 1, -0.05f), false},
        {"wholly off to the left", vec3(-400, -4, -60), vec3(-300, 4, -50), true},
        {"wholly above", vec3(-4, 300, -60), vec3(4, 400, -50), true},
    };
    for (const auto& c : kCases) EXPECT_EQ(hides(wall, camera, c.lo, c.hi), c.hidden) << c.what;
}

TEST(DepthHierarchyTest, OneFarPixelUnderTheBoxKeepsItVisible) {
    const Camera camera(1280, 720);
    const vec3 lo(-4, -4, -120), hi(4, 4, -100);  // a small box straight ahead, behind a wall at 50
    Image wall(1280, 720, camera.depthAt(50.0));
    ASSERT_TRUE(hides(wall, camera, lo, hi));
    // A pixel of sky at the centre, and one just outside the box's rectangle on the other side.
    Image hole = wall;
    hole.set(640, 360, kSky);
    EXPECT_FALSE(hides(hole, camera, lo, hi));
    Image farAway = wall;
    farAway.set(10, 10, kSky);
    EXPECT_TRUE(hides(farAway, camera, lo, hi));
    // A depth within the margin of the box's nearest corner is not nearer enough.
    const uint32_t nearest = camera.depthAt(100.0);
    Image close(1280, 720, nearest - DepthHierarchy::kMarginSteps * 256u + 1u);
    EXPECT_FALSE(hides(close, camera, lo, hi));
    Image clear(1280, 720, nearest - DepthHierarchy::kMarginSteps * 256u - 512u);
    EXPECT_TRUE(hides(clear, camera, lo, hi));
}

TEST(DepthHierarchyTest, PartialBlocksAtTheEdgesAndAViewportOfAnotherSizeAreRespected) {
    // 100 x 50: the last column and row of blocks are partial, both at 8 and at 64 pixels.
    const Camera camera(100, 50);
    Image wall(100, 50, camera.depthAt(10.0));
    const vec3 lo(-200, -200, -100), hi(200, 200, -90);  // covers the whole image
    EXPECT_TRUE(hides(wall, camera, lo, hi));
    wall.set(99, 49, kSky);
    EXPECT_FALSE(hides(wall, camera, lo, hi));

    DepthHierarchy hierarchy;
    Image full(100, 50, camera.depthAt(10.0));
    hierarchy.build(full.depth.data(), 100, 50);
    EXPECT_FALSE(hierarchy.hides(lo, hi, camera.viewProjection, DepthHierarchy::Viewport{0, 0, 200, 50}))
        << "an image that is not the viewport's proves nothing";
}

TEST(DepthHierarchyTest, TheBandedBuildMatchesThePlainWalkOnRandomImages) {
    std::mt19937 random(20);
    DepthHierarchy banded;  // one object for every image: what a larger image left must not leak
    for (int round = 0; round < 60; ++round) {
        const int width = round == 0 ? 1280 : std::uniform_int_distribution<int>(1, 300)(random);
        const int height = round == 0 ? 720 : std::uniform_int_distribution<int>(1, 200)(random);
        // Depths across the whole range, with runs of sky and of one wall, as a drawn frame has.
        std::vector<uint32_t> depth(static_cast<size_t>(width) * height);
        std::uniform_int_distribution<uint32_t> any;
        for (uint32_t& d : depth) {
            const uint32_t pick = any(random) % 4;
            d = pick == 0 ? kSky : pick == 1 ? 0x80000000u : any(random);
        }
        banded.build(depth.data(), width, height);
        DepthHierarchy plain;
        plain.buildPlain(depth.data(), width, height);
        EXPECT_TRUE(banded == plain) << width << " x " << height;
    }
}
