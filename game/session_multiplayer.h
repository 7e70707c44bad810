#pragma once
// SessionMultiplayer: playing together (ui/multiplayer.h) over the game's own sessions. Hosting is
// the game session's server opened to guests (GameSession::startHosting); joining is a GuestLink
// (session/guest_link.h) until its world has arrived, then a guest's game session that the frame
// loop takes and plays like any other.
// Contract (beyond the Multiplayer's own):
//  - `sessionOf` names the game being played (null in the menu); the roles follow it: Hosting
//    while that game is open to others, Guest while it is a guest's whose connection lasts and
//    which has not left, Joining while a join runs here, Alone otherwise.
//  - service() runs once a pass of the loop: a join's link (a session's own network runs in
//    GameSession::receive and send) and, while hosting, the answers to the network's discovery
//    (net/discovery.h), with the world's name, the host's name, the players there, their most and
//    whether a password is asked (refreshed once a second). A discovery port that cannot be had
//    only means the world is not listed; the log says so.
//  - A password typed when hosting becomes the server's join key (net/join_key.h: Argon2id, in the
//    call the player made); the password itself is not kept.
//  - A wrong password asks again: the server ends the connection after a wrong answer, so the
//    join is made anew with the same request, and the Password stage says "Wrong password".
//  - takeGuestSession() once joinStatus() is Ready: the guest's game session (it owns the link from
//    then on), and no join runs any more. Null at any other time.
//  - Events come from the game's session: what its server (host) or its guest copy tells of the
//    others; this player's own moves are left out. A guest's session that ended (the server gone,
//    a kick) gives one Closed event with the link's words, and the role is Alone from then on.
//  - Log lines (hosting started and stopped, discovery problems, joins failed) wait in takeLog().
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/discovery.h"
#include "net/join_key.h"
#include "session/guest_link.h"
#include "ui/multiplayer.h"

class GameSession;
class OpenGLShader;

class SessionMultiplayer : public Multiplayer {
public:
    using SessionOf = std::function<GameSession*()>;
    struct Options {
        // Whether and where a hosted world answers the discovery's queries (0: any free port).
        bool discovery = true;
        uint16_t discoveryPort = net::kDiscoveryPort;
        std::string bindAddress = "0.0.0.0";  // the host's own port and its discovery's
        net::Timeouts timeouts;               // the host's and a join's connections
        GuestGame::Options guest = [] {
            GuestGame::Options o;
            o.social = true;  // the chat, the others' joins, leaves and moves are shown
            return o;
        }();
        net::KeyLimits keyLimits = net::KeyLimits::interactive();
    };

    SessionMultiplayer(SessionOf sessionOf, Options options);
    explicit SessionMultiplayer(SessionOf sessionOf) : SessionMultiplayer(std::move(sessionOf), Options{}) {}
    ~SessionMultiplayer() override;

    void service(double nowSeconds);
    std::unique_ptr<GameSession> takeGuestSession(OpenGLShader* shader);
    std::vector<std::string> takeLog() { return std::exchange(log_, {}); }
    // The port the hosted world answers the discovery on; 0 when it answers none.
    uint16_t listedOn() const { return responder_ ? responder_->port() : 0; }

    Role role() const override;
    bool startHosting(const HostOptions& options, std::string& error) override;
    void stopHosting() override;
    std::string hostAddress() const override;
    bool kick(uint32_t id, const std::string& reason) override;
    void join(const JoinRequest& request) override;
    JoinStatus joinStatus() const override;
    void answerPassword(const std::string& password) override;
    void cancelJoin() override;
    void leave() override;
    std::vector<SharedPlayer> players() const override;
    bool othersConnected() const override;
    void sendChat(const std::string& text) override;
    std::vector<MultiplayerEvent> takeEvents() override;

private:
    GameSession* sharedSession() const;
    void connect();
    void fail(const std::string& words);
    void announce(double nowSeconds);

    SessionOf sessionOf_;
    Options options_;
    // A join running here, until its session is taken.
    std::unique_ptr<GuestLink> joining_;
    JoinRequest request_;
    bool answered_ = false;       // a password was sent on this connection
    bool wrongPassword_ = false;  // the last connection's answer was wrong
    std::string failure_;         // the last join's words, until another starts or it is cancelled
    // Hosting: the discovery's answers, about the session it was opened for.
    std::unique_ptr<net::LanResponder> responder_;
    const GameSession* hostSession_ = nullptr;
    HostOptions hosted_;  // without the password
    bool passwordAsked_ = false;
    double lastAnnounce_ = -1.0;
    std::vector<std::string> log_;
};
