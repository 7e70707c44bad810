#include "engine/gui_font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>

#include "engine/asset_file.h"
#include "engine/utf8.h"

namespace {
constexpr size_t kMaxFontBytes = size_t{64} << 20;
constexpr char32_t kLargest = 0xFFFF;  // Dear ImGui's characters are 16 bits wide here

// Pairs of first and last code point, always in the atlas.
constexpr ImWchar kBaseRanges[] = {
    0x0020, 0x024F,  // Basic Latin, Latin-1, Latin Extended-A and -B
    0x0370, 0x03FF,  // Greek
    0x0400, 0x052F,  // Cyrillic and its supplement
    0x1E00, 0x1EFF,  // Latin Extended Additional
    0x2000, 0x206F,  // punctuation
    0x20A0, 0x20CF,  // currency signs
    0x3000, 0x30FF,  // CJK punctuation, hiragana, katakana
    0xFF00, 0xFFEF,  // full-width and half-width forms
    0xFFFD, 0xFFFD,  // the replacement character, Dear ImGui's fallback when the font has it
};
constexpr size_t kBaseValues = sizeof kBaseRanges / sizeof kBaseRanges[0];

bool inBase(char32_t c) {
    for (size_t i = 0; i < kBaseValues; i += 2)
        if (c >= kBaseRanges[i] && c <= kBaseRanges[i + 1]) return true;
    return false;
}
}  // namespace

bool GuiFont::load(const std::string& path, ImFontAtlas& atlas) {
    std::vector<unsigned char> bytes;
    if (loaded_ || !readAssetFile(path, bytes, kMaxFontBytes) || bytes.empty()) return loaded_;
    void* data = ImGui::MemAlloc(bytes.size());
    std::memcpy(data, bytes.data(), bytes.size());
    if (load(data, bytes.size(), atlas)) return true;
    ImGui::MemFree(data);
    return false;
}

bool GuiFont::load(void* data, size_t bytes, ImFontAtlas& atlas) {
    if (loaded_ || data == nullptr || bytes == 0 || bytes > kMaxFontBytes) return false;
    const auto* font = static_cast<const unsigned char*>(data);
    const int offset = stbtt_GetFontOffsetForIndex(font, 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, font, offset)) return false;
    fontHas_.assign(kLargest + 1, false);
    for (char32_t c = 0x20; c <= kLargest; ++c) fontHas_[c] = stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0;
    seen_.assign(kLargest + 1, false);
    ranges_.assign(kBaseValues + 2 * kMaxWanted + 1, 0);
    writeRanges();

    atlas.AddFontDefault();
    ImFontConfig config;
    config.MergeMode = true;
    config.FontDataOwnedByAtlas = true;  // kept as it is, never copied
    // One texel per pixel, on whole pixels: crisp at menu sizes, and a quarter of the texture.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    // Dear ImGui's font is 13 pixels a line with its baseline 10 down; at this size the merged
    // glyphs' baseline sits 2 lower, raised back here.
    config.GlyphOffset = ImVec2(0.0f, -2.0f);
    atlas.AddFontFromMemoryTTF(data, static_cast<int>(bytes), kPixels, &config, ranges_.data());
    atlas.Build();
    loaded_ = true;
    stale_ = false;
    return true;
}

void GuiFont::want(std::string_view utf8) {
    if (!loaded_) return;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, at);
        if (c < 0x80 || c > kLargest || seen_[c]) continue;
        seen_[c] = true;
        if (!fontHas_[c] || inBase(c) || wanted_.size() >= kMaxWanted) continue;
        wanted_.push_back(static_cast<ImWchar>(c));
        stale_ = true;
    }
}

void GuiFont::writeRanges() {
    std::vector<ImWchar> sorted = wanted_;
    std::sort(sorted.begin(), sorted.end());
    size_t n = 0;
    for (size_t i = 0; i < kBaseValues; ++i) ranges_[n++] = kBaseRanges[i];
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (n > kBaseValues && ranges_[n - 1] + 1 == sorted[i])
            ranges_[n - 1] = sorted[i];  // extends the range before
        else
            ranges_[n++] = sorted[i], ranges_[n++] = sorted[i];
    }
    std::fill(ranges_.begin() + static_cast<std::ptrdiff_t>(n), ranges_.end(), 0);
}

bool GuiFont::refresh(ImFontAtlas& atlas) {
    if (!loaded_ || !stale_) return false;
    writeRanges();
    // The pixels go first: a build makes new ones, but would leave an RGBA copy of the old atlas
    // in place for the renderer. The font's data stays where the atlas keeps it.
    atlas.ClearTexData();
    atlas.Build();  // reads the ranges anew
    stale_ = false;
    return true;
}
