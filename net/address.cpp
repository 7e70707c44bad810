/*
 * Turns typed server addresses into a host and port, and back into text. Parsing is by characters
 * only: no name is looked up, and the first problem found returns as a message.
 */
#include "net/address.h"

#include <arpa/inet.h>

namespace net {

Result<HostPort> parseHostPort(std::string_view text) {
    if (text.empty()) return Fail("no server address given");
    // The first and last colon differ only when there are at least two; with none, both searches
    // give npos and compare equal.
    if (text.front() == '[' || text.find(':') != text.rfind(':'))
        return Fail("IPv6 addresses are not supported; give an IPv4 address or a host name");
    HostPort parsed;
    const size_t colon = text.find(':');
    parsed.host = std::string(text.substr(0, colon));
    if (parsed.host.empty()) return Fail("no host before the port in \"" + std::string(text) + "\"");
    for (const char c : parsed.host) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '-' || c == '_';
        if (!allowed) return Fail("\"" + parsed.host + "\" is not a host name or an IPv4 address");
    }
    if (colon != std::string_view::npos) {
        const std::string_view digits = text.substr(colon + 1);
        uint32_t port = 0;
        // Five digits at most keep the sum within 99999, so it cannot overflow; "00080" reads as
        // 80, but "000080" is refused.
        bool good = !digits.empty() && digits.size() <= 5;
        for (const char c : digits) {
            if (c < '0' || c > '9') good = false;
            if (good) port = port * 10 + static_cast<uint32_t>(c - '0');
        }
        if (!good || port < 1 || port > 65535)
            return Fail("the port in \"" + std::string(text) + "\" is not a number from 1 to 65535");
        parsed.port = static_cast<uint16_t>(port);
    }
    return parsed;
}

std::string hostPortText(const HostPort& where) { return where.host + ":" + std::to_string(where.port); }

std::string ipv4Text(uint32_t hostNetworkOrder, uint16_t port) {
    char text[INET_ADDRSTRLEN] = {};
    // inet_ntop expects network byte order, so the address goes in unswapped.
    in_addr address{};
    address.s_addr = hostNetworkOrder;
    if (!inet_ntop(AF_INET, &address, text, sizeof text)) return "?:" + std::to_string(port);
    return std::string(text) + ":" + std::to_string(port);
}

}  // namespace net
