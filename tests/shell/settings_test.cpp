#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/scratch_folder.h"
#include "game/settings_file.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(SettingsParseTest, EachLineSetsItsValueOrIsReportedAndLeftAtItsDefault) {
    struct Case {
        const char* name;
        std::string text;
        void (*check)(const Settings&);
        size_t problems;
    };
    const std::vector<Case> cases = {
        {"empty file", "", [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 0},
        {"comments and blank lines", "# hello\n\n   # indented\n\t\nversion = 1\n",
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 0},
        {"every kind of value",
         "mouse_sensitivity = 2\ninvert_mouse = true\nfield_of_view=90\nview_distance = 8\nvolume_master = 40\n"
         "volume_music = 0\nvolume_effects = 55\nfullscreen = on\npause_on_focus_loss = no\nkey_forward = key 25\n"
         "key_jump = mouse 3\nkey_zoom = default\nkey_left = none\n",
         [](const Settings& s) {
             EXPECT_EQ(s.mouseSensitivity, 2.0f);
             EXPECT_TRUE(s.invertMouse);
             EXPECT_EQ(s.fieldOfView, 90.0f);
             EXPECT_EQ(s.viewDistance, 8);
             EXPECT_EQ(s.masterVolume, 40);
             EXPECT_EQ(s.musicVolume, 0);
             EXPECT_EQ(s.effectsVolume, 55);
             EXPECT_TRUE(s.fullscreen);
             EXPECT_FALSE(s.pauseOnFocusLoss);
             EXPECT_EQ(s.binding(GameAction::Forward), (InputBinding{InputBinding::Device::Key, 25}));
             EXPECT_EQ(s.binding(GameAction::Jump), (InputBinding{InputBinding::Device::Mouse, 3}));
             EXPECT_EQ(s.binding(GameAction::Zoom), InputBinding{});
             EXPECT_EQ(s.binding(GameAction::Left), (InputBinding{InputBinding::Device::None, 0}));
         },
         0},
        {"spaces and carriage returns", "  field_of_view\t=\t 60 \r\n",
         [](const Settings& s) { EXPECT_EQ(s.fieldOfView, 60.0f); }, 0},
        {"out of range is clamped", "mouse_sensitivity = 50\nfield_of_view = 10\nvolume_music = -5\nview_distance = 1\n",
         [](const Settings& s) {
             EXPECT_EQ(s.mouseSensitivity, 5.0f);
             EXPECT_EQ(s.fieldOfView, 50.0f);
             EXPECT_EQ(s.musicVolume, 0);
             EXPECT_EQ(s.viewDistance, 2);
         },
         4},
        {"not finite keeps the default", "mouse_sensitivity = nan\nfield_of_view = inf\nvolume_master = -infinity\n",
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 3},
        {"garbage values", "field_of_view = wide\ninvert_mouse = maybe\nkey_back = key\nkey_left = key 0\nkey_right = mouse 8\n"
                           "key_jump = key 5 6\nvolume_music = 12abc\n",
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 7},
        {"lines that are no setting", "just words\n= 5\nFIELD_OF_VIEW = 60\n",
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 3},
        {"the last of duplicates counts", "field_of_view = 60\nfield_of_view = 100\n",
         [](const Settings& s) { EXPECT_EQ(s.fieldOfView, 100.0f); }, 1},
        {"a very long line", "field_of_view = 60\n# " + std::string(10000, 'x') + "\nvolume_music = 5\n",
         [](const Settings& s) { EXPECT_EQ(s.fieldOfView, 60.0f); EXPECT_EQ(s.musicVolume, 5); }, 1},
        {"binary data", std::string("field_of_view = 6\0\x01\xff", 20) + "\nvolume_music = 5\n",
         [](const Settings& s) { EXPECT_EQ(s.fieldOfView, 75.0f); EXPECT_EQ(s.musicVolume, 5); }, 1},
        {"a file far too large", std::string(kMaxFileBytes + 1, '#'),
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 1},
        {"view distance all", "view_distance = all\n",
         [](const Settings& s) { EXPECT_EQ(s.viewDistance, Settings::kWholeWorld); }, 0},
        {"a player name and the chat key", "player_name =  Bob the 2nd \nkey_chat = key 20\n",
         [](const Settings& s) {
             EXPECT_EQ(s.playerName, "Bob the 2nd");
             EXPECT_EQ(s.binding(GameAction::Chat), (InputBinding{InputBinding::Device::Key, 20}));
         },
         0},
        {"names the name rule refuses", "player_name = seventeen letters!\nplayer_name = caf\xC3\xA9\nplayer_name =\n",
         [](const Settings& s) { EXPECT_EQ(s.playerName, ""); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedSettings parsed = ParseSettings(c.text);
        c.check(parsed.settings);
        EXPECT_EQ(parsed.problems.size(), c.problems);
        for (const std::string& p : parsed.problems) EXPECT_LT(p.size(), 200u) << "a problem line quotes too much";
    }
}

TEST(SettingsParseTest, WritesOnlyWhatDiffersAndKeepsWhatItDoesNotKnow) {
    EXPECT_EQ(SerializeSettings(Settings{}, {}),
              "# Vorrel settings. Only what differs from the defaults is written here.\nversion = 1\n");

    const ParsedSettings first = ParseSettings(
        "version = 3\nfuture_setting = 7\nfield_of_view = 101.5\nkey_dance = key 40\nkey_crouch = key 37\n");
    EXPECT_EQ(first.keptLines, (std::vector<std::string>{"future_setting = 7", "key_dance = key 40"}));
    Settings changed = first.settings;
    changed.mouseSensitivity = 0.35f;
    changed.invertMouse = true;
    changed.binding(GameAction::Screenshot) = {InputBinding::Device::Mouse, 4};
    changed.binding(GameAction::Jump) = {InputBinding::Device::None, 0};  // left without a key
    changed.binding(GameAction::Chat) = {InputBinding::Device::Key, 28};
    changed.playerName = "alice";
    const ParsedSettings again = ParseSettings(SerializeSettings(changed, first.keptLines));
    EXPECT_EQ(again.settings, changed);
    EXPECT_EQ(again.keptLines, first.keptLines);
    EXPECT_TRUE(again.problems.empty());
}

// A Classic player's file gains no line; a Comfort player's names the style and only what he
// mixed in against it, and reads back as he left it.
TEST(SettingsParseTest, ThePlayStyleChoosesEachComfortAndTheViewDistanceAndOnlyTheDifferencesAreWritten) {
    const std::string header = SerializeSettings(Settings{}, {});
    Settings classic;
    ChoosePlayStyle(classic, PlayStyle::Comfort);
    ChoosePlayStyle(classic, PlayStyle::Classic);
    EXPECT_EQ(classic, Settings{}) << "there and back is Classic again";
    EXPECT_EQ(SerializeSettings(classic, {}), header);

    Settings comfort;
    ChoosePlayStyle(comfort, PlayStyle::Comfort);
    for (int c = 0; c < kComfortCount; ++c) EXPECT_TRUE(comfort.comforts[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(comfort.viewDistance, Settings::kComfortViewDistance);
    EXPECT_EQ(SerializeSettings(comfort, {}), header + "play_style = comfort\n");
    EXPECT_EQ(ParseSettings("play_style = comfort\n").settings, comfort);

    comfort.comfort(ComfortOption::Music) = false;
    comfort.viewDistance = Settings::kWholeWorld;
    EXPECT_EQ(SerializeSettings(comfort, {}),
              header + "play_style = comfort\ncomfort_music = false\nview_distance = all\n");
    // The style may come after the lines that differ from it.
    EXPECT_EQ(ParseSettings("comfort_music = false\nview_distance = all\nplay_style = comfort\n").settings, comfort);

    // Back to Classic: what was at Comfort's choice goes to Classic's; the distance the player
    // chose stays.
    Settings mixed = comfort;
    mixed.viewDistance = 40;
    ChoosePlayStyle(mixed, PlayStyle::Classic);
    for (int c = 0; c < kComfortCount; ++c) EXPECT_FALSE(mixed.comforts[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(mixed.viewDistance, 40);

    Settings aimOnly;
    aimOnly.comfort(ComfortOption::AimOutline) = true;
    EXPECT_EQ(SerializeSettings(aimOnly, {}), header + "comfort_aim_outline = true\n");
    EXPECT_EQ(ParseSettings(SerializeSettings(aimOnly, {})).settings, aimOnly);

    const ParsedSettings bad =
        ParseSettings("play_style = cosy\ncomfort_music = loud\ncomfort_jetpack = true\nview_distance = far\n");
    EXPECT_EQ(bad.settings, Settings{});
    EXPECT_EQ(bad.problems.size(), 3u);
    EXPECT_EQ(bad.keptLines, (std::vector<std::string>{"comfort_jetpack = true"})) << "a newer game's comfort is kept";
}

TEST(SettingsFileTest, ThePathFollowsTheXdgRules) {
    EXPECT_EQ(SettingsPath("/cfg", "/home/p"), "/cfg/vorrel/settings.conf");
    EXPECT_EQ(SettingsPath(nullptr, "/home/p"), "/home/p/.config/vorrel/settings.conf");
    EXPECT_EQ(SettingsPath("", "/home/p"), "/home/p/.config/vorrel/settings.conf");
    EXPECT_EQ(SettingsPath("relative/cfg", "/home/p"), "/home/p/.config/vorrel/settings.conf");
    EXPECT_EQ(SettingsPath(nullptr, nullptr), "");
}

TEST(SettingsFileTest, AFileThatCannotBeReadLeavesTheDefaults) {
    ScratchFolder dir;
    ParsedSettings parsed;
    EXPECT_TRUE(ReadSettingsFile(dir.path() + "/missing.conf", parsed).ok);
    EXPECT_EQ(parsed.settings, Settings{});

    std::filesystem::create_directory(dir.path() + "/folder.conf");
    EXPECT_FALSE(ReadSettingsFile(dir.path() + "/folder.conf", parsed).ok);
    ASSERT_EQ(mkfifo((dir.path() + "/fifo.conf").c_str(), 0644), 0);
    const SettingsFileResult fifo = ReadSettingsFile(dir.path() + "/fifo.conf", parsed);  // must not block
    EXPECT_FALSE(fifo.ok);
    EXPECT_EQ(fifo.message, dir.path() + "/fifo.conf is not a plain file");
    EXPECT_EQ(parsed.settings, Settings{});

    EXPECT_FALSE(WriteFileAtomically(dir.path() + "/folder.conf", "x").ok) << "a folder in the file's place";
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/folder.conf"));
}

// A crash between any two steps of a write leaves the old file or the new one.
TEST(SettingsFileTest, AnInterruptedWriteLeavesTheOldFileOrTheNew) {
    ScratchFolder dir;
    const std::string path = dir.path() + "/deep/er/settings.conf";
    ASSERT_TRUE(WriteFileAtomically(path, "old\n").ok) << "folders on the way are made";
    for (WriteStep step : {WriteStep::TemporaryWritten, WriteStep::TemporarySynced, WriteStep::Renamed, WriteStep::Done}) {
        SCOPED_TRACE(static_cast<int>(step));
        ASSERT_TRUE(WriteFileAtomically(path, "old\n").ok);
        WriteFileAtomically(path, "new\n", step);
        const std::string now = ReadAll(path);
        EXPECT_TRUE(now == (step >= WriteStep::Renamed ? "new\n" : "old\n")) << now;
    }
    // What an interrupted write left behind does not stop the next one.
    WriteFileAtomically(path, "half", WriteStep::TemporaryWritten);
    ASSERT_TRUE(WriteFileAtomically(path, "final\n").ok);
    EXPECT_EQ(ReadAll(path), "final\n");
}
