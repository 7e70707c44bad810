/*
 * Runs the server end of ENet connections, keeping one guest record per connection and moving it
 * through phases from greeting to closing. service() drives it: it hands out events stored by
 * earlier calls, lets the transport's events change the guests, checks the timeouts and then
 * flushes. A guest that passes the handshake is announced to the game, which answers with
 * acceptJoin() or refuseJoin(). Calls made between services put their events in a pending list, so
 * the game sees them at the next service(). No lock guards this shared state, so calls must not
 * overlap.
 */
#include "net/server_host.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "net/codec.h"
#include "net/enet_support.h"
#include "net/rate_limit.h"
#include "net/text_rules.h"

namespace net {

namespace {

// How long a connection being closed may take to say goodbye before its slot is freed anyway.
constexpr double kClosingGraceSeconds = 2.0;
// Events one service() takes from the transport at most, so a flood cannot hold the caller.
constexpr int kMaxEventsPerService = 4096;
// The window is fixed, not sliding: it opens at an address's first wrong password and later ones
// do not extend it.
constexpr double kPasswordWindowSeconds = 60.0;
// Addresses whose wrong passwords are remembered at once (the oldest windows are forgotten first).
constexpr size_t kMaxRememberedAddresses = 4096;

// A guest moves down this list and not back. AwaitAnswer is skipped when the server has no join
// key, and Closing can follow any of the other phases.
enum class Phase {
    AwaitHello,   // connected, no Hello yet
    AwaitAnswer,  // challenge sent
    AwaitGame,    // JoinRequested emitted; the game has not answered
    Joined,
    Closing,  // refused, kicked or left: waiting for the transport to finish
};

// The peer's data pointer leads back to this record, so its address must stay the same while it
// lives. Holding it by unique_ptr ensures that when the vector grows. The peer itself belongs to
// the ENet host.
struct Guest {
    ClientId id = 0;
    ENetPeer* peer = nullptr;
    Phase phase = Phase::AwaitHello;
    std::string name;
    std::string address;
    // Key for the wrong-password count. It leaves out the port, so reconnecting from another port
    // does not start a new count.
    uint32_t host = 0;  // IPv4, network order
    double connectedAt = 0.0;
    double closingSince = 0.0;
    PasswordChallenge challenge;
    // Each message takes from the first bucket; one that finds it empty costs a flood strike
    // instead. Invalid messages have their own strikes, so the two kinds of offence do not add up.
    TokenBucket messages, flood, invalid;
    ClientStats stats;
};

struct PasswordFailures {
    double windowStart = 0.0;
    int count = 0;
};

}  // namespace

struct ServerHost::Impl {
    ServerConfig config;
    ENetHost* host = nullptr;
    std::vector<std::unique_ptr<Guest>> guests;  // in the order they connected
    std::vector<std::string> localPlayers;
    std::vector<ServerEvent> pending;  // events of calls between services, given out at the next
    std::unordered_map<uint32_t, PasswordFailures> wrongPasswords;
    ClientId nextId = 1;
    // Set by closeAll() and not cleared again: from then on onConnect() turns newcomers away.
    bool closed = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    // Seconds since this object was made. The steady clock does not go back, which the token
    // buckets require.
    double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }

    // Also finds guests that are Closing, so callers must check the phase before acting on the
    // result.
    Guest* find(ClientId id) const {
        for (const auto& g : guests)
            if (g->id == id) return g.get();
        return nullptr;
    }

    // A connection that has sent no hello holds no seat, so silent ones cannot fill the server.
    // Closing guests have already given theirs up.
    int seats() const {  // joined, joining and local players
        int taken = static_cast<int>(localPlayers.size());
        for (const auto& g : guests)
            if (g->phase == Phase::AwaitAnswer || g->phase == Phase::AwaitGame || g->phase == Phase::Joined) ++taken;
        return taken;
    }

    // A guest still answering the password does not reserve its name. Two may wait there under one
    // name, and the first to answer correctly gets it.
    bool nameTaken(const Guest& asking) const {
        for (const std::string& local : localPlayers)
            if (sameName(local, asking.name)) return true;
        for (const auto& g : guests)
            if (g.get() != &asking && (g->phase == Phase::AwaitGame || g->phase == Phase::Joined) &&
                sameName(g->name, asking.name))
                return true;
        return false;
    }

    // False when the message cannot be encoded or the packet cannot be sent. The phase is not
    // checked here; that is left to the callers.
    bool sendTo(Guest& g, const ServerMessage& message) {
        std::vector<uint8_t> bytes;
        if (!encodeServerMessage(message, bytes)) return false;
        return sendPacket(g.peer, bytes, channelOf(message));
    }

    // The record stays in the list until the transport reports the disconnect or the grace time
    // runs out. Since nothing is erased here, this may be called while looping over the guests.
    void startClosing(Guest& g, uint32_t data) {
        g.phase = Phase::Closing;
        g.closingSince = now();
        // The "later" form lets packets already queued go out first; an immediate disconnect would
        // drop the refusal or Disconnect message sent just before.
        enet_peer_disconnect_later(g.peer, data);
    }

    // Ends a connection that has not joined. The message must be queued before startClosing(), as
    // a peer that is disconnecting takes no more packets. An empty text is replaced by the
    // standard one for the reason.
    void refuse(Guest& g, RefusalReason reason, std::string text, std::vector<ServerEvent>& events) {
        if (text.empty()) text = refusalText(reason);
        JoinRefused refused{reason, config.version, cleanText(text, kMaxSystemTextBytes)};
        sendTo(g, refused);
        ServerEvent e;
        e.kind = ServerEvent::Kind::Refused;
        e.client = g.id;
        e.name = g.name;
        e.address = g.address;
        e.refusal = reason;
        e.text = text;
        events.push_back(std::move(e));
        startClosing(g, 0);
    }

    // A joined guest's connection ends now: the Left event, and a Disconnect when the server ends it.
    void leave(Guest& g, DisconnectReason reason, const std::string& text, bool tellGuest,
               std::vector<ServerEvent>& events) {
        if (tellGuest) sendTo(g, Disconnect{reason, cleanText(text, kMaxSystemTextBytes)});
        ServerEvent e;
        e.kind = ServerEvent::Kind::Left;
        e.client = g.id;
        e.name = g.name;
        e.address = g.address;
        e.leaveReason = reason;
        e.text = text;
        events.push_back(std::move(e));
        startClosing(g, reason == DisconnectReason::Left ? kGoodbyeData : 0);
    }

    // A guest broke a rule; false when that cost it its connection.
    bool strike(Guest& g, TokenBucket& bucket, DisconnectReason reason, const std::string& why,
                std::vector<ServerEvent>& events) {
        // One token is one forgiven strike. With a capacity of 3 and no time to refill, three
        // strikes in a row pass and the fourth ends the connection.
        if (bucket.take(now())) return true;
        const std::string text = std::string(disconnectText(reason)) + " (last: " + why + ")";
        // The game knows a joined guest as a player and must get Left for it; before the join the
        // same offence is reported as Refused.
        if (g.phase == Phase::Joined)
            leave(g, reason, text, true, events);
        else
            refuse(g, RefusalReason::ProtocolError, text, events);
        return false;
    }

    bool invalidMessage(Guest& g, const std::string& why, std::vector<ServerEvent>& events) {
        ++g.stats.invalid;
        return strike(g, g.invalid, DisconnectReason::InvalidMessages, why, events);
    }

    // With a limit of 5, the fifth wrong password brings the count to 5 and the next hello from
    // that address is refused. An expired window is erased on the way, so the address starts
    // afresh.
    bool tooManyWrongPasswords(uint32_t address) {
        const auto it = wrongPasswords.find(address);
        if (it == wrongPasswords.end()) return false;
        if (now() - it->second.windowStart >= kPasswordWindowSeconds) {
            wrongPasswords.erase(it);
            return false;
        }
        return it->second.count >= config.wrongPasswordsPerMinute;
    }

    void rememberWrongPassword(uint32_t address) {
        const double t = now();
        // Room is needed just for a new address, as a known one does not grow the map. Expired
        // windows go first; if that frees nothing, the oldest live one is dropped, which keeps the
        // map within its limit.
        if (wrongPasswords.size() >= kMaxRememberedAddresses && !wrongPasswords.count(address)) {
            for (auto it = wrongPasswords.begin(); it != wrongPasswords.end();)
                it = t - it->second.windowStart >= kPasswordWindowSeconds ? wrongPasswords.erase(it) : std::next(it);
            if (wrongPasswords.size() >= kMaxRememberedAddresses) {
                auto oldest = std::min_element(wrongPasswords.begin(), wrongPasswords.end(), [](auto& a, auto& b) {
                    return a.second.windowStart < b.second.windowStart;
                });
                wrongPasswords.erase(oldest);
            }
        }
        PasswordFailures& f = wrongPasswords[address];
        // A count of 0 marks an entry that operator[] has just created. Failures at 10 s and 30 s
        // give a count of 2 in the window from 10; one at 70 s is 60 s after its start, so it
        // opens a new window with a count of 1.
        if (f.count == 0 || t - f.windowStart >= kPasswordWindowSeconds) f = {t, 0};
        ++f.count;
    }

    // Reached straight from the hello, or after a right answer when there is a join key. The name
    // is checked this late because AwaitGame is the phase that reserves it, so the game is not
    // asked about two guests with the same name.
    void requestJoin(Guest& g, std::vector<ServerEvent>& events) {
        if (nameTaken(g)) {
            refuse(g, RefusalReason::NameInUse, "", events);
            return;
        }
        g.phase = Phase::AwaitGame;
        ServerEvent e;
        e.kind = ServerEvent::Kind::JoinRequested;
        e.client = g.id;
        e.name = g.name;
        e.address = g.address;
        events.push_back(std::move(e));
    }

    void onHello(Guest& g, const Hello& hello, std::vector<ServerEvent>& events) {
        // Stored before the checks so that a Refused event can carry it. It stays empty when the
        // guest speaks another protocol version.
        g.name = hello.version.protocol == kProtocolVersion ? hello.name : std::string();
        if (!canPlayTogether(config.version, hello.version)) {
            refuse(g, RefusalReason::VersionMismatch, versionMismatchText(config.version, hello.version), events);
        } else if (seats() >= config.maxPlayers) {
            // The asking guest is still in AwaitHello and so not counted: with 8 places and 7
            // seats taken it gets in, with 8 taken it does not.
            refuse(g, RefusalReason::ServerFull, "", events);
        } else if (config.joinKey) {
            // Checked before a challenge is made, so an address over its limit gets no further
            // guess, not even with the right password.
            if (tooManyWrongPasswords(g.host)) {
                refuse(g, RefusalReason::TooManyAttempts, "", events);
                return;
            }
            // Kept in the record because the answer is checked against this same challenge. If
            // sending it fails, the join timeout ends the wait.
            g.challenge = makeChallenge(*config.joinKey);
            g.phase = Phase::AwaitAnswer;
            sendTo(g, g.challenge);
        } else {
            requestJoin(g, events);
        }
    }

    // The cheap checks come first: a closing guest's packets are discarded and the rate is checked
    // before anything is decoded. After that the phase decides which message types are acceptable.
    void onPacket(Guest& g, const uint8_t* data, size_t size, std::vector<ServerEvent>& events) {
        ++g.stats.received;
        // Packets may still arrive after the goodbye has been queued. Handling them could report
        // the same guest twice.
        if (g.phase == Phase::Closing) return;
        const double t = now();
        // A message over the rate is dropped undecoded, even if the guest still has flood strikes
        // left and stays connected.
        if (!g.messages.take(t)) {
            ++g.stats.dropped;
            strike(g, g.flood, DisconnectReason::Flooding, "over the message rate", events);
            return;
        }
        Decoded<ClientMessage> decoded = decodeClientMessage(data, size);
        if (!decoded.ok()) {
            const std::string why = std::string(decoded.what) + ": " + decodeErrorText(decoded.error);
            if (g.phase == Phase::AwaitHello) {
                // A first message that is no Hello of ours is refused at once, a bad name by name.
                refuse(g, decoded.error == DecodeError::BadName ? RefusalReason::BadName : RefusalReason::ProtocolError,
                       decoded.error == DecodeError::BadName ? "" : why, events);
                return;
            }
            invalidMessage(g, why, events);
            return;
        }
        ClientMessage& message = decoded.message;
        switch (g.phase) {
        case Phase::AwaitHello:
            if (const Hello* hello = std::get_if<Hello>(&message))
                onHello(g, *hello, events);
            else
                refuse(g, RefusalReason::ProtocolError, "the first message was not a hello", events);
            return;
        case Phase::AwaitAnswer:
            if (const PasswordAnswer* answer = std::get_if<PasswordAnswer>(&message)) {
                // The key can be dereferenced without a check, because onHello() enters this phase
                // only when one is set.
                if (answerIsRight(*config.joinKey, g.challenge, g.name, *answer)) {
                    requestJoin(g, events);
                } else {
                    rememberWrongPassword(g.host);
                    refuse(g, RefusalReason::WrongPassword, "", events);
                }
            } else if (std::holds_alternative<Goodbye>(message)) {
                startClosing(g, 0);
            } else {
                refuse(g, RefusalReason::ProtocolError, "expected the password's answer", events);
            }
            return;
        case Phase::AwaitGame:
            if (std::holds_alternative<Goodbye>(message))
                startClosing(g, 0);
            else
                invalidMessage(g, "a message before the join was accepted", events);
            return;
        case Phase::Joined:
            if (std::holds_alternative<Goodbye>(message)) {
                // The guest ended it itself, so no Disconnect is sent back.
                leave(g, DisconnectReason::Left, disconnectText(DisconnectReason::Left), false, events);
            } else if (std::holds_alternative<Hello>(message) || std::holds_alternative<PasswordAnswer>(message)) {
                invalidMessage(g, "a handshake message after the join", events);
            } else {
                ServerEvent e;
                e.kind = ServerEvent::Kind::Message;
                e.client = g.id;
                e.name = g.name;
                e.message = std::move(message);
                events.push_back(std::move(e));
            }
            return;
        case Phase::Closing: return;
        }
    }

    void onConnect(ENetPeer* peer) {
        // ENet may still accept connections while closeAll() waits. Without this they would be
        // added to the list that it is waiting to see empty.
        if (closed) {
            enet_peer_disconnect_now(peer, 0);
            return;
        }
        auto g = std::make_unique<Guest>();
        g->id = nextId++;
        g->peer = peer;
        g->host = peer->address.host;
        g->address = ipv4Text(peer->address.host, peer->address.port);
        g->connectedAt = now();
        // Each bucket starts full, so a new guest has its whole burst and all its strikes at once.
        g->messages = TokenBucket(config.limits.messageBurst, config.limits.messagesPerSecond);
        g->flood = TokenBucket(config.limits.floodStrikes, config.limits.floodForgivenPerSecond);
        g->invalid = TokenBucket(config.limits.invalidStrikes, config.limits.invalidForgivenPerSecond);
        applyTimeouts(peer, config.timeouts);
        keepUnreliableFlowing(peer);
        // Must come before the move below, which leaves g empty. The pointer stays valid because
        // the move hands over ownership and not the record's place in memory.
        peer->data = g.get();
        guests.push_back(std::move(g));
    }

    // Clears the peer's pointer first, so that a late event for this peer finds null and not freed
    // memory. The guest is destroyed here: the reference is dead afterwards, and no loop over the
    // guests may be running.
    void remove(Guest& g) {
        g.peer->data = nullptr;
        guests.erase(std::find_if(guests.begin(), guests.end(), [&](const auto& p) { return p.get() == &g; }));
    }

    void onDisconnect(ENetPeer* peer, uint32_t data, std::vector<ServerEvent>& events) {
        Guest* g = static_cast<Guest*>(peer->data);
        // Null for a connection that was turned away in onConnect() or whose record is already
        // gone.
        if (!g) return;
        if (g->phase == Phase::Joined) {
            // The goodbye value marks a deliberate exit; another value, such as the 0 that ENet
            // gives for a lost connection, counts as a timeout.
            const DisconnectReason reason = data == kGoodbyeData ? DisconnectReason::Left : DisconnectReason::TimedOut;
            ServerEvent e;
            e.kind = ServerEvent::Kind::Left;
            e.client = g->id;
            e.name = g->name;
            e.address = g->address;
            e.leaveReason = reason;
            e.text = disconnectText(reason);
            events.push_back(std::move(e));
        } else if (g->phase != Phase::Closing) {
            ServerEvent e;
            e.kind = ServerEvent::Kind::Refused;
            e.client = g->id;
            e.name = g->name;
            e.address = g->address;
            e.refusal = RefusalReason::TimedOut;
            e.text = "left during the handshake";
            events.push_back(std::move(e));
        }
        remove(*g);
    }

    void runTimers(std::vector<ServerEvent>& events) {
        const double t = now();
        // Both limits run from the moment of connecting. With 5 s for the hello and 15 s for the
        // join, a guest that says hello after 4 s has 11 s left for the password and the game's
        // answer together.
        const double hello = config.timeouts.helloTimeoutMs / 1000.0, join = config.timeouts.joinTimeoutMs / 1000.0;
        // Collected first and removed after the loop, since erasing from the list would invalidate
        // its iterators. refuse() merely changes the phase and may run inside it.
        std::vector<Guest*> freed;
        for (const auto& g : guests) {
            const double age = t - g->connectedAt;
            if (g->phase == Phase::AwaitHello && age > hello)
                refuse(*g, RefusalReason::TimedOut, "no hello in time", events);
            else if ((g->phase == Phase::AwaitAnswer || g->phase == Phase::AwaitGame) && age > join)
                refuse(*g, RefusalReason::TimedOut, "", events);
            else if (g->phase == Phase::Closing && t - g->closingSince > kClosingGraceSeconds)
                freed.push_back(g.get());
        }
        for (Guest* g : freed) {
            // A reset drops the peer without telling the other side and raises no disconnect
            // event, so the record has to be removed by hand.
            enet_peer_reset(g->peer);
            remove(*g);
        }
    }

    void pump(std::vector<ServerEvent>& events, uint32_t waitMs) {
        ENetEvent event;
        for (int n = 0; n < kMaxEventsPerService; ++n) {
            // Just the first call may wait; the others take what is already there. Zero means
            // nothing is left and a negative result is an error, and both end the loop.
            if (enet_host_service(host, &event, n == 0 ? waitMs : 0) <= 0) break;
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: onConnect(event.peer); break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (Guest* g = static_cast<Guest*>(event.peer->data))
                    onPacket(*g, event.packet->data, event.packet->dataLength, events);
                // A received packet belongs to the receiver and is freed even when no guest is
                // attached. Its data is gone after this, so onPacket() must not keep pointers into
                // it.
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: onDisconnect(event.peer, event.data, events); break;
            case ENET_EVENT_TYPE_NONE: break;
            }
        }
    }
};

ServerHost::ServerHost(std::unique_ptr<Impl> impl) : state_(std::move(impl)) {}

// Sends each peer one disconnect notice without waiting for an answer; closeAll() is the way to
// end with messages and time to deliver them. The host goes last because destroying it frees the
// peers.
ServerHost::~ServerHost() {
    for (const auto& g : state_->guests) {
        g->peer->data = nullptr;
        enet_peer_disconnect_now(g->peer, 0);
    }
    enet_host_destroy(state_->host);
}

Result<std::unique_ptr<ServerHost>> ServerHost::open(const ServerConfig& config) {
    if (config.maxPlayers < 1 || config.maxPlayers > kMaxPlayersLimit)
        return Fail("the most players must be from 1 to " + std::to_string(kMaxPlayersLimit));
    if (enet_initialize() != 0) return Fail("the network library could not start");
    ENetAddress address{};
    address.port = config.port;
    if (enet_address_set_host(&address, config.bindAddress.c_str()) != 0)
        return Fail("cannot find the IPv4 address " + config.bindAddress);
    // The spare connections let a full server still accept a newcomer long enough to tell it why
    // it is refused. The two zeros leave bandwidth unlimited.
    ENetHost* host = enet_host_create(&address, static_cast<size_t>(config.maxPlayers + kSpareConnections),
                                      kChannelCount, 0, 0);
    if (!host)
        return Fail("cannot listen on UDP " + config.bindAddress + ":" + std::to_string(config.port) +
                    " (is another server using the port?)");
    // ENet applies this limit to sending as well as receiving, so it has to fit the largest server
    // message.
    host->maximumPacketSize = maxServerMessageBytes();
    host->maximumWaitingData = kMaxWaitingBytesPerPeer;
    auto state = std::make_unique<Impl>();
    state->config = config;
    state->host = host;
    return std::unique_ptr<ServerHost>(new ServerHost(std::move(state)));
}

uint16_t ServerHost::port() const { return state_->host->address.port; }

// Must be called regularly, as timeouts are checked nowhere else. Events are appended to the
// caller's list, stored ones first so that they keep their order. The final flush sends replies
// queued during this call now and not at the next one.
void ServerHost::service(std::vector<ServerEvent>& events, uint32_t waitMs) {
    for (ServerEvent& e : state_->pending) events.push_back(std::move(e));
    state_->pending.clear();
    state_->pump(events, waitMs);
    state_->runTimers(events);
    enet_host_flush(state_->host);
}

void ServerHost::flush() { enet_host_flush(state_->host); }

// Works just once per request, while the guest waits for the game. The player id in the message is
// overwritten with the client id.
bool ServerHost::acceptJoin(ClientId client, JoinAccepted accepted) {
    Guest* g = state_->find(client);
    if (!g || g->phase != Phase::AwaitGame) return false;
    accepted.playerId = client;
    // The acceptance is queued before the phase changes, and broadcast() skips guests that have
    // not joined, so no game message is queued ahead of it. If sending fails the guest keeps
    // waiting until a new try or the join timeout.
    if (!state_->sendTo(*g, accepted)) return false;
    g->phase = Phase::Joined;
    return true;
}

// Works in any handshake phase and does nothing for a guest that has joined or is closing. The
// Refused event comes with the next service().
void ServerHost::refuseJoin(ClientId client, RefusalReason reason, std::string_view text) {
    Guest* g = state_->find(client);
    if (!g || g->phase == Phase::Joined || g->phase == Phase::Closing) return;
    state_->refuse(*g, reason, std::string(text), state_->pending);
}

bool ServerHost::send(ClientId client, const ServerMessage& message) {
    Guest* g = state_->find(client);
    if (!g || g->phase != Phase::Joined) return false;
    return state_->sendTo(*g, message);
}

// Encodes once and shares one packet among all receivers. The result counts the guests it was
// queued for, not those it reached: with three joined and one of them excepted it is 2 at most.
int ServerHost::broadcast(const ServerMessage& message, ClientId except) {
    std::vector<uint8_t> bytes;
    if (!encodeServerMessage(message, bytes)) return 0;
    const Channel channel = channelOf(message);
    ENetPacket* packet = makePacket(bytes, channel);
    if (!packet) return 0;
    int sent = 0;
    for (const auto& g : state_->guests)
        if (g->phase == Phase::Joined && g->id != except &&
            enet_peer_send(g->peer, static_cast<enet_uint8>(channel), packet) == 0)
            ++sent;
    // ENet counts the references of queued packets and frees them after the last use. If no peer
    // took this one, nobody else will free it.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
    return sent;
}

bool ServerHost::kick(ClientId client, std::string_view reason) {
    Guest* g = state_->find(client);
    if (!g || g->phase != Phase::Joined) return false;
    const std::string text = reason.empty() ? std::string(disconnectText(DisconnectReason::Kicked))
                                            : std::string(reason);
    state_->leave(*g, DisconnectReason::Kicked, text, true, state_->pending);
    return true;
}

// kick() marks the guest as Closing without erasing it, so calling it from inside the loop is
// fine. Local players are not searched.
bool ServerHost::kickByName(std::string_view name, std::string_view reason) {
    for (const auto& g : state_->guests)
        if (g->phase == Phase::Joined && sameName(g->name, name)) return kick(g->id, reason);
    return false;
}

// Lets the game charge a strike for a message that decoded well but makes no sense to it. The
// answer is turned round from invalidMessage(): true means the guest lost its connection.
bool ServerHost::reportInvalid(ClientId client, std::string_view why) {
    Guest* g = state_->find(client);
    if (!g || g->phase == Phase::Closing) return false;
    return !state_->invalidMessage(*g, std::string(why), state_->pending);
}

void ServerHost::closeAll(DisconnectReason reason, std::string_view text, uint32_t deadlineMs) {
    Impl& s = *state_;
    s.closed = true;
    const std::string words = text.empty() ? std::string(disconnectText(reason)) : std::string(text);
    // Joined guests get a message and a Left event, to be given out by a later service(). Those
    // still in the handshake are closed without either.
    for (const auto& g : s.guests) {
        if (g->phase == Phase::Joined)
            s.leave(*g, reason, words, true, s.pending);
        else if (g->phase != Phase::Closing)
            s.startClosing(*g, 0);
    }
    enet_host_flush(s.host);
    // Gives the Disconnects time to be acknowledged; bounded by the deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    // By now each guest is Closing and newcomers are turned away, so the pump has nothing to
    // report here.
    std::vector<ServerEvent> ignored;
    while (!s.guests.empty() && std::chrono::steady_clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Waits in slices of at most 10 ms, so the loop soon notices an empty list or the
        // deadline. The lower bound matters when the deadline passes between the two clock
        // readings: a negative rest would become a huge unsigned wait.
        s.pump(ignored, static_cast<uint32_t>(std::clamp<int64_t>(left.count(), 0, 10)));
    }
    // Guests that did not finish in time are cut off without notice. Their pointers are cleared
    // before the records are freed below.
    for (const auto& g : s.guests) {
        g->peer->data = nullptr;
        enet_peer_reset(g->peer);
    }
    s.guests.clear();
}

// Replaces the whole list. Local players take seats and reserve names for later joins, but guests
// already in are not checked against them.
void ServerHost::setLocalPlayers(std::vector<std::string> names) { state_->localPlayers = std::move(names); }

// Lists guests the game has been told about, so one still waiting for its answer is included and
// marked as not joined.
std::vector<ClientInfo> ServerHost::clients() const {
    std::vector<ClientInfo> out;
    for (const auto& g : state_->guests) {
        if (g->phase == Phase::Closing || g->phase == Phase::AwaitHello || g->phase == Phase::AwaitAnswer) continue;
        out.push_back({g->id, g->name, g->address, g->phase == Phase::Joined, g->peer->roundTripTime, g->stats});
    }
    return out;
}

// Unlike clients(), this answers for a guest in any phase, even a closing one, until its record is
// removed.
std::optional<ClientInfo> ServerHost::client(ClientId client) const {
    const Guest* g = state_->find(client);
    if (!g) return std::nullopt;
    return ClientInfo{g->id, g->name, g->address, g->phase == Phase::Joined, g->peer->roundTripTime, g->stats};
}

// Holds joined guests only, without the local players. Round trips are capped to fit 16 bits:
// 70000 ms becomes 65535, where a plain cast would give 4464.
PlayerList ServerHost::playerList() const {
    PlayerList list;
    for (const auto& g : state_->guests)
        if (g->phase == Phase::Joined && list.players.size() < static_cast<size_t>(kMaxPlayersLimit))
            list.players.push_back(
                {g->id, g->name, static_cast<uint16_t>(std::min<uint32_t>(g->peer->roundTripTime, 65535))});
    return list;
}

int ServerHost::joinedCount() const {
    int n = 0;
    for (const auto& g : state_->guests) n += g->phase == Phase::Joined;
    return n;
}

}  // namespace net
