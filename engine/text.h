#pragma once
// GLText: a string of UTF-8 text rasterised with a TrueType/OpenType font and drawn as textured
// quads.
// Contract: loadFromFile(path, size) bakes the printable ASCII glyphs at `size` pixels per
// unit scale, reading the font with FreeType, which checks every table it reads. It is false,
// and the text keeps what it had, when the font cannot be read: missing, not a regular file,
// damaged, with digits that draw nothing, or with a glyph that cannot be drawn. loadFromMemory
// does the same from bytes in memory (no GL context needed); the font's bytes are kept, so any
// other character is baked the first time a string holding it is set, when the font has it. A
// character the font lacks (or that no longer fits in the glyph atlas, at most 1024 x 4096), and
// a byte that starts no well-formed UTF-8 (engine/utf8.h), is drawn as the font's U+FFFD, or as a
// box the size of the digit 0 where the font has none. Control characters draw nothing.
// draw(x, y, scale) draws the string with the bound shader under its model matrix, the origin
// (x, y) at the top left of the text line in the y-down drawing space; glyphs occupy y from 0 to
// size * scale. Every glyph lands on whole units: the top left corner of its quad, at v, goes to
// ceil(v - 0.5) (a half goes to the lower unit), so at one unit a pixel each glyph pixel falls on
// one screen pixel, the same wherever the anchor lies (a count of 1 reads the same in every slot).
// So the model matrix should move text by whole units only: the anchor goes in x and y.
// getTextWidth(scale) is the advance width of the current string. glyphImage(c) is what the
// atlas holds for character c and where it sits. Neither copied nor moved (RAII).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gl_buffers.h"

class GLText {
public:
    GLText();
    ~GLText();
    GLText(const GLText&) = delete;
    GLText& operator=(const GLText&) = delete;

    bool loadFromFile(const std::string& path, int size);
    bool loadFromMemory(const unsigned char* data, size_t length, int size);
    void setString(const std::string& text);
    float getTextWidth(float scale) const;
    void draw(float x, float y, float scale);
    bool isLoaded() const { return loaded_; }
    const std::string& getString() const { return text_; }

    // A glyph's coverage (width x rows bytes, row by row, 0 to 255) and its top left corner
    // relative to the pen at the top of the line, in units at scale 1; empty for a character that
    // draws nothing. The replacement's when c is not baked.
    struct GlyphImage {
        int left = 0, top = 0, width = 0, rows = 0;
        std::vector<unsigned char> coverage;
    };
    GlyphImage glyphImage(char32_t c) const;

private:
    struct Glyph {
        float x0, y0, x1, y1;  // quad relative to the pen, y down
        float advance;
        int atlasX, atlasY, width, rows;  // where its coverage lies in the atlas
    };
    struct Face;  // the font's bytes and FreeType's face of them

    static constexpr uint32_t kNoGlyph = UINT32_MAX;
    uint32_t glyphFor(char32_t c);
    bool place(const unsigned char* coverage, int width, int rows, int& atlasX, int& atlasY);
    void uploadAtlas();

    bool loaded_ = false;
    int size_ = 0;
    float ascent_ = 0.0f;
    std::unique_ptr<Face> face_;
    std::vector<Glyph> glyphs_;  // printable ASCII from 32 in order, the replacement, then the rest
    uint32_t replacement_ = 0;
    std::unordered_map<char32_t, uint32_t> baked_;  // characters beyond ASCII: glyph, or the replacement
    std::vector<unsigned char> atlas_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    int penX_ = 0, penY_ = 0, shelf_ = 0;  // where the next glyph goes in the atlas
    bool atlasChanged_ = false;            // since the texture was last uploaded
    unsigned texture_ = 0;
    std::string text_;
    std::vector<uint32_t> line_;  // the string's glyphs; kNoGlyph for what draws nothing
    GLManualBuffers buffers_;
    int indexCount_ = 0;
    bool dirty_ = true;
    float drawnX_ = 0.0f, drawnY_ = 0.0f, drawnScale_ = 1.0f;
};
