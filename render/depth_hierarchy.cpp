/*
 * Answers whether a box is hidden behind an already drawn depth image. build() reduces the image
 * to two grids, fine and coarse, in which each block keeps its farthest depth; larger values are
 * farther. hides() projects a box to a pixel rectangle and a nearest depth, then compares that
 * depth with the coarse blocks and looks into the fine ones where the coarse answer is not enough.
 * Doubtful cases come out as not hidden, so an error costs extra drawing and not a missing object.
 * The grids must have been built at the size of the viewport passed to hides().
 */
#include "render/depth_hierarchy.h"

#include <algorithm>
#include <cmath>

namespace {
// One step of a 24-bit depth buffer in the 32-bit form it is read back in.
constexpr uint32_t kStep24 = 1u << 8;

// Rounds up, so a partial block at the edge gets its own entry: 20 pixels in blocks of 8 make 3.
int blocks(int pixels, int blockSize) { return (pixels + blockSize - 1) / blockSize; }

// into[i] = max(into[i], from[i]) for one group of 8 pixels.
inline void foldGroup(uint32_t* __restrict into, const uint32_t* __restrict from) {
    for (int i = 0; i < DepthHierarchy::kFine; ++i) into[i] = into[i] < from[i] ? from[i] : into[i];
}
}  // namespace

void DepthHierarchy::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    fineColumns_ = blocks(width_, kFine);
    coarseColumns_ = blocks(width_, kCoarse);
    // Zero is the nearest depth and leaves a maximum unchanged; buildPlain() and buildCoarse()
    // fold into these entries and depend on that start.
    fine_.assign(static_cast<size_t>(fineColumns_) * static_cast<size_t>(blocks(height_, kFine)), 0);
    coarse_.assign(static_cast<size_t>(coarseColumns_) * static_cast<size_t>(blocks(height_, kCoarse)), 0);
}

// Needs the finished fine grid and a zeroed coarse one. Working from fine blocks gives the same
// maxima as going over the pixels again.
void DepthHierarchy::buildCoarse() {
    const int fineRows = blocks(height_, kFine);
    constexpr int kRatio = kCoarse / kFine;
    for (int fy = 0; fy < fineRows; ++fy)
        for (int fx = 0; fx < fineColumns_; ++fx) {
            uint32_t& coarse = coarse_[static_cast<size_t>(fy / kRatio) * static_cast<size_t>(coarseColumns_) +
                                       static_cast<size_t>(fx / kRatio)];
            coarse =
                std::max(coarse,
                         fine_[static_cast<size_t>(fy) * static_cast<size_t>(fineColumns_) + static_cast<size_t>(fx)]);
        }
}

// Gives the same grids as buildPlain(), but first folds each band of up to 8 rows into a single
// row and then reduces that row block by block.
void DepthHierarchy::build(const uint32_t* depth, int width, int height) {
    resize(width, height);
    if (width_ == 0 || height_ == 0) return;
    band_.resize(static_cast<size_t>(width_));
    uint32_t* band = band_.data();
    const size_t stride = static_cast<size_t>(width_);
    const int fullColumns = width_ / kFine;
    for (int fy = 0; fy * kFine < height_; ++fy) {
        // The band's rows folded into one, column by column, in groups of 8 lanes of fixed length
        // that the compiler turns into vector instructions (no particular instruction set needed).
        const int y0 = fy * kFine, y1 = std::min(y0 + kFine, height_);
        // The first row seeds the band, overwriting what the previous band left there.
        std::copy(depth + static_cast<size_t>(y0) * stride, depth + static_cast<size_t>(y0 + 1) * stride, band);
        for (int y = y0 + 1; y < y1; ++y) {
            const uint32_t* row = depth + static_cast<size_t>(y) * stride;
            for (int group = 0; group < fullColumns; ++group) foldGroup(band + group * kFine, row + group * kFine);
            // Pixels right of the last whole group, which foldGroup() would overrun.
            for (int x = fullColumns * kFine; x < width_; ++x) band[x] = std::max(band[x], row[x]);
        }
        uint32_t* fineRow = fine_.data() + static_cast<size_t>(fy) * static_cast<size_t>(fineColumns_);
        for (int bx = 0; bx < fullColumns; ++bx) {
            const uint32_t* group = band + bx * kFine;
            uint32_t farthest = group[0];
            for (int i = 1; i < kFine; ++i) farthest = farthest < group[i] ? group[i] : farthest;
            fineRow[bx] = farthest;
        }
        // The narrow last block: at width 20 it covers pixels 16 to 19.
        if (fullColumns < fineColumns_) {
            uint32_t farthest = 0;
            for (int x = fullColumns * kFine; x < width_; ++x) farthest = std::max(farthest, band[x]);
            fineRow[fullColumns] = farthest;
        }
    }
    buildCoarse();
}

void DepthHierarchy::buildPlain(const uint32_t* depth, int width, int height) {
    resize(width, height);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = depth + static_cast<size_t>(y) * static_cast<size_t>(width_);
        uint32_t* fineRow = fine_.data() + static_cast<size_t>(y / kFine) * static_cast<size_t>(fineColumns_);
        for (int bx = 0; bx < fineColumns_; ++bx) {
            const int end = std::min((bx + 1) * kFine, width_);
            // Continues from the stored value, because the rows of one block arrive over several
            // turns of the outer loop.
            uint32_t farthest = fineRow[bx];
            for (int x = bx * kFine; x < end; ++x) farthest = std::max(farthest, row[x]);
            fineRow[bx] = farthest;
        }
    }
    buildCoarse();
}

bool DepthHierarchy::operator==(const DepthHierarchy& other) const {
    // The scratch row band_ is no part of the result and is not compared.
    return width_ == other.width_ && height_ == other.height_ && fine_ == other.fine_ && coarse_ == other.coarse_;
}

// Takes inclusive pixel bounds and tests whole blocks, so pixels just outside the rectangle can
// also make it answer true. That errs towards drawing.
bool DepthHierarchy::fineReaches(int x0, int y0, int x1, int y1, uint32_t depth) const {
    for (int by = y0 / kFine; by <= y1 / kFine; ++by)
        for (int bx = x0 / kFine; bx <= x1 / kFine; ++bx)
            if (fine_[static_cast<size_t>(by) * static_cast<size_t>(fineColumns_) + static_cast<size_t>(bx)] >= depth)
                return true;
    return false;
}

// True means the box need not be drawn, either because it is covered or because it lies outside
// the image. Empty grids or a viewport of another size give false.
bool DepthHierarchy::hides(const vec3& boxMin, const vec3& boxMax, const mat4& viewProjection,
                           const Viewport& viewport) const {
    if (width_ == 0 || height_ == 0 || viewport.width != width_ || viewport.height != height_) return false;
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY, nearest = INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of `corner` choose min or max on x, y and z, which visits the eight
        // corners.
        const double p[3] = {corner & 1 ? boxMax.x : boxMin.x, corner & 2 ? boxMax.y : boxMin.y,
                             corner & 4 ? boxMax.z : boxMin.z};
        double clip[4];
        for (int row = 0; row < 4; ++row)
            clip[row] = double(viewProjection[0][row]) * p[0] + double(viewProjection[1][row]) * p[1] +
                        double(viewProjection[2][row]) * p[2] + double(viewProjection[3][row]);
        // Behind the eye, or cut by the near plane: its projection is no bound of what it holds.
        if (!(clip[3] > 1e-9)) return false;
        const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
        // A depth below -1 is in front of the near plane. The negated comparison also catches NaN.
        if (!(z >= -1.0) || !std::isfinite(x) || !std::isfinite(y)) return false;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        // From clip depth -1..1 to the 0..1 range of the depth buffer.
        nearest = std::min(nearest, z * 0.5 + 0.5);
    }
    // Pixels of the image (window pixels less the viewport's origin) whose centres the box may cover,
    // widened by one on each side for the rasterizer's rounding.
    const double left = (minX * 0.5 + 0.5) * viewport.width, right = (maxX * 0.5 + 0.5) * viewport.width;
    const double bottom = (minY * 0.5 + 0.5) * viewport.height, top = (maxY * 0.5 + 0.5) * viewport.height;
    if (right < -1.0 || top < -1.0 || left > width_ + 1.0 || bottom > height_ + 1.0) return true;
    // For a viewport 100 wide, x from -0.5 to 0.5 gives 25 to 75, widened to pixels 24 to 76 and
    // then clamped to the image.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
    const int x1 = std::min(width_ - 1, static_cast<int>(std::floor(right)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(bottom)) - 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::floor(top)) + 1);
    if (x0 > x1 || y0 > y1) return true;

    // Brings the depth to the scale of the stored 32-bit values, where 1.0 is the largest.
    const double nearest32 = nearest * 4294967295.0;
    const double margin = double(kMarginSteps) * kStep24;
    // A box this near cannot be told apart from what is in front of it. Leaving here also keeps
    // the subtraction below positive for the unsigned cast.
    if (!(nearest32 > margin)) return false;
    // Hidden when every block in the rectangle is nearer than this.
    const uint32_t threshold = static_cast<uint32_t>(std::min(nearest32 - margin, 4294967295.0));
    const int coarseX0 = x0 / kCoarse, coarseX1 = x1 / kCoarse, coarseY0 = y0 / kCoarse, coarseY1 = y1 / kCoarse;
    for (int cy = coarseY0; cy <= coarseY1; ++cy)
        for (int cx = coarseX0; cx <= coarseX1; ++cx) {
            const uint32_t farthest =
                coarse_[static_cast<size_t>(cy) * static_cast<size_t>(coarseColumns_) + static_cast<size_t>(cx)];
            // Everything drawn in this coarse block is nearer than the box, so its fine blocks
            // need no look.
            if (farthest < threshold) continue;
            // Look closer: only the fine blocks of this coarse block inside the rectangle.
            const int fx0 = std::max(x0, cx * kCoarse), fx1 = std::min(x1, cx * kCoarse + kCoarse - 1);
            const int fy0 = std::max(y0, cy * kCoarse), fy1 = std::min(y1, cy * kCoarse + kCoarse - 1);
            // One fine block reaching the threshold is enough to count the box as visible.
            if (fineReaches(fx0, fy0, fx1, fy1, threshold)) return false;
        }
    return true;
}
