#pragma once
// What a player's name and a chat line may hold.
// Contract:
//  - A name is 1 to kMaxNameBytes printable ASCII characters (0x20..0x7E) that neither starts nor
//    ends with a space. ASCII only, on purpose: a name stands in the log as `<name>`, in the player
//    list and in a kick, and letters of other alphabets that look like Latin ones would let one
//    player pass for another. Names are unique on a server without regard to ASCII case.
//  - A chat line is valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) of at
//    most kMaxChatBytes bytes, with no control characters (U+0000..U+001F, U+007F..U+009F): a line
//    break or a terminal escape in a chat line would forge lines of the server's log.
//    A line the server writes (a system line) follows the same rules with kMaxSystemTextBytes.
//  - cleanChatText makes any typed text a valid line: each invalid byte or control character
//    becomes U+FFFD, then the text is cut at a character boundary to the limit. Pure functions.
#include <cstddef>
#include <string>
#include <string_view>

namespace net {

inline constexpr size_t kMaxNameBytes = 16;
inline constexpr size_t kMaxChatBytes = 256;
inline constexpr size_t kMaxSystemTextBytes = 512;

bool isValidName(std::string_view name);
// ASCII case folded: "Bob" and "bob" are one name on a server.
bool sameName(std::string_view a, std::string_view b);
// Valid UTF-8 without control characters, at most maxBytes long.
bool isValidText(std::string_view text, size_t maxBytes);
bool isValidChat(std::string_view text);
// Replaces what isValidText refuses with U+FFFD and cuts the result to maxBytes.
std::string cleanText(std::string_view text, size_t maxBytes);
inline std::string cleanChatText(std::string_view text) { return cleanText(text, kMaxChatBytes); }

}  // namespace net
