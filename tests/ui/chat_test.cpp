// The chat: the line typed, the lines told and how they stand on screen, whatever bytes come in.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "content/vorrel_content.h"
#include "net/text_rules.h"
#include "ui/chat.h"
#include "ui/shared_hud.h"

namespace {
using Kind = TextInputEvent::Kind;

// The text is taken by value and moved into the event, so literals and the random strings further
// down can both be passed.
TextInputEvent typed(std::string text) { return TextInputEvent{Kind::Text, std::move(text)}; }
TextInputEvent key(Kind kind) { return TextInputEvent{kind, ""}; }

TEST(ChatFieldTest, TypingEditsTheLineByWholeCharactersAndEnterSendsIt) {
    ChatField field;
    std::string sent;
    // The text is dropped, not kept for later: the line built after open() below starts with "h"
    // and has no "x".
    EXPECT_EQ(field.apply({typed("x")}, sent), ChatField::Outcome::Closed) << "a closed field takes nothing";
    field.open();
    // "h", "é" (2 bytes), "€" (3 bytes), then back over the euro sign and the e.
    EXPECT_EQ(field.apply({typed("h"), typed("\xC3\xA9"), typed("\xE2\x82\xAC"), key(Kind::Backspace)}, sent),
              ChatField::Outcome::Typing);
    // One Backspace takes all three bytes of the euro sign. What stays is one byte for "h" and two
    // for the accented letter, and the cursor counts bytes, so it stands at 3.
    EXPECT_EQ(field.text(), "h\xC3\xA9");
    EXPECT_EQ(field.cursor(), 3u);
    // Traced with | as the cursor: Left gives h|é, "i" gives hi|é, Home and "O" give O|hié, End
    // and "!" give Ohié!|, two Lefts give Ohi|é!, and Delete takes both bytes of the é, leaving
    // Ohi|! with the cursor at byte 3.
    field.apply({key(Kind::Left), typed("i"), key(Kind::Home), typed("O"), key(Kind::End), typed("!"), key(Kind::Left),
                 key(Kind::Left), key(Kind::Delete)},
                sent);
    EXPECT_EQ(field.text(), "Ohi!");
    EXPECT_EQ(field.cursor(), 3u);
    // Enter sends the line trimmed and closes; what comes after it in the frame is not taken.
    field.apply({key(Kind::Home), typed("  ")}, sent);
    // The two spaces typed at the start are trimmed from what is sent, and Enter ends the handling
    // of the whole batch, so "late" reaches neither this line nor the next.
    EXPECT_EQ(field.apply({key(Kind::Enter), typed("late")}, sent), ChatField::Outcome::Sent);
    EXPECT_EQ(sent, "Ohi!");
    EXPECT_FALSE(field.isOpen());
    // An empty line and Escape send nothing.
    field.open();
    // Three spaces trim down to nothing, so Enter gives Closed here and not Sent.
    EXPECT_EQ(field.apply({typed("   "), key(Kind::Enter)}, sent), ChatField::Outcome::Closed);
    field.open();
    EXPECT_EQ(field.apply({typed("never"), key(Kind::Escape)}, sent), ChatField::Outcome::Closed);
    EXPECT_TRUE(field.text().empty());
}

TEST(ChatFieldTest, TheLineHoldsAtMostAChatLinesBytesOfWholeCharacters) {
    ChatField field;
    field.open();
    std::string sent;
    // 255 bytes and 2 more would make 257, one over the limit of 256. The character is refused
    // whole, because keeping its first byte alone would leave invalid UTF-8.
    field.apply({typed(std::string(255, 'a')), typed("\xC3\xA9")}, sent);  // 2 bytes do not fit in 1
    EXPECT_EQ(field.text().size(), 255u);
    // "b" fills the last free byte and "c" finds no room, so a full line refuses more text and
    // does not push out what it holds.
    field.apply({typed("b"), typed("c")}, sent);
    EXPECT_EQ(field.text().size(), 256u);
    EXPECT_TRUE(net::isValidChat(field.text()));
}

TEST(ChatLogTest, LinesStayTenSecondsAndTheLastFiftyWhileTheFieldIsOpen) {
    ChatLog log;
    log.addJoined("bob", 0.0);
    log.addChat("bob", "hello", 1.0);
    log.addLeft("bob", "", 2.0);
    log.addLeft("eve", "Connection lost", 2.0);
    log.addHostLine("Saved", 3.0);
    ASSERT_EQ(log.lines().size(), 5u);
    EXPECT_EQ(log.lines()[0].text, "bob joined the game");
    EXPECT_TRUE(log.lines()[0].fromHost);
    EXPECT_EQ(log.lines()[1].text, "<bob> hello");
    EXPECT_FALSE(log.lines()[1].fromHost);
    EXPECT_EQ(log.lines()[2].text, "bob left the game");
    EXPECT_EQ(log.lines()[3].text, "eve left the game (Connection lost)");
    // At 11.5 the lines are 11.5, 10.5, 9.5, 9.5 and 8.5 seconds old, so the last three remain. At
    // 13.5 even the newest is 10.5 seconds old.
    EXPECT_EQ(log.shown(11.5, false).size(), 3u) << "the first two are 10 s old or more";
    EXPECT_EQ(log.shown(13.5, false).size(), 0u);
    // With the field open, age does not count and the whole kept log is shown.
    EXPECT_EQ(log.shown(1000.0, true).size(), 5u);
    // Of these 70 lines the last 50 are kept, so the five earlier ones and numbers 0 to 19 are
    // dropped and the front becomes number 20.
    for (int i = 0; i < 70; ++i) log.addChat("bob", std::to_string(i), 20.0 + i);
    EXPECT_EQ(log.lines().size(), ChatLog::kKept);
    EXPECT_EQ(log.lines().front().text, "<bob> 20");
    EXPECT_EQ(log.shown(1000.0, true).size(), 50u);
}

TEST(ChatTextTest, LongLinesWrapAtSpacesOrBetweenCharacters) {
    // This measure gives each piece it is asked about a width of 1 whatever its bytes, so the
    // widths below count characters. Three two-byte letters at width 2 therefore break after the
    // second letter and not after the first.
    const auto oneEach = [](std::string_view) { return 1.0f; };
    // "one two" is exactly 7 wide and still fits, and the space at the break belongs to neither
    // row.
    EXPECT_EQ(WrapText("one two three", 7.0f, oneEach), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(WrapText("abcdefghij", 4.0f, oneEach), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(WrapText("\xC3\xA9\xC3\xA9\xC3\xA9", 2.0f, oneEach),
              (std::vector<std::string>{"\xC3\xA9\xC3\xA9", "\xC3\xA9"}));
    // An empty text still gives one empty row, not an empty list.
    EXPECT_EQ(WrapText("", 10.0f, oneEach), (std::vector<std::string>{""}));
}

// Random bytes typed, received and drawn: every line stays valid UTF-8 and nothing breaks.
TEST(ChatTextTest, AnyBytesTypedOrReceivedAreShownOrReplacedNeverBroken) {
    ASSERT_TRUE(globalText.loadFromFile(VORREL_RUN_DIR "/vorrel/fonts/dp.otf", 8));  // measures without a display
    // The seed is fixed so that a failing round comes up again on the next run.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 40), kind(0, 9);  // 4 of 10 typing, 6 editing
    // The length can be 0 and the bytes can include NUL, so empty strings and embedded zeros are
    // tried as well as broken UTF-8.
    const auto randomBytes = [&] {
        std::string bytes(static_cast<size_t>(length(random)), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random));
        return bytes;
    };
    ChatField field;
    ChatLog log;
    SharedHud hud;
    std::vector<HudRecord> drawn;
    hud.setRecorder(&drawn);
    std::string sent;
    int sentLines = 0;
    for (int round = 0; round < 3000; ++round) {
        // An Enter in an earlier round closes the field, and a closed field would ignore the
        // typing of the rounds after it.
        if (!field.isOpen()) field.open();
        std::vector<TextInputEvent> typing;
        for (int i = 0; i < 4; ++i) {
            const int k = kind(random);
            constexpr Kind kEditing[] = {Kind::Backspace, Kind::Delete, Kind::Left, Kind::Right, Kind::Home, Kind::End};
            // Values 0 to 3 type random bytes, and 4 to 9 become indices 0 to 5, one for each of
            // the six editing keys.
            typing.push_back(k < 4 ? typed(randomBytes()) : key(kEditing[k - 4]));
        }
        // Enter goes last because anything behind it would be dropped. Rounds 0, 17, 34 and so on
        // make 177 tries at sending, of which more than 10 must succeed for the check on sent
        // lines to mean something.
        if (round % 17 == 0) typing.push_back(key(Kind::Enter));
        if (field.apply(typing, sent) == ChatField::Outcome::Sent) {
            ASSERT_TRUE(net::isValidChat(sent));
            ++sentLines;
        }
        ASSERT_TRUE(net::isValidChat(field.text())) << round;
        ASSERT_LE(field.cursor(), field.text().size());
        // The name is random as well as the text, since both end up in the same stored line and
        // either could break it.
        log.addChat(randomBytes(), randomBytes(), round * 0.01);
        log.addLeft(randomBytes(), randomBytes(), round * 0.01);
        if (round % 50 == 0) {
            drawn.clear();
            const std::vector<SharedPlayer> players{{1, randomBytes(), byte(random), false, false}};
            hud.draw(log, field, &players, round * 0.01);
            for (const HudRecord& record : drawn) ASSERT_TRUE(net::isValidText(record.text, 1024));
        }
    }
    for (const ChatLog::Line& line : log.lines()) EXPECT_TRUE(net::isValidText(line.text, ChatLog::kMaxLineBytes));
    EXPECT_GT(sentLines, 10);
}

TEST(SharedHudTest, TheChatStandsBottomLeftBesideTheHotbarAndTheListAtTheTop) {
    ASSERT_TRUE(globalText.loadFromFile(VORREL_RUN_DIR "/vorrel/fonts/dp.otf", 8));
    ChatLog log;
    ChatField field;
    SharedHud hud;
    std::vector<HudRecord> drawn;
    hud.setRecorder(&drawn);
    hud.draw(log, field, nullptr, 0.0);
    EXPECT_TRUE(drawn.empty()) << "nothing to show, nothing drawn";

    log.addChat("alice", "first", 0.0);
    // There is no space in the 300 letters, so this line can only wrap between characters.
    log.addChat("bob", std::string(300, 'w'), 1.0);  // wraps
    log.addJoined("carol", 2.0);
    field.open();
    std::string sent;
    field.apply({typed("typing")}, sent);
    const std::vector<SharedPlayer> players{{1, "alice", 0, true, true}, {2, "bob", 23, false, false}};
    hud.draw(log, field, &players, 3.0);
    std::vector<HudRecord> texts;
    for (const HudRecord& r : drawn) {
        if (r.kind == HudRecord::Kind::Text) texts.push_back(r);
        // The player list is also made of boxes but stands near the top, so the height of 100
        // keeps its boxes out of the check on the chat's sides.
        if (r.kind == HudRecord::Kind::Box && r.position.y > 100.0f) {
            EXPECT_GE(r.position.x, SharedHud::kChatLeft);
            EXPECT_LE(r.position.x + r.size.x, 447.5f) << "the chat stays clear of the hotbar";
        }
    }
    ASSERT_GE(texts.size(), 6u);
    // Oldest at the top, newest lowest, the field under them all.
    const auto find = [&](const std::string& text) -> const HudRecord* {
        for (const HudRecord& r : texts)
            if (r.text == text) return &r;
        return nullptr;
    };
    const HudRecord* first = find("<alice> first");
    const HudRecord* joined = find("carol joined the game");
    const HudRecord* typing = find("typing");
    // A missing text stops the test here, before the null pointer is used below.
    ASSERT_TRUE(first && joined && typing);
    EXPECT_LT(first->position.y, joined->position.y);
    EXPECT_LT(joined->position.y, typing->position.y);
    EXPECT_EQ(typing->position.y, SharedHud::kFieldTop);
    EXPECT_EQ(joined->colour, vec4(1.0f, 1.0f, 0.4f, 1.0f));
    EXPECT_EQ(first->colour, vec4(1.0f));
    // Only rows with at least three letters in a run are counted, so a short remainder on the last
    // row does not matter.
    int bobRows = 0;
    for (const HudRecord& r : texts) bobRows += r.text.find("www") != std::string::npos;
    EXPECT_GE(bobRows, 2) << "the long line wraps";
    // The list: a heading, then each name with its round trip, near the top, centred.
    ASSERT_TRUE(find("Players (2)") && find("alice") && find("host") && find("bob") && find("23 ms"));
    EXPECT_LT(find("bob")->position.y, 100.0f);
    // Names start at the same x whatever their length, left of 640, and the round trips stand
    // right of it.
    EXPECT_EQ(find("alice")->position.x, find("bob")->position.x);
    EXPECT_LT(find("bob")->position.x, 640.0f);
    EXPECT_GT(find("23 ms")->position.x, 640.0f);
    EXPECT_EQ(find("alice")->position.y + SharedHud::kRowHeight, find("bob")->position.y);
}
}  // namespace
