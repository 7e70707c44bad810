/*
 * Keeps a bounded log of chat lines, edits the one-line message being typed, and breaks text into
 * rows of a given width. Text is cleaned as it enters: log lines go through add, typed text
 * through insert. A sent message is handed back to the caller, not put in the log. Cursor moves,
 * deletions and row breaks all step over whole UTF-8 characters, so byte offsets stay on character
 * boundaries.
 */
#include "ui/chat.h"

#include "net/text_rules.h"

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx, which the mask 0xC0 isolates.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte after the character starting at `at` (the text is valid UTF-8).
size_t nextBoundary(const std::string& text, size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && continuation(text[at])) ++at;
    return at;
}

// Steps back over continuation bytes to a lead byte. In "aé" (bytes 61 C3 A9), 3 goes to 2, a
// continuation byte, then to 1.
size_t previousBoundary(const std::string& text, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && continuation(text[at])) --at;
    return at;
}

// Strips spaces only. For "  hi " the first non-space is 2 and the last 3, so two characters are
// kept; all spaces gives "".
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The oldest lines go first once more than kKept are held.
void ChatLog::add(std::string text, bool fromHost, double now) {
    lines_.push_back(Line{net::cleanText(text, kMaxLineBytes), fromHost, now});
    while (lines_.size() > kKept) lines_.pop_front();
}

void ChatLog::addChat(std::string_view name, std::string_view text, double now) {
    add("<" + net::cleanText(name, net::kMaxNameBytes) + "> " + net::cleanChatText(text), false, now);
}

void ChatLog::addHostLine(std::string_view text, double now) {
    add(net::cleanText(text, net::kMaxSystemTextBytes), true, now);
}

void ChatLog::addJoined(std::string_view name, double now) {
    add(net::cleanText(name, net::kMaxNameBytes) + " joined the game", true, now);
}

void ChatLog::addLeft(std::string_view name, std::string_view why, double now) {
    std::string line = net::cleanText(name, net::kMaxNameBytes) + " left the game";
    if (!why.empty()) line += " (" + net::cleanText(why, net::kMaxSystemTextBytes) + ")";
    add(std::move(line), true, now);
}

// An open field shows all kept lines; otherwise a line exactly kShownSeconds old is already
// hidden. The pointers refer into lines_, so use them before the next add, which may drop their
// lines.
std::vector<const ChatLog::Line*> ChatLog::shown(double now, bool fieldOpen) const {
    std::vector<const Line*> out;
    for (const Line& line : lines_)
        if (fieldOpen || now - line.at < kShownSeconds) out.push_back(&line);
    return out;
}

void ChatField::open() {
    open_ = true;
    text_.clear();
    cursor_ = 0;
}

void ChatField::close() {
    open_ = false;
    text_.clear();
    cursor_ = 0;
}

// Stops at the first character that does not fit and drops the rest: with two bytes left, a
// three-byte character is refused along with what follows it.
void ChatField::insert(std::string_view typed) {
    const std::string clean = net::cleanChatText(typed);
    // Whole characters only, as many as fit.
    size_t take = 0;
    while (take < clean.size()) {
        size_t next = take + 1;
        while (next < clean.size() && continuation(clean[next])) ++next;
        if (text_.size() + next > net::kMaxChatBytes) break;
        take = next;
    }
    text_.insert(cursor_, clean, 0, take);
    cursor_ += take;
}

// Events apply in order, and Enter or Escape ends the batch, ignoring later events. `sent` is
// written only on Enter; a blank message closes the field and reports Closed.
ChatField::Outcome ChatField::apply(const std::vector<TextInputEvent>& typing, std::string& sent) {
    using Kind = TextInputEvent::Kind;
    if (!open_) return Outcome::Closed;
    for (const TextInputEvent& event : typing) {
        switch (event.kind) {
        case Kind::Text: insert(event.text); break;
        case Kind::Backspace: {
            const size_t from = previousBoundary(text_, cursor_);
            text_.erase(from, cursor_ - from);
            cursor_ = from;
            break;
        }
        case Kind::Delete: text_.erase(cursor_, nextBoundary(text_, cursor_) - cursor_); break;
        case Kind::Left: cursor_ = previousBoundary(text_, cursor_); break;
        case Kind::Right: cursor_ = nextBoundary(text_, cursor_); break;
        case Kind::Home: cursor_ = 0; break;
        case Kind::End: cursor_ = text_.size(); break;
        case Kind::Escape: close(); return Outcome::Closed;
        case Kind::Enter: {
            // Copied before close(), which clears text_.
            sent = trimmed(text_);
            close();
            return sent.empty() ? Outcome::Closed : Outcome::Sent;
        }
        }
    }
    return Outcome::Typing;
}

// Breaks at the last space when it can, else between characters. With width 5 and one unit per
// character, "ab cdef" gives "ab" and "cdef".
std::vector<std::string> WrapText(std::string_view text, float width,
                                  const std::function<float(std::string_view)>& measure) {
    // The text's characters with their widths, measured once each.
    const std::string clean = net::cleanText(text, text.size() + 3 * text.size());
    std::vector<std::string> rows;
    std::string row;
    float rowWidth = 0.0f;
    size_t lastSpace = std::string::npos;  // in `row`
    for (size_t at = 0; at < clean.size();) {
        size_t next = at + 1;
        while (next < clean.size() && continuation(clean[next])) ++next;
        const std::string_view character(clean.data() + at, next - at);
        const float w = measure(character);
        // A character wider than the whole row still goes on an empty one, with no blank row
        // before it.
        if (!row.empty() && rowWidth + w > width) {
            if (character == " ") {  // the break falls on a space: it goes
                rows.push_back(row);
                row.clear();
                rowWidth = 0.0f;
                lastSpace = std::string::npos;
                at = next;
                continue;
            }
            // A space at index 0 does not count, as breaking there would push an empty row.
            if (lastSpace != std::string::npos && lastSpace > 0) {
                // Back to the last space: the word goes whole to the next row.
                std::string rest = row.substr(lastSpace + 1);
                row.resize(lastSpace);
                rows.push_back(row);
                row = rest;
                rowWidth = 0.0f;
                // The carried word starts the new row, so its width is summed afresh.
                for (size_t i = 0; i < row.size();) {
                    size_t j = i + 1;
                    while (j < row.size() && continuation(row[j])) ++j;
                    rowWidth += measure(std::string_view(row.data() + i, j - i));
                    i = j;
                }
            } else {
                rows.push_back(row);
                row.clear();
                rowWidth = 0.0f;
            }
            lastSpace = std::string::npos;
        }
        if (character == " ") lastSpace = row.size();
        row.append(character);
        rowWidth += w;
        at = next;
    }
    // Empty text still yields one empty row.
    if (!row.empty() || rows.empty()) rows.push_back(row);
    return rows;
}
