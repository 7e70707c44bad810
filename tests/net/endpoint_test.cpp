// The server host and the guest link over 127.0.0.1: joins and refusals, the password, kicks,
// floods and streams of invalid messages, guests and servers that vanish.
#include <gtest/gtest.h>

#include "loopback.h"
#include "net/join_key.h"
#include "net/wire.h"

namespace net::test {
namespace {

// Each test builds its own Loopback, adds guests to it, then gives an order and calls until()
// until an event list shows the result. The server and the guests are serviced only from inside
// until(), so a send or a kick shows up on the other side after some pumping, not at once.
// Pointers from find() and closed() lead into a guest's event vector, so they are used before the
// next until() can grow it, and the ASSERT before them keeps them from being null. The helper here
// encodes the Hello that a RawGuest must send by hand, since that class does no handshake of its
// own.
std::vector<uint8_t> helloBytes(const std::string& name) {
    std::vector<uint8_t> bytes;
    encodeClientMessage(Hello{thisBuildVersion(), name}, bytes);
    return bytes;
}

TEST(ServerHost, AGuestJoinsTalksAndLeavesWithAGoodbye) {
    Loopback net;
    Guest& a = net.join("alice");
    Guest& b = net.join("bob");
    // The joins finish because pump() accepts each JoinRequested while autoAccept is on.
    ASSERT_TRUE(net.until([&] { return a.joined() && b.joined(); }));
    const auto requests = net.serverEvents(ServerEvent::Kind::JoinRequested);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].name, "alice");
    // rfind with position 0 matches only at the start, so this is a prefix test; the port after
    // the colon differs from run to run.
    EXPECT_EQ(requests[0].address.rfind("127.0.0.1:", 0), 0u) << requests[0].address;
    const JoinAccepted& accepted = std::get<JoinAccepted>(a.find(ClientEvent::Kind::Joined)->message);
    EXPECT_EQ(accepted.playerId, a.link->playerId());
    // pump() fills in only worldName before acceptJoin(), so the id in the message is put there
    // afterwards and must be the one the server uses for this guest.
    EXPECT_EQ(accepted.playerId, requests[0].client);
    EXPECT_EQ(accepted.worldName, "Test world");
    EXPECT_EQ(net.server->joinedCount(), 2);

    ASSERT_TRUE(a.link->send(ChatSend{"hello"}));
    ASSERT_TRUE(net.until([&] { return !net.serverEvents(ServerEvent::Kind::Message).empty(); }));
    // This has to be a copy. serverEvents() returns its vector by value, and a reference to its
    // first element would dangle once the statement ends.
    const ServerEvent chat = net.serverEvents(ServerEvent::Kind::Message)[0];
    EXPECT_EQ(chat.client, a.link->playerId());
    EXPECT_EQ(chat.name, "alice");
    EXPECT_EQ(std::get<ChatSend>(chat.message).text, "hello");

    // The second argument is the client to skip, so of the two joined guests one is reached and
    // the count is 1.
    EXPECT_EQ(net.server->broadcast(ChatLine{chat.client, chat.name, "hello"}, chat.client), 1);
    EXPECT_TRUE(net.server->send(chat.client, ServerTime{12.0}));
    // That a gets no ChatLine can't be waited for, so the ServerTime sent to a after the broadcast
    // gives the loop something to wait for on that side.
    ASSERT_TRUE(net.until([&] { return !b.received<ChatLine>().empty() && !a.received<ServerTime>().empty(); }));
    EXPECT_TRUE(a.received<ChatLine>().empty()) << "the broadcast leaves out the one it came from";
    EXPECT_EQ(b.received<ChatLine>()[0].text, "hello");

    const PlayerList list = net.server->playerList();
    ASSERT_EQ(list.players.size(), 2u);
    EXPECT_EQ(list.players[0].name, "alice");
    EXPECT_EQ(list.players[1].name, "bob");

    a.link->leave();
    // Both ends are awaited, as the server's Left and the guest's Closed need not come in the same
    // round.
    ASSERT_TRUE(net.until([&] { return !net.serverEvents(ServerEvent::Kind::Left).empty() && a.closed(); }));
    const ServerEvent left = net.serverEvents(ServerEvent::Kind::Left)[0];
    EXPECT_EQ(left.client, chat.client);
    EXPECT_EQ(left.leaveReason, DisconnectReason::Left);
    EXPECT_EQ(a.closed()->cause, CloseCause::Left);
    // The id stays a valid argument after the guest is gone: send() answers false for it.
    EXPECT_FALSE(net.server->send(chat.client, ServerTime{1.0})) << "a guest that left takes nothing more";
    EXPECT_FALSE(a.link->send(ChatSend{"still there?"}));
    // Exactly one Left for the guest, whatever the transport reports after it.
    net.until([] { return false; }, 0.3);
    // The condition above never holds, so until() pumped for the full 0.3 seconds and a second
    // Left had time to show up.
    EXPECT_EQ(net.serverEvents(ServerEvent::Kind::Left).size(), 1u);
    EXPECT_EQ(net.server->joinedCount(), 1);
}

// One row of the refusal table. A null `before` means the server starts empty, and `words` must
// equal the text the guest is shown, not just be part of it.
struct Refusal {
    const char* what;
    std::function<void(Loopback&)> before;  // the guests already there
    std::string name;
    BuildVersion version;
    RefusalReason reason;
    std::string words;
};

TEST(ServerHost, JoinsAreRefusedInWordsForVersionsNamesAndAFullServer) {
    const BuildVersion mine = thisBuildVersion();
    // Each of the two differs from this build in a single number, one above its own, so either
    // difference must be enough for a refusal.
    BuildVersion olderGame = mine, otherProtocol = mine;
    olderGame.game.minor = static_cast<uint16_t>(mine.game.minor + 1);
    otherProtocol.protocol = static_cast<uint16_t>(mine.protocol + 1);
    // Waits until Bob is in, so that his name and his place are taken before the guest under test
    // connects.
    const auto bobIsIn = [](Loopback& net) {
        Guest& bob = net.join("Bob");
        net.until([&] { return bob.joined(); });
    };
    // The local player counts towards the limit: in the last row Host and Bob fill both places, so
    // carol would be the third. In the name rows only one of two places is taken, so a refusal
    // there can't come from a full server.
    const std::vector<Refusal> cases = {
        {"another game version", nullptr, "carol", olderGame, RefusalReason::VersionMismatch,
         versionMismatchText(mine, olderGame)},
        {"another protocol", nullptr, "carol", otherProtocol, RefusalReason::VersionMismatch,
         versionMismatchText(mine, otherProtocol)},
        {"a name in use, in other letter case", bobIsIn, "bOB", mine, RefusalReason::NameInUse, "Name already in use"},
        {"the host's own name", [](Loopback& net) { net.server->setLocalPlayers({"Host"}); }, "host", mine,
         RefusalReason::NameInUse, "Name already in use"},
        {"a full server", [&](Loopback& net) { net.server->setLocalPlayers({"Host"}), bobIsIn(net); }, "carol", mine,
         RefusalReason::ServerFull, "Server full"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        ServerConfig config;
        config.maxPlayers = 2;
        // Every row gets a server of its own, so no name, local player or event carries over from
        // the row before.
        Loopback net(config);
        if (c.before) c.before(net);
        Guest& guest = net.join(c.name, std::nullopt, c.version);
        ASSERT_TRUE(net.until([&] { return guest.closed() != nullptr; }));
        const ClientEvent& closed = *guest.closed();
        EXPECT_EQ(closed.cause, CloseCause::Refused);
        EXPECT_EQ(closed.refusal, c.reason);
        EXPECT_EQ(closed.text, c.words);
        // A refused guest still learns the server's version, whatever the reason for the refusal.
        EXPECT_EQ(closed.serverVersion, mine);
        const auto refused = net.serverEvents(ServerEvent::Kind::Refused);
        // Bob's own join adds no Refused event, so the single one belongs to the guest under test.
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].refusal, c.reason);
        EXPECT_FALSE(guest.joined());
    }
}

TEST(ServerHost, TheGameMayTurnAGuestAwayWithItsOwnWords) {
    Loopback net;
    // With autoAccept off, pump() leaves the JoinRequested unanswered, and the decision is left to
    // the refuseJoin() call below.
    net.autoAccept = false;
    Guest& guest = net.join("dave");
    ASSERT_TRUE(net.until([&] { return !net.serverEvents(ServerEvent::Kind::JoinRequested).empty(); }));
    net.server->refuseJoin(net.serverEvents(ServerEvent::Kind::JoinRequested)[0].client, RefusalReason::NotAllowed,
                           "Banned from this world");
    ASSERT_TRUE(net.until([&] { return guest.closed() != nullptr; }));
    EXPECT_EQ(guest.closed()->refusal, RefusalReason::NotAllowed);
    EXPECT_EQ(guest.closed()->text, "Banned from this world");
}

TEST(ServerHost, ThePasswordIsAskedForAndOnlyTheRightOneGetsIn) {
    ServerConfig config;
    JoinKey key;
    std::string error;
    // The smallest limits keep the key derivation cheap, for the server here and for each guest
    // that answers a challenge made from this key.
    ASSERT_TRUE(makeJoinKey("hunter2", KeyLimits::smallest(), key, error)) << error;
    config.joinKey = key;
    config.wrongPasswordsPerMinute = 2;
    Loopback net(config);

    Guest& right = net.join("right", "hunter2");
    Guest& wrong = net.join("wrong", "hunter3");
    Guest& asked = net.join("asked");
    // The three guests end in three different states: joined, closed, and still connected while
    // waiting for a password.
    ASSERT_TRUE(
        net.until([&] { return right.joined() && wrong.closed() && asked.find(ClientEvent::Kind::PasswordRequired); }));
    EXPECT_EQ(wrong.closed()->refusal, RefusalReason::WrongPassword);
    EXPECT_EQ(wrong.closed()->text, "Wrong password");
    EXPECT_EQ(asked.link->state(), ClientLink::State::AwaitingPassword);
    EXPECT_EQ(net.serverEvents(ServerEvent::Kind::JoinRequested).size(), 1u) << "the game hears only of the right one";
    // The answer goes out on the same link, so a guest that is asked for the password need not
    // connect again.
    ASSERT_TRUE(asked.link->answerPassword("hunter2", error)) << error;
    ASSERT_TRUE(net.until([&] { return asked.joined(); }));

    // A second wrong answer from this address, then the third try is turned away before any challenge.
    Guest& again = net.join("again", "nope");
    ASSERT_TRUE(net.until([&] { return again.closed() != nullptr; }));
    EXPECT_EQ(again.closed()->refusal, RefusalReason::WrongPassword);
    Guest& third = net.join("third", "hunter2");
    ASSERT_TRUE(net.until([&] { return third.closed() != nullptr; }));
    // This guest has the right password and is still turned away. The count runs wrong = 1, again
    // = 2, which reaches wrongPasswordsPerMinute, and the guests share the address 127.0.0.1. That
    // "asked" got in between the two did not clear the count.
    EXPECT_EQ(third.closed()->refusal, RefusalReason::TooManyAttempts);
}

TEST(ServerHost, AKickedGuestHearsWhyAndIsGone) {
    Loopback net;
    Guest& guest = net.join("eve");
    ASSERT_TRUE(net.until([&] { return guest.joined(); }));
    EXPECT_FALSE(net.server->kickByName("nobody", "x"));
    // The guest joined as "eve", so the match ignores letter case; the unknown name above gives
    // false and kicks nobody.
    ASSERT_TRUE(net.server->kickByName("EVE", "Kicked by the host: griefing"));
    ASSERT_TRUE(net.until([&] { return guest.closed() && !net.serverEvents(ServerEvent::Kind::Left).empty(); }));
    // A guest that was already in gets Disconnected with a reason, while Refused is the cause for
    // one that never joined.
    EXPECT_EQ(guest.closed()->cause, CloseCause::Disconnected);
    EXPECT_EQ(guest.closed()->disconnect, DisconnectReason::Kicked);
    EXPECT_EQ(guest.closed()->text, "Kicked by the host: griefing");
    EXPECT_EQ(net.serverEvents(ServerEvent::Kind::Left)[0].leaveReason, DisconnectReason::Kicked);
    EXPECT_EQ(net.server->joinedCount(), 0);
}

TEST(ServerHost, AFlooderIsCutOffAfterItsBurst) {
    ServerConfig config;
    // A burst of 40 with 20 more each second: 500 messages sent at once run far past it, and past
    // the 20 strikes too, before the refill or the one strike forgiven per second can matter.
    config.limits.messagesPerSecond = 20;
    config.limits.messageBurst = 40;
    config.limits.floodStrikes = 20;
    config.limits.floodForgivenPerSecond = 1;
    Loopback net(config);
    Guest& flooder = net.join("flooder");
    Guest& calm = net.join("calm");
    ASSERT_TRUE(net.until([&] { return flooder.joined() && calm.joined(); }));
    // The id picks out this guest's events below. It must not be 0, which serverEvents() takes to
    // mean every client.
    const ClientId id = flooder.link->playerId();
    // All 500 are queued before the next pump, so they arrive as one burst. The remainder keeps
    // the slot within 0 to 8, so that the rate is what ends the connection and not the content.
    for (int i = 0; i < 500; ++i) flooder.link->send(SelectSlot{static_cast<uint8_t>(i % 9)});
    calm.link->send(ChatSend{"still here"});
    ASSERT_TRUE(net.until([&] { return flooder.closed() != nullptr; }));
    EXPECT_EQ(flooder.closed()->disconnect, DisconnectReason::Flooding);
    const auto left = net.serverEvents(ServerEvent::Kind::Left, id);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].leaveReason, DisconnectReason::Flooding);
    // Its burst (less the Hello's token) reached the game; the rest did not.
    const auto fromFlooder = net.serverEvents(ServerEvent::Kind::Message, id);
    // 40 tokens less one for the Hello leaves 39. The upper bound leaves room for refill during
    // the run: reaching 100 would take 61 more, about three seconds at 20 per second.
    EXPECT_GE(fromFlooder.size(), 39u);
    EXPECT_LT(fromFlooder.size(), 100u);
    // The calm guest's chat was sent after the flood and still arrives, which shows that the limit
    // is kept for each guest and not for the server as a whole.
    ASSERT_TRUE(
        net.until([&] { return !net.serverEvents(ServerEvent::Kind::Message, calm.link->playerId()).empty(); }));
    EXPECT_FALSE(calm.closed());
}

TEST(ServerHost, AStreamOfInvalidMessagesEndsTheConnectionWithTheReason) {
    ServerConfig config;
    // Five strikes against 21 bad messages in all: one sent alone, then 20 in a row.
    config.limits.invalidStrikes = 5;
    Loopback net(config);
    RawGuest& raw = net.raw();
    ASSERT_TRUE(net.until([&] { return raw.connected; }));
    raw.send(helloBytes("rawguest"));
    // The raw guest is accepted by pump() like any other, so what follows tests a joined guest and
    // not the handshake.
    ASSERT_TRUE(net.until([&] { return raw.last<JoinAccepted>() != nullptr; }));
    const ClientId id = raw.last<JoinAccepted>()->playerId;
    const std::vector<std::vector<uint8_t>> garbage = {
        {}, {0x00}, {0x0A, 0x05, 0x00, 'a'}, {0x0A, 0x01, 0x00, 0xFF}, {0x06, 0x09}, {0x04, 1, 2},
    };
    raw.send(garbage[4]);
    // client() is checked for null first, since the lookup is repeated every round and must not be
    // followed once the guest is gone.
    ASSERT_TRUE(net.until([&] { return net.server->client(id) && net.server->client(id)->stats.invalid == 1; }));
    EXPECT_FALSE(raw.last<Disconnect>()) << "one invalid message is dropped and counted, no more";
    // Cycles through the six entries three times, then sends the first two again, so the limit is
    // crossed by a mix of malformed messages and not by one kind.
    for (int i = 0; i < 20; ++i) raw.send(garbage[i % garbage.size()]);
    ASSERT_TRUE(
        net.until([&] { return raw.last<Disconnect>() && !net.serverEvents(ServerEvent::Kind::Left, id).empty(); }));
    EXPECT_EQ(raw.last<Disconnect>()->reason, DisconnectReason::InvalidMessages);
    const ServerEvent left = net.serverEvents(ServerEvent::Kind::Left, id)[0];
    EXPECT_EQ(left.leaveReason, DisconnectReason::InvalidMessages);
    EXPECT_NE(left.text.find("last:"), std::string::npos) << left.text;
    // None of the bad messages was handed on to the game.
    EXPECT_TRUE(net.serverEvents(ServerEvent::Kind::Message, id).empty());
    // RawGuest does not hang up when it reads a Disconnect, so the closing seen here comes after
    // the reason was delivered.
    ASSERT_TRUE(net.until([&] { return raw.disconnected; }));
}

TEST(ServerHost, TheGamesOwnRefusalsCountLikeInvalidMessages) {
    ServerConfig config;
    config.limits.invalidStrikes = 3;
    Loopback net(config);
    Guest& guest = net.join("reacher");
    ASSERT_TRUE(net.until([&] { return guest.joined(); }));
    const ClientId id = guest.link->playerId();
    // With invalidStrikes at 3, the first three reports answer false and the fourth answers true,
    // meaning that the guest is being cut off. The reason text may differ from call to call; the
    // strikes add up all the same.
    EXPECT_FALSE(net.server->reportInvalid(id, "break out of reach"));
    EXPECT_FALSE(net.server->reportInvalid(id, "break out of reach"));
    EXPECT_FALSE(net.server->reportInvalid(id, "place of an item not held"));
    EXPECT_TRUE(net.server->reportInvalid(id, "slot out of range"));
    ASSERT_TRUE(net.until([&] { return guest.closed() != nullptr; }));
    EXPECT_EQ(guest.closed()->disconnect, DisconnectReason::InvalidMessages);
    const auto left = net.serverEvents(ServerEvent::Kind::Left, id);
    ASSERT_EQ(left.size(), 1u);
    // The text carries the last reason reported, the one that crossed the limit.
    EXPECT_NE(left[0].text.find("slot out of range"), std::string::npos) << left[0].text;
}

TEST(ServerHost, AHandshakeOutOfOrderOrTooSlowIsRefused) {
    Loopback net;
    RawGuest& chatty = net.raw();
    RawGuest& silent = net.raw();
    RawGuest& badName = net.raw();
    // All three are connected before anything is sent, so each refusal is about what the guest
    // does next and not about connecting.
    ASSERT_TRUE(net.until([&] { return chatty.connected && silent.connected && badName.connected; }));
    std::vector<uint8_t> chat;
    encodeClientMessage(ChatSend{"hi"}, chat);
    chatty.send(chat);
    WireWriter w;
    // Written field by field because ClientLink::connect() refuses a name with a leading space.
    // The version numbers are this build's own, which leaves the name " x" as the only thing to
    // refuse.
    w.u8(Hello::kType), w.u32(0x4E4C5256u), w.u16(kProtocolVersion);
    w.u16(thisGameVersion().major), w.u16(thisGameVersion().minor), w.u16(thisGameVersion().patch), w.text8(" x");
    badName.send(w.take());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(net.until(
        [&] { return chatty.last<JoinRefused>() && silent.last<JoinRefused>() && badName.last<JoinRefused>(); }));
    EXPECT_EQ(chatty.last<JoinRefused>()->reason, RefusalReason::ProtocolError);
    EXPECT_EQ(badName.last<JoinRefused>()->reason, RefusalReason::BadName);
    EXPECT_EQ(silent.last<JoinRefused>()->reason, RefusalReason::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(shortTimeouts().helloTimeoutMs));
    // One Refused for each of the three and no JoinRequested: a failed handshake is reported, but
    // the game is never asked to decide on it.
    EXPECT_EQ(net.serverEvents(ServerEvent::Kind::Refused).size(), 3u);
    EXPECT_TRUE(net.serverEvents(ServerEvent::Kind::JoinRequested).empty());
}

TEST(ServerHost, AGuestKilledWithoutAGoodbyeIsRemovedWithinTheTimeout) {
    Loopback net;
    RawGuest& doomed = net.raw();
    Guest& other = net.join("survivor");
    ASSERT_TRUE(net.until([&] { return doomed.connected && other.joined(); }));
    doomed.send(helloBytes("doomed"));
    ASSERT_TRUE(net.until([&] { return doomed.last<JoinAccepted>() != nullptr; }));
    const ClientId id = doomed.last<JoinAccepted>()->playerId;
    // After this the raw guest's host is null: service() returns early, but send() has no such
    // check and must not be called again.
    doomed.kill();
    const auto killed = std::chrono::steady_clock::now();
    // Allows 10 seconds so that a late removal fails the upper bound below, with its time
    // measured, rather than this wait.
    ASSERT_TRUE(net.until([&] { return !net.serverEvents(ServerEvent::Kind::Left, id).empty(); }, 10.0));
    const auto took = std::chrono::steady_clock::now() - killed;
    const Timeouts t = shortTimeouts();
    // Half the timeout to all of it, after the ping interval; a little more for a busy machine.
    EXPECT_GE(took, std::chrono::milliseconds(t.peerTimeoutMs / 2));
    // With the short timeouts the window is 500 ms to 1000 + 100 + 300 = 1400 ms.
    EXPECT_LE(took, std::chrono::milliseconds(t.peerTimeoutMs + t.pingIntervalMs + 300));
    EXPECT_EQ(net.serverEvents(ServerEvent::Kind::Left, id)[0].leaveReason, DisconnectReason::TimedOut);
    EXPECT_EQ(net.serverEvents(ServerEvent::Kind::Left, id)[0].name, "doomed");
    EXPECT_FALSE(other.closed()) << "the others play on";
}

TEST(ClientLink, TellsConnectionLostServerStoppedAndCouldNotReach) {
    uint16_t deadPort;
    {
        // The inner server takes a free port and is destroyed at the end of the block, which
        // leaves a port number with nobody listening on it.
        Loopback gone;
        deadPort = gone.port();
    }
    Loopback net;
    // The last argument replaces the server's own port, so this guest never talks to `net`.
    Guest& nowhere = net.join("lost", std::nullopt, thisBuildVersion(), deadPort);
    Guest& stopped = net.join("stopped");
    ASSERT_TRUE(net.until([&] { return stopped.joined() && nowhere.closed(); }));
    EXPECT_EQ(nowhere.closed()->cause, CloseCause::CouldNotReach);
    EXPECT_EQ(nowhere.closed()->text, "Could not reach 127.0.0.1:" + std::to_string(deadPort));

    net.server->closeAll(DisconnectReason::ServerStopping, "Server stopped: saving", 500);
    ASSERT_TRUE(net.until([&] { return stopped.closed() != nullptr; }));
    EXPECT_EQ(stopped.closed()->disconnect, DisconnectReason::ServerStopping);
    EXPECT_EQ(stopped.closed()->text, "Server stopped: saving");
    const auto left = net.serverEvents(ServerEvent::Kind::Left);
    // Only "stopped" had joined, so the failed connection adds no Left of its own.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].leaveReason, DisconnectReason::ServerStopping);

    // A server that is simply gone.
    Loopback other;
    Guest& dropped = other.join("dropped");
    ASSERT_TRUE(other.until([&] { return dropped.joined(); }));
    // pump() skips a null server and goes on servicing the guests, which is how the guest gets to
    // notice. join(), raw() and port() still use the server, so none of them may be called on this
    // Loopback from here on.
    other.server.reset();
    ASSERT_TRUE(other.until([&] { return dropped.closed() != nullptr; }, 5.0));
    EXPECT_EQ(dropped.closed()->cause, CloseCause::ConnectionLost);
    EXPECT_EQ(dropped.closed()->text, "Connection lost");
}

TEST(ServerHost, APortInUseOrABadAddressIsToldInWords) {
    Loopback first;
    ServerConfig config;
    config.bindAddress = "127.0.0.1";
    config.port = first.port();
    const Result<std::unique_ptr<ServerHost>> inUse = ServerHost::open(config);
    EXPECT_FALSE(inUse.ok());
    EXPECT_NE(inUse.message().find(std::to_string(first.port())), std::string::npos) << inUse.message();
    // Port 0 asks for any free port, so the failures below come from maxPlayers and not from the
    // port already taken.
    config.port = 0;
    config.maxPlayers = 0;
    EXPECT_FALSE(ServerHost::open(config).ok());
    // One above the limit, as 0 is one below the smallest useful value: both ends of the range are
    // refused.
    config.maxPlayers = kMaxPlayersLimit + 1;
    const Result<std::unique_ptr<ServerHost>> tooMany = ServerHost::open(config);
    EXPECT_FALSE(tooMany.ok());
    EXPECT_FALSE(tooMany.message().empty());
}

TEST(ClientLink, RefusesNamesTheServerWouldRefuse) {
    ClientConfig config;
    config.server = {"127.0.0.1", 1};
    // An empty name, a leading space, 17 characters and a control character. Each one fails in
    // connect() itself with a message, so no server is needed for this test.
    for (const char* name : {"", " lead", "seventeen chars!!", "tab\t"}) {
        config.name = name;
        const Result<std::unique_ptr<ClientLink>> link = ClientLink::connect(config);
        EXPECT_FALSE(link.ok()) << name;
        EXPECT_FALSE(link.message().empty());
    }
}

}  // namespace
}  // namespace net::test
