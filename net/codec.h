#pragma once
// Messages to bytes and back: the one encoder and the one decoder of the protocol.
// Contract:
//  - One message is one packet: its type byte, then its fields in declaration order through
//    net/wire.h. Each direction has a largest packet (maxClientMessageBytes: a chat line is the
//    longest a guest sends; maxServerMessageBytes: a chunk); nothing longer is read at all, and
//    every field within has its own limit.
//  - Decoding never trusts the bytes and never crashes: empty input, an unknown type, a value or
//    run past the end, bytes after the message, a yes/no byte other than 0 or 1, an enum value or
//    a count out of range, a bad name, text that is not valid UTF-8, has control characters or is
//    too long, a float that is not finite or out of range, an unknown bit: each is refused with a
//    DecodeError and the name of the field (`what`); the message is then unspecified.
//  - A Hello of another protocol decodes to its versions only (the name left empty), so the server
//    can answer a build of any version with a JoinRefused it understands; likewise a JoinRefused.
//  - Encoding refuses (answers false) exactly what decoding would refuse, so a message that was
//    written is always read back equal (bit for bit: floats keep their bit patterns).
//  - Pure functions, safe on any thread.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/messages.h"

namespace net {

enum class DecodeError : uint8_t {
    None = 0,
    Empty,          // no bytes at all
    UnknownType,    // a type byte no message of this direction has
    Truncated,      // a field or a run goes past the end
    TrailingBytes,  // bytes left after the message
    TooLong,        // the message or a length prefix beyond its limit
    BadFlag,        // a yes/no byte other than 0 or 1
    BadEnum,        // an enum value or unknown bits
    BadCount,       // a list's count out of its range
    BadName,        // not 1 to 16 printable ASCII characters without space at either end
    BadText,        // not valid UTF-8, a control character, or longer than allowed
    NotFinite,      // a float that is NaN or infinite
    OutOfRange,     // a number outside what the field may hold
    NotVorrel,      // a Hello or JoinRefused without the protocol's magic word
};

// Words for the log, e.g. "text is not valid UTF-8".
const char* decodeErrorText(DecodeError error);

template <typename Message>
struct Decoded {
    DecodeError error = DecodeError::None;
    const char* what = "";  // the message and field refused, e.g. "chat line text"
    Message message;
    bool ok() const { return error == DecodeError::None; }
};

Decoded<ClientMessage> decodeClientMessage(const uint8_t* data, size_t size);
Decoded<ServerMessage> decodeServerMessage(const uint8_t* data, size_t size);

// Clears `out` and writes the message; false (and `out` empty) when a field breaks the rules.
bool encodeClientMessage(const ClientMessage& message, std::vector<uint8_t>& out);
bool encodeServerMessage(const ServerMessage& message, std::vector<uint8_t>& out);

// The same rules on a message in memory (what encoding checks); None when it may be sent.
DecodeError checkClientMessage(const ClientMessage& message, const char** what = nullptr);
DecodeError checkServerMessage(const ServerMessage& message, const char** what = nullptr);

// The largest packet any message of a direction can take (what a host accepts at all).
size_t maxClientMessageBytes();
size_t maxServerMessageBytes();

enum class Channel : uint8_t {
    Reliable = 0,    // reliable, ordered: joins, edits, inventory, chat, chunks
    Unreliable = 1,  // unreliable, sequenced: movement, player states, corrections
};
inline constexpr int kChannelCount = 2;

Channel channelOf(const ClientMessage& message);
Channel channelOf(const ServerMessage& message);

// The type byte of a message (its kType).
uint8_t typeOf(const ClientMessage& message);
uint8_t typeOf(const ServerMessage& message);

}  // namespace net
