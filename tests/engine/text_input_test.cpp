// What the window hands over as typing: characters as UTF-8, editing keys, nothing that is no text.
#include <gtest/gtest.h>

#include "engine/text_input.h"

namespace {
using Kind = TextInputEvent::Kind;

TEST(TextInputTest, CharactersBecomeUtf8AndEditingKeysComeInTheirOrder) {
    TextInput input;
    input.typed(U'a');
    input.typed(U'\u00e9');      // é
    input.typed(U'\u20ac');      // €
    input.typed(U'\U0001F600');  // an emoji, beyond the basic plane
    input.edit(Kind::Backspace);
    input.typed(0x0A);       // a line break is no text
    input.typed(0x85);       // nor a C1 control
    input.typed(0xD800);     // nor half a surrogate pair
    input.typed(0x110000);   // nor beyond Unicode
    input.edit(Kind::Text);  // and no text without a character
    input.edit(Kind::Enter);
    const std::vector<TextInputEvent> events = input.take();
    const std::vector<TextInputEvent> expected = {
        {Kind::Text, "a"},     {Kind::Text, "\xC3\xA9"}, {Kind::Text, "\xE2\x82\xAC"}, {Kind::Text, "\xF0\x9F\x98\x80"},
        {Kind::Backspace, ""}, {Kind::Enter, ""},
    };
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(input.take().empty()) << "taken once";
}

TEST(TextInputTest, AFloodBetweenTwoFramesIsCut) {
    TextInput input;
    for (int i = 0; i < 10000; ++i) input.typed(U'x');
    EXPECT_EQ(input.take().size(), TextInput::kMaxEvents);
}
}  // namespace
