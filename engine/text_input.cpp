/*
 * Queues typed characters and editing keys in one ordered list: typed() and edit() both append
 * through push(), and take() empties it.
 */
#include "engine/text_input.h"

#include <utility>

void TextInput::push(TextInputEvent event) {
    // When full, the newest event is lost and the earlier ones stay.
    if (events_.size() < kMaxEvents) events_.push_back(std::move(event));
}

void TextInput::typed(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
    std::string utf8;
    if (c < 0x80) {
        utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC.
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    push(TextInputEvent{TextInputEvent::Kind::Text, std::move(utf8)});
}

void TextInput::edit(TextInputEvent::Kind kind) {
    // A Text event from here would carry no character, so that kind is ignored.
    if (kind != TextInputEvent::Kind::Text) push(TextInputEvent{kind, {}});
}

// The exchange leaves an empty vector behind, so the count towards kMaxEvents restarts.
std::vector<TextInputEvent> TextInput::take() { return std::exchange(events_, {}); }
