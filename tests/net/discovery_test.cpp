// Finding worlds on the network: the query and answer bytes with their malformed forms, and a host
// and a browser over 127.0.0.1 (every wait bounded by a deadline).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "net/address.h"
#include "net/discovery.h"
#include "net/messages.h"
#include "net/wire.h"

namespace net {
namespace {

// Seconds as a double on a clock that never steps back, so a change of the system time cannot
// stretch or cut a deadline. The tests also hand this function to LanBrowser::collect as its
// clock.
double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

LanAnnouncement sampleAnnouncement() {
    LanAnnouncement a;
    a.joinPort = 47400;
    // The literal is split because a hex escape takes as many hex digits as follow it: unsplit,
    // the b and e of "ber" would be read into \xBC. The two bytes C3 BC are one UTF-8 letter, so
    // the name covers text beyond ASCII.
    a.worldName =
        "Welt \xC3\xBC"
        "ber allem";
    a.hostName = "alice";
    a.players = 3;
    a.maxPlayers = 8;
    a.password = true;
    return a;
}

TEST(Discovery, QueriesAndAnswersReadBackAsWritten) {
    const std::vector<uint8_t> query = encodeDiscoveryQuery({0xCAFEF00Du});
    // The decoders return an optional, and comparing it with a value is false when it is empty, so
    // this checks both acceptance and content.
    ASSERT_EQ(decodeDiscoveryQuery(query.data(), query.size()), DiscoveryQuery{0xCAFEF00Du});
    const DiscoveryAnswer answer{77, sampleAnnouncement()};
    const std::vector<uint8_t> bytes = encodeDiscoveryAnswer(answer);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(decodeDiscoveryAnswer(bytes.data(), bytes.size()), answer);
    // The two kinds never read as each other.
    EXPECT_FALSE(decodeDiscoveryAnswer(query.data(), query.size()));
    EXPECT_FALSE(decodeDiscoveryQuery(bytes.data(), bytes.size()));
    // Every cut of either is refused.
    for (size_t size = 0; size < query.size(); ++size) EXPECT_FALSE(decodeDiscoveryQuery(query.data(), size)) << size;
    // The sizes run from 0 to one byte short of the whole, so the full message, which does decode,
    // is never among the cuts.
    for (size_t size = 0; size < bytes.size(); ++size) EXPECT_FALSE(decodeDiscoveryAnswer(bytes.data(), size)) << size;
}

// The answer's bytes written field by field, so each case can break one of them.
struct RawAnswer {
    // The defaults together form an answer the decoder accepts; the "as written" case proves it,
    // so a refusal in another case comes from what that case changed.
    uint32_t magic = 0x444C5256u;
    uint8_t kind = 2;
    uint16_t format = kDiscoveryFormat;
    uint16_t protocol = kProtocolVersion, major = 1, minor = 7, patch = 1;
    uint16_t port = kDefaultPort;
    std::string world = "World 1", host = "bob";
    uint16_t players = 1, maxPlayers = 16;
    uint8_t password = 0;
    std::vector<uint8_t> after;  // appended by a later format, or trailing junk

    // The order of these writes is the wire layout and has to match what decodeDiscoveryAnswer
    // reads. Going around encodeDiscoveryAnswer is what makes bad values possible, since the
    // encoder returns nothing for an announcement it finds invalid.
    std::vector<uint8_t> bytes() const {
        WireWriter out;
        out.u32(magic);
        out.u8(kind);
        out.u16(format);
        // The nonce, fixed at 5; the loop over the cases expects it back from each answer that is
        // accepted.
        out.u32(5);
        out.u16(protocol);
        out.u16(major);
        out.u16(minor);
        out.u16(patch);
        out.u16(port);
        out.text8(world);
        out.text8(host);
        out.u16(players);
        out.u16(maxPlayers);
        out.u8(password);
        out.raw(after.data(), after.size());
        return out.take();
    }
};

TEST(Discovery, MalformedAnswersAreRefused) {
    struct Case {
        const char* what;
        std::function<void(RawAnswer&)> spoil;
        bool accepted;
    };
    const Case cases[] = {
        {"as written", [](RawAnswer&) {}, true},
        {"another game version still tells it", [](RawAnswer& a) { a.minor = 9; }, true},
        {"a later format's appended fields are skipped",
         [](RawAnswer& a) {
             // Three extra bytes pass under format 2, while the next case shows a single one
             // refused under format 1: only a later format may carry fields this decoder doesn't
             // know.
             a.format = 2, a.after = {1, 2, 3};
         },
         true},
        {"bytes after a format-1 answer", [](RawAnswer& a) { a.after = {0}; }, false},
        {"another magic word", [](RawAnswer& a) { a.magic ^= 1; }, false},
        {"a query's kind", [](RawAnswer& a) { a.kind = 1; }, false},
        {"an unknown kind", [](RawAnswer& a) { a.kind = 200; }, false},
        {"format 0", [](RawAnswer& a) { a.format = 0; }, false},
        {"join port 0", [](RawAnswer& a) { a.port = 0; }, false},
        {"a world name that is no UTF-8", [](RawAnswer& a) { a.world = "bad \xC3"; }, false},
        {"a control character in the world name", [](RawAnswer& a) { a.world = "two\nlines"; }, false},
        {"a host name past its limit", [](RawAnswer& a) { a.host = std::string(kMaxHostNameBytes + 1, 'h'); }, false},
        {"more players than the most", [](RawAnswer& a) { a.players = 17; }, false},
        {"no player allowed at all", [](RawAnswer& a) { a.players = 0, a.maxPlayers = 0; }, false},
        {"a most beyond the network's limit", [](RawAnswer& a) { a.maxPlayers = kMaxPlayersLimit + 1; }, false},
        {"a yes/no byte of 2", [](RawAnswer& a) { a.password = 2; }, false},
        {"a later format past the size limit",
         [](RawAnswer& a) { a.format = 2, a.after.assign(kMaxDiscoveryBytes, 0); }, false},
    };
    for (const Case& c : cases) {
        // A fresh answer for each case, so that one case's damage doesn't carry over into the
        // next.
        RawAnswer raw;
        c.spoil(raw);
        const std::vector<uint8_t> bytes = raw.bytes();
        const std::optional<DiscoveryAnswer> read = decodeDiscoveryAnswer(bytes.data(), bytes.size());
        EXPECT_EQ(read.has_value(), c.accepted) << c.what;
        if (read) {
            EXPECT_EQ(read->nonce, 5u) << c.what;
        }
    }
    // What the decoder would refuse is never written either.
    LanAnnouncement bad = sampleAnnouncement();
    // Nine players against the sample's most of 8; the encoder reports the refusal by returning no
    // bytes.
    bad.players = 9;
    EXPECT_TRUE(encodeDiscoveryAnswer({1, bad}).empty());
    EXPECT_FALSE(decodeDiscoveryQuery(nullptr, 0));
}

// Port 0 lets the system pick a free port, so several responders can be open at once and no fixed
// port has to be free. The port actually bound is read back through port().
LanResponder::Options loopbackResponder() {
    LanResponder::Options options;
    options.bindAddress = "127.0.0.1";
    options.port = 0;
    return options;
}

// The queries go straight to the given loopback ports, so the tests need neither a broadcast nor a
// real network.
LanBrowser::Options loopbackBrowser(std::initializer_list<uint16_t> ports) {
    LanBrowser::Options options;
    for (uint16_t port : ports) options.targets.push_back({"127.0.0.1", port});
    return options;
}

// Polls the responders while the browser collects, until `enough` worlds or 3 s.
void collect(LanBrowser& browser, std::vector<LanResponder*> responders, size_t enough) {
    const double deadline = steadyNow() + 3.0;
    while (steadyNow() < deadline && browser.worlds().size() < enough) {
        // Browser and responders share one thread, so a responder answers only when polled here.
        // The browser therefore waits in slices of 20 ms at most; one long wait would leave its
        // queries unanswered until it ended.
        for (LanResponder* responder : responders) responder->poll(steadyNow());
        browser.collect(std::min(deadline, steadyNow() + 0.02), steadyNow, enough);
    }
}

TEST(Discovery, ABrowserFindsEveryHostOnTheLoopbackWithWhatItHosts) {
    std::string error;
    auto ours = LanResponder::open(loopbackResponder(), error);
    ASSERT_NE(ours, nullptr) << error;
    auto newer = LanResponder::open(loopbackResponder(), error);
    ASSERT_NE(newer, nullptr) << error;
    ours->setAnnouncement(sampleAnnouncement());
    LanAnnouncement other = sampleAnnouncement();
    other.joinPort = 47401;
    other.worldName = "Elsewhere";
    other.version.game.minor += 1;
    newer->setAnnouncement(other);

    // Opening the browser already sends a first query, so the announcements are set before it. The
    // queries wait in the responders' sockets until collect polls them.
    auto browser = LanBrowser::open(loopbackBrowser({ours->port(), newer->port()}), steadyNow(), error);
    ASSERT_NE(browser, nullptr) << error;
    collect(*browser, {ours.get(), newer.get()}, 2);
    ASSERT_EQ(browser->worlds().size(), 2u);
    for (const LanWorld& world : browser->worlds()) {
        EXPECT_EQ(world.address, "127.0.0.1");
        // The answers can arrive in either order, so the entries are told apart by world name and
        // not by position.
        if (world.announcement.worldName == "Elsewhere") {
            EXPECT_FALSE(world.playable()) << "another version is listed, not offered";
            // The port is the announced join port, not the system-picked one the responder answers
            // from.
            EXPECT_EQ(world.joinAddress(), "127.0.0.1:47401");
        } else {
            EXPECT_EQ(world.announcement, sampleAnnouncement());
            EXPECT_TRUE(world.playable());
            EXPECT_EQ(world.joinAddress(), "127.0.0.1:47400");
        }
    }
    EXPECT_EQ(browser->ignored(), 0u);

    // Answers repeated by the next queries keep one entry per host; a host that went silent is
    // forgotten.
    browser->poll(steadyNow() + 1.5);
    // The browser was given a time 1.5 s ahead to make its next queries due without sleeping; the
    // responders stay on the real time.
    ours->poll(steadyNow());
    newer->poll(steadyNow());
    browser->collect(steadyNow() + 0.1, steadyNow);
    EXPECT_EQ(browser->worlds().size(), 2u);
    newer.reset();
    // Ten seconds ahead, both entries are too old. The first host is still open, but it isn't
    // polled again, so to the browser it is just as silent as the destroyed one.
    browser->poll(steadyNow() + 10.0);
    EXPECT_TRUE(browser->worlds().empty());
}

// A stand-in host on a plain socket: it takes the browser's query and answers what a test says.
class FakeHost {
public:
    FakeHost() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // The port is left at zero, so bind picks a free one and getsockname then tells which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~FakeHost() { ::close(fd_); }
    uint16_t port() const { return port_; }
    // The next query, waiting at most a second; its nonce.
    std::optional<uint32_t> takeQuery() {
        // A timeout gives 0 and an error -1, so anything but 1 means there is no query to read.
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 1000) != 1) return std::nullopt;
        uint8_t buffer[64];
        socklen_t length = sizeof from_;
        // The sender's address is kept in from_, which is where answer() sends; takeQuery()
        // therefore has to succeed before the first answer.
        const ssize_t size = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from_), &length);
        // The size is checked before the cast, because recvfrom's -1 would turn into a huge
        // size_t.
        const auto query = size > 0 ? decodeDiscoveryQuery(buffer, static_cast<size_t>(size)) : std::nullopt;
        return query ? std::optional<uint32_t>(query->nonce) : std::nullopt;
    }
    void answer(const std::vector<uint8_t>& bytes) {
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&from_), sizeof from_);
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    sockaddr_in from_{};
};

TEST(Discovery, MalformedOversizeAndStrayAnswersAreIgnored) {
    FakeHost host;
    std::string error;
    auto browser = LanBrowser::open(loopbackBrowser({host.port()}), steadyNow(), error);
    ASSERT_NE(browser, nullptr) << error;
    // An answer must carry the nonce of the browser's own query to count, so the real one is
    // needed to build the good answer.
    const std::optional<uint32_t> nonce = host.takeQuery();
    ASSERT_TRUE(nonce);
    std::vector<uint8_t> good = encodeDiscoveryAnswer({*nonce, sampleAnnouncement()});
    std::vector<uint8_t> oversize = good;
    oversize.resize(kMaxDiscoveryBytes + 500, 0xAB);
    std::vector<uint8_t> garbage = {0xFF, 0x00, 0x13};
    std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    LanAnnouncement otherWorld = sampleAnnouncement();
    otherWorld.worldName = "Answer to someone else";
    // Well formed but one off in the nonce, with a world name of its own so that a wrongly
    // accepted entry would show.
    const std::vector<uint8_t> stray = encodeDiscoveryAnswer({*nonce + 1, otherWorld});
    for (const std::vector<uint8_t>& bytes : {oversize, garbage, cut, stray}) host.answer(bytes);
    host.answer({});  // an empty datagram
    // Sent last, so the bad datagrams are ahead of it in the browser's socket when collect stops
    // at the first world.
    host.answer(good);
    browser->collect(steadyNow() + 2.0, steadyNow, 1);
    browser->collect(steadyNow() + 0.1, steadyNow);  // whatever else is still on its way
    ASSERT_EQ(browser->worlds().size(), 1u);
    EXPECT_EQ(browser->worlds()[0].announcement, sampleAnnouncement());
    // The oversize, garbage, cut and stray answers and the empty datagram.
    EXPECT_EQ(browser->ignored(), 5u);
}

TEST(Discovery, AHostAnswersOnlyValidQueriesAndNoMoreThanItsRate) {
    LanResponder::Options options = loopbackResponder();
    options.answersPerSecond = 5.0;
    std::string error;
    auto responder = LanResponder::open(options, error);
    ASSERT_NE(responder, nullptr) << error;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(responder->port());
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const auto send = [&](const std::vector<uint8_t>& bytes) {
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    };
    // Polls at one moment of the responder's clock (so its bucket does not fill again) until
    // `datagrams` have been read or a second has passed; the number answered.
    const auto pollAt = [&](double now, uint64_t datagrams) {
        int answered = 0;
        // The responder's count runs over its whole life, so only the growth since this call
        // started is added to the answers.
        const uint64_t ignoredBefore = responder->ignored();
        for (const double until = steadyNow() + 1.0;
             steadyNow() < until && answered + (responder->ignored() - ignoredBefore) < datagrams;)
            answered += responder->poll(now);
        return answered;
    };
    // No announcement yet: nothing to answer with.
    send(encodeDiscoveryQuery({1}));
    // The query is read but not answered, and counts as ignored.
    EXPECT_EQ(pollAt(100.0, 1), 0);
    EXPECT_EQ(responder->ignored(), 1u);
    responder->setAnnouncement(sampleAnnouncement());
    send({1, 2, 3});
    send(encodeDiscoveryAnswer({1, sampleAnnouncement()}));  // an answer is no query
    for (int i = 0; i < 12; ++i) send(encodeDiscoveryQuery({static_cast<uint32_t>(i)}));
    // 14 datagrams are the 3 junk bytes, the answer and 12 queries. At 5 answers a second and a
    // clock held at 101.0, 5 queries are answered and the other 7 dropped.
    EXPECT_EQ(pollAt(101.0, 14), 5) << "a full bucket of one second's answers, no more";
    // One query before the announcement, two datagrams that are no query, and seven queries over
    // the rate: 10 in all.
    EXPECT_EQ(responder->ignored(), 1u + 2u + 7u);
    ::close(fd);
}

TEST(Discovery, TheLanAddressIsAnIPv4Address) {
    in_addr parsed{};
    // inet_pton returns 1 only for a complete dotted IPv4 address, so an empty text or a host name
    // fails here.
    EXPECT_EQ(::inet_pton(AF_INET, lanAddress().c_str(), &parsed), 1) << lanAddress();
    const std::vector<DiscoveryTarget> targets = broadcastTargets();
    // Asserted rather than expected, because back() on an empty vector is undefined.
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.back().address, "255.255.255.255");
    EXPECT_EQ(targets.back().port, kDiscoveryPort);
}

}  // namespace
}  // namespace net
