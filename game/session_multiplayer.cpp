/*
 * Opens the current game session to others, joins other servers, and turns a session's network
 * messages into events. The session is asked for through sessionOf_ at each use, as it can end
 * between calls; hostSession_ only remembers which one was opened. A join lives in joining_, apart
 * from the current session, until takeGuestSession() hands it to a new one. service() drives both
 * the LAN announcement and the join, so neither moves on unless it is called repeatedly.
 */
#include "game/session_multiplayer.h"

#include <variant>

#include "game/game_session.h"

SessionMultiplayer::SessionMultiplayer(SessionOf sessionOf, Options options)
    : sessionOf_(std::move(sessionOf)), options_(std::move(options)) {}

// Only a join still under way is ended here; a link already handed to a guest session is that
// session's to close.
SessionMultiplayer::~SessionMultiplayer() {
    if (joining_) joining_->leave();
}

// The session while it is shared with others, as host or guest. A guest session stops counting
// once it has left, or once takeEvents() has told of its lost connection, even though the session
// itself still exists.
GameSession* SessionMultiplayer::sharedSession() const {
    GameSession* session = sessionOf_ ? sessionOf_() : nullptr;
    if (session == nullptr) return nullptr;
    if (session->hosting()) return session;
    if (session->isGuest() && !session->leftServer() && !session->closedTold) return session;
    return nullptr;
}

Multiplayer::Role SessionMultiplayer::role() const {
    // A join under way comes before the current session: a host who starts joining elsewhere reads
    // as Joining until the link fails, is cancelled or is taken.
    if (joining_) return Role::Joining;
    const GameSession* session = sharedSession();
    if (session == nullptr) return Role::Alone;
    return session->hosting() ? Role::Hosting : Role::Guest;
}

// --- Hosting -------------------------------------------------------------------------------

bool SessionMultiplayer::startHosting(const HostOptions& options, std::string& error) {
    GameSession* session = sessionOf_ ? sessionOf_() : nullptr;
    if (session == nullptr || session->isGuest()) {
        error = "Only a world of one's own can be opened to others";
        return false;
    }
    if (session->hosting()) {
        error = "The world is open to others already";
        return false;
    }
    net::ServerConfig config;
    config.bindAddress = options_.bindAddress;
    config.port = options.port;
    config.maxPlayers = options.maxPlayers;
    config.timeouts = options_.timeouts;
    // The key is made before the session starts hosting, so a password that is refused leaves the
    // world closed. With an empty password config.joinKey stays unset.
    if (!options.password.empty()) {
        net::JoinKey key;
        if (!net::makeJoinKey(options.password, options_.keyLimits, key, error)) return false;
        config.joinKey = key;
    }
    std::string why;
    if (!session->startHosting(config, why, options.hostName)) {
        // The host's words name the address; the player chose only the port.
        error = why.rfind("cannot listen on UDP", 0) == 0
                    ? "UDP port " + std::to_string(options.port) + " is in use or cannot be opened"
                    : why;
        return false;
    }
    hostSession_ = session;
    hosted_ = options;
    // The kept options drop the password; passwordAsked_ holds all that the announcement needs of
    // it.
    hosted_.password.clear();
    passwordAsked_ = !options.password.empty();
    // The port the session reports replaces the one asked for, so the log and the announcement
    // name the one in use.
    hosted_.port = session->hostingPort();
    log_.push_back("Hosting the world on UDP port " + std::to_string(hosted_.port) +
                   (options.password.empty() ? "" : ", with a password"));
    responder_.reset();
    // Failing to open the responder costs only the listing: it is logged, and hosting still
    // succeeds.
    if (options_.discovery) {
        net::LanResponder::Options discovery;
        discovery.port = options_.discoveryPort;
        std::string problem;
        responder_ = net::LanResponder::open(discovery, problem);
        if (!responder_) log_.push_back("The world is not listed on the local network: " + problem);
    }
    // Negative makes the next announce() fill in the announcement at once instead of waiting out a
    // second.
    lastAnnounce_ = -1.0;
    return true;
}

void SessionMultiplayer::stopHosting() {
    GameSession* session = sessionOf_ ? sessionOf_() : nullptr;
    // Cleared before the session is looked at, so the announcement ends even when the session is
    // already gone.
    responder_.reset();
    hostSession_ = nullptr;
    if (session == nullptr || !session->hosting()) return;
    session->stopHosting();
    log_.push_back("Stopped hosting");
}

std::string SessionMultiplayer::hostAddress() const {
    const GameSession* session = sessionOf_ ? sessionOf_() : nullptr;
    if (session == nullptr || !session->hosting()) return {};
    return net::lanAddress() + ":" + std::to_string(session->hostingPort());
}

bool SessionMultiplayer::kick(uint32_t id, const std::string& reason) {
    GameSession* session = sessionOf_ ? sessionOf_() : nullptr;
    return session != nullptr && session->kick(id, reason);
}

void SessionMultiplayer::announce(double now) {
    GameSession* session = sessionOf_ ? sessionOf_() : nullptr;
    // The pointer is only compared. Another session in the hosted one's place ends the
    // announcement, even if it is hosting too.
    if (session == nullptr || session != hostSession_ || !session->hosting()) {
        // The game that was hosted has ended (its session stopped hosting as it went).
        responder_.reset();
        hostSession_ = nullptr;
        return;
    }
    if (!responder_) return;
    // The contents are renewed at most once a second, while poll() below runs on every call.
    // Renewed at 12.0, they stay as they are at 12.5 and are built again at 13.0, so a player
    // count can be up to a second or so old.
    if (lastAnnounce_ < 0.0 || now - lastAnnounce_ >= 1.0) {
        lastAnnounce_ = now;
        net::LanAnnouncement a;
        a.joinPort = hosted_.port;
        a.worldName = session->saved ? session->saved->info().name : session->server->worldName;
        if (a.worldName.empty()) a.worldName = "A world";
        a.hostName = *session->server->nameOf(GameServer::kLocalPlayer);
        a.players = static_cast<int>(session->sharedPlayers().players.size());
        a.maxPlayers = hosted_.maxPlayers;
        a.password = passwordAsked_;
        responder_->setAnnouncement(a);
    }
    responder_->poll(now);
}

// --- Joining -------------------------------------------------------------------------------

void SessionMultiplayer::join(const JoinRequest& request) {
    // Besides ending an earlier join, this clears failure_, which joinStatus() checks first: an
    // old failure would otherwise hide the new attempt.
    cancelJoin();
    request_ = request;
    wrongPassword_ = false;
    connect();
}

// Works from the stored request_, so service() can repeat it after a wrong password. It resets
// answered_, since the new link has had no answer yet, but leaves wrongPassword_ alone so that the
// next password prompt can say why it is back.
void SessionMultiplayer::connect() {
    net::ClientConfig config;
    config.server = request_.server;
    config.name = request_.name;
    config.timeouts = options_.timeouts;
    answered_ = false;
    std::string error;
    joining_ = GuestLink::connect(config, options_.guest, error);
    if (!joining_) fail(error.empty() ? "Could not reach " + net::hostPortText(request_.server) : error);
}

void SessionMultiplayer::fail(const std::string& words) {
    // An empty failure_ means that nothing failed, so a failure without words gets some here;
    // otherwise joinStatus() would miss it.
    failure_ = words.empty() ? "Connection lost" : words;
    log_.push_back("Join failed: " + failure_);
    if (joining_) joining_->leave();
    joining_.reset();
}

void SessionMultiplayer::service(double now) {
    announce(now);
    if (!joining_) return;
    joining_->service(now);
    if (!joining_->closed()) return;
    // Only a refusal that follows an answer on this link leads to a new prompt. A wrong answer
    // closes the link, connect() opens another, and once that asks for a password joinStatus()
    // gives the Password stage with "Wrong password". Any other close ends the join through
    // fail().
    if (joining_->closeCause() == net::CloseCause::Refused &&
        joining_->refusal() == net::RefusalReason::WrongPassword && answered_) {
        // Asked again, on a connection of its own.
        joining_.reset();
        wrongPassword_ = true;
        connect();
        return;
    }
    fail(joining_->closeText());
}

// The order of the checks decides the stage. A failure comes first because its link is already
// gone; a pending password comes before joined, and playing before loading, since Loading is
// simply what remains for a link that has joined but is not playing yet. With neither link nor
// failure the default status is returned.
JoinStatus SessionMultiplayer::joinStatus() const {
    JoinStatus status;
    if (!failure_.empty()) {
        status.stage = JoinStatus::Stage::Failed;
        status.message = failure_;
        return status;
    }
    if (!joining_) return status;
    if (joining_->passwordRequired()) {
        status.stage = JoinStatus::Stage::Password;
        if (wrongPassword_) status.message = "Wrong password";
        return status;
    }
    if (!joining_->joined()) {
        status.stage = JoinStatus::Stage::Connecting;
        return status;
    }
    if (joining_->playing()) {
        status.stage = JoinStatus::Stage::Ready;
        status.fraction = 1.0f;
        return status;
    }
    status.stage = JoinStatus::Stage::Loading;
    status.fraction = joining_->game().downloadShare();
    status.message = "Receiving the world";
    return status;
}

void SessionMultiplayer::answerPassword(const std::string& password) {
    // An answer that comes when no password is being asked for, such as after the link was
    // dropped, is ignored.
    if (!joining_ || !joining_->passwordRequired()) return;
    std::string error;
    // An error here ends the join; it does not lead to another prompt as a refusal by the server
    // does.
    if (!joining_->answerPassword(password, error)) {
        fail(error);
        return;
    }
    answered_ = true;
}

void SessionMultiplayer::cancelJoin() {
    if (joining_) joining_->leave();
    joining_.reset();
    failure_.clear();
    wrongPassword_ = false;
}

// Gives nothing until the link is playing, the Ready stage of joinStatus(). The link then moves
// into the new session, and role() answers Guest only once sessionOf_ returns that session.
std::unique_ptr<GameSession> SessionMultiplayer::takeGuestSession(OpenGLShader* shader) {
    if (!joining_ || !joining_->playing()) return nullptr;
    return std::make_unique<GameSession>(std::move(joining_), shader);
}

// Leaves a server already being played on; a join still under way is ended by cancelJoin()
// instead.
void SessionMultiplayer::leave() {
    if (GameSession* session = sessionOf_ ? sessionOf_() : nullptr; session != nullptr && session->isGuest())
        session->leaveServer();
}

// --- Playing together ----------------------------------------------------------------------

std::vector<SharedPlayer> SessionMultiplayer::players() const {
    std::vector<SharedPlayer> players;
    const GameSession* session = sharedSession();
    if (session == nullptr) return players;
    const net::ClientId self = session->selfId();
    for (const net::PlayerListEntry& e : session->sharedPlayers().players)
        players.push_back(SharedPlayer{e.playerId, e.name, e.roundTripMs, e.playerId == GameServer::kLocalPlayer,
                                       e.playerId == self});
    return players;
}

bool SessionMultiplayer::othersConnected() const {
    const GameSession* session = sharedSession();
    return session != nullptr && session->othersConnected();
}

void SessionMultiplayer::sendChat(const std::string& text) {
    if (GameSession* session = sharedSession()) session->sendChat(text);
}

std::vector<MultiplayerEvent> SessionMultiplayer::takeEvents() {
    std::vector<MultiplayerEvent> events;
    // Taken directly and not through sharedSession(), so messages are still handed out from a
    // guest session that has left or lost its server.
    GameSession* session = sessionOf_ ? sessionOf_() : nullptr;
    if (session == nullptr) return events;
    const net::ClientId self = session->selfId();
    for (const net::ServerMessage& message : session->takeSocial()) {
        // Message types without a branch below give no event. News of the player's own joining,
        // leaving and moving is dropped, but their own chat lines are passed on.
        std::visit(
            [&](const auto& m) {
                using T = std::decay_t<decltype(m)>;
                MultiplayerEvent e;
                if constexpr (std::is_same_v<T, net::PlayerJoined>) {
                    // Returns from the lambda only; the loop goes on with the next message.
                    if (m.playerId == self) return;
                    e.kind = MultiplayerEvent::Kind::Joined;
                    e.id = m.playerId;
                    e.name = m.name;
                    events.push_back(std::move(e));
                } else if constexpr (std::is_same_v<T, net::PlayerLeft>) {
                    if (m.playerId == self) return;
                    e.kind = MultiplayerEvent::Kind::Left;
                    e.id = m.playerId;
                    e.name = m.name;
                    // The text stays empty for a player who left by choice, so a filled one means
                    // another reason.
                    if (m.reason != net::DisconnectReason::Left) e.text = net::disconnectText(m.reason);
                    events.push_back(std::move(e));
                } else if constexpr (std::is_same_v<T, net::ChatLine>) {
                    // Player id 0 marks a line from the host itself, not from a player.
                    e.kind = m.fromPlayer == 0 ? MultiplayerEvent::Kind::HostLine : MultiplayerEvent::Kind::Chat;
                    e.id = m.fromPlayer;
                    e.name = m.name;
                    e.text = m.text;
                    events.push_back(std::move(e));
                } else if constexpr (std::is_same_v<T, net::PlayerStates>) {
                    // One message becomes one event for each other player: three states with one's
                    // own among them give two Moved events, both with the same serverSeconds.
                    for (const net::PlayerState& s : m.players) {
                        if (s.playerId == self) continue;
                        MultiplayerEvent moved;
                        moved.kind = MultiplayerEvent::Kind::Moved;
                        moved.id = s.playerId;
                        moved.move.serverSeconds = m.serverSeconds;
                        moved.move.position = s.position;
                        moved.move.yawDegrees = s.yawDegrees;
                        moved.move.pitchDegrees = s.pitchDegrees;
                        moved.move.crouching = (s.flags & net::kStateCrouching) != 0;
                        events.push_back(std::move(moved));
                    }
                }
            },
            message);
    }
    // Checked after the messages, so Closed is the last event of its batch. closedTold makes it
    // come once and also takes the session out of sharedSession(), so role() turns to Alone.
    // Leaving by choice gives no Closed event.
    if (session->isGuest() && !session->closedTold && !session->leftServer()) {
        const std::string lost = session->connectionLost();
        if (!lost.empty()) {
            session->closedTold = true;
            MultiplayerEvent closed;
            closed.kind = MultiplayerEvent::Kind::Closed;
            closed.text = lost;
            events.push_back(std::move(closed));
            log_.push_back("Left the server: " + lost);
        }
    }
    return events;
}
