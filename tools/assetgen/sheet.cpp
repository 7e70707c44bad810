/*
 * Arranges images in rows and paints them onto one sheet. A first pass picks each image's scale
 * and position, starting a new row when the folder changes or the width runs out. A second pass
 * paints the enlarged pixels over a checkerboard, which shows through where an image is
 * transparent.
 */
#include "sheet.h"

#include <algorithm>

namespace assetgen {
namespace {

constexpr int kMaxWidth = 1200, kGap = 10;

// An explicit scale wins. Otherwise a longest side of 16 gets 6 (96 on the sheet), 320 gets 2 and
// 500 gets 1.
int scaleFor(const Output::Written& w) {
    if (w.sheetScale > 0) return w.sheetScale;
    const int side = std::max(w.image.w, w.image.h);
    return side <= 16 ? 6 : (side <= 400 ? 2 : 1);
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Points into the caller's list, which must stay unchanged until painting is done.
struct Placed {
    const Image* image;
    int x, y, scale;
};

}  // namespace

Image makeContactSheet(const std::vector<Output::Written>& images) {
    // Lay out first, then paint, so the sheet's size is known up front.
    std::vector<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    std::string folder;
    for (const auto& w : images) {
        const int s = scaleFor(w), iw = w.image.w * s, ih = w.image.h * s;
        const bool newFolder = !placed.empty() && folderOf(w.path) != folder;
        // The first image never breaks the row, and an image wider than the limit is still placed,
        // so the sheet can exceed kMaxWidth.
        if (!placed.empty() && (newFolder || x + iw > kMaxWidth)) {
            x = kGap;
            y += rowHeight + (newFolder ? 3 * kGap : kGap);
            rowHeight = 0;
        }
        folder = folderOf(w.path);
        placed.push_back({&w.image, x, y, s});
        x += iw + kGap;
        rowHeight = std::max(rowHeight, ih);
        width = std::max(width, x);
    }
    Image sheet(width, y + rowHeight + kGap, hex(0x3b3b40));
    for (const Placed& p : placed) {
        const int iw = p.image->w * p.scale, ih = p.image->h * p.scale;
        for (int py = 0; py < ih; ++py)
            for (int px = 0; px < iw; ++px) {
                const Rgba checker = ((px / 8 + py / 8) % 2) ? hex(0x9c9c9c) : hex(0xb4b4b4);
                sheet.at(p.x + px, p.y + py) = over(checker, p.image->at(px / p.scale, py / p.scale));
            }
    }
    return sheet;
}

}  // namespace assetgen
