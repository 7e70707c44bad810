#include "sky.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Image makeStars() {
    Image stars(kStarsSide, kStarsSide, kClear);
    Rng rng(7301);
    // Many faint points, fewer bright ones, and a handful of large ones with a soft cross, in the
    // pale tints of real stars.
    const Rgba tints[] = {hex(0xFFFFFF), hex(0xDDE6FF), hex(0xFFF1D8), hex(0xFFE0C8)};
    for (int n = 0; n < 900; ++n) {
        const int x = rng.range(0, kStarsSide - 1), y = rng.range(0, kStarsSide - 1);
        const float roll = rng.unit();
        Rgba c = tints[rng.range(0, 3)];
        if (roll < 0.8f) {
            c.a = uint8_t(60 + rng.range(0, 90));
            stars.at(x, y) = c;
        } else if (roll < 0.97f) {
            c.a = uint8_t(170 + rng.range(0, 85));
            stars.at(x, y) = c;
        } else {
            c.a = 255;
            stars.at(x, y) = c;
            Rgba glow = c;
            glow.a = 110;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) stars.wrap(x + dx, y + dy) = glow;
        }
    }
    return stars;
}

void writeSky(Output& out) { out.png("vorrel/textures/sky/stars.png", makeStars()); }

}  // namespace assetgen
