/*
 * Queues each datagram that survives the loss draw with a due time, and sends it on once a pump()
 * finds it due. The socket a datagram came in by decides its way out: from the listening socket it
 * leaves through the guest's own upstream socket, and a reply leaves through the listening socket,
 * so the guest sees it come from port(). Both directions share the maps, the queue and the
 * generator without a lock, so one thread at a time must drive the relay.
 */
#include "lossy_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace net::test {

namespace {

int boundSocket() {
    // Non-blocking, so that recvfrom() in pump() returns -1 on an empty socket instead of stalling
    // the test.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("relay: no socket");
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) throw std::runtime_error("relay: no bind");
    return fd;
}

// The 16-bit port fills the bits the shift frees, so two guests on one address still get different
// keys.
uint64_t keyOf(const sockaddr_in& a) { return (uint64_t(a.sin_addr.s_addr) << 16) | a.sin_port; }

}  // namespace

LossyRelay::LossyRelay(uint16_t serverPort, double lossShare, int delayMs, int jitterMs, uint32_t seed)
    : random_(seed), lossShare_(lossShare), delayMs_(delayMs), jitterMs_(jitterMs) {
    listenFd_ = boundSocket();
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
    server_.sin_family = AF_INET;
    server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server_.sin_port = htons(serverPort);
}

LossyRelay::~LossyRelay() {
    ::close(listenFd_);
    for (const auto& [key, fd] : upstream_) ::close(fd);
}

int LossyRelay::upstreamFor(const sockaddr_in& guest) {
    const auto it = upstream_.find(keyOf(guest));
    if (it != upstream_.end()) return it->second;
    const int fd = boundSocket();
    // Both maps are filled together: pump() finds the way back to the guest through guestOf_.
    upstream_[keyOf(guest)] = fd;
    guestOf_[fd] = guest;
    return fd;
}

void LossyRelay::pump() {
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> jitter(0, std::max(0, jitterMs_));
    const auto now = std::chrono::steady_clock::now();
    uint8_t buffer[65536];
    const auto receiveAll = [&](int fd, bool fromGuest) {
        for (int n = 0; n < 10000; ++n) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t got = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            // Ends on an empty socket or an error; a datagram of zero bytes gives 0 and is still
            // relayed.
            if (got < 0) return;
            if (chance(random_) < lossShare_) {
                ++dropped;
                continue;
            }
            Datagram d;
            d.due = now + std::chrono::milliseconds(delayMs_ + jitter(random_));
            if (fromGuest) {
                d.fd = upstreamFor(from);
                d.to = server_;
            } else {
                d.fd = listenFd_;
                d.to = guestOf_[fd];
            }
            d.bytes.assign(buffer, buffer + got);
            inFlight_.push_back(std::move(d));
        }
    };
    receiveAll(listenFd_, true);
    for (const auto& [key, fd] : upstream_) receiveAll(fd, false);
    // Due datagrams leave in the order of their due times.
    std::stable_sort(inFlight_.begin(), inFlight_.end(),
                     [](const Datagram& a, const Datagram& b) { return a.due < b.due; });
    size_t sent = 0;
    // The sort has put the due datagrams in front, so the first one not yet due ends the loop.
    while (sent < inFlight_.size() && inFlight_[sent].due <= now) {
        const Datagram& d = inFlight_[sent];
        ::sendto(d.fd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to);
        ++forwarded;
        ++sent;
    }
    inFlight_.erase(inFlight_.begin(), inFlight_.begin() + static_cast<std::ptrdiff_t>(sent));
}

}  // namespace net::test
