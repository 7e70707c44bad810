#pragma once
// What the server and the guest ends share of ENet; only net/ includes this.
// Contract: packets are made from encoded messages and go on the channel their kind names
// (reliable ones flagged reliable; unreliable ones sequenced, fragmented unreliably when large);
// a peer's timeouts and ping interval follow Timeouts, and its unreliable packets are never thrown
// away by ENet's throttle. kGoodbyeData marks a disconnect the other end asked for itself, beside a
// timeout's 0.
#include <enet/enet.h>

#include <cstdint>
#include <vector>

#include "net/codec.h"
#include "net/link_settings.h"

namespace net {

inline constexpr uint32_t kGoodbyeData = 0x56524C01u;
// The transport's own buffers a peer may fill while waiting for a whole packet.
inline constexpr size_t kMaxWaitingBytesPerPeer = 512 * 1024;

inline ENetPacket* makePacket(const std::vector<uint8_t>& bytes, Channel channel) {
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE
                                                           : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    return enet_packet_create(bytes.data(), bytes.size(), flags);
}

// Queues the packet for one peer; destroys it when nothing took it.
inline bool sendPacket(ENetPeer* peer, const std::vector<uint8_t>& bytes, Channel channel) {
    ENetPacket* packet = makePacket(bytes, channel);
    if (!packet) return false;
    if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

inline void applyTimeouts(ENetPeer* peer, const Timeouts& timeouts) {
    // ENet tests for a timeout only when an unanswered packet is due to be sent again, and it waits
    // twice as long each time: with the maximum alone a silent peer went unnoticed until the first
    // resend after it, up to twice the maximum. Past the minimum, once resends are that far apart,
    // the next one ends it: a silent peer goes between half the timeout and the whole of it.
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, timeouts.peerTimeoutMs / 2, timeouts.peerTimeoutMs);
    enet_peer_ping_interval(peer, timeouts.pingIntervalMs);
}

// Once the peer is connected (the command would break a connection still being made):
inline void keepUnreliableFlowing(ENetPeer* peer) {
    // ENet's throttle drops unreliable packets at the sender whenever round trips vary: on a lossy
    // link it dropped 70 % of the movement. A player's movement is a few kB/s, never what congests
    // a link, and a dropped command is a stutter: the throttle is never lowered.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

}  // namespace net
