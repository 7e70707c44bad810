/*
 * Runs the guest's side of one ENet connection as a state machine: packets and elapsed time go in,
 * ClientEvents come out. connect() makes the host and peer; after that service() hands over events
 * queued between calls, drains the transport in pump(), then tests the deadlines. Received bytes
 * go through the decoder to onMessage(), which moves the state from Handshaking, perhaps by way of
 * AwaitingPassword, to Joined. Refusals, lost connections, deadlines and leave() all end in
 * Impl::close(), whose test of the state keeps the closing event to one.
 */
#include "net/client_link.h"

#include <algorithm>
#include <chrono>

#include "net/codec.h"
#include "net/enet_support.h"
#include "net/join_key.h"
#include "net/rate_limit.h"
#include "net/text_rules.h"

namespace net {

namespace {
// Bounds one pump(), so a server that sends without pause cannot keep service() from returning;
// what is left waits for the next call.
constexpr int kMaxEventsPerService = 4096;
}

// `peer` lives in memory owned by `host` and is null once the link has let go of it, so a non-null
// peer is one that still has to be disconnected.
struct ClientLink::Impl {
    ClientConfig config;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    ClientLink::State state = ClientLink::State::Connecting;
    // Kept because the password may come long after the challenge, through answerPassword().
    PasswordChallenge challenge;
    ClientId playerId = 0;
    // connect() replaces this with a bucket built from config.serverLimits; strikeInvalid() draws
    // on it.
    TokenBucket invalid;
    uint64_t invalidCount = 0;
    // Events raised where the caller passed no list, in answerPassword() and leave(); the next
    // service() delivers them.
    std::vector<ClientEvent> pending;
    // Base of both the connect deadline and the seconds given to the token bucket.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point handshakeStart;

    double elapsedMs(std::chrono::steady_clock::time_point since) const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
    }

    // Ends the link with the one Closed event, and the transport's connection with it.
    // `data` tells the server whether the guest itself chose to go (kGoodbyeData).
    void close(CloseCause cause, std::string text, std::vector<ClientEvent>& events, uint32_t data = 0) {
        // The first cause wins: a later close changes neither the state nor the events.
        if (state == ClientLink::State::Closed) return;
        state = ClientLink::State::Closed;
        if (peer) {
            peer->data = nullptr;
            // This sends the notice at once and resets the peer without raising a DISCONNECT event
            // here, so the pointer has to be dropped by hand.
            enet_peer_disconnect_now(peer, data);
            peer = nullptr;
        }
        ClientEvent e;
        e.kind = ClientEvent::Kind::Closed;
        e.cause = cause;
        e.text = std::move(text);
        events.push_back(std::move(e));
    }

    void closeRefused(const JoinRefused& refused, std::vector<ClientEvent>& events) {
        std::string text;
        // The version outranks the stated reason: a ServerFull from a server this build cannot
        // play with still shows the version words. The server's own text is used for NotAllowed
        // and ProtocolError alone; a WrongPassword gets the fixed words even if text came with it.
        if (refused.reason == RefusalReason::VersionMismatch || !canPlayTogether(refused.server, config.version))
            text = versionMismatchText(refused.server, config.version);
        else if ((refused.reason == RefusalReason::NotAllowed || refused.reason == RefusalReason::ProtocolError) &&
                 !refused.text.empty())
            text = refused.text;
        else
            text = refusalText(refused.reason);
        close(CloseCause::Refused, text, events);
        // back() is the Closed event just pushed. That holds because onMessage() runs only on an
        // open link; on a closed one close() would append nothing.
        ClientEvent& e = events.back();
        e.refusal = refused.reason;
        e.serverVersion = refused.server;
    }

    // False when there is no peer, when the encoder refuses the message or when the packet cannot
    // be sent.
    bool sendMessage(const ClientMessage& message) {
        if (!peer) return false;
        std::vector<uint8_t> bytes;
        if (!encodeClientMessage(message, bytes)) return false;
        return sendPacket(peer, bytes, channelOf(message));
    }

    void answer(std::string_view password, std::vector<ClientEvent>& events) {
        PasswordAnswer reply;
        std::string error;
        if (!answerChallenge(password, challenge, config.name, reply, error)) {
            close(CloseCause::ProtocolError, "The server asked for the password in a way this game refuses: " + error,
                  events);
            return;
        }
        // onMessage() takes a JoinAccepted only while Handshaking, so without this step the
        // server's acceptance would count as a strike.
        state = ClientLink::State::Handshaking;
        sendMessage(reply);
    }

    void onMessage(ServerMessage& message, std::vector<ClientEvent>& events) {
        if (const JoinRefused* refused = std::get_if<JoinRefused>(&message)) {
            // A refusal that arrives after joining is dropped without a strike.
            if (state != ClientLink::State::Joined) closeRefused(*refused, events);
            return;
        }
        if (const Disconnect* d = std::get_if<Disconnect>(&message)) {
            close(CloseCause::Disconnected, d->text.empty() ? disconnectText(d->reason) : d->text, events);
            events.back().disconnect = d->reason;
            return;
        }
        // AwaitingPassword matches neither branch, so in that state anything but a refusal or a
        // Disconnect falls through to the strike below.
        if (state == ClientLink::State::Handshaking) {
            if (const PasswordChallenge* c = std::get_if<PasswordChallenge>(&message)) {
                challenge = *c;
                if (config.password) {
                    answer(*config.password, events);
                } else {
                    state = ClientLink::State::AwaitingPassword;
                    ClientEvent e;
                    e.kind = ClientEvent::Kind::PasswordRequired;
                    events.push_back(std::move(e));
                }
                return;
            }
            if (const JoinAccepted* accepted = std::get_if<JoinAccepted>(&message)) {
                state = ClientLink::State::Joined;
                // Read before the move below, since `accepted` points into `message`.
                playerId = accepted->playerId;
                ClientEvent e;
                e.kind = ClientEvent::Kind::Joined;
                e.message = std::move(message);
                events.push_back(std::move(e));
                return;
            }
        } else if (state == ClientLink::State::Joined && !std::holds_alternative<PasswordChallenge>(message) &&
                   !std::holds_alternative<JoinAccepted>(message)) {
            ClientEvent e;
            e.kind = ClientEvent::Kind::Message;
            e.message = std::move(message);
            events.push_back(std::move(e));
            return;
        }
        strikeInvalid(events);  // a message out of its place
    }

    // Counts one bad message and takes a token for it; the link survives until take() fails. The
    // count itself never closes anything and only feeds invalidFromServer().
    void strikeInvalid(std::vector<ClientEvent>& events) {
        ++invalidCount;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!invalid.take(seconds))
            close(CloseCause::ProtocolError, "The server sent data this game cannot read", events);
    }

    void pump(std::vector<ClientEvent>& events, uint32_t waitMs) {
        ENetEvent event;
        for (int n = 0; n < kMaxEventsPerService && host; ++n) {
            // Only the first call may block, which keeps the whole pump within waitMs; the later
            // ones just drain what is there. Zero (nothing more) and a negative result (failure)
            // both end the loop.
            if (enet_host_service(host, &event, n == 0 ? waitMs : 0) <= 0) break;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // An earlier event in this same loop may have closed the link; packets after that
                // are freed but not read.
                if (state != ClientLink::State::Closed && event.peer == peer) {
                    Decoded<ServerMessage> decoded = decodeServerMessage(event.packet->data, event.packet->dataLength);
                    if (decoded.ok())
                        onMessage(decoded.message, events);
                    else
                        strikeInvalid(events);
                }
                // ENet hands the packet over with the event, so it must be destroyed here even
                // when it was ignored or could not be decoded.
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer == peer) {
                keepUnreliableFlowing(peer);
                state = ClientLink::State::Handshaking;
                // The handshake has its own clock from here, so a slow connection does not use up
                // its time.
                handshakeStart = std::chrono::steady_clock::now();
                sendMessage(Hello{config.version, config.name});
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer) {
                peer = nullptr;  // the transport has already let it go
                // A link still Connecting never reached the server; in a later state the same
                // event means an existing connection was lost.
                close(state == ClientLink::State::Connecting ? CloseCause::CouldNotReach : CloseCause::ConnectionLost,
                      state == ClientLink::State::Connecting ? "Could not reach " + hostPortText(config.server)
                                                             : std::string("Connection lost"),
                      events);
            }
        }
    }

    void runDeadlines(std::vector<ClientEvent>& events) {
        if (state == ClientLink::State::Connecting && elapsedMs(start) > config.connectTimeoutMs)
            close(CloseCause::CouldNotReach, "Could not reach " + hostPortText(config.server), events);
        // The server refuses a handshake it does not finish in time; this is for one that never says.
        const double handshakeLimit = double(config.timeouts.helloTimeoutMs) + config.timeouts.joinTimeoutMs + 1000.0;
        // The limit is the two configured timeouts plus a second, so the server's own refusal
        // normally gets here first. With 5000 and 10000 ms it would be 16000 ms.
        if (state == ClientLink::State::Handshaking && elapsedMs(handshakeStart) > handshakeLimit)
            close(CloseCause::ProtocolError, "The server did not let the game in", events);
    }
};

ClientLink::ClientLink(std::unique_ptr<Impl> state) : state_(std::move(state)) {}

// Ends the connection without an event and without kGoodbyeData, unlike leave(). The peer goes
// first because destroying the host frees it.
ClientLink::~ClientLink() {
    if (state_->peer) {
        state_->peer->data = nullptr;
        enet_peer_disconnect_now(state_->peer, 0);
    }
    if (state_->host) enet_host_destroy(state_->host);
}

Result<std::unique_ptr<ClientLink>> ClientLink::connect(const ClientConfig& config) {
    if (!isValidName(config.name)) return Fail("A name is 1 to 16 letters, digits or signs (no spaces at either end)");
    if (enet_initialize() != 0) return Fail("the network library could not start");
    ENetAddress address{};
    address.port = config.server.port;
    if (config.server.host.empty() || enet_address_set_host(&address, config.server.host.c_str()) != 0)
        return Fail("Could not find " + config.server.host);
    // No address to bind and one peer make this a client-only host; the two zeros leave bandwidth
    // unlimited.
    ENetHost* host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!host) return Fail("cannot open a UDP socket");
    // ENet itself then refuses packets larger than the decoder would accept.
    host->maximumPacketSize = maxServerMessageBytes();
    host->maximumWaitingData = kMaxWaitingBytesPerPeer * 4;  // a world's chunks arrive back to back
    // Only starts connecting; the outcome arrives later as an event in pump().
    ENetPeer* peer = enet_host_connect(host, &address, kChannelCount, 0);
    if (!peer) {
        enet_host_destroy(host);
        return Fail("cannot start a connection");
    }
    applyTimeouts(peer, config.timeouts);
    // Stamps `start` after the name was resolved, so a slow resolver does not eat into
    // connectTimeoutMs.
    auto state = std::make_unique<Impl>();
    state->config = config;
    state->host = host;
    state->peer = peer;
    state->invalid = TokenBucket(config.serverLimits.invalidStrikes, config.serverLimits.invalidForgivenPerSecond);
    // Plain new, since make_unique cannot reach the private constructor. The link now owns the
    // host and frees it in its destructor.
    return std::unique_ptr<ClientLink>(new ClientLink(std::move(state)));
}

void ClientLink::service(std::vector<ClientEvent>& events, uint32_t waitMs) {
    // Queued events are older than anything pump() can add, so they go out first; a Closed from
    // leave() is delivered here.
    for (ClientEvent& e : state_->pending) events.push_back(std::move(e));
    state_->pending.clear();
    if (state_->state != State::Closed) {
        state_->pump(events, waitMs);
        state_->runDeadlines(events);
    }
    // Sends what the steps above queued, such as a Hello or a password answer, without waiting for
    // the next call.
    if (state_->host) enet_host_flush(state_->host);
}

void ClientLink::flush() {
    if (state_->host) enet_host_flush(state_->host);
}

bool ClientLink::answerPassword(std::string_view password, std::string& error) {
    if (state_->state != State::AwaitingPassword) {
        error = "no password was asked for";
        return false;
    }
    state_->answer(password, state_->pending);
    if (state_->state == State::Closed) {
        // The Closed event stays in `pending` for service() to deliver; its text is only copied as
        // the error. A true return means the challenge was answered, not that the password was
        // right: a wrong one comes back as a refusal event.
        error = state_->pending.back().text;
        return false;
    }
    return true;
}

bool ClientLink::send(const ClientMessage& message) {
    if (state_->state != State::Joined) return false;
    // These two belong to the handshake, which the link runs itself.
    if (std::holds_alternative<Hello>(message) || std::holds_alternative<PasswordAnswer>(message)) return false;
    return state_->sendMessage(message);
}

void ClientLink::leave(uint32_t deadlineMs) {
    Impl& s = *state_;
    if (s.state == State::Closed) return;
    if (s.peer && s.state == State::Joined) s.sendMessage(Goodbye{});
    if (s.peer && s.state != State::Connecting) {
        // Unlike the immediate disconnect in close(), this lets queued packets, the Goodbye among
        // them, go out first.
        enet_peer_disconnect_later(s.peer, kGoodbyeData);
        enet_host_flush(s.host);
        // Waits, bounded, for the server to acknowledge, so the Goodbye is not lost with the link.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        ENetEvent event;
        bool gone = false;
        while (!gone && std::chrono::steady_clock::now() < end) {
            // Waits in slices of 5 ms, so the deadline can be overrun by about one slice. Packets
            // that arrive meanwhile are freed unread.
            const int got = enet_host_service(s.host, &event, 5);
            if (got < 0) break;
            if (got == 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == s.peer) gone = true;
        }
        // The transport has finished with the peer, so close() below must not disconnect it again.
        if (gone) s.peer = nullptr;
    }
    // Unacknowledged in time: the disconnect still says it was a goodbye, though the Goodbye may be lost.
    s.close(CloseCause::Left, "", s.pending, kGoodbyeData);
}

ClientLink::State ClientLink::state() const { return state_->state; }
ClientId ClientLink::playerId() const { return state_->playerId; }
uint32_t ClientLink::roundTripMs() const { return state_->peer ? state_->peer->roundTripTime : 0; }
uint64_t ClientLink::invalidFromServer() const { return state_->invalidCount; }

}  // namespace net
