#pragma once
// Finding the worlds hosted on the local network: a host answers a UDP broadcast with what it
// hosts; a player's browser sends the broadcast and lists the answers.
// Contract:
//  - kDiscoveryPort is the UDP port hosts listen on for the browsers' queries; it is named here and
//    nowhere else (the game's own port is net/address.h's). A host's answer names the port its game
//    is joined on, so a world hosted on another port is found all the same.
//  - A query is a few bytes: the magic word, its kind and format, and a nonce the browser chose;
//    an answer repeats the nonce (answers to another browser's query are stray and ignored) and
//    tells the host's build (protocol and game version), its join port, the world's name, the
//    host's name, the players there and the most it takes, and whether a password is asked. The
//    head (magic word, kind, format, nonce, build) never changes layout, so any two versions can
//    tell each other's version; a later format only appends fields, which this one skips.
//  - Decoding never trusts the bytes: a datagram longer than kMaxDiscoveryBytes, cut short, with
//    another magic word or kind, text that is not valid UTF-8 or too long, a name that breaks the
//    name rule, more players than the maximum or a maximum beyond net's limit, port 0, or bytes
//    after a format-1 answer is refused (false). Pure functions.
//  - LanResponder (the host's end) listens on the port (with SO_REUSEADDR, so several hosts on one
//    machine can all hear a broadcast) and, in poll(), answers at most maxDatagramsPerPoll queries
//    of those waiting, and at most answersPerSecond in all, so it is no amplifier for a flood; it
//    never blocks. A malformed query is ignored and counted.
//  - LanBrowser (the player's end) sends a query to each target (by default every broadcast
//    address of this machine's IPv4 interfaces, and 255.255.255.255) when opened and again every
//    resendSeconds; poll() reads at most maxDatagramsPerPoll answers, keeps one entry per host and
//    port (the latest answer), at most maxWorlds, and forgets a host silent for forgetSeconds.
//    collect() polls until a deadline, waiting on the socket in between: bounded in count and
//    time. A malformed, oversize or stray answer is ignored and counted, never a crash.
//  - IPv4 only, like the game's network. Driven by its owner alone; no thread is started.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/version.h"

namespace net {

inline constexpr uint16_t kDiscoveryPort = 47321;
inline constexpr size_t kMaxDiscoveryBytes = 1024;
inline constexpr uint16_t kDiscoveryFormat = 1;
inline constexpr size_t kMaxHostNameBytes = 64;

struct DiscoveryQuery {
    uint32_t nonce = 0;
    bool operator==(const DiscoveryQuery&) const = default;
};

// What a host tells of the world it hosts.
struct LanAnnouncement {
    BuildVersion version = thisBuildVersion();
    uint16_t joinPort = 0;
    std::string worldName;  // valid text, at most 255 bytes
    std::string hostName;   // valid text, at most kMaxHostNameBytes
    int players = 0;        // 0..maxPlayers
    int maxPlayers = 0;     // 1..kMaxPlayersLimit
    bool password = false;
    bool operator==(const LanAnnouncement&) const = default;
};

struct DiscoveryAnswer {
    uint32_t nonce = 0;
    LanAnnouncement announcement;
    bool operator==(const DiscoveryAnswer&) const = default;
};

std::vector<uint8_t> encodeDiscoveryQuery(const DiscoveryQuery& query);
std::optional<DiscoveryQuery> decodeDiscoveryQuery(const uint8_t* data, size_t size);
// Empty when the announcement breaks a rule the decoder checks.
std::vector<uint8_t> encodeDiscoveryAnswer(const DiscoveryAnswer& answer);
std::optional<DiscoveryAnswer> decodeDiscoveryAnswer(const uint8_t* data, size_t size);

// Where a query goes: an IPv4 address (dotted quad) and a port.
struct DiscoveryTarget {
    std::string address;
    uint16_t port = kDiscoveryPort;
};
// Every broadcast address of this machine's IPv4 interfaces that are up, then 255.255.255.255.
std::vector<DiscoveryTarget> broadcastTargets(uint16_t port = kDiscoveryPort);
// This machine's address on the local network, as players type it to join ("Hosting on
// ADDRESS:PORT"): the first IPv4 address of an interface that is up and not the loopback, a
// private one (10/8, 172.16/12, 192.168/16) before any other; 127.0.0.1 when there is none.
std::string lanAddress();

class LanResponder {
public:
    struct Options {
        std::string bindAddress = "0.0.0.0";
        uint16_t port = kDiscoveryPort;  // 0: any free port (tests; see port())
        double answersPerSecond = 20.0;
        int maxDatagramsPerPoll = 64;
    };

    // Null with words in `error` when the port cannot be bound.
    static std::unique_ptr<LanResponder> open(const Options& options, std::string& error);
    ~LanResponder();
    LanResponder(const LanResponder&) = delete;
    LanResponder& operator=(const LanResponder&) = delete;

    void setAnnouncement(const LanAnnouncement& announcement);
    // Answers the queries waiting; the number answered. `nowSeconds` is any steady clock.
    int poll(double nowSeconds);
    uint16_t port() const { return port_; }
    uint64_t ignored() const { return ignored_; }

private:
    LanResponder(int socket, uint16_t port, const Options& options);
    int socket_;
    uint16_t port_;
    Options options_;
    LanAnnouncement announcement_;
    bool valid_ = false;  // an announcement is set and passes the rules
    double tokens_ = 0.0, tokensAt_ = -1.0;
    uint64_t ignored_ = 0;
};

// A world found on the network.
struct LanWorld {
    std::string address;  // the host's IPv4 address, from the answer's source
    LanAnnouncement announcement;
    double seenAt = 0.0;  // the browser's clock at the latest answer
    // "HOST:PORT" to join it.
    std::string joinAddress() const;
    bool playable() const;  // the same build as this one (net/version.h)
};

class LanBrowser {
public:
    struct Options {
        std::vector<DiscoveryTarget> targets;  // empty: broadcastTargets()
        double resendSeconds = 1.0;
        double forgetSeconds = 3.5;
        size_t maxWorlds = 64;
        int maxDatagramsPerPoll = 64;
    };

    // Opens a socket and sends the first query at `nowSeconds`; null with words in `error` when no
    // socket can be made.
    static std::unique_ptr<LanBrowser> open(const Options& options, double nowSeconds, std::string& error);
    ~LanBrowser();
    LanBrowser(const LanBrowser&) = delete;
    LanBrowser& operator=(const LanBrowser&) = delete;

    void poll(double nowSeconds);
    // Polls until `deadlineSeconds` on `now`'s clock (seconds; steady), waiting on the socket at
    // most 20 ms at a time; stops early once `enough` worlds are listed (0: never early).
    void collect(double deadlineSeconds, double (*now)(), size_t enough = 0);
    // In the order first heard from.
    const std::vector<LanWorld>& worlds() const { return worlds_; }
    uint64_t ignored() const { return ignored_; }

private:
    LanBrowser(int socket, const Options& options);
    void sendQuery(double nowSeconds);
    void receive(double nowSeconds);

    int socket_;
    Options options_;
    uint32_t nonce_ = 0;
    double lastQuery_ = -1.0;
    std::vector<LanWorld> worlds_;
    uint64_t ignored_ = 0;
};

}  // namespace net
