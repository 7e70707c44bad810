#pragma once
// Multiplayer: what the windows, the HUD and the title ask of playing together. The frame loop
// owns one for the run (none: the game offers no playing together, and every window, key and text
// is a game alone's); the game side implements it over its server and guest sessions, and tests
// over a double (tests/ui/fake_multiplayer.h).
// Contract (what an implementation must keep):
//  - role() says where the game stands: Alone (in the menu, or a world of one's own not opened),
//    Hosting (this game's world is open to others), Joining (from the Join window until the world
//    has arrived or the join failed) or Guest (playing a world another hosts). It changes only
//    through the calls below and the events they cause, never in the middle of a frame's drawing.
//  - startHosting() opens the world being played alone: it answers false with the words to show
//    (e.g. "UDP port 47320 is in use") and changes nothing, or true and role() is Hosting from then
//    on, the world answering the network's discovery (net/discovery.h) with its name, the host's
//    name, the players there, their most and whether a password is asked. stopHosting() lets every
//    guest go with a reason and makes the world one's own again (Alone). hostAddress() is
//    "ADDRESS:PORT" with the machine's LAN IPv4 address (net::lanAddress()) while hosting.
//  - join() starts joining a world; joinStatus() then tells its stage each frame: Connecting,
//    Password (the host asks one: answerPassword(); `message` is "Wrong password" after a wrong
//    one), Loading (the world arriving and being made: `fraction` 0..1 and the stage's words),
//    Ready (the frame loop takes the guest's game from the game side then, and role() is Guest),
//    or Failed with the words to show, exactly: "Wrong password" never (it asks again),
//    "Name already in use", "Server full", "Made for Vorrel X.Y, you have A.B", "Could not reach
//    HOST:PORT", "Connection lost", or the host's own words (a kick's reason). cancelJoin() stops a
//    join at any stage (Idle, nothing left open). Nothing of it may block a frame: a name to resolve
//    or a key to derive takes its time off the frame or in one call the player caused.
//  - leave() ends a guest's play (Goodbye sent; role() Alone): the frame loop goes back to the
//    menu. A guest whose connection ends otherwise gets a Closed event with the words ("Connection
//    lost", "Kicked: ...", "The host stopped"), and role() is Alone after it.
//  - players() is everyone in the shared world, this player included (`self`), in the order they
//    came, with the round trip to the host in milliseconds (the host's own entry: 0, `host` set);
//    empty while Alone. kick() removes a guest by id, with a reason its player sees.
//  - sendChat() sends a line (valid UTF-8, 1 to 256 bytes: net/text_rules.h; the caller cleans
//    it); what the players are told comes back as events, this player's own line included.
//  - takeEvents() hands over, once each and in order, what happened since the last call: chat
//    lines (`name` and `text`), lines of the host's own (`text`), players joining and leaving (`id`,
//    `name`, for a leave `text` says why when it was not a goodbye), other players' moves (`id`,
//    `move`, the server's clock in `move.serverSeconds`), and the end of a guest's play (Closed).
//    Texts may hold anything a network can bring: the HUD cleans them before it draws them.
//  - othersConnected() is true while any other player is in the shared world: the world does not
//    stand still behind the pause window then.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "net/address.h"
#include "net/messages.h"

struct HostOptions {
    uint16_t port = net::kDefaultPort;
    std::string password;                      // empty: none asked
    int maxPlayers = net::kDefaultMaxPlayers;  // this player included
    std::string hostName;                      // the player's own name, as others see it
};

struct JoinRequest {
    net::HostPort server;
    std::string name;
};

struct JoinStatus {
    enum class Stage { Idle, Connecting, Password, Loading, Ready, Failed };
    Stage stage = Stage::Idle;
    float fraction = 0.0f;
    std::string message;  // Loading: the stage's words; Password: "Wrong password" or empty; Failed: why
};

struct SharedPlayer {
    uint32_t id = 0;
    std::string name;
    int roundTripMs = 0;
    bool host = false;
    bool self = false;
};

// Another player's body as the server last told it.
struct PlayerMove {
    double serverSeconds = 0.0;
    vec3 position{0.0f};  // the feet
    float yawDegrees = 0.0f;
    float pitchDegrees = 0.0f;
    bool crouching = false;
};

struct MultiplayerEvent {
    enum class Kind { Chat, HostLine, Joined, Left, Moved, Closed };
    Kind kind = Kind::Chat;
    uint32_t id = 0;
    std::string name;
    std::string text;
    PlayerMove move;
};

class Multiplayer {
public:
    enum class Role { Alone, Hosting, Joining, Guest };

    virtual ~Multiplayer() = default;

    virtual Role role() const = 0;

    virtual bool startHosting(const HostOptions& options, std::string& error) = 0;
    virtual void stopHosting() = 0;
    virtual std::string hostAddress() const = 0;
    virtual bool kick(uint32_t id, const std::string& reason) = 0;

    virtual void join(const JoinRequest& request) = 0;
    virtual JoinStatus joinStatus() const = 0;
    virtual void answerPassword(const std::string& password) = 0;
    virtual void cancelJoin() = 0;
    virtual void leave() = 0;

    virtual std::vector<SharedPlayer> players() const = 0;
    virtual bool othersConnected() const = 0;
    virtual void sendChat(const std::string& text) = 0;
    virtual std::vector<MultiplayerEvent> takeEvents() = 0;
};
