#pragma once
// A guest's end of the network: one ENet connection to a server, its handshake, and the messages
// of the game that follow.
// Contract:
//  - Driven by its owner alone, like ServerHost: service() sends, receives, runs the handshake and
//    the deadlines and appends events; it waits at most `waitMs`. No thread is started.
//  - connect() resolves the host (IPv4; a name may take the resolver's time) and starts
//    connecting; the link then says Hello with this build's versions and the name. Without an
//    answer within connectTimeoutMs it closes with "Could not reach HOST:PORT".
//  - A PasswordChallenge is answered at once from `password` when one was given; otherwise a
//    PasswordRequired event asks the owner for answerPassword(). Deriving the key takes a fraction
//    of a second (net/join_key.h) inside that call.
//  - Joined comes once, with the server's JoinAccepted; from then on the server's messages are
//    Message events, decoded and checked by net/codec.h in the order they came. Messages the
//    decoder refuses are dropped and counted; a server that keeps sending them is left
//    (ProtocolError).
//  - Closed comes exactly once, last, with a cause and the words a player sees: the server's
//    refusal ("Wrong password", "Name already in use", "Server full", "Made for Vorrel X.Y, you
//    have A.B"), its Disconnect's words (a kick's reason, the server stopping), "Connection lost"
//    when the server went silent or away, "Could not reach HOST:PORT", or nothing when the owner
//    left with leave(). After it the link sends nothing.
//  - send() refuses (false) what the encoder refuses and anything before Joined.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"
#include "net/address.h"
#include "net/link_settings.h"
#include "net/messages.h"

namespace net {

struct ClientConfig {
    HostPort server;
    std::string name;
    std::optional<std::string> password;  // answered at once when the server asks
    uint32_t connectTimeoutMs = 5000;
    Timeouts timeouts;
    MessageLimits serverLimits;                 // how much nonsense from the server is borne (its invalid strikes)
    BuildVersion version = thisBuildVersion();  // tests pose as other builds
};

enum class CloseCause {
    CouldNotReach,   // no answer to the connection
    Refused,         // the server turned the join down: `refusal`, `serverVersion`
    Disconnected,    // the server ended the connection: `disconnect`
    ConnectionLost,  // the server went silent or closed without a word
    ProtocolError,   // the server broke the protocol
    Left,            // the owner called leave()
};

struct ClientEvent {
    enum class Kind {
        PasswordRequired,  // answer with answerPassword()
        Joined,            // `message` holds the JoinAccepted
        Message,
        Closed,
    };
    Kind kind = Kind::Message;
    ServerMessage message;
    CloseCause cause = CloseCause::Left;
    RefusalReason refusal = RefusalReason::ProtocolError;
    DisconnectReason disconnect = DisconnectReason::Left;
    BuildVersion serverVersion;  // with Refused
    std::string text;            // the words a player sees
};

class ClientLink {
public:
    enum class State { Connecting, Handshaking, AwaitingPassword, Joined, Closed };

    // The link, connecting; or why not, in words, when the name breaks the name rule
    // (net/text_rules.h), the address cannot be resolved or no host can be made.
    static Result<std::unique_ptr<ClientLink>> connect(const ClientConfig& config);
    ~ClientLink();
    ClientLink(const ClientLink&) = delete;
    ClientLink& operator=(const ClientLink&) = delete;

    void service(std::vector<ClientEvent>& events, uint32_t waitMs = 0);
    void flush();
    // False (with words) when no password is asked for or the challenge's limits are out of bounds.
    bool answerPassword(std::string_view password, std::string& error);
    bool send(const ClientMessage& message);
    // Says Goodbye and ends the connection, giving the packets up to `deadlineMs` to leave; the
    // Closed event (Left) comes with the next service().
    void leave(uint32_t deadlineMs = 200);

    State state() const;
    ClientId playerId() const;  // 0 before Joined
    uint32_t roundTripMs() const;
    uint64_t invalidFromServer() const;

private:
    struct Impl;
    explicit ClientLink(std::unique_ptr<Impl> state);
    std::unique_ptr<Impl> state_;
};

}  // namespace net
