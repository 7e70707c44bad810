/*
 * Carries network events from the host into the game server, and the server's queued messages back
 * out. receive() collects the host's events and passes each to handleEvent(), which calls send()
 * itself after a join request so that the answer and what follows it leave before the next event
 * is handled. close() sends once more, closes the host, and then takes the remaining guests out of
 * the server. Log lines and the count of departures build up here until their take functions empty
 * them.
 */
#include "session/server_link.h"

#include <utility>

Result<std::unique_ptr<ServerLink>> ServerLink::open(GameServer& server, const net::ServerConfig& config) {
    Result<std::unique_ptr<net::ServerHost>> opened = net::ServerHost::open(config);
    if (!opened.ok()) return opened.failure();
    std::unique_ptr<net::ServerHost> host = std::move(opened).value();
    std::vector<std::string> locals;
    for (net::ClientId id : server.players())
        if (id == GameServer::kLocalPlayer) locals.push_back(*server.nameOf(id));
    host->setLocalPlayers(locals);
    return std::unique_ptr<ServerLink>(new ServerLink(server, std::move(host)));
}

ServerLink::ServerLink(GameServer& server, std::unique_ptr<net::ServerHost> host)
    : server_(server), host_(std::move(host)) {}

ServerLink::~ServerLink() = default;

void ServerLink::handleEvent(const net::ServerEvent& e, double now) {
    switch (e.kind) {
    case net::ServerEvent::Kind::JoinRequested: {
        GameServer::JoinResult result = server_.join(e.client, e.name, now);
        if (result.accepted) {
            // join() has already put the guest into the game, so a connection lost in the meantime
            // must be undone here. Otherwise the server would keep a player nobody is connected
            // to.
            if (!host_->acceptJoin(e.client, result.answer))
                server_.leave(e.client, net::DisconnectReason::Left, "gone before the join was answered");
        } else {
            host_->refuseJoin(e.client, result.reason, result.text);
        }
        // The world and the players go right after the answer, before anything else for this guest.
        send(now);
        break;
    }
    case net::ServerEvent::Kind::Message:
        // The order of the two tests matters: reportInvalid() runs only for a message the server
        // refused, and the line is logged only when it returns true.
        if (!server_.handle(e.client, e.message, now) && host_->reportInvalid(e.client, server_.lastRefusal()))
            log_.push_back(e.name + ": disconnected after invalid messages (" + server_.lastRefusal() + ")");
        break;
    case net::ServerEvent::Kind::Left:
        server_.leave(e.client, e.leaveReason, e.text);
        ++left_;
        break;
    case net::ServerEvent::Kind::Refused:
        log_.push_back("Refused " + (e.name.empty() ? e.address : e.name + " (" + e.address + ")") + ": " + e.text);
        break;
    }
}

void ServerLink::receive(double now, uint32_t waitMs) {
    events_.clear();
    host_->service(events_, waitMs);
    for (const net::ServerEvent& e : events_) handleEvent(e, now);
}

void ServerLink::send(double now) {
    for (GameServer::Outgoing& out : server_.takeOutgoing()) {
        // An id of 0 addresses everyone but `out.except`.
        if (out.to != 0)
            host_->send(out.to, out.message);
        else
            host_->broadcast(out.message, out.except);
    }
    // The negative start value makes the first send with a guest present carry the list. After a
    // list at 12.0 s, the next goes with the first send at 17.0 s or later. The 0.0 that close()
    // passes never reaches the interval once a list has gone out.
    if (server_.remotePlayers() > 0 && (lastList_ < 0.0 || now - lastList_ >= kPlayerListSeconds)) {
        lastList_ = now;
        host_->broadcast(playerList());
    }
    host_->flush();
}

void ServerLink::close(net::DisconnectReason reason, const std::string& text, uint32_t deadlineMs) {
    send(0.0);
    events_.clear();
    host_->closeAll(reason, text, deadlineMs);
    host_->service(events_, 0);
    for (const net::ServerEvent& e : events_) handleEvent(e, 0.0);
    // Whoever the host did not report gone is gone all the same.
    for (net::ClientId id : server_.players())
        if (id != GameServer::kLocalPlayer) server_.leave(id, reason, text);
}

net::PlayerList ServerLink::playerList() const {
    net::PlayerList list = host_->playerList();
    for (net::ClientId id : server_.players())
        if (id == GameServer::kLocalPlayer) list.players.insert(list.players.begin(), {id, *server_.nameOf(id), 0});
    return list;
}

bool ServerLink::kick(const std::string& name, const std::string& reason) {
    if (!host_->kickByName(name, reason)) return false;
    log_.push_back("Kicked " + name + (reason.empty() ? "" : ": " + reason));
    return true;
}

std::vector<std::string> ServerLink::takeLog() {
    std::vector<std::string> lines = server_.takeLog();
    for (std::string& line : log_) lines.push_back(std::move(line));
    log_.clear();
    return lines;
}

int ServerLink::takeLeft() { return std::exchange(left_, 0); }
