#include "items.h"

#include <map>

namespace assetgen {
namespace {

// '.' is transparent; every other character is looked up in the palette.
Image fromMap(const char* const (&rows)[16], const std::map<char, Rgba>& palette) {
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16 && rows[y][x]; ++x)
            if (rows[y][x] != '.') img.at(x, y) = palette.at(rows[y][x]);
    return img;
}

// A trapezoid bar seen from the front and above: lit top face, front slope, shaded foot.
// o outline, h highlight, l top face, m front face, d shadow.
constexpr const char* kIngot[16] = {
    "................", "................", "................", "................",
    "....oooooooo....", "...ohhhhhhhlo...", "..ohllllllllmo..", "..ooooooooooooo.",
    ".ohmmmmmmmmmmdo.", ".ommmmmmmmmmmdo.", ".ommmmmmmmmmmdo.", ".oddddddddddddo.",
    "..oooooooooooo..", "................", "................", "................",
};

struct Metal {
    const char* name;
    uint32_t outline, shadow, front, top, highlight;
};

constexpr Metal kMetals[] = {
    {"gold_ingot", 0x5e3d06, 0xb07a10, 0xe0a820, 0xf8d44a, 0xfff3a6},
    {"iron_ingot", 0x3e3b38, 0x8c8781, 0xc2bcb5, 0xdfdad3, 0xfaf8f4},
    {"tin_ingot", 0x37404e, 0x7d8ea6, 0xa9bbd0, 0xcbdaea, 0xeef5fc},
    {"bronze_ingot", 0x4a2a10, 0x8c5424, 0xc07c3c, 0xdea060, 0xf4cc94},
};

// A young tree: a leafy crown and two side sprigs on a thin stem, in a tuft of soil.
constexpr const char* kSapling[16] = {
    "................", "......LLG.......", "....LLGGGg......", "...LGGGGggg.....",
    "...GGgGGggg.....", "....gggbgg......", "..LLg..b..LLG...", ".LGGGg.b.LGGGg..",
    ".GGgggbb.GGggg..", "..ggg..bbbggg...", ".......bB.......", ".......bB.......",
    ".......bB.......", ".....sSbBSs.....", "....sSSSSSSs....", "................",
};

}  // namespace

void writeItemIcons(Output& out) {
    for (const Metal& m : kMetals) {
        const std::map<char, Rgba> pal = {{'o', hex(m.outline)},
                                          {'d', hex(m.shadow)},
                                          {'m', hex(m.front)},
                                          {'l', hex(m.top)},
                                          {'h', hex(m.highlight)}};
        out.png(std::string("vorrel/textures/ui/items/") + m.name + ".png", upscale(fromMap(kIngot, pal), 4));
    }
    const std::map<char, Rgba> leafy = {{'L', hex(0x7cc451)}, {'G', hex(0x4f9a33)}, {'g', hex(0x2f6a22)},
                                        {'b', hex(0x7a5330)}, {'B', hex(0x4e3420)}, {'s', hex(0x6e4a2c)},
                                        {'S', hex(0x533620)}};
    out.png("vorrel/textures/ui/items/tree_sapling.png", upscale(fromMap(kSapling, leafy), 4));
}

}  // namespace assetgen
