/*
 * Checks and repairs player text, with no state kept between calls. UTF-8 text is walked one
 * sequence at a time by readCodePoint, whose zero length marks bad bytes: isValidText stops there,
 * while cleanText puts in a replacement and goes on. Names skip the decoder, since they are plain
 * ASCII.
 */
#include "net/text_rules.h"

#include <cstdint>

namespace net {

namespace {

// The code point of the UTF-8 sequence at text[at], and its length; 0 as the length when the
// bytes there are no valid sequence (truncated, overlong, a surrogate, above U+10FFFF).
struct CodePoint {
    uint32_t value = 0;
    size_t length = 0;
};

// The caller keeps `at` below text.size(). The lead byte gives the length and the top bits, each
// further byte adds six: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9. `smallest` catches overlong
// forms: C0 80 decodes to 0, below 0x80.
CodePoint readCodePoint(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    size_t length;
    uint32_t value, smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    if (length > text.size() - at) return {};
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = byte(at + i);
        if ((next & 0xC0) != 0x80) return {};
        value = (value << 6) | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, length};
}

bool isControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool isValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    // Bytes from 0x80 up fail either way: as negative values where char is signed, as values above
    // 0x7E where it is not.
    for (const char c : name)
        if (c < 0x20 || c > 0x7E) return false;
    return name.front() != ' ' && name.back() != ' ';
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

bool isValidText(std::string_view text, size_t maxBytes) {
    if (text.size() > maxBytes) return false;
    for (size_t at = 0; at < text.size();) {
        const CodePoint cp = readCodePoint(text, at);
        if (cp.length == 0 || isControl(cp.value)) return false;
        at += cp.length;
    }
    return true;
}

bool isValidChat(std::string_view text) { return isValidText(text, kMaxChatBytes); }

std::string cleanText(std::string_view text, size_t maxBytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    std::string out;
    out.reserve(text.size() < maxBytes ? text.size() : maxBytes);
    for (size_t at = 0; at < text.size();) {
        const CodePoint cp = readCodePoint(text, at);
        const bool keep = cp.length != 0 && !isControl(cp.value);
        const std::string_view piece = keep ? text.substr(at, cp.length) : kReplacement;
        // A one-byte control character grows to three bytes, so the limit is tested on the output,
        // not the input.
        if (out.size() + piece.size() > maxBytes) break;  // whole characters only
        out.append(piece);
        // Bad bytes are passed one at a time, so that a good character behind them survives: C3 41
        // becomes U+FFFD, then A.
        at += keep ? cp.length : 1;
    }
    return out;
}

}  // namespace net
