/*
 * Paints each block face as a small image from fixed seeds, palettes and hand-placed pixels, then
 * hands the set to an Output as PNG files. The painters mostly work in two passes: a base colour
 * for the whole tile from position-based noise, then details drawn on top, so a later write wins.
 * Some faces are built from others, which fixes the order in makeBlockTextures: grass side after
 * dirt and grass top, ores after stone, log end after bark, furnace front after the bevelled
 * furnace top. No state is shared between painters except the constant palettes, and writing needs
 * a filled BlockTextures.
 */
#include "textures.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// Many details below are laid out for 16 by hand (plank joints, bark grooves, the 7.5 centres, the
// furnace mouth), so this cannot be changed alone.
constexpr int N = 16;
using Palette = std::vector<Rgba>;

// Blotches plus per-pixel grain: the basic "natural material" look.
float grain(uint32_t seed, int x, int y, float blotch = 0.5f) {
    // The weights add to 1, so the blend stays within the range of its two inputs. A call draws on
    // both seed and seed + 1, which keeps the grain independent of the blotches.
    return blotch * tileNoise(seed, x, y, 4, N) + (1.0f - blotch) * hashUnit(seed + 1, x, y);
}

Image makeDirt() {
    const Palette pal = {hex(0x573821), hex(0x6a4529), hex(0x7a5232), hex(0x895e3a), hex(0x976a43)};
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) img.at(x, y) = pick(pal, grain(110, x, y));
    Rng rng(111);
    for (int i = 0; i < 5; ++i) {  // pebbles, each lit from above with a shadow below
        // Draws come from one sequence, so adding, removing or reordering a draw moves the details
        // painted after it.
        const int x = rng.range(0, N - 1), y = rng.range(0, N - 1);
        img.wrap(x, y) = hex(0xa08a72);
        if (rng.unit() < 0.5f) img.wrap(x + 1, y) = hex(0x8c765f);
        // With y at 15 this is row 16, past the edge; wrap is used instead of at so the pebble's
        // shadow can carry on across the tile border.
        img.wrap(x, y + 1) = hex(0x47301c);
    }
    for (int i = 0; i < 6; ++i) img.wrap(rng.range(0, N - 1), rng.range(0, N - 1)) = hex(0x4a311d);
    return img;
}

// Ordered from dark to light, as the other palettes are: the noise value chooses the position, so
// the order is what turns noise into brightness.
const Palette kGrass = {hex(0x3c7527), hex(0x47852e), hex(0x529534), hex(0x5ea23b), hex(0x6aaf43), hex(0x79bd4d)};

Image makeGrassTop() {
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) img.at(x, y) = pick(kGrass, grain(120, x, y, 0.45f));
    Rng rng(121);
    for (int i = 0; i < 12; ++i) {  // blade tips catching the light
        const int x = rng.range(0, N - 1), y = rng.range(0, N - 1);
        img.wrap(x, y) = hex(0x8ccb5a);
        img.wrap(x, y + 1) = hex(0x356a23);
    }
    return img;
}

Image makeGrassSide(const Image& dirt, const Image& top) {
    Image img = dirt;
    for (int x = 0; x < N; ++x) {
        // Gives 3 or 4 rows: a hash of 0.7 makes 3 + int(1.4) = 4. With the two extra rows below,
        // the fringe is at most 6 deep.
        int depth = 3 + int(hashUnit(130, x) * 2.0f);
        if (hashUnit(131, x) < 0.25f) depth += 2;  // a few blades hang lower
        for (int y = 0; y < depth; ++y) {
            Rgba c = top.at(x, (y + 5) % N);
            // Depth is at least 3, so the darkened tip and the brightened top row are different
            // pixels.
            if (y == depth - 1) c = shade(c, 0.82f);
            if (y == 0) c = shade(c, 1.08f);
            img.at(x, y) = c;
        }
        // The loop stopped at depth - 1, so this is the first row still showing dirt; at most row
        // 6, well inside the image.
        img.at(x, depth) = shade(img.at(x, depth), 0.72f);  // the fringe's shadow on the dirt
    }
    return img;
}

const Palette kStone = {hex(0x5e5e62), hex(0x6b6b6f), hex(0x78787c), hex(0x838388), hex(0x8f8f94), hex(0x9b9ba0)};

Image makeStone() {
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float t = 0.35f * tileNoise(140, x, y, 8, N) + 0.35f * tileNoise(141, x, y, 4, N) +
                            0.3f * hashUnit(142, x, y);
            // Averaging three noises crowds the values around 0.5, so they are spread by 1.6 about
            // that middle: 0.7 becomes 0.82 and 0.2 becomes 0.02. Below about 0.19 or above about
            // 0.81 the result leaves the range, hence the clamp, which stops short of 1.
            img.at(x, y) = pick(kStone, std::clamp((t - 0.5f) * 1.6f + 0.5f, 0.0f, 0.999f));
        }
    Rng rng(143);
    for (int i = 0; i < 7; ++i) {  // pits with a lit lower rim, and a few bright flecks
        const int x = rng.range(0, N - 1), y = rng.range(0, N - 1);
        img.wrap(x, y) = hex(0x56565a);
        img.wrap(x, y + 1) = hex(0xa2a2a7);
        img.wrap(rng.range(0, N - 1), rng.range(0, N - 1)) = hex(0xa9a9ae);
    }
    return img;
}

// Stone with clusters of ore, one per quadrant plus a stray one, so specks never clump.
Image makeOre(const Image& stone, uint32_t seed, Rgba dark, Rgba mid, Rgba light) {
    // Offsets from a cluster's top left cell, all within a 3 by 3 box; the placement below counts
    // on that size.
    static const std::vector<std::vector<std::pair<int, int>>> shapes = {
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}},
        {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}},
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}},
    };
    Image img = stone;
    Rng rng(seed);
    for (int q = 0; q < 5; ++q) {
        // q counts through the quadrants as (0,0), (8,0), (0,8), (8,8), and q = 4 comes back to
        // (0,0) for the stray one. A start of 1 to 5 plus an offset of up to 2 keeps the ore
        // between 1 and 7 within its quadrant; the shadow can reach one pixel further, to 16, and
        // so needs wrap.
        const int cx = (q % 2) * 8 + rng.range(1, 5), cy = (q / 2 % 2) * 8 + rng.range(1, 5);
        const auto& shape = shapes[rng.next() % shapes.size()];
        auto inShape = [&](int x, int y) {
            return std::find(shape.begin(), shape.end(), std::pair{x, y}) != shape.end();
        };
        // A cell whose lower right neighbour is also ore casts no shadow, as the ore would cover
        // it.
        for (auto [sx, sy] : shape)  // drop shadow first, so the ore sits on top of it
            if (!inShape(sx + 1, sy + 1))
                img.wrap(cx + sx + 1, cy + sy + 1) = shade(img.wrap(cx + sx + 1, cy + sy + 1), 0.68f);
        for (auto [sx, sy] : shape) {
            Rgba c = mid;
            // Light comes from the top left: a cell open on its left and above is light, one open
            // on its right and below is dark. In the first shape (0,0) turns light, (2,1) dark and
            // the other three stay mid. Light is tested first, so it wins where both hold.
            if (!inShape(sx - 1, sy) && !inShape(sx, sy - 1))
                c = light;
            else if (!inShape(sx + 1, sy) && !inShape(sx, sy + 1))
                c = dark;
            img.wrap(cx + sx, cy + sy) = c;
        }
    }
    return img;
}

const Palette kBark = {hex(0x3a2615), hex(0x4a311b), hex(0x5a3d22), hex(0x6a4a2b), hex(0x785533)};

Image makeBark() {
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // The first term is the same down a whole column and gives the vertical streaks, the
            // second holds for four rows at a time, and the third is single-pixel grain.
            const float t = 0.4f * hashUnit(150, x) + 0.35f * hashUnit(151, x, (y / 4 + x % 3) % 4) +
                            0.25f * hashUnit(152, x, y);
            img.at(x, y) = pick(kBark, t);
        }
    // Deep vertical grooves that wander by a pixel, each with a sunlit ridge beside it.
    const int grooves[] = {1, 6, 11};
    for (int g = 0; g < 3; ++g)
        for (int y = 0; y < N; ++y) {
            // The wander is chosen per three rows. Row 15 gives 15 / 3 % 5 = 0, the same choice as
            // rows 0 to 2, so a groove does not jump where two tiles meet vertically.
            const int x = grooves[g] + (hashUnit(153, g, y / 3 % 5) < 0.5f ? 0 : 1);
            img.wrap(x, y) = hex(0x2c1c0f);
            img.wrap(x + 1, y) = hex(0x83603a);
        }
    return img;
}

Image makeLogEnd(const Image& bark) {
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (x == 0 || y == 0 || x == N - 1 || y == N - 1) {
                // The rim is copied from the bark at the same position, so the end face is framed
                // in the log's own colours.
                img.at(x, y) = bark.at(x, y);
                continue;
            }
            // The centre of a 16-pixel tile lies between pixels 7 and 8, hence 7.5.
            const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            // The hash shifts the distance by up to 0.35 either way, which makes the ring borders
            // ragged.
            const float d = std::sqrt(dx * dx + dy * dy) + (hashUnit(160, x, y) - 0.5f) * 0.7f;
            Rgba c;
            if (x == 1 || y == 1 || x == N - 2 || y == N - 2)
                c = hex(0x8f6a3e);  // sapwood under the bark
            else if (d < 1.3f)
                c = hex(0x7d5630);  // heart
            else {
                // Rings are about 1.1 pixels wide: a distance of 3 gives int(2.7) = 2, a light
                // ring, and 4 gives int(3.6) = 3, a dark one.
                const int ring = int(d * 0.9f);
                c = ring % 2 == 0 ? hex(0xc09a62) : hex(0x9f7746);
            }
            img.at(x, y) = shade(c, 0.94f + 0.12f * hashUnit(161, x, y));
        }
    return img;
}

Image makePlanks() {
    const Palette pal = {hex(0x8a6436), hex(0x96703d), hex(0xa27a45), hex(0xad844c), hex(0xb88e54)};
    // One butt joint column for each of the four boards, staggered so that they do not line up.
    const int joints[] = {3, 11, 7, 14};
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const int board = y / 4, row = y % 4;
            // One shift per board, up to 0.125 lighter or darker, so boards differ as wholes.
            const float tone = (hashUnit(170, board) - 0.5f) * 0.25f;
            // Grain runs along the board: neighbours in a row share their streak value.
            float t = 0.4f * hashUnit(171, board, y) + 0.4f * hashUnit(172, (x + board * 5) / 3, y) +
                      0.2f * hashUnit(173, x, y) + tone;
            // The grain weights already add to 1, so the board's tone can push the sum outside the
            // range; the clamp takes that back.
            Rgba c = pick(pal, std::clamp(t, 0.0f, 0.999f));
            if (row == 0) c = shade(c, 1.08f);
            // Seam and joint replace the colour outright, so the row 0 highlight is lost where a
            // joint crosses it.
            if (row == 3 || x == joints[board])
                c = hex(0x5c4022);
            else if (x == (joints[board] + 1) % N)
                c = shade(c, 1.1f);
            img.at(x, y) = c;
        }
    return img;
}

Image makeLeaves() {
    const Palette pal = {hex(0x23501a), hex(0x2c6020), hex(0x367127), hex(0x41822f), hex(0x4d9337), hex(0x5ca543)};
    auto hole = [](int x, int y) {
        // The shading below asks about neighbours at -1 and 16; wrapping makes it see the holes of
        // the adjoining tile.
        x = (x + N) % N, y = (y + N) % N;
        return 0.5f * tileNoise(180, x, y, 2, N) + 0.5f * hashUnit(181, x, y) < 0.34f;
    };
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // A hole is left unpainted and keeps what a new Image holds.
            if (hole(x, y)) continue;
            Rgba c = pick(pal, grain(182, x, y));
            // Below and right are tested first, so a leaf pixel with holes on both sides is
            // darkened.
            if (hole(x, y + 1) || hole(x + 1, y))
                c = shade(c, 0.8f);  // underside of a leaf clump
            else if (hole(x, y - 1) || hole(x - 1, y))
                c = shade(c, 1.18f);
            img.at(x, y) = c;
        }
    return img;
}

Image makeGlass() {
    Image img(N, N);
    for (int i = 0; i < N; ++i) {
        for (int e : {0, N - 1}) {
            img.at(i, e) = hex(0xd4e6ee);
            img.at(e, i) = hex(0xd4e6ee);
        }
        if (i > 0 && i < N - 1) {  // faint inner line, so the pane reads as set in a frame
            img.at(i, N - 2) = hex(0x8fb3c4, 110);
            img.at(N - 2, i) = hex(0x8fb3c4, 110);
        }
    }
    // Has to follow the frame loop, which paints the corners in the frame colour.
    for (int c : {0, N - 1})
        for (int d : {0, N - 1}) img.at(c, d) = hex(0x9fb9c6);
    const int glint[][2] = {{3, 5}, {4, 4}, {5, 3}, {3, 8}, {4, 7}, {5, 6}, {6, 5}, {7, 4}, {8, 3}};
    for (auto [x, y] : glint) img.at(x, y) = hex(0xffffff, 210);
    for (auto [x, y] : {std::pair{12, 11}, {11, 12}}) img.at(x, y) = hex(0xffffff, 150);
    return img;
}

// Rounded stones in mortar: nearest and second-nearest of a few wrapped seed points.
Image makeCobble(uint32_t seed) {
    const Palette pal = {hex(0x646468), hex(0x717175), hex(0x7e7e82), hex(0x8a8a8f), hex(0x96969b)};
    Rng rng(seed);
    std::vector<std::pair<float, float>> pts;
    // One seed point per cell of a 3 by 3 grid with a pitch of 5, moved by up to 3 pixels, so
    // stones vary without leaving large gaps.
    for (int i = 0; i < 9; ++i)
        pts.push_back({float((i % 3) * 5 + rng.range(0, 3)) + 0.5f, float((i / 3) * 5 + rng.range(0, 3)) + 0.5f});
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float best = 1e9f, second = 1e9f;
            int owner = 0;
            // Each point is also tried shifted by a tile in both directions, so stones continue
            // across the border: from pixel 15 (centre 15.5) a point at 0.5 is 1 away through its
            // copy at 16.5, not 15.
            for (size_t i = 0; i < pts.size(); ++i)
                for (int ox = -N; ox <= N; ox += N)
                    for (int oy = -N; oy <= N; oy += N) {
                        const float dx = float(x) + 0.5f - pts[i].first - float(ox),
                                    dy = float(y) + 0.5f - pts[i].second - float(oy);
                        const float d = std::sqrt(dx * dx + dy * dy);
                        if (d < best)
                            second = best, best = d, owner = int(i);
                        else if (d < second)
                            second = d;
                    }
            // Halfway between two points the distances are equal, and stepping one pixel straight
            // towards either changes their difference by 2. A limit of 1 therefore leaves a joint
            // about one pixel wide there.
            if (second - best < 1.0f) {
                img.at(x, y) = hex(0x47474b);
                continue;
            }
            const float t = 0.6f * hashUnit(seed + 1, owner) + 0.4f * hashUnit(seed + 2, x, y);
            // Lit from the top left: pixels nearer their stone's top-left edge are brighter.
            const float lift = (pts[size_t(owner)].second - float(y)) * 0.03f +
                               (pts[size_t(owner)].first - float(x)) * 0.02f;
            // A pixel two columns left of and two rows above its point gains 0.06 + 0.04 = 0.1,
            // which can pass the end of the range, hence the clamp.
            img.at(x, y) = pick(pal, std::clamp(t + lift, 0.0f, 0.999f));
        }
    return img;
}

// The top right and bottom left corners are written twice: dark at i = 0, then light at i = 15, so
// they end up light.
void bevel(Image& img) {
    for (int i = 0; i < N; ++i) {
        img.at(i, 0) = img.at(0, i) = hex(0xa3a3a8);
        img.at(i, N - 1) = img.at(N - 1, i) = hex(0x434347);
    }
}

Image makeFurnaceFront(const Image& sides) {
    Image img = sides;
    img.fillRect(3, 7, 10, 1, hex(0x505054));  // lintel
    img.fillRect(3, 8, 1, 6, hex(0x56565a));
    img.fillRect(12, 8, 1, 6, hex(0x56565a));
    img.fillRect(4, 8, 8, 6, hex(0x151113));
    img.fillRect(4, 8, 8, 1, hex(0x0b0809));
    const Rgba fire[] = {hex(0xff8a1c), hex(0xffc23e), hex(0xe9541a), hex(0xfff08a)};
    for (int x = 4; x < 12; ++x) {
        // The bottom row may take all four flame colours; the row above uses % 3 and so leaves out
        // the palest.
        img.at(x, 13) = fire[hash(190, x) % 4];
        const float f = hashUnit(191, x);
        img.at(x, 12) = f < 0.55f ? fire[hash(192, x) % 3] : hex(0x6a2a10);
        // The limit is below the 0.55 used for row 12, so a flame tip in row 11 always stands on a
        // flame.
        if (f < 0.25f) img.at(x, 11) = hex(0xd0601c);
    }
    for (int y = 9; y < 14; ++y) {  // glow spilling onto the jambs
        // The glow grows downwards towards the fire, from a share of 0.05 at row 9 to 0.25 at row
        // 13.
        img.at(2, y) = mix(img.at(2, y), hex(0xc0703a), 0.25f * float(y - 8) / 5.0f);
        img.at(13, y) = mix(img.at(13, y), hex(0xc0703a), 0.25f * float(y - 8) / 5.0f);
    }
    img.fillRect(5, 3, 6, 2, hex(0x2a2a2d));  // flue vent
    for (int x = 6; x < 10; x += 2) img.fillRect(x, 3, 1, 2, hex(0x5a5a5e));
    return img;
}

Image makeLamp() {
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Distance to the nearest side: 0 on the outer ring, 1 on the one inside it.
            const int edge = std::min(std::min(x, y), std::min(N - 1 - x, N - 1 - y));
            const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            // About 0.91 at the middle pixels, and below 0 near the corners, which the clamp turns
            // into the plain outer colour.
            const float glow = 1.0f - std::sqrt(dx * dx + dy * dy) / 8.0f;
            Rgba c = mix(hex(0xffd52e), hex(0xfffbd0), std::clamp(glow, 0.0f, 1.0f));
            if (edge == 0)
                c = hex(0xb8870e);
            else if (edge == 1)
                c = hex(0xf0bc24);
            else if (x == 7 || y == 7)
                c = mix(c, hex(0xffc91e), 0.5f);  // the pane divider
            img.at(x, y) = c;
        }
    for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {3, 4}, {10, 3}, {3, 10}}) img.at(x, y) = hex(0xffffff);
    return img;
}

}  // namespace

BlockTextures makeBlockTextures() {
    BlockTextures t;
    t.dirt = makeDirt();
    t.grassUp = makeGrassTop();
    t.grass = makeGrassSide(t.dirt, t.grassUp);
    t.stone = makeStone();
    t.log = makeBark();
    t.logUp = makeLogEnd(t.log);
    t.planks = makePlanks();
    t.leaves = makeLeaves();
    t.glass = makeGlass();
    t.furnaceUp = makeCobble(200);
    // Must come before the furnace front is made, which starts from this image and takes over its
    // bevelled edge.
    bevel(t.furnaceUp);
    t.furnace = makeFurnaceFront(t.furnaceUp);
    t.goldOre = makeOre(t.stone, 210, hex(0xa8740c), hex(0xe8b92a), hex(0xfff07a));
    t.ironOre = makeOre(t.stone, 220, hex(0x9c6a45), hex(0xd49c70), hex(0xf2cfa8));
    t.tinOre = makeOre(t.stone, 230, hex(0x5a7396), hex(0x9db6d8), hex(0xdcebfb));
    t.yellowLamp = makeLamp();
    return t;
}

void writeBlockTextures(Output& out, const BlockTextures& t) {
    // Pairs each file stem with a pointer into t, so no image is copied; a new texture needs an
    // entry here as well as a painter.
    const std::pair<const char*, const Image*> files[] = {
        {"grass", &t.grass},
        {"grass_up", &t.grassUp},
        {"dirt", &t.dirt},
        {"stone", &t.stone},
        {"log", &t.log},
        {"log_up", &t.logUp},
        {"planks", &t.planks},
        {"leaves", &t.leaves},
        {"glass", &t.glass},
        {"furnace", &t.furnace},
        {"furnace_up", &t.furnaceUp},
        {"gold_ore", &t.goldOre},
        {"iron_ore", &t.ironOre},
        {"tin_ore", &t.tinOre},
        {"yellow_lamp", &t.yellowLamp},
    };
    for (auto [name, image] : files) out.png(std::string("vorrel/textures/") + name + ".png", *image);
}

}  // namespace assetgen
