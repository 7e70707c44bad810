#pragma once
// The menus' font: Dear ImGui's own font for ASCII, so every menu keeps its layout to the pixel,
// with a font that covers Latin, Greek, Cyrillic and CJK (WenQuanYi Micro Hei, from Debian)
// merged in for every other character, so names typed in any of those scripts read as typed.
// Contract:
//  - load(data, bytes, atlas) hands the font file's bytes to `atlas`, which owns them from then on
//    (it gives them back through Dear ImGui's free function when it goes: memory from Dear ImGui's
//    allocator, or anything that function knows how to release, such as the engine's mapping of
//    the file), and builds it: Dear ImGui's font, then this one merged in for the base ranges
//    (Latin-1, Latin Extended, Greek, Cyrillic, punctuation, kana, full-width forms and U+FFFD).
//    False, with `atlas` untouched and the bytes still the caller's, when they are no font Dear
//    ImGui's rasteriser can use. load(path, atlas) reads the file into memory of Dear ImGui's
//    allocator first (false when it cannot be read).
//  - Dear ImGui draws a character missing from the atlas as its fallback, which is U+FFFD here:
//    a replacement glyph, never a "?" for every character.
//  - want(utf8) notes the characters of a text about to be shown. One the font has but the atlas
//    lacks (a CJK ideograph, a Hangul syllable) marks the atlas stale; refresh(atlas), between
//    frames, then rebuilds it with the base ranges and every such character wanted so far, and
//    answers true: the renderer must upload the atlas anew. Only characters that appear are ever
//    rasterised (every CJK glyph at once would make a texture of hundreds of megabytes). At most
//    kMaxWanted of them are added; later ones show U+FFFD.
//  - Only Dear ImGui API that 1.86 and 1.92 share (1.92 rasterises glyphs as they are drawn and
//    takes the ranges as a hint).
#include <imgui.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class GuiFont {
public:
    static constexpr float kPixels = 16.0f;  // the merged font's size: its glyphs sit in ImGui's 13-pixel lines
    static constexpr size_t kMaxWanted = 4096;

    bool load(void* data, size_t bytes, ImFontAtlas& atlas);
    bool load(const std::string& path, ImFontAtlas& atlas);
    bool loaded() const { return loaded_; }
    void want(std::string_view utf8);
    bool refresh(ImFontAtlas& atlas);
    bool stale() const { return stale_; }
    size_t wanted() const { return wanted_.size(); }

private:
    void writeRanges();

    bool loaded_ = false;
    bool stale_ = false;
    std::vector<bool> fontHas_;    // by code point, U+0000 to U+FFFF
    std::vector<bool> seen_;       // code points want() has already looked at
    std::vector<ImWchar> wanted_;  // beyond the base ranges, in the order wanted
    // The ranges the atlas reads at every build: Dear ImGui keeps the pointer, so this array is
    // allocated once, at its largest, and rewritten in place.
    std::vector<ImWchar> ranges_;
};
