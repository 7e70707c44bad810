#pragma once
// GLText: a string rasterised with a TrueType/OpenType font and drawn as textured quads.
// Contract: loadFromFile(path, size) bakes the printable ASCII glyphs at `size` pixels per
// unit scale, reading the font with FreeType, which checks every table it reads. It is false,
// and the text keeps what it had, when the font cannot be read: missing, not a regular file,
// damaged, with digits that draw nothing, or with a glyph that cannot be drawn. loadFromMemory
// does the same from bytes in memory (no GL context needed). draw(x, y, scale) draws the string
// with the bound shader under its model matrix, the origin (x, y) at the top left of the text
// line in the y-down drawing space; glyphs occupy y from 0 to size * scale. getTextWidth(scale)
// is the advance width of the current string. Move-only (RAII).
#include <cstddef>
#include <string>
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

private:
    struct Glyph {
        float x0, y0, x1, y1;  // quad relative to the pen, y down
        float u0, v0, u1, v1;
        float advance;
    };
    bool loaded_ = false;
    int size_ = 0;
    float ascent_ = 0.0f;
    Glyph glyphs_[96] = {};
    std::vector<unsigned char> atlas_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    unsigned texture_ = 0;
    std::string text_;
    GLManualBuffers buffers_;
    int indexCount_ = 0;
    bool dirty_ = true;
    float drawnX_ = 0.0f, drawnY_ = 0.0f, drawnScale_ = 1.0f;
};
