#pragma once
// The server's end of the network: an ENet host on a UDP port that lets guests in, checks every
// byte they send and hands the game what remains.
// Contract:
//  - Driven by its owner alone: nothing happens between calls, no thread is started. service()
//    sends what is queued, receives, runs the handshakes and the timers, and appends what happened
//    to `events`; it waits at most `waitMs` for the first packet (0: never waits). Every other call
//    only queues packets, which go out at the next service() or flush(). One thread uses a host.
//  - The handshake, per connection: the guest's Hello must come first and in time; a protocol or
//    game version other than the server's is refused (VersionMismatch) and so is a full server
//    (joined, joining and local players at maxPlayers: ServerFull). With a join key the server then sends
//    a PasswordChallenge and checks the answer (WrongPassword; TooManyAttempts after
//    wrongPasswordsPerMinute wrong answers from one address within a minute). A name another
//    player on the server has (ASCII case folded, joining and local players included) is refused
//    (NameInUse). What passes is one JoinRequested event: the game answers with acceptJoin (the
//    guest is joined from then on) or refuseJoin. Each refusal is a JoinRefused with the reason and
//    the server's words, then the connection ends; each is also a Refused event for the log.
//  - Only a joined guest's messages reach the game (Message events), decoded and checked by
//    net/codec.h, in the order they came, after its rate limit (net/link_settings.h). A message
//    refused by the decoder, a handshake message after the join, or anything the game refuses
//    through reportInvalid() counts against the guest; a guest who runs out of patience is sent a
//    Disconnect with the reason and removed (a Left event). Stats count what each guest sent.
//  - Every joined guest that goes away, however it goes (Goodbye, kick, timeout, a fault, the
//    server closing), is one Left event with its reason, exactly once; after it the id is dead:
//    sends to it do nothing. Ids are never reused by one host.
//  - Messages go on the channel codec.h names; send() and broadcast() refuse (false) a message the
//    encoder refuses, and messages for guests not yet joined (but for the join's own answer).
//  - closeAll() tells every guest why (a Disconnect) and gives the packets up to `deadlineMs` to
//    leave; the Left events come with the next service(), and the host accepts no one afterwards.
//    Like kick() and reportInvalid(), it never calls back: what it causes is an event later.
//  - IPv4 only. The host allocates maxPlayers + kSpareConnections transport slots so that a full
//    server can still say so; a connection beyond those is not answered at all.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"
#include "net/address.h"
#include "net/join_key.h"
#include "net/link_settings.h"
#include "net/messages.h"

namespace net {

inline constexpr int kSpareConnections = 8;

struct ServerConfig {
    std::string bindAddress = "0.0.0.0";  // an IPv4 address or name; "127.0.0.1" for this machine only
    uint16_t port = kDefaultPort;         // 0: any free port (see ServerHost::port())
    int maxPlayers = kDefaultMaxPlayers;  // 1..kMaxPlayersLimit
    std::optional<JoinKey> joinKey;       // none: no password
    int wrongPasswordsPerMinute = 10;
    Timeouts timeouts;
    MessageLimits limits;
    BuildVersion version = thisBuildVersion();  // tests pose as other builds
};

struct ClientStats {
    uint64_t received = 0;  // packets, valid or not
    uint64_t invalid = 0;   // refused by the decoder, out of place, or reported by the game
    uint64_t dropped = 0;   // over the rate limit
};

struct ClientInfo {
    ClientId id = 0;
    std::string name;
    std::string address;  // "a.b.c.d:port"
    bool joined = false;  // false while the game has not yet answered its JoinRequested
    uint32_t roundTripMs = 0;
    ClientStats stats;
};

struct ServerEvent {
    enum class Kind {
        JoinRequested,  // `client`, `name`, `address`: answer with acceptJoin or refuseJoin
        Message,        // from a joined guest: `message`
        Left,           // a joined guest is gone: `leaveReason`, `text`
        Refused,        // a connection turned away in the handshake: `refusal`, `text` (name if known)
    };
    Kind kind = Kind::Message;
    ClientId client = 0;
    std::string name;
    std::string address;
    ClientMessage message;
    DisconnectReason leaveReason = DisconnectReason::Left;
    RefusalReason refusal = RefusalReason::ProtocolError;
    std::string text;  // words for the log
};

class ServerHost {
public:
    // Binds the port, or says in words why it cannot (in use, a bad address).
    static Result<std::unique_ptr<ServerHost>> open(const ServerConfig& config);
    ~ServerHost();
    ServerHost(const ServerHost&) = delete;
    ServerHost& operator=(const ServerHost&) = delete;

    uint16_t port() const;

    void service(std::vector<ServerEvent>& events, uint32_t waitMs = 0);
    // Sends whatever is queued now.
    void flush();

    // The game's answer to a JoinRequested: the guest's JoinAccepted (its playerId is set to the
    // guest's id here). False when the guest is no longer waiting.
    bool acceptJoin(ClientId client, JoinAccepted accepted);
    void refuseJoin(ClientId client, RefusalReason reason, std::string_view text);

    bool send(ClientId client, const ServerMessage& message);
    // To every joined guest but `except`; encoded once. The number it went to.
    int broadcast(const ServerMessage& message, ClientId except = 0);

    // Sends a Disconnect(Kicked, reason) and ends the connection; the Left event follows in the
    // next service(). False when no joined guest has that id or name.
    bool kick(ClientId client, std::string_view reason);
    bool kickByName(std::string_view name, std::string_view reason);
    // The game's own checks refused a message of this guest (out of reach, not held, ...): it counts
    // like an invalid message. True when this cost the guest its connection.
    bool reportInvalid(ClientId client, std::string_view why);

    void closeAll(DisconnectReason reason, std::string_view text, uint32_t deadlineMs);

    // Names of the players who play on the server without a connection (the host in its own
    // window): no guest may take them, and they count toward maxPlayers.
    void setLocalPlayers(std::vector<std::string> names);

    // Joined guests and those waiting for the game's answer, in the order they connected.
    std::vector<ClientInfo> clients() const;
    std::optional<ClientInfo> client(ClientId client) const;
    // The joined guests with their round-trip times, for a PlayerList.
    PlayerList playerList() const;
    int joinedCount() const;

private:
    struct Impl;
    explicit ServerHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> state_;
};

}  // namespace net
