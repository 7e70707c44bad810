/*
 * Draws the interface images and the four block-breaking frames, and hands each to Output as a
 * PNG. The slot images share one fill and one border routine, so the hotbar and the inventory tile
 * match. The menu background and the button reuse the dirt and stone faces, so those textures must
 * be built first. The breaking frames come from a single list of crack pixels, which is complete
 * before the first frame is painted.
 */
#include "ui.h"

#include <cmath>

namespace assetgen {
namespace {

// One slot frame: dark outline, a bevelled light border, a thin inner shadow. The strip draws
// every cell's fill before any border, so a neighbour's fill never covers a border.
void drawCellFill(Image& img, int x0) { img.fillRect(x0 + 1, 1, kCell - 2, kCell - 2, Rgba{18, 18, 24, 140}); }

// Four nested one-pixel rings, from the outer edge inwards. Lighter top-left and darker
// bottom-right colours on rings 1 and 2 make the frame look raised.
void drawCellBorder(Image& img, int x0) {
    auto ring = [&](int inset, Rgba topLeft, Rgba bottomRight) {
        const int a = inset, b = kCell - 1 - inset;
        for (int i = a; i <= b; ++i) {
            img.set(x0 + i, a, topLeft);
            img.set(x0 + a, i, topLeft);
            img.set(x0 + i, b, bottomRight);
            img.set(x0 + b, i, bottomRight);
        }
    };
    ring(0, Rgba{10, 10, 12, 210}, Rgba{10, 10, 12, 210});
    ring(1, Rgba{222, 222, 228, 235}, Rgba{150, 150, 160, 235});
    ring(2, Rgba{196, 196, 204, 235}, Rgba{128, 128, 138, 235});
    ring(3, Rgba{0, 0, 0, 110}, Rgba{0, 0, 0, 70});
}

Image makeHotbar() {
    Image img(kHotbarWidth, kCell);
    for (int k = 0; k < 9; ++k) drawCellFill(img, k * kPitch);
    for (int k = 0; k < 9; ++k) drawCellBorder(img, k * kPitch);
    return img;
}

Image makeInventoryTile() {
    Image img(kCell, kCell);
    drawCellFill(img, 0);
    drawCellBorder(img, 0);
    return img;
}

Image makeSelector() {
    Image img(kCell, kCell);
    // From the outside in: a dark line, a white one, two cream ones and a fainter dark line. The
    // middle is not painted, so the slot's contents stay visible.
    for (int inset = 0; inset < 5; ++inset) {
        const Rgba c = inset == 0 || inset == 4 ? Rgba{0, 0, 0, inset == 0 ? uint8_t(220) : uint8_t(140)}
                                                : (inset == 1 ? hex(0xffffff) : hex(0xfff2b8));
        const int a = inset, b = kCell - 1 - inset;
        for (int i = a; i <= b; ++i) img.at(i, a) = img.at(a, i) = img.at(i, b) = img.at(b, i) = c;
    }
    return img;
}

Image makeCrosshair() {
    Image img(15, 15);
    auto arm = [&](int x0, int y0, int w, int h, Rgba c) { img.fillRect(x0, y0, w, h, c); };
    // A soft dark outline keeps the white cross visible against sky and snow-bright blocks.
    arm(6, 1, 3, 13, Rgba{0, 0, 0, 90});
    arm(1, 6, 13, 3, Rgba{0, 0, 0, 90});
    arm(7, 2, 1, 11, Rgba{255, 255, 255, 235});
    arm(2, 7, 11, 1, Rgba{255, 255, 255, 235});
    return img;
}

Image makeMenuBackground(const Image& dirt) {
    Image img(320, 180);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float dx = (float(x) - 160.0f) / 160.0f, dy = (float(y) - 90.0f) / 90.0f;
            // Brightness is 0.45 in the middle and drops to about 0.21 in the corners, where dx
            // and dy are both close to 1.
            const float vignette = 0.45f - 0.12f * (dx * dx + dy * dy);
            // Each dirt pixel covers 4x4 pixels here, so the pattern repeats every 64.
            img.at(x, y) = shade(dirt.at((x / 4) % 16, (y / 4) % 16), vignette);
        }
    return img;
}

Image makeButton(const Image& stone) {
    Image img(200, 20);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.at(x, y) = shade(stone.at((x / 2) % 16, (y / 2) % 16), 0.95f);
    // Light edges come before dark ones, so dark wins where they cross. The black outline goes
    // last, on the outermost pixels.
    img.fillRect(1, 1, 198, 1, hex(0xc4c4ca));
    img.fillRect(1, 1, 1, 18, hex(0xc4c4ca));
    img.fillRect(1, 17, 198, 2, hex(0x4a4a50));
    img.fillRect(197, 1, 2, 18, hex(0x4a4a50));
    for (int i = 0; i < 200; ++i) img.at(i, 0) = img.at(i, 19) = hex(0x101012);
    for (int i = 0; i < 20; ++i) img.at(0, i) = img.at(199, i) = hex(0x101012);
    return img;
}

}  // namespace

void writeInterface(Output& out, const BlockTextures& t) {
    out.png("vorrel/textures/ui/cross.png", makeCrosshair());
    out.png("vorrel/textures/ui/hotbar.png", makeHotbar());
    out.png("vorrel/textures/ui/hotbar_selector.png", makeSelector());
    out.png("vorrel/textures/ui/inventory_tile.png", makeInventoryTile());
    out.png("vorrel/textures/ui/main_menu_background.png", makeMenuBackground(t.dirt));
    out.png("vorrel/textures/ui/button.png", makeButton(t.stone));
}

void writeBreakFrames(Output& out) {
    // Crack pixels, each tagged with the first frame that shows it. Cracks run out from near
    // the centre, each growing two pixels a frame; later frames add cracks and forks.
    struct Pixel {
        int x, y, frame;
    };
    std::vector<Pixel> cracks;
    Rng rng(305);
    auto walk = [&](float x, float y, float angle, int firstFrame, int steps) {
        for (int step = 0; step < steps; ++step) {
            const int frame = firstFrame + step / 2;
            // Checked before the pixel is stored, so every entry lies inside 16x16 and has a frame
            // from 0 to 3. A crack starting at frame 0 stores at most 8 of its 10 steps, and one
            // starting at 3 stores 2.
            if (frame > 3 || x < 0.0f || y < 0.0f || x >= 16.0f || y >= 16.0f) return;
            cracks.push_back({int(x), int(y), frame});
            angle += (rng.unit() - 0.5f) * 1.2f;
            x += std::cos(angle);
            y += std::sin(angle);
        }
    };
    const int starts[] = {0, 0, 0, 1, 1, 2, 2, 3};
    for (int branch = 0; branch < 8; ++branch) {
        const float angle = float(branch) * 2.39996f + rng.unit() * 0.4f;  // golden-angle spread
        walk(7.5f + std::cos(angle), 7.5f + std::sin(angle), angle, starts[branch], 10);
    }
    for (int fork = 0; fork < 6; ++fork) {  // short side cracks off the early ones
        // Each branch starting at frame 0 stores at least 7 pixels before it can leave the tile,
        // so indices up to 12 fall within the first two. The reference must not be used after
        // walk, whose push_back may move the vector; the coordinates are passed by value.
        const Pixel& from = cracks[size_t(rng.range(2, 12))];
        walk(float(from.x) + 0.5f, float(from.y) + 0.5f, rng.unit() * 6.2832f, 2 + fork % 2, 4);
    }
    for (int k = 0; k < 4; ++k) {
        Image img(16, 16);
        // Frames are cumulative: frame 2 shows the pixels tagged 0, 1 and 2, so cracks grow and
        // never vanish between frames.
        for (const Pixel& p : cracks)
            if (p.frame <= k) img.set(p.x, p.y, Rgba{28, 20, 16, 210});
        out.png("vorrel/textures/animations/break/" + std::to_string(k) + ".png", img);
    }
}

}  // namespace assetgen
