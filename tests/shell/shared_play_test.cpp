// The frame loop's part of a shared world, frame by frame with no window: the chat key and line,
// Tab, the Multiplayer's events, the title's count; and nothing at all while the world is one's own.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/virtual_keys.h"
#include "game/shared_play.h"
#include "ui/fake_multiplayer.h"
#include "ui/settings.h"

namespace {
using Kind = TextInputEvent::Kind;
constexpr int kT = VirtualKey::kT, kTab = VirtualKey::kTab;

// Runs a real SharedPlay against a fake Multiplayer. The pressed keys are global state, so they
// are released before and after each test. fake stands before play because play is given its
// address when it is built.
class SharedPlayTest : public ::testing::Test {
protected:
    void SetUp() override { Win32_Keys::releaseAll(); }
    void TearDown() override { Win32_Keys::releaseAll(); }
    // One frame in the game: the keys held, what was typed.
    void frame(std::initializer_list<int> keys, std::vector<TextInputEvent> typing = {}, bool running = true) {
        // Each call names the full set of held keys: a key left out is up in this frame, one named
        // twice in a row stays down. input comes before update, and the clock moves on by a
        // sixtieth of a second each time.
        Win32_Keys::releaseAll();
        for (int key : keys) Win32_Keys::setKeyPressed(key, true);
        play.input(settings, std::move(typing), true, running);
        play.update(now += 1.0 / 60.0);
    }
    FakeMultiplayer fake;
    SharedPlay play{&fake};
    Settings settings;
    double now = 100.0;
};

// The fake lists a player here but is given no role, so it is the role and not the list that
// decides whether the world is shared. A SharedPlay without any Multiplayer must behave the same.
TEST_F(SharedPlayTest, AloneTheChatKeyTabAndTheTitleAreAsEver) {
    fake.everyone = {{1, "alice", 0, true, true}};
    frame({kT}, {TextInputEvent{Kind::Text, "t"}});
    frame({kTab});
    EXPECT_FALSE(play.keysTaken());
    EXPECT_FALSE(play.listShown());
    EXPECT_EQ(play.titlePlayers(), 0);
    std::vector<HudRecord> drawn;
    play.hud().setRecorder(&drawn);
    play.drawHud(now);
    EXPECT_TRUE(drawn.empty());
    SharedPlay none(nullptr);
    none.input(settings, {}, true, true);
    none.update(now);
    EXPECT_EQ(none.titlePlayers(), 0);
    EXPECT_FALSE(none.shared());
}

TEST_F(SharedPlayTest, TheChatKeyOpensTheLineWhichTakesTheKeysUntilEnterOrEscape) {
    fake.setRole(Multiplayer::Role::Guest);
    frame({kT}, {TextInputEvent{Kind::Text, "t"}}, false);
    EXPECT_FALSE(play.keysTaken()) << "not while paused or a screen is open";
    // Lets go of T, so that the next frame is a fresh press and not the one made while paused.
    frame({});
    frame({kT}, {TextInputEvent{Kind::Text, "t"}});
    ASSERT_TRUE(play.keysTaken());
    EXPECT_EQ(play.field().text(), "") << "the key's own letter is no typing";
    // T is still held from the press that opened the line. That must neither close it nor drop
    // what is typed now.
    frame({kT}, {TextInputEvent{Kind::Text, "h"}, TextInputEvent{Kind::Text, "i"}});
    EXPECT_EQ(play.field().text(), "hi");
    frame({kTab});
    EXPECT_FALSE(play.listShown()) << "a Tab typed into the line shows no list";
    frame({}, {TextInputEvent{Kind::Enter, ""}});
    EXPECT_FALSE(play.keysTaken());
    EXPECT_EQ(fake.chats, std::vector<std::string>{"hi"});
    frame({kT});
    // Escape throws the typed text away: the count of sent chats stays at the one from before.
    frame({}, {TextInputEvent{Kind::Text, "never"}, TextInputEvent{Kind::Escape, ""}});
    EXPECT_FALSE(play.keysTaken());
    EXPECT_EQ(fake.chats.size(), 1u);
    // Rebound, the chat key is the new one.
    settings.binding(GameAction::Chat) = InputBinding{InputBinding::Device::None, 0};
    frame({kT});
    EXPECT_FALSE(play.keysTaken());
    // Leaving the game closes the line.
    settings.binding(GameAction::Chat) = InputBinding{};
    frame({});
    frame({kT});
    ASSERT_TRUE(play.keysTaken());
    // Called directly because frame() always says that the player is in the game.
    play.input(settings, {}, false, false);
    EXPECT_FALSE(play.keysTaken());
}

TEST_F(SharedPlayTest, EventsBecomeChatLinesPlayersDrawnAndTheEndOfTheGame) {
    fake.setRole(Multiplayer::Role::Hosting);
    fake.everyone = {{1, "alice", 0, true, true}, {7, "bob", 30, false, false}};
    MultiplayerEvent joined{MultiplayerEvent::Kind::Joined, 7, "bob", "", {}};
    MultiplayerEvent moved{MultiplayerEvent::Kind::Moved, 7, "", "", {}};
    moved.move.serverSeconds = 5.0;
    moved.move.position = vec3(10.0f, 50.0f, -4.0f);
    MultiplayerEvent chat{MultiplayerEvent::Kind::Chat, 7, "bob", "hello \xFF there", {}};
    // All three events arrive in one frame. The move carries no name, so the "bob" drawn below has
    // to come from the others.
    fake.events = {joined, moved, chat};
    frame({});
    // Three events but two lines: a move is not news for the chat.
    ASSERT_EQ(play.chat().lines().size(), 2u);
    EXPECT_EQ(play.chat().lines()[0].text, "bob joined the game");
    EXPECT_EQ(play.chat().lines()[1].text, "<bob> hello \xEF\xBF\xBD there") << "a stray byte replaced";
    ASSERT_EQ(play.others().drawn().size(), 1u);
    EXPECT_EQ(*play.others().drawn()[0].name, "bob");
    EXPECT_EQ(play.others().drawn()[0].pose.position, vec3(10.0f, 50.0f, -4.0f));
    // The title counts both players in the list, while only bob is drawn.
    EXPECT_EQ(play.titlePlayers(), 2);
    frame({kTab});
    EXPECT_TRUE(play.listShown());
    std::vector<HudRecord> drawn;
    play.hud().setRecorder(&drawn);
    play.drawHud(now);
    bool listed = false;
    // The 30 given for bob in the player list has to come out in the drawn list as text.
    for (const HudRecord& r : drawn) listed |= r.text == "30 ms";
    EXPECT_TRUE(listed);

    fake.events = {MultiplayerEvent{MultiplayerEvent::Kind::Left, 7, "bob", "Connection lost", {}}};
    frame({});
    EXPECT_EQ(play.chat().lines().back().text, "bob left the game (Connection lost)");
    EXPECT_TRUE(play.others().drawn().empty());

    fake.events = {MultiplayerEvent{MultiplayerEvent::Kind::Closed, 0, "", "Connection lost", {}}};
    frame({});
    // The reason is handed out once: taking it also clears it, so the second call finds nothing.
    EXPECT_EQ(play.takeClosed(), std::optional<std::string>("Connection lost"));
    EXPECT_EQ(play.takeClosed(), std::nullopt);
    play.reset();
    EXPECT_TRUE(play.chat().lines().empty());
}
}  // namespace
