#pragma once
// Where a server listens and how a player names it.
// Contract:
//  - kDefaultPort is the game server's UDP port unless the host picks another; it is named here
//    and nowhere else.
//  - IPv4 only: a HOST is a dotted quad or a name that resolves to an IPv4 address.
//  - parseHostPort reads "HOST" or "HOST:PORT" (PORT 1..65535, digits only); a bracketed or
//    colon-separated IPv6 address is refused with words saying IPv6 is not supported. Pure.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace net {

inline constexpr uint16_t kDefaultPort = 47320;

struct HostPort {
    std::string host;
    uint16_t port = kDefaultPort;
    bool operator==(const HostPort&) const = default;
};

Result<HostPort> parseHostPort(std::string_view text);
// "HOST:PORT", as a player reads it in "Could not reach HOST:PORT".
std::string hostPortText(const HostPort& where);
// An IPv4 address in network byte order (as ENet keeps it) and a port, "127.0.0.1:47320".
std::string ipv4Text(uint32_t hostNetworkOrder, uint16_t port);

}  // namespace net
