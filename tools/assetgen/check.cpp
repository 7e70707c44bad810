// assetgen_check <assetgen> <scratch-folder>
// Runs the generator twice into the scratch folder and checks its output: the same bytes both
// times, every expected file present, images decoding at their expected sizes, a well-formed
// window icon and desktop icons of the same art, valid WAV headers, a triangulated cube model and
// the player figure of four closed boxes mapping inside its skin. Prints each failure; exit 1 if any.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "ico.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Checks report and carry on, so one run lists many faults. main reads this count to stop after a
// failed generator run and to choose the exit status.
int failures = 0;

void fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++failures;
}

// A file that can't be opened comes back as empty bytes, not as an error, so callers rely on their
// own size or decode tests to notice it.
Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads n bytes, at most 4, as a little-endian number by starting from the last: bytes 01 02 give
// 2, then 0x0201. There is no bounds check here, so the caller must test the size first.
uint32_t le(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
    return v;
}

struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// Asks for four channels whatever the PNG stores, so rgba holds w * h * 4 bytes and alpha sits at
// every fourth one. The pixels are copied out before the library's buffer is freed; on failure
// rgba is left as it was.
bool decode(const uint8_t* data, size_t size, Decoded& out) {
    int n = 0;
    unsigned char* px = stbi_load_from_memory(data, int(size), &out.w, &out.h, &n, 4);
    if (!px) return false;
    out.rgba.assign(px, px + size_t(out.w) * size_t(out.h) * 4);
    stbi_image_free(px);
    return true;
}

// Maps each path, relative to the output root, to its width and height. A texture renamed or
// resized in the generator must change here as well.
std::map<std::string, std::pair<int, int>> expectedImages() {
    std::map<std::string, std::pair<int, int>> m;
    for (const char* n : {"grass", "grass_up", "dirt", "stone", "log", "log_up", "planks", "leaves", "glass", "furnace",
                          "furnace_up", "gold_ore", "iron_ore", "tin_ore", "yellow_lamp"})
        m[std::string("vorrel/textures/") + n + ".png"] = {16, 16};
    for (const char* n : {"grass", "dirt", "stone", "log", "planks", "leaves", "glass", "furnace", "gold_ore",
                          "iron_ore", "tin_ore", "yellow_lamp"})
        m[std::string("vorrel/textures/ui/sides/") + n + "_side.png"] = {64, 64};
    for (const char* n : {"gold_ingot", "iron_ingot", "tin_ingot", "bronze_ingot", "tree_sapling"})
        m[std::string("vorrel/textures/ui/items/") + n + ".png"] = {64, 64};
    for (int k = 0; k < 4; ++k) m["vorrel/textures/animations/break/" + std::to_string(k) + ".png"] = {16, 16};
    m["vorrel/textures/ui/cross.png"] = {15, 15};
    m["vorrel/textures/ui/hotbar.png"] = {385, 49};
    m["vorrel/textures/ui/hotbar_selector.png"] = {49, 49};
    m["vorrel/textures/ui/inventory_tile.png"] = {49, 49};
    m["vorrel/textures/ui/main_menu_background.png"] = {320, 180};
    m["vorrel/textures/ui/button.png"] = {200, 20};
    m["vorrel/textures/player.png"] = {64, 64};
    m["vorrel/textures/sky/stars.png"] = {512, 512};
    return m;
}

void checkImages(const fs::path& root) {
    for (const auto& [path, size] : expectedImages()) {
        // A missing file reads as empty and would also fail to decode, so existence is tested
        // before decoding to give the more exact message.
        const Bytes b = readAll(root / path);
        Decoded d;
        if (!fs::exists(root / path))
            fail(path + " is missing");
        else if (!decode(b.data(), b.size(), d))
            fail(path + " does not decode");
        else if (d.w != size.first || d.h != size.second)
            fail(path + " has the wrong size");
    }
    // The see-through blocks must really let light and sight through.
    for (const char* path : {"vorrel/textures/leaves.png", "vorrel/textures/glass.png"}) {
        const Bytes b = readAll(root / path);
        Decoded d;
        // Counts fully transparent pixels by stepping through the alpha bytes at 3, 7, 11 and so
        // on. An image that doesn't decode leaves the count at zero and is reported here too.
        int clear = 0;
        if (decode(b.data(), b.size(), d))
            for (size_t i = 3; i < d.rgba.size(); i += 4) clear += d.rgba[i] == 0;
        if (clear == 0) fail(std::string(path) + " has no transparent pixels");
    }
}

// Returns the window icon's images by width, for the desktop icons to be compared with.
std::map<int, Decoded> checkIcon(const fs::path& root) {
    std::map<int, Decoded> images;
    const Bytes b = readAll(root / "vorrel/textures/icons/icon.ico");
    // The size test comes first because the reads after it need the six header bytes: a reserved
    // 0, the type 1 and the image count.
    if (b.size() < 6 || le(b, 0, 2) != 0 || le(b, 2, 2) != 1) {
        fail("icon.ico has a bad ICONDIR");
        return images;
    }
    const uint32_t count = le(b, 4, 2);
    bool has32 = false, has256 = false;
    for (uint32_t i = 0; i < count; ++i) {
        // Entries of 16 bytes follow the 6-byte header, so entry 1 starts at byte 22. The whole
        // entry must fit before any of its fields are read.
        const size_t e = 6 + 16 * size_t(i);
        if (e + 16 > b.size()) {
            fail("icon.ico directory runs past the file");
            return images;
        }
        const int w = b[e] ? b[e] : 256, h = b[e + 1] ? b[e + 1] : 256;
        const uint32_t size = le(b, e + 8, 4), offset = le(b, e + 12, 4);
        Decoded d;
        // The offset is widened before the addition so that, with a 64-bit size_t, two large
        // 32-bit values can't wrap round and pass the test. decode runs only once the range is
        // known to lie inside the file.
        if (size_t(offset) + size > b.size() || !decode(b.data() + offset, size, d))
            fail("icon.ico entry " + std::to_string(i) + " is not a PNG");
        else if (d.w != w || d.h != h)
            fail("icon.ico entry " + std::to_string(i) + " disagrees with its image");
        else
            images[w] = d;
        // Taken from the directory even when the entry itself failed, so a broken 32 pixel image
        // isn't also reported as absent.
        has32 |= w == 32;
        has256 |= w == 256;
    }
    if (!has32 || !has256) fail("icon.ico lacks a 32 or 256 pixel image");
    return images;
}

// The desktop shows the game with the window's own art: every size the window icon also has
// must match it pixel for pixel.
void checkDesktopIcons(const fs::path& root, const std::map<int, Decoded>& windowIcon) {
    // Sizes the window icon lacks, such as 24 or 64, are checked for decoding and dimensions only.
    for (int size : assetgen::kDesktopIconSizes) {
        const std::string n = std::to_string(size), path = "icons/hicolor/" + n + "x" + n + "/apps/vorrel.png";
        const Bytes b = readAll(root / path);
        Decoded d;
        if (!decode(b.data(), b.size(), d))
            fail(path + " is missing or does not decode");
        else if (d.w != size || d.h != size)
            fail(path + " has the wrong size");
        else if (windowIcon.count(size) && windowIcon.at(size).rgba != d.rgba)
            fail(path + " differs from the window icon");
    }
    // The reverse direction: a size added to the window icon must also be in kDesktopIconSizes.
    // Only entries that passed checkIcon are in the map.
    for (const auto& entry : windowIcon)
        if (std::find(std::begin(assetgen::kDesktopIconSizes), std::end(assetgen::kDesktopIconSizes), entry.first) ==
            std::end(assetgen::kDesktopIconSizes))
            fail("no desktop icon at the window icon's size " + std::to_string(entry.first));
}

// minPeakDb is relative to 16-bit full scale, so a limit of -12 asks for a peak sample of at least
// 8231 out of 32768.
void checkWav(const fs::path& root, const std::string& path, double minPeakDb) {
    const Bytes b = readAll(root / path);
    // The 46 bytes are a 44-byte header and one sample, tested first so the fixed offsets below
    // stay in range. The data chunk must follow the 16-byte format chunk directly; an extra chunk
    // between them fails. The RIFF length leaves out its own first 8 bytes, hence the + 8.
    if (b.size() < 46 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " || le(b, 4, 4) + 8 != b.size() || le(b, 20, 2) != 1 ||
        le(b, 22, 2) != 1 || le(b, 24, 4) != 44100 || le(b, 34, 2) != 16 ||
        std::string(b.begin() + 36, b.begin() + 40) != "data" || le(b, 40, 4) + 44 != b.size())
        return fail(path + " is not 16-bit mono 44100 Hz PCM");
    int peak = 0;
    // Each sample is widened to int before abs, so -32768 becomes 32768 without overflow. Pure
    // silence leaves the peak at 0, whose logarithm is minus infinity, and so counts as too quiet.
    for (size_t i = 44; i + 1 < b.size(); i += 2) peak = std::max(peak, std::abs(int(int16_t(le(b, i, 2)))));
    if (20.0 * std::log10(double(peak) / 32768.0) < minPeakDb) fail(path + " is too quiet");
}

void checkModel(const fs::path& root) {
    std::ifstream in(root / "vorrel/models/mapping.obj");
    int v = 0, vt = 0, vn = 0, f = 0;
    for (std::string line; std::getline(in, line);) {
        // The space after each tag keeps "v " from matching "vt " or "vn ".
        v += line.rfind("v ", 0) == 0, vt += line.rfind("vt ", 0) == 0, vn += line.rfind("vn ", 0) == 0;
        // Three spaces mean three corners. Any other face adds 1000, so a single quad pushes the
        // total past the expected 12.
        if (line.rfind("f ", 0) == 0) f += std::count(line.begin(), line.end(), ' ') == 3 ? 1 : 1000;
    }
    // A cube has 8 corners, 6 normals and two triangles on each of 6 sides. A missing file leaves
    // every count at zero and fails here too.
    if (v != 8 || vt == 0 || vn != 6 || f != 12) fail("mapping.obj is not a triangulated cube");
}

// Four named boxes of twelve triangles, every texture coordinate inside the skin, on a texel's edge.
void checkPlayerFigure(const fs::path& root) {
    std::ifstream in(root / "vorrel/models/player.obj");
    std::vector<std::string> objects;
    int v = 0, f = 0;
    bool coordinatesFit = true;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("o ", 0) == 0) objects.push_back(line.substr(2));
        v += line.rfind("v ", 0) == 0;
        if (line.rfind("f ", 0) == 0) f += std::count(line.begin(), line.end(), ' ') == 3 ? 1 : 1000;
        if (line.rfind("vt ", 0) == 0) {
            // Starting outside the valid range makes a line that doesn't parse fail the test
            // below.
            float s = -1.0f, t = -1.0f;
            std::sscanf(line.c_str(), "vt %f %f", &s, &t);
            // The skin is 64 texels wide and high, so 0.125 lands on texel edge 8 and passes,
            // while 0.13 gives 8.32 and fails. The tolerance absorbs the rounding of decimal text.
            const auto onTexel = [](float c) { return std::fabs(c * 64.0f - std::round(c * 64.0f)) < 1e-3f; };
            coordinatesFit &= s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f && onTexel(s) && onTexel(t);
        }
    }
    // The boxes must come in this order. 24 vertices a box means four for each of six faces, not
    // eight shared corners.
    if (objects != std::vector<std::string>{"head", "body", "arm", "leg"} || v != 4 * 24 || f != 4 * 12)
        fail("player.obj is not the figure's four boxes");
    if (!coordinatesFit) fail("player.obj maps outside its skin or between texels");
}

}  // namespace

// Exit status 0 means every check passed or help was asked for, 1 that a check or a generator run
// failed, and 2 that the arguments were wrong.
int main(int argc, char** argv) {
    const char* usage =
        "usage: %s <assetgen> <scratch-folder>\n"
        "Runs the asset generator twice into <scratch-folder> (which it empties first) and checks\n"
        "that both runs wrote the same bytes and that the files are what the game reads.\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(usage, argv[0]);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, usage, argv[0]);
        return 2;
    }
    const fs::path scratch = argv[2], a = scratch / "a", b = scratch / "b";
    // Everything in the scratch folder is lost. Files left from an earlier run could otherwise
    // hide one the generator no longer writes.
    fs::remove_all(scratch);
    // The quotes keep paths with spaces in one piece when the shell splits the command.
    for (const fs::path& dir : {a, b})
        if (std::system(("\"" + std::string(argv[1]) + "\" \"" + dir.string() + "\"").c_str()) != 0)
            fail("generator failed on " + dir.string());
    // Without complete output the checks below would only bury the real cause under missing files.
    if (failures) return 1;

    // Same files, same bytes.
    std::map<std::string, Bytes> first;
    // Keyed by path relative to the run's own folder, so that the same file in a and b gets the
    // same key.
    for (const auto& e : fs::recursive_directory_iterator(a))
        if (e.is_regular_file()) first[fs::relative(e.path(), a).string()] = readAll(e.path());
    size_t seen = 0;
    for (const auto& e : fs::recursive_directory_iterator(b))
        if (e.is_regular_file()) {
            const std::string rel = fs::relative(e.path(), b).string();
            ++seen;
            // count must come before the index: operator[] would insert an empty entry for an
            // unknown path and upset the size compared below.
            if (!first.count(rel) || first[rel] != readAll(e.path())) fail(rel + " differs between two runs");
        }
    // Catches files that only the first run wrote, for example 9 seen against 10 stored. Files
    // only in the second run were already reported in the loop.
    if (seen != first.size()) fail("the two runs wrote different sets of files");

    // From here on only the first run is examined, since any difference in the second has been
    // reported.
    checkImages(a);
    // checkIcon runs first, as the argument, and hands over the images that passed its own tests.
    checkDesktopIcons(a, checkIcon(a));
    for (const char* s : {"vorrel/sounds/block_place_default.wav", "vorrel/sounds/block_destroy_default.wav"})
        checkWav(a, s, -12.0);
    // A stricter limit than for the other sounds: the peak must reach about 14637.
    checkWav(a, "vorrel/sounds/item_pickup_default.wav", -7.0);
    checkWav(a, "vorrel/sounds/step_default.wav", -12.0);
    for (const char* s : {"vorrel/music/starry_sky.wav", "vorrel/music/a_tiny_sunny_day.wav"}) checkWav(a, s, -12.0);
    checkModel(a);
    checkPlayerFigure(a);
    // The existence test guards file_size, which throws for a missing file.
    if (!fs::exists(a / "vorrel/fonts/dp.otf") || fs::file_size(a / "vorrel/fonts/dp.otf") == 0)
        fail("dp.otf is missing");
    // The comparison of the two runs looks at regular files only, so an empty folder needs its own
    // check.
    if (!fs::is_directory(a / "vorrel/logs")) fail("vorrel/logs is missing");
    {
        const Bytes sheet = readAll(a / "asset-sheet.png");
        Decoded d;
        if (!decode(sheet.data(), sheet.size(), d)) fail("asset-sheet.png does not decode");
    }
    if (failures == 0) std::printf("assetgen output OK (%zu files)\n", first.size());
    return failures ? 1 : 0;
}
