/*
 * Finds game worlds on the local network with small UDP datagrams over IPv4. A LanBrowser sends a
 * query to broadcast addresses; a LanResponder answers each valid one straight to its sender,
 * echoing the query's nonce, and the browser lists the answers that carry its own nonce. Both
 * sockets are non-blocking, so nothing happens between calls: each side must be polled regularly
 * with a time in seconds from one steadily advancing clock. The encode and decode functions share
 * one head layout and one set of announcement rules.
 */
#include "net/discovery.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "net/messages.h"
#include "net/text_rules.h"
#include "net/wire.h"

namespace net {

namespace {

constexpr uint32_t kDiscoveryMagic = 0x444C5256u;  // the bytes "VRLD" on the wire
// Queries and answers share the same head, so this byte is what makes a responder drop answers and
// a browser drop queries.
constexpr uint8_t kQueryKind = 1;
constexpr uint8_t kAnswerKind = 2;

// Field order here must match readHead. The format comes before the nonce and the body, so a
// reader knows it before deciding how strict to be about what follows.
void writeHead(WireWriter& out, uint8_t kind, uint32_t nonce) {
    out.u32(kDiscoveryMagic);
    out.u8(kind);
    out.u16(kDiscoveryFormat);
    out.u32(nonce);
}

// The head's format, or nothing when the bytes are no head of this kind.
std::optional<uint16_t> readHead(WireReader& in, uint8_t kind, uint32_t& nonce) {
    // All four reads run before one ok() check, so a datagram that ends early is refused there
    // along with a wrong magic, a wrong kind or format 0. The nonce may already be overwritten on
    // refusal; the callers then discard it.
    const uint32_t magic = in.u32();
    const uint8_t readKind = in.u8();
    const uint16_t format = in.u16();
    nonce = in.u32();
    if (!in.ok() || magic != kDiscoveryMagic || readKind != kind || format == 0) return std::nullopt;
    return format;
}

// Used by both the encoder and the decoder, so an answer that can be written passes the same rules
// when read. The upper bound on maxPlayers and the range of players are also what the encoder
// relies on when it narrows both to 16 bits.
bool validAnnouncement(const LanAnnouncement& a) {
    return a.joinPort != 0 && isValidText(a.worldName, kMaxWorldNameBytes) &&
           isValidText(a.hostName, kMaxHostNameBytes) && a.maxPlayers >= 1 && a.maxPlayers <= kMaxPlayersLimit &&
           a.players >= 0 && a.players <= a.maxPlayers;
}

// The two arguments differ in byte order: the address must already be in network order, as
// inet_pton leaves it, while the port is in host order and converted here.
sockaddr_in socketAddress(uint32_t networkOrderAddress, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkOrderAddress;
    address.sin_port = htons(port);
    return address;
}

// The caller owns the descriptor. Non-blocking mode is what ends the receive loops: with nothing
// waiting, recvfrom returns -1 instead of stalling the caller. `error` is written only on failure.
int udpSocket(std::string& error) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) error = std::string("cannot make a UDP socket: ") + std::strerror(errno);
    return fd;
}

// Gives an empty string when the address cannot be converted; broadcastTargets skips such an
// entry.
std::string dotted(in_addr address) {
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof text) ? text : "";
}

bool isPrivate(uint32_t hostOrder) {
    return (hostOrder >> 24) == 10 || (hostOrder >> 20) == ((172u << 4) | 1u) ||
           (hostOrder >> 16) == ((192u << 8) | 168u);
}

// Reads one datagram into `buffer` (one byte more than any valid datagram, so an oversize one
// shows); its length, or -1 when none is waiting.
ssize_t receiveOne(int fd, std::vector<uint8_t>& buffer, sockaddr_in& from) {
    socklen_t length = sizeof from;
    // MSG_TRUNC makes the result the datagram's real length, even when that exceeds the buffer.
    // Callers must therefore compare it with kMaxDiscoveryBytes before using it as a count of
    // readable bytes.
    return ::recvfrom(fd, buffer.data(), buffer.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
}

}  // namespace

std::vector<uint8_t> encodeDiscoveryQuery(const DiscoveryQuery& query) {
    WireWriter out;
    writeHead(out, kQueryKind, query.nonce);
    return out.take();
}

std::optional<DiscoveryQuery> decodeDiscoveryQuery(const uint8_t* data, size_t size) {
    if (data == nullptr || size > kMaxDiscoveryBytes) return std::nullopt;
    WireReader in(data, size);
    DiscoveryQuery query;
    const std::optional<uint16_t> format = readHead(in, kQueryKind, query.nonce);
    // A later format may say more in its query; this one's is the head alone.
    if (!format || (*format == kDiscoveryFormat && !in.atEnd())) return std::nullopt;
    return query;
}

// An announcement that breaks the rules yields an empty vector, never a partial datagram;
// setAnnouncement uses that as its test.
std::vector<uint8_t> encodeDiscoveryAnswer(const DiscoveryAnswer& answer) {
    const LanAnnouncement& a = answer.announcement;
    if (!validAnnouncement(a)) return {};
    WireWriter out;
    writeHead(out, kAnswerKind, answer.nonce);
    out.u16(a.version.protocol);
    out.u16(a.version.game.major);
    out.u16(a.version.game.minor);
    out.u16(a.version.game.patch);
    out.u16(a.joinPort);
    out.text8(a.worldName);
    out.text8(a.hostName);
    out.u16(static_cast<uint16_t>(a.players));
    out.u16(static_cast<uint16_t>(a.maxPlayers));
    out.boolean(a.password);
    return out.take();
}

std::optional<DiscoveryAnswer> decodeDiscoveryAnswer(const uint8_t* data, size_t size) {
    if (data == nullptr || size > kMaxDiscoveryBytes) return std::nullopt;
    WireReader in(data, size);
    DiscoveryAnswer answer;
    const std::optional<uint16_t> format = readHead(in, kAnswerKind, answer.nonce);
    if (!format) return std::nullopt;
    LanAnnouncement& a = answer.announcement;
    a.version.protocol = in.u16();
    a.version.game.major = in.u16();
    a.version.game.minor = in.u16();
    a.version.game.patch = in.u16();
    a.joinPort = in.u16();
    a.worldName = in.text8(kMaxWorldNameBytes);
    a.hostName = in.text8(kMaxHostNameBytes);
    a.players = in.u16();
    a.maxPlayers = in.u16();
    a.password = in.boolean();
    // Extra bytes are refused only in this build's own format. An answer of another format is
    // accepted if it begins with these same fields, so additions must go after the password flag.
    if (!in.ok() || (*format == kDiscoveryFormat && !in.atEnd()) || !validAnnouncement(a)) return std::nullopt;
    return answer;
}

// Lists the broadcast address of each IPv4 interface that is up, without repeats, then the general
// one. If the interfaces cannot be read, the general address alone remains, so the result is never
// empty.
std::vector<DiscoveryTarget> broadcastTargets(uint16_t port) {
    std::vector<DiscoveryTarget> targets;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
            if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
            if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_BROADCAST) == 0) continue;
            if (entry->ifa_broadaddr == nullptr || entry->ifa_broadaddr->sa_family != AF_INET) continue;
            const std::string address = dotted(reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr);
            const bool known = std::any_of(targets.begin(), targets.end(),
                                           [&](const DiscoveryTarget& t) { return t.address == address; });
            if (!address.empty() && !known) targets.push_back({address, port});
        }
        ::freeifaddrs(list);
    }
    targets.push_back({"255.255.255.255", port});
    return targets;
}

std::string lanAddress() {
    std::string chosen, fallback;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "127.0.0.1";
    for (const ifaddrs* entry = list; entry != nullptr && chosen.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (isPrivate(ntohl(address.s_addr)))
            chosen = dotted(address);
        else if (fallback.empty())
            fallback = dotted(address);
    }
    ::freeifaddrs(list);
    if (!chosen.empty()) return chosen;
    return fallback.empty() ? "127.0.0.1" : fallback;
}

// --- LanResponder -----------------------------------------------------------------------------

std::unique_ptr<LanResponder> LanResponder::open(const Options& options, std::string& error) {
    in_addr bind{};
    if (::inet_pton(AF_INET, options.bindAddress.c_str(), &bind) != 1) {
        error = "\"" + options.bindAddress + "\" is not an IPv4 address";
        return nullptr;
    }
    const int fd = udpSocket(error);
    if (fd < 0) return nullptr;
    // With this option, Linux lets several UDP sockets that all set it bind the same port, so two
    // hosts on one machine can both listen. It has to be set before bind.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = socketAddress(bind.s_addr, options.port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The message is built before close, which may change errno.
        error = "cannot listen for the network's queries on UDP port " + std::to_string(options.port) + ": " +
                std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // Reads the bound port back, because with options.port 0 the system picks one. The descriptor
    // then belongs to the responder, whose destructor closes it.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return std::unique_ptr<LanResponder>(new LanResponder(fd, ntohs(address.sin_port), options));
}

LanResponder::LanResponder(int socket, uint16_t port, const Options& options)
    : socket_(socket), port_(port), options_(options) {}

LanResponder::~LanResponder() { ::close(socket_); }

void LanResponder::setAnnouncement(const LanAnnouncement& announcement) {
    // Kept only when it can be sent: a host with a name the rules refuse answers nothing.
    valid_ = !encodeDiscoveryAnswer(DiscoveryAnswer{0, announcement}).empty();
    announcement_ = announcement;
}

int LanResponder::poll(double nowSeconds) {
    // The bucket holds one second's answers; it starts full.
    if (tokensAt_ < 0.0)
        tokens_ = options_.answersPerSecond;
    else
        tokens_ = std::min(options_.answersPerSecond, tokens_ + (nowSeconds - tokensAt_) * options_.answersPerSecond);
    // Refill example: at 20 answers per second with 5 tokens left, a poll 0.25 seconds later adds
    // 5 and gives 10; after a long pause the total stops at 20. A negative tokensAt_ stands for no
    // poll so far.
    tokensAt_ = nowSeconds;
    std::vector<uint8_t> buffer(kMaxDiscoveryBytes + 1);
    int answered = 0;
    // The limit bounds the work of one call, and ignored datagrams count towards it too. What is
    // left stays queued in the socket for the next poll.
    for (int i = 0; i < options_.maxDatagramsPerPoll; ++i) {
        sockaddr_in from{};
        const ssize_t size = receiveOne(socket_, buffer, from);
        if (size < 0) break;
        const std::optional<DiscoveryQuery> query = static_cast<size_t>(size) > kMaxDiscoveryBytes
                                                        ? std::nullopt
                                                        : decodeDiscoveryQuery(buffer.data(),
                                                                               static_cast<size_t>(size));
        // Datagrams dropped here are already consumed, so a query that finds the bucket empty is
        // not answered later; the browser's repeated queries make up for that.
        if (!query || !valid_ || tokens_ < 1.0) {
            ++ignored_;
            continue;
        }
        // The token is spent before sending, so a failed send still counts against the rate but
        // not in the returned number.
        tokens_ -= 1.0;
        const std::vector<uint8_t> answer = encodeDiscoveryAnswer(DiscoveryAnswer{query->nonce, announcement_});
        if (::sendto(socket_, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from) >=
            0)
            ++answered;
    }
    return answered;
}

// --- LanBrowser --------------------------------------------------------------------------------

std::string LanWorld::joinAddress() const { return address + ":" + std::to_string(announcement.joinPort); }

// Worlds of other versions are still listed by the browser; this tells whether this build can join
// them.
bool LanWorld::playable() const { return canPlayTogether(announcement.version, thisBuildVersion()); }

std::unique_ptr<LanBrowser> LanBrowser::open(const Options& options, double nowSeconds, std::string& error) {
    const int fd = udpSocket(error);
    if (fd < 0) return nullptr;
    // Without SO_BROADCAST the system refuses to send to a broadcast address.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    // Port 0 lets the system choose a free port. Responders reply to the query's source address,
    // so the answers arrive on this same socket.
    sockaddr_in any = socketAddress(htonl(INADDR_ANY), 0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        error = std::string("cannot open a UDP port to look for worlds: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    Options chosen = options;
    if (chosen.targets.empty()) chosen.targets = broadcastTargets();
    std::unique_ptr<LanBrowser> browser(new LanBrowser(fd, chosen));
    browser->sendQuery(nowSeconds);
    return browser;
}

LanBrowser::LanBrowser(int socket, const Options& options) : socket_(socket), options_(options) {
    std::random_device random;
    // One nonce serves the browser's whole life, so a late answer to an earlier query still
    // matches after a resend, while answers meant for another browser are ignored.
    nonce_ = static_cast<uint32_t>(random());
}

LanBrowser::~LanBrowser() { ::close(socket_); }

void LanBrowser::sendQuery(double nowSeconds) {
    // Set before sending and whatever the outcome, so failed sends are retried after resendSeconds
    // rather than on every poll.
    lastQuery_ = nowSeconds;
    const std::vector<uint8_t> query = encodeDiscoveryQuery(DiscoveryQuery{nonce_});
    for (const DiscoveryTarget& target : options_.targets) {
        in_addr address{};
        if (::inet_pton(AF_INET, target.address.c_str(), &address) != 1) continue;
        const sockaddr_in to = socketAddress(address.s_addr, target.port);
        // A target without a route (no network at all) is no failure: others may answer.
        ::sendto(socket_, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
}

void LanBrowser::receive(double nowSeconds) {
    std::vector<uint8_t> buffer(kMaxDiscoveryBytes + 1);
    for (int i = 0; i < options_.maxDatagramsPerPoll; ++i) {
        sockaddr_in from{};
        const ssize_t size = receiveOne(socket_, buffer, from);
        if (size < 0) break;
        const std::optional<DiscoveryAnswer> answer = static_cast<size_t>(size) > kMaxDiscoveryBytes
                                                          ? std::nullopt
                                                          : decodeDiscoveryAnswer(buffer.data(),
                                                                                  static_cast<size_t>(size));
        if (!answer || answer->nonce != nonce_) {
            ++ignored_;
            continue;
        }
        // The address comes from the datagram's source, not from its contents. Together with the
        // join port it identifies a world, so two hosts on one machine stay separate and repeated
        // answers refresh one entry.
        const std::string address = dotted(from.sin_addr);
        const uint16_t port = answer->announcement.joinPort;
        auto known = std::find_if(worlds_.begin(), worlds_.end(), [&](const LanWorld& w) {
            return w.address == address && w.announcement.joinPort == port;
        });
        if (known == worlds_.end()) {
            // A full list turns away new worlds only; those already listed are still refreshed.
            if (worlds_.size() >= options_.maxWorlds) {
                ++ignored_;
                continue;
            }
            worlds_.push_back(LanWorld{address, {}, 0.0});
            // push_back may move the elements, so the iterator is taken anew.
            known = worlds_.end() - 1;
        }
        known->announcement = answer->announcement;
        known->seenAt = nowSeconds;
    }
}

// Receiving comes before forgetting, so a world whose answer is already waiting is renewed rather
// than dropped. With forgetSeconds 5, a world last seen at 10.0 is kept at 15.0 and removed just
// after. Only answers renew a world, so forgetSeconds must exceed resendSeconds for it to stay
// listed between queries.
void LanBrowser::poll(double nowSeconds) {
    if (nowSeconds - lastQuery_ >= options_.resendSeconds) sendQuery(nowSeconds);
    receive(nowSeconds);
    std::erase_if(worlds_, [&](const LanWorld& w) { return nowSeconds - w.seenAt > options_.forgetSeconds; });
}

// Blocks until the deadline, or until `enough` worlds are listed; 0 means wait the full time.
// `now` must read the same clock as the times given to open and poll.
void LanBrowser::collect(double deadlineSeconds, double (*now)(), size_t enough) {
    for (double t = now(); t < deadlineSeconds; t = now()) {
        poll(t);
        if (enough != 0 && worlds_.size() >= enough) return;
        pollfd waiting{socket_, POLLIN, 0};
        // Sleeps until a datagram arrives, at most 20 ms, so resends stay on time. With 250 ms
        // left it waits up to 20, with 3.5 ms left 3, and with 0.4 ms left 1, since a wait of 0
        // would spin.
        const double left = deadlineSeconds - t;
        ::poll(&waiting, 1, static_cast<int>(std::clamp(left * 1000.0, 1.0, 20.0)));
    }
    // Picks up what arrived during the last wait, and gives one round even when the deadline had
    // already passed at the start.
    poll(now());
}

}  // namespace net
