#pragma once
// The timings and limits both ends of a connection run with. The defaults are the game's; tests
// shorten them.
// Contract:
//  - A peer that answers nothing (not even the transport's own pings, sent after pingIntervalMs
//    of quiet) is dropped after between half of peerTimeoutMs and all of it, plus the ping
//    interval: at most 8.5 s with the defaults, inside the 10 s in which a lost guest must be gone.
//  - A guest must say Hello within helloTimeoutMs of connecting and be joined within
//    joinTimeoutMs (a player may be typing a password), or the server refuses it (TimedOut).
//  - Per guest, messages take one token each from a bucket of messageBurst refilled at
//    messagesPerSecond; a message that finds it empty is dropped and counted. Each dropped message
//    costs one of floodStrikes (forgiven at floodForgivenPerSecond) and each invalid one (refused
//    by the decoder, out of place, or reported by the game) one of invalidStrikes (forgiven at
//    invalidForgivenPerSecond); a guest who runs out of either is disconnected with Flooding or
//    InvalidMessages.
#include <cstdint>

namespace net {

struct Timeouts {
    uint32_t peerTimeoutMs = 8000;
    uint32_t pingIntervalMs = 500;
    uint32_t helloTimeoutMs = 10000;
    uint32_t joinTimeoutMs = 60000;
};

struct MessageLimits {
    // Movement alone is one message a frame at the game's frame rate, or fewer batched.
    double messagesPerSecond = 200.0;
    double messageBurst = 400.0;
    double floodStrikes = 100.0;
    double floodForgivenPerSecond = 10.0;
    double invalidStrikes = 20.0;
    double invalidForgivenPerSecond = 0.5;
};

}  // namespace net
