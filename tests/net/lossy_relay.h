#pragma once
// A UDP relay on 127.0.0.1 that loses and delays datagrams, seeded, between guests and a server:
// this machine's kernel has no netem, so the lossy link is made in user space.
// Contract:
//  - Guests send to port(); each guest address gets a socket of its own towards the server, so
//    the server sees one address per guest. Every datagram, either way, is dropped with
//    probability `lossShare`, else delivered after `delayMs` plus up to `jitterMs` more (so some
//    overtake others), all drawn from one generator seeded with `seed`.
//  - Nothing happens between calls: pump() reads what has arrived and sends what is due. The
//    relay owns its sockets and closes them when it goes.
#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace net::test {

class LossyRelay {
public:
    LossyRelay(uint16_t serverPort, double lossShare, int delayMs, int jitterMs, uint32_t seed);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    uint16_t port() const { return port_; }
    void pump();

    uint64_t forwarded = 0, dropped = 0;

private:
    struct Datagram {
        std::chrono::steady_clock::time_point due;
        int fd;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };

    int upstreamFor(const sockaddr_in& guest);

    int listenFd_ = -1;
    uint16_t port_ = 0;
    sockaddr_in server_{};
    std::map<uint64_t, int> upstream_;    // guest address -> socket towards the server
    std::map<int, sockaddr_in> guestOf_;  // that socket -> the guest's address
    std::vector<Datagram> inFlight_;
    std::mt19937 random_;
    double lossShare_;
    int delayMs_, jitterMs_;
};

}  // namespace net::test
