// The HUD's text reads UTF-8: characters the font has are baked when a string first holds them,
// anything else (a character the font lacks, a byte that is no UTF-8) is drawn as one replacement
// glyph, never dropped and never "?"; ASCII measures as it always did. No GL context needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text.h"
#include "engine/utf8.h"

namespace {
std::vector<char32_t> Decode(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t at = 0; at < text.size();) out.push_back(NextCodePoint(text, at));
    return out;
}

float Width(GLText& text, const std::string& line) {
    text.setString(line);
    return text.getTextWidth(1.0f);
}

bool SameImage(const GLText::GlyphImage& a, const GLText::GlyphImage& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.rows == b.rows && a.coverage == b.coverage;
}
}  // namespace

TEST(Utf8Test, EveryByteIsReadAndMalformedSequencesReadAsTheReplacement) {
    const char32_t R = kReplacementCharacter;
    const struct {
        std::string text;
        std::vector<char32_t> expected;
    } cases[] = {
        {"Ag 1", {'A', 'g', ' ', '1'}},
        {"\xC3\x9C\xC3\xAF", {0xDC, 0xEF}},              // Üï
        {"\xE4\xB8\x96\xE7\x95\x8C", {0x4E16, 0x754C}},  // 世界
        {"\xF0\x9F\x98\x80", {0x1F600}},                 // four bytes
        {"\x80x", {R, 'x'}},                             // a stray continuation byte
        {"\xC3", {R}},                                   // cut short at the end
        {"\xE4\xB8x", {R, R, 'x'}},                      // cut short before a letter
        {"\xC0\x80", {R, R}},                            // overlong
        {"\xED\xA0\x80", {R, R, R}},                     // a surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},              // beyond U+10FFFF
        {"\xFF\xFE", {R, R}},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.text), c.expected) << c.text;
}

TEST(Utf8Test, HudTextBakesWhatTheFontHasAndReplacesTheRest) {
    GLText text;
    ASSERT_TRUE(text.loadFromFile(VORREL_RUN_DIR "/vorrel/fonts/dp.otf", 8));
    // ASCII as before: digits 4 units, the line of the HUD's font test 56.
    EXPECT_EQ(Width(text, "0123456789 Ag|"), 56.0f);
    const float digit = Width(text, "0");

    // Cyrillic, Greek and kana the font has: baked, drawn with their own glyphs.
    const GLText::GlyphImage replacement = text.glyphImage(kReplacementCharacter);
    ASSERT_GT(replacement.width * replacement.rows, 0);
    for (char32_t c : {U'Ж', U'Ω', U'あ'}) {
        std::string utf8;
        if (c < 0x800)
            utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else
            utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        EXPECT_GT(Width(text, utf8), 0.0f);
        const GLText::GlyphImage glyph = text.glyphImage(c);
        EXPECT_GT(glyph.width * glyph.rows, 0);
        EXPECT_FALSE(SameImage(glyph, replacement)) << static_cast<unsigned>(c);
    }

    // Thai the font lacks, a bad byte and U+FFFD itself: one replacement glyph each, a box the
    // size of the digit 0 (the font has no U+FFFD of its own).
    const GLText::GlyphImage zero = text.glyphImage('0');
    EXPECT_EQ(replacement.width, zero.width);
    EXPECT_EQ(replacement.rows, zero.rows);
    EXPECT_EQ(replacement.coverage.front(), 255);
    EXPECT_EQ(replacement.coverage[static_cast<size_t>(replacement.width + 1)], 0);  // hollow
    EXPECT_EQ(Width(text, "\xE0\xB8\x81"), digit);
    EXPECT_TRUE(SameImage(text.glyphImage(0x0E01), replacement));
    EXPECT_EQ(Width(text,
                    "1\xFF"
                    "2"),
              3 * digit);
    EXPECT_EQ(Width(text, "\xEF\xBF\xBD"), digit);
    // Control characters draw nothing.
    EXPECT_EQ(Width(text, "1\x01\n2"), 2 * digit);

    // Bytes that are no font keep the text as it was.
    const unsigned char junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(text.loadFromMemory(junk, sizeof junk, 8));
    EXPECT_EQ(Width(text, "0123456789 Ag|"), 56.0f);
}
