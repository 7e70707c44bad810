#pragma once
// TextInput: what the player typed into the window since it was last taken, for a line of text the
// game edits itself (the chat line): characters as UTF-8, and the editing keys with their repeats.
// Contract:
//  - The window appends as the events come: typed() with each character the window system made of
//    the keys (already in the keyboard's layout, dead keys and compose included), edit() with each
//    press and auto-repeat of an editing key. take() hands over everything since the last take, in
//    order, and starts again empty; events beyond kMaxEvents since then are dropped, so a flood
//    between two frames costs bounded memory.
//  - A character that is no Unicode scalar value (a surrogate, beyond U+10FFFF) or a control
//    character is not kept: typing is text only.
//  - Plain data, no window system: tests append what they like.
#include <cstddef>
#include <string>
#include <vector>

struct TextInputEvent {
    enum class Kind { Text, Backspace, Delete, Left, Right, Home, End, Enter, Escape };
    Kind kind = Kind::Text;
    std::string text;  // Text: UTF-8 (one character as typed; whatever a test gives)
    bool operator==(const TextInputEvent&) const = default;
};

class TextInput {
public:
    static constexpr size_t kMaxEvents = 256;

    void typed(char32_t character);
    void edit(TextInputEvent::Kind kind);
    std::vector<TextInputEvent> take();

private:
    void push(TextInputEvent event);
    std::vector<TextInputEvent> events_;
};
