#pragma once
// GuestLink: a GuestGame behind a net::ClientLink: the connection to a server, its handshake,
// and the server's messages into the guest's copy of the game.
// Contract:
//  - connect() starts connecting (net/client_link.h); service() runs the link (waiting at most
//    `waitMs`), hands the JoinAccepted and every later message to the game in order, and sends
//    what the game queued. The game's world exists once the download is complete (playing()).
//  - passwordRequired() is true while the server waits for a password nobody gave; answer it with
//    answerPassword().
//  - closed() once the connection ended, however it ended, with the words a player sees in
//    closeText(): the refusal ("Wrong password", "Name already in use", "Server full", the
//    versions), the server's reason, "Connection lost", "Could not reach HOST:PORT".
//  - leave() says goodbye.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/client_link.h"
#include "session/guest_game.h"

class GuestLink {
public:
    static std::unique_ptr<GuestLink> connect(const net::ClientConfig& config, GuestGame::Options options,
                                              std::string& error);
    ~GuestLink();
    GuestLink(const GuestLink&) = delete;
    GuestLink& operator=(const GuestLink&) = delete;

    void service(double nowSeconds, uint32_t waitMs = 0);
    // Sends what the game queued since (the frame's commands) and flushes.
    void send();
    bool answerPassword(const std::string& password, std::string& error);
    void leave();

    bool passwordRequired() const { return passwordRequired_; }
    bool joined() const { return joined_; }
    bool playing() const { return game_.playing() && !closed_; }
    bool closed() const { return closed_; }
    const std::string& closeText() const { return closeText_; }
    net::CloseCause closeCause() const { return closeCause_; }
    // Why the server turned the join down (closeCause() Refused).
    net::RefusalReason refusal() const { return refusal_; }
    GuestGame& game() { return game_; }
    const GuestGame& game() const { return game_; }
    // The name this player joined by.
    const std::string& name() const { return name_; }
    net::ClientLink& link() { return *link_; }
    // The bytes of the messages that came from the server so far (the transport's own headers
    // not counted).
    uint64_t bytesReceived() const { return bytesReceived_; }

private:
    GuestLink(std::unique_ptr<net::ClientLink> link, GuestGame::Options options, std::string name);

    std::unique_ptr<net::ClientLink> link_;
    GuestGame game_;
    std::string name_;
    std::vector<net::ClientEvent> events_;
    bool passwordRequired_ = false;
    bool joined_ = false;
    bool closed_ = false;
    std::string closeText_;
    net::CloseCause closeCause_ = net::CloseCause::Left;
    net::RefusalReason refusal_ = net::RefusalReason::ProtocolError;
    uint64_t bytesReceived_ = 0;
    std::vector<uint8_t> scratch_;
};
