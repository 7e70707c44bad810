// The menus' font in a Dear ImGui atlas of its own (no renderer): ASCII stays Dear ImGui's own
// font, Latin, Greek and Cyrillic are there from the start, CJK characters are added when a text
// holding them is wanted (and only then), and what the font lacks falls back to U+FFFD.
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gui_font.h"

namespace {
class GuiFontTest : public ::testing::Test {
protected:
    void SetUp() override { context = ImGui::CreateContext(); }
    void TearDown() override { ImGui::DestroyContext(context); }
    static bool Has(const ImFont* font, ImWchar c) { return font->FindGlyphNoFallback(c) != nullptr; }
    ImGuiContext* context = nullptr;
};
}  // namespace

TEST_F(GuiFontTest, ScriptsAreThereOrAddedWhenWantedAndTheRestShowsTheReplacement) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    GuiFont font;
    ASSERT_TRUE(font.load(VORREL_RUN_DIR "/vorrel/fonts/menu.ttc", atlas));
    ASSERT_EQ(atlas.Fonts.Size, 1);  // one font: the merged glyphs are in Dear ImGui's own
    const ImFont* menu = atlas.Fonts[0];
    ImFontAtlas plain;
    plain.AddFontDefault();
    plain.Build();
    // ASCII is Dear ImGui's font, glyph for glyph: the menus' layout does not move.
    for (ImWchar c : {'A', 'g', '0', ' ', '?'}) {
        ASSERT_TRUE(Has(menu, c));
        EXPECT_EQ(menu->FindGlyph(c)->AdvanceX, plain.Fonts[0]->FindGlyph(c)->AdvanceX) << c;
    }
    EXPECT_EQ(menu->FontSize, plain.Fonts[0]->FontSize);
    for (ImWchar c : {0x00DC, 0x00EF, 0x0151, 0x03A9, 0x03AC, 0x0416, 0x0451, 0x3042, 0xFFFD})
        EXPECT_TRUE(Has(menu, c)) << c;
    EXPECT_EQ(menu->FallbackChar, 0xFFFD);

    // 世界 only once a name holds it; a Thai letter the font lacks never is.
    EXPECT_FALSE(Has(menu, 0x4E16));
    unsigned char* rgba = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&rgba, &width, &height);  // what the renderer uploads
    font.want("Big Hills \xC3\x9Cn\xC3\xAF \xE4\xB8\x96\xE7\x95\x8C");
    EXPECT_TRUE(font.stale());
    EXPECT_TRUE(font.refresh(atlas));
    EXPECT_FALSE(font.refresh(atlas));  // nothing new since
    EXPECT_TRUE(Has(menu, 0x4E16));
    EXPECT_TRUE(Has(menu, 0x754C));
    // The renderer gets the new atlas's pixels, not a copy of the old one: where the new glyph
    // lies, the alpha of the RGBA pixels is its coverage.
    unsigned char* alpha = nullptr;
    atlas.GetTexDataAsAlpha8(&alpha, &width, &height);
    atlas.GetTexDataAsRGBA32(&rgba, &width, &height);
    const ImFontGlyph* world = menu->FindGlyphNoFallback(0x754C);
    int covered = 0;
    for (int y = static_cast<int>(world->V0 * height); y < static_cast<int>(world->V1 * height); ++y)
        for (int x = static_cast<int>(world->U0 * width); x < static_cast<int>(world->U1 * width); ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            EXPECT_EQ(rgba[at * 4 + 3], alpha[at]);
            covered += alpha[at] > 0;
        }
    EXPECT_GT(covered, 20);
    EXPECT_EQ(font.wanted(), 2u);
    EXPECT_EQ(menu->FindGlyph('A')->AdvanceX, plain.Fonts[0]->FindGlyph('A')->AdvanceX);
    font.want("\xE0\xB8\x81 \xE4\xB8\x96");  // Thai, then 世 again
    EXPECT_FALSE(font.stale());
    EXPECT_FALSE(Has(menu, 0x0E01));
    EXPECT_EQ(menu->FindGlyph(0x0E01), menu->FindGlyph(0xFFFD));
    // Dear ImGui keeps the atlas at its pixels and the glyphs wanted only: a small texture.
    EXPECT_LE(atlas.TexWidth * atlas.TexHeight, 2048 * 1024);
}

TEST_F(GuiFontTest, AFileThatIsNoFontLeavesTheAtlasAlone) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    GuiFont font;
    EXPECT_FALSE(font.load(VORREL_RUN_DIR "/vorrel/fonts/missing.ttc", atlas));
    EXPECT_FALSE(font.load(VORREL_RUN_DIR "/vorrel/shaders/tui.glslv", atlas));
    EXPECT_EQ(atlas.Fonts.Size, 0);
    font.want("\xE4\xB8\x96");
    EXPECT_FALSE(font.refresh(atlas));
}
