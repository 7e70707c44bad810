#pragma once
// The chat of a shared world: the lines told (ChatLog) and the line being typed (ChatField).
// Contract:
//  - ChatLog keeps the last kKept lines, oldest first: players' lines as "<name> text", the host's
//    own lines, and joins and leaves as lines of their own ("name joined the game", "name left the
//    game", with why in brackets when it was no goodbye). Whatever bytes come in, a line holds valid
//    UTF-8 without control characters: what is not is replaced (U+FFFD), and a line is at most
//    kMaxLineBytes. shown() is what stands on screen: every kept line while the field is open,
//    else the lines younger than kShownSeconds.
//  - ChatField is one line of at most net::kMaxChatBytes bytes of valid UTF-8 with a cursor on a
//    character's boundary. apply() takes the frame's typing (engine/text_input.h) in order: text is
//    inserted at the cursor (cleaned as ChatLog's lines are; what does not fit whole is left out),
//    Backspace and Delete remove a whole character, Left, Right, Home and End move the cursor,
//    Escape closes the field and Enter sends what it holds (spaces at the ends trimmed) and closes
//    it (an empty line is not sent). Typing after the field closed in the same frame is not taken.
//  - WrapText() cuts a text into rows no wider than `width` by `measure`, at spaces where it can,
//    else between characters; each row valid UTF-8. Pure.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_input.h"

class ChatLog {
public:
    static constexpr size_t kKept = 50;
    static constexpr double kShownSeconds = 10.0;
    static constexpr size_t kMaxLineBytes = 600;  // a name, brackets and a whole chat line fit

    struct Line {
        std::string text;
        bool fromHost = false;  // joins, leaves and the host's own lines
        double at = 0.0;        // when it came, on the caller's steady clock
    };

    void addChat(std::string_view name, std::string_view text, double now);
    void addHostLine(std::string_view text, double now);
    void addJoined(std::string_view name, double now);
    void addLeft(std::string_view name, std::string_view why, double now);
    void clear() { lines_.clear(); }

    const std::deque<Line>& lines() const { return lines_; }
    std::vector<const Line*> shown(double now, bool fieldOpen) const;

private:
    void add(std::string text, bool fromHost, double now);
    std::deque<Line> lines_;
};

class ChatField {
public:
    enum class Outcome { Typing, Sent, Closed };

    bool isOpen() const { return open_; }
    void open();
    void close();
    // `sent` is the line to send when the outcome is Sent.
    Outcome apply(const std::vector<TextInputEvent>& typing, std::string& sent);
    const std::string& text() const { return text_; }
    size_t cursor() const { return cursor_; }

private:
    void insert(std::string_view typed);
    bool open_ = false;
    std::string text_;
    size_t cursor_ = 0;
};

std::vector<std::string> WrapText(std::string_view text, float width,
                                  const std::function<float(std::string_view)>& measure);
