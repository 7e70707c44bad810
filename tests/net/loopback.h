#pragma once
// A server and its guests in one test process on 127.0.0.1, driven by one bounded loop.
// Contract:
//  - Loopback opens a ServerHost on 127.0.0.1 at a free port with short timeouts; join() connects
//    a ClientLink to it (or to `port` when given: a relay in between); RawGuest speaks raw ENet, for
//    bytes a ClientLink would never send and for dying without a goodbye.
//  - pump() services the server, every guest and every relay once; with autoAccept the server
//    accepts each JoinRequested at once with a plain JoinAccepted. until() pumps until its
//    condition holds, for at most `seconds` and 200,000 rounds, and answers whether it held.
//  - Events are kept, in order, in the server's and each guest's own list.
#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/client_link.h"
#include "net/codec.h"
#include "net/server_host.h"

namespace net::test {

inline Timeouts shortTimeouts() {
    Timeouts t;
    t.peerTimeoutMs = 1000;
    t.pingIntervalMs = 100;
    t.helloTimeoutMs = 1000;
    t.joinTimeoutMs = 3000;
    return t;
}

struct Guest {
    std::unique_ptr<ClientLink> link;
    std::vector<ClientEvent> events;

    const ClientEvent* find(ClientEvent::Kind kind) const {
        for (const ClientEvent& e : events)
            if (e.kind == kind) return &e;
        return nullptr;
    }
    const ClientEvent* closed() const { return find(ClientEvent::Kind::Closed); }
    bool joined() const { return find(ClientEvent::Kind::Joined) != nullptr; }
    template <typename T>
    std::vector<T> received() const {
        std::vector<T> out;
        for (const ClientEvent& e : events)
            if (e.kind == ClientEvent::Kind::Message)
                if (const T* m = std::get_if<T>(&e.message)) out.push_back(*m);
        return out;
    }
};

// An ENet peer that sends whatever bytes it is given.
class RawGuest {
public:
    explicit RawGuest(uint16_t port) {
        host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
        enet_peer_timeout(peer_, ENET_PEER_TIMEOUT_LIMIT, 1000, 1000);
    }
    ~RawGuest() {
        if (host_) enet_host_destroy(host_);
    }
    RawGuest(const RawGuest&) = delete;
    RawGuest& operator=(const RawGuest&) = delete;

    void service() {
        if (!host_) return;
        ENetEvent e;
        while (enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                auto decoded = decodeServerMessage(e.packet->data, e.packet->dataLength);
                if (decoded.ok()) received.push_back(std::move(decoded.message));
                enet_packet_destroy(e.packet);
            }
        }
    }
    void send(const std::vector<uint8_t>& bytes, Channel channel = Channel::Reliable) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                           channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, static_cast<enet_uint8>(channel), p);
        enet_host_flush(host_);
    }
    void send(const ClientMessage& message) {
        std::vector<uint8_t> bytes;
        encodeClientMessage(message, bytes);
        send(bytes, channelOf(message));
    }
    // Gone without a word: the socket closes, nothing is sent.
    void kill() {
        enet_host_destroy(host_);
        host_ = nullptr;
    }
    template <typename T>
    const T* last() const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (const T* m = std::get_if<T>(&*it)) return m;
        return nullptr;
    }

    bool connected = false, disconnected = false;
    std::vector<ServerMessage> received;

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

class Loopback {
public:
    explicit Loopback(ServerConfig config = {}) {
        config.bindAddress = "127.0.0.1";
        config.port = 0;
        if (config.timeouts.peerTimeoutMs == Timeouts{}.peerTimeoutMs) config.timeouts = shortTimeouts();
        Result<std::unique_ptr<ServerHost>> opened = ServerHost::open(config);
        if (!opened.ok()) throw std::runtime_error(opened.message());
        server = std::move(opened).value();
    }

    uint16_t port() const { return server->port(); }

    Guest& join(const std::string& name, std::optional<std::string> password = std::nullopt,
                BuildVersion version = thisBuildVersion(), std::optional<uint16_t> via = std::nullopt,
                Timeouts timeouts = shortTimeouts()) {
        ClientConfig config;
        config.server = {"127.0.0.1", via.value_or(port())};
        config.name = name;
        config.password = std::move(password);
        config.version = version;
        config.timeouts = timeouts;
        config.connectTimeoutMs = 3000;
        auto guest = std::make_unique<Guest>();
        Result<std::unique_ptr<ClientLink>> link = ClientLink::connect(config);
        if (!link.ok()) throw std::runtime_error(link.message());
        guest->link = std::move(link).value();
        guests.push_back(std::move(guest));
        return *guests.back();
    }

    RawGuest& raw() {
        raws.push_back(std::make_unique<RawGuest>(port()));
        return *raws.back();
    }

    void pump() {
        const size_t before = events.size();
        if (server) server->service(events, 1);
        for (size_t i = before; i < events.size(); ++i)
            if (autoAccept && events[i].kind == ServerEvent::Kind::JoinRequested) {
                JoinAccepted accepted;
                accepted.worldName = "Test world";
                server->acceptJoin(events[i].client, accepted);
            }
        for (auto& g : guests) g->link->service(g->events);
        for (auto& r : raws) r->service();
        for (auto& hook : pumpHooks) hook();
    }

    bool until(const std::function<bool()>& done, double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (int round = 0; round < 200000; ++round) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            pump();
        }
        return done();
    }

    // The server's events of one kind (for one guest when `client` is given).
    std::vector<ServerEvent> serverEvents(ServerEvent::Kind kind, ClientId client = 0) const {
        std::vector<ServerEvent> out;
        for (const ServerEvent& e : events)
            if (e.kind == kind && (client == 0 || e.client == client)) out.push_back(e);
        return out;
    }

    std::unique_ptr<ServerHost> server;
    std::vector<ServerEvent> events;
    bool autoAccept = true;
    std::vector<std::unique_ptr<Guest>> guests;
    std::vector<std::unique_ptr<RawGuest>> raws;
    std::vector<std::function<void()>> pumpHooks;
};

}  // namespace net::test
