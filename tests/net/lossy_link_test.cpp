// A join and a game's traffic over a link that loses 10 % of the datagrams each way and delays
// every one by 100 ms (and up to 20 ms more, so some overtake others).
#include <gtest/gtest.h>

#include "loopback.h"
#include "lossy_relay.h"
#include "net/join_key.h"

namespace net::test {
namespace {

TEST(LossyLink, ReliableMessagesAllArriveInOrderAndMovementNeverGoesBack) {
    ServerConfig config;
    config.timeouts = shortTimeouts();
    // As long as a dropped guest may take to go: 10 % loss in a test process starved of CPU by its
    // neighbours (ENet resends later as the round trip it measures swells) must not look like one.
    config.timeouts.peerTimeoutMs = 10000;
    JoinKey key;
    std::string error;
    ASSERT_TRUE(makeJoinKey("over the air", KeyLimits::smallest(), key, error)) << error;
    config.joinKey = key;
    Loopback net(config);
    LossyRelay relay(net.port(), 0.10, 100, 20, 20240229u);
    net.pumpHooks.push_back([&] { relay.pump(); });
    Guest& guest = net.join("wanderer", "over the air", thisBuildVersion(), relay.port(), config.timeouts);
    ASSERT_TRUE(net.until([&] { return guest.joined() || guest.closed(); }, 20.0));
    ASSERT_TRUE(guest.joined()) << guest.closed()->text;
    const ClientId id = guest.link->playerId();

    constexpr int kLines = 100;
    constexpr int kMoves = 100;
    // A message of each kind every 10 ms, as a game sends them (if faster than its frames).
    for (int i = 0; i < kLines; ++i) {
        ASSERT_TRUE(guest.link->send(ChatSend{"line " + std::to_string(i)}));
        ASSERT_TRUE(net.server->send(id, BlockChanged{{i, i % 64, -i}, i % 2 ? AIR : STONE, id}));
        if (i < kMoves)
            guest.link->send(MoveCommands{static_cast<uint32_t>(i), {MoveCommand{kMoveForward, 0, 0, 0.01f}}});
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        net.until([&] { return std::chrono::steady_clock::now() >= next; }, 1.0);
    }
    const auto chatLines = [&] {
        size_t n = 0;
        for (const ServerEvent& e : net.serverEvents(ServerEvent::Kind::Message, id))
            n += std::holds_alternative<ChatSend>(e.message);
        return n;
    };
    const auto arrived = [&] {
        return chatLines() >= size_t(kLines) && guest.received<BlockChanged>().size() >= size_t(kLines);
    };
    // Lost movement is not resent, so the count of arrivals is not awaited, only the reliable ones.
    ASSERT_TRUE(net.until(arrived, 30.0))
        << chatLines() << " chat lines, " << guest.received<BlockChanged>().size() << " edits";
    net.until([] { return false; }, 0.3);  // anything late or doubled would show now

    std::vector<std::string> lines;
    std::vector<uint32_t> moves;
    for (const ServerEvent& e : net.serverEvents(ServerEvent::Kind::Message, id)) {
        if (const ChatSend* chat = std::get_if<ChatSend>(&e.message)) lines.push_back(chat->text);
        if (const MoveCommands* move = std::get_if<MoveCommands>(&e.message)) moves.push_back(move->firstSequence);
    }
    ASSERT_EQ(lines.size(), size_t(kLines));
    for (int i = 0; i < kLines; ++i) EXPECT_EQ(lines[i], "line " + std::to_string(i));
    const auto edits = guest.received<BlockChanged>();
    ASSERT_EQ(edits.size(), size_t(kLines));
    for (int i = 0; i < kLines; ++i) EXPECT_EQ(edits[i].cell.x, i);
    EXPECT_TRUE(std::is_sorted(moves.begin(), moves.end()) &&
                std::adjacent_find(moves.begin(), moves.end()) == moves.end())
        << "movement arrives in order, each at most once";
    EXPECT_FALSE(moves.empty());
    EXPECT_GT(relay.dropped, 0u);
    EXPECT_FALSE(guest.closed());
    std::printf("lossy link: %llu datagrams forwarded, %llu dropped, %zu of %d movement messages arrived\n",
                static_cast<unsigned long long>(relay.forwarded), static_cast<unsigned long long>(relay.dropped),
                moves.size(), kMoves);
}

}  // namespace
}  // namespace net::test
