// Network messages: any bytes a guest or a server may send, read as the other end reads them, and
// any datagram that reaches a host's or a browser's discovery port.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/codec.h"
#include "net/discovery.h"

namespace {

// A Hello or a refusal of another protocol is read as far as its versions only.
bool otherProtocol(const net::ClientMessage& m) {
    const auto* hello = std::get_if<net::Hello>(&m);
    return hello && hello->version.protocol != net::kProtocolVersion;
}
bool otherProtocol(const net::ServerMessage& m) {
    const auto* refused = std::get_if<net::JoinRefused>(&m);
    return refused && refused->server.protocol != net::kProtocolVersion;
}

// Whatever decodes passes the rules and encodes back to the very same bytes (or, read only as far
// as its versions, to a message that reads back equal).
template <typename Decoded, typename Encode, typename Decode>
void roundTrip(const uint8_t* data, size_t size, const Decoded& decoded, Encode encode, Decode decode) {
    if (!decoded.ok()) return;
    std::vector<uint8_t> again;
    if (!encode(decoded.message, again)) __builtin_trap();
    const auto back = decode(again.data(), again.size());
    if (!back.ok() || !(back.message == decoded.message)) __builtin_trap();
    if (!otherProtocol(decoded.message) && !(again.size() == size && std::equal(again.begin(), again.end(), data)))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto guest = net::decodeClientMessage(data, size);
    roundTrip(data, size, guest, net::encodeClientMessage, net::decodeClientMessage);
    const auto server = net::decodeServerMessage(data, size);
    roundTrip(data, size, server, net::encodeServerMessage, net::decodeServerMessage);
    if (guest.ok() && server.ok()) __builtin_trap();  // the two directions' types never meet
    // Discovery: what decodes writes back to a datagram that reads back the same.
    if (const auto query = net::decodeDiscoveryQuery(data, size)) {
        const std::vector<uint8_t> again = net::encodeDiscoveryQuery(*query);
        if (net::decodeDiscoveryQuery(again.data(), again.size()) != query) __builtin_trap();
    }
    if (const auto answer = net::decodeDiscoveryAnswer(data, size)) {
        const std::vector<uint8_t> again = net::encodeDiscoveryAnswer(*answer);
        if (again.empty() || net::decodeDiscoveryAnswer(again.data(), again.size()) != answer) __builtin_trap();
    }
    return 0;
}
