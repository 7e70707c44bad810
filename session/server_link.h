#pragma once
// ServerLink: a GameServer behind a net::ServerHost: guests let in by the host's handshake join
// the server's game, their messages reach it, and what it queues goes out.
// Contract:
//  - receive() services the host (waiting at most `waitMs` for the first packet), answers each
//    join the handshake let through with the server's own (accepted: the JoinAccepted, then the
//    world), hands each message to GameServer::handle (a refused one is reported to the host,
//    which disconnects a guest that keeps sending them), and tells the server of every guest gone
//    (a goodbye, a kick, a lost connection, a flood). send() hands over what the server queued,
//    in order, and the list of players with their round-trip times now and then.
//  - The host's refusals (wrong password, full, name in use, versions) and the server's own lines
//    are kept for the log until takeLog(); takeLeft() names the guests gone since the last call
//    (their records are then worth saving).
//  - close() tells every guest why, gives the packets a moment to leave, and removes them from the
//    server. The link never outlives the server it was opened for.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/server_host.h"
#include "session/game_server.h"

class ServerLink {
public:
    static constexpr double kPlayerListSeconds = 5.0;

    // Listens for guests of `server`, or says in words why it cannot (net/server_host.h).
    static Result<std::unique_ptr<ServerLink>> open(GameServer& server, const net::ServerConfig& config);
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    void receive(double nowSeconds, uint32_t waitMs = 0);
    void send(double nowSeconds);
    void close(net::DisconnectReason reason, const std::string& text, uint32_t deadlineMs = 500);
    bool kick(const std::string& name, const std::string& reason);
    // Everyone on the server with their round trips, the local player first (0 ms).
    net::PlayerList playerList() const;

    std::vector<std::string> takeLog();
    int takeLeft();
    net::ServerHost& host() { return *host_; }
    uint16_t port() const { return host_->port(); }

private:
    ServerLink(GameServer& server, std::unique_ptr<net::ServerHost> host);
    void handleEvent(const net::ServerEvent& event, double now);

    GameServer& server_;
    std::unique_ptr<net::ServerHost> host_;
    std::vector<net::ServerEvent> events_;
    std::vector<std::string> log_;
    int left_ = 0;
    double lastList_ = -1.0;
};
