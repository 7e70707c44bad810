/*
 * Checks how settings travel between text, memory and disk. ParseSettings turns text into values,
 * the lines as they stood and a list of problems. RewriteSettings takes those lines with the
 * values before and after a change and gives the new text, so several tests parse, change, rewrite
 * and parse again. The tests that touch the disk go through ReadSettingsFile and
 * WriteFileAtomically in a scratch folder of their own, and use links, a pipe and child processes,
 * so they need a POSIX system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/scratch_folder.h"
#include "game/settings_file.h"

namespace {

// Binary mode, so that the bytes are compared as they lie on disk. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(SettingsParseTest, EachLineSetsItsValueOrIsReportedAndLeftAtItsDefault) {
    // check is a plain function pointer, so the lambdas below can capture nothing: each one spells
    // out the values it expects. problems is the number of reports, not their wording.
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
             // "default" gives the empty binding, which stands for the built-in key. "none" on the
             // next line is a different value, Device::None, for an action left without any key.
             EXPECT_EQ(s.binding(GameAction::Zoom), InputBinding{});
             EXPECT_EQ(s.binding(GameAction::Left), (InputBinding{InputBinding::Device::None, 0}));
         },
         0},
        {"spaces and carriage returns", "  field_of_view\t=\t 60 \r\n",
         [](const Settings& s) { EXPECT_EQ(s.fieldOfView, 60.0f); }, 0},
        {"out of range is clamped",
         "mouse_sensitivity = 50\nfield_of_view = 10\nvolume_music = -5\nview_distance = 1\n",
         [](const Settings& s) {
             // Each value comes back to the end it overshot: 50 to 5, 10 to 50, -5 to 0 and 1 to
             // 2. Clamping is still reported, hence four problems for four lines.
             EXPECT_EQ(s.mouseSensitivity, 5.0f);
             EXPECT_EQ(s.fieldOfView, 50.0f);
             EXPECT_EQ(s.musicVolume, 0);
             EXPECT_EQ(s.viewDistance, 2);
         },
         4},
        {"not finite keeps the default", "mouse_sensitivity = nan\nfield_of_view = inf\nvolume_master = -infinity\n",
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 3},
        {"garbage values",
         "field_of_view = wide\ninvert_mouse = maybe\nkey_back = key\nkey_left = key 0\nkey_right = mouse 8\n"
         "key_jump = key 5 6\nvolume_music = 12abc\n",
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 7},
        {"lines that are no setting", "just words\n= 5\nFIELD_OF_VIEW = 60\n",
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 3},
        {"the last of duplicates counts", "field_of_view = 60\nfield_of_view = 100\n",
         [](const Settings& s) { EXPECT_EQ(s.fieldOfView, 100.0f); }, 1},
        {"a very long line", "field_of_view = 60\n# " + std::string(10000, 'x') + "\nvolume_music = 5\n",
         [](const Settings& s) {
             // The overlong comment line costs one problem and nothing else: the settings before
             // it and after it are both read.
             EXPECT_EQ(s.fieldOfView, 60.0f);
             EXPECT_EQ(s.musicVolume, 5);
         },
         1},
        {"binary data", std::string("field_of_view = 6\0\x01\xff", 20) + "\nvolume_music = 5\n",
         [](const Settings& s) {
             // The text is built with its length, 17 readable characters and 3 bytes more, because
             // a string made from the bare literal would end at the zero byte. The 6 in front of
             // the stray bytes must not be taken as the value, so the field of view stays at 75,
             // and the next line is still read.
             EXPECT_EQ(s.fieldOfView, 75.0f);
             EXPECT_EQ(s.musicVolume, 5);
         },
         1},
        {"a file far too large", std::string(kMaxFileBytes + 1, '#'),
         [](const Settings& s) { EXPECT_EQ(s, Settings{}); }, 1},
        {"view distance all", "view_distance = all\n",
         [](const Settings& s) { EXPECT_EQ(s.viewDistance, Settings::kWholeWorld); }, 0},
        {"a player name and the chat key", "player_name =  Bob the 2nd \nkey_chat = key 20\n",
         [](const Settings& s) {
             // Spaces around the name are cut, those inside it are kept.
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
        // The limit matters for the line of 10,002 characters above: its report may quote a piece
        // of it, never the whole.
        for (const std::string& p : parsed.problems) EXPECT_LT(p.size(), 200u) << "a problem line quotes too much";
    }
}

TEST(SettingsParseTest, WritesOnlyWhatDiffersAndKeepsWhatItDoesNotKnow) {
    // With no lines to start from, the rewrite adds the heading and the version line itself.
    // Compare the next part, where the file's own "version = 3" stays and no heading is expected
    // in front of it.
    Settings changedFromNothing;
    changedFromNothing.fullscreen = true;
    EXPECT_EQ(RewriteSettings({}, Settings{}, changedFromNothing),
              "# Vorrel settings. Only what differs from the defaults is written here.\n"
              "version = 1\nfullscreen = true\n");

    const ParsedSettings first = ParseSettings(
        "version = 3\nfuture_setting = 7\nfield_of_view = 101.5\nkey_dance = key 40\nkey_crouch = key 37\n");
    Settings changed = first.settings;
    // 0.35 has no exact float form, so the text written for it must be precise enough to read back
    // as a value that compares equal.
    changed.mouseSensitivity = 0.35f;
    changed.invertMouse = true;
    changed.binding(GameAction::Screenshot) = {InputBinding::Device::Mouse, 4};
    changed.binding(GameAction::Jump) = {InputBinding::Device::None, 0};  // left without a key
    changed.binding(GameAction::Chat) = {InputBinding::Device::Key, 28};
    changed.playerName = "alice";
    const std::string text = RewriteSettings(first.lines, first.settings, changed);
    // The unknown names, future_setting and key_dance, are still in this text, so an empty problem
    // list also shows that a name the game does not know is no problem.
    const ParsedSettings again = ParseSettings(text);
    EXPECT_EQ(again.settings, changed);
    EXPECT_TRUE(again.problems.empty());
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the old lines in their old order. Where the new lines stand among themselves is left
    // open.
    EXPECT_EQ(text.rfind("version = 3\nfuture_setting = 7\nfield_of_view = 101.5\nkey_dance = key 40\n"
                         "key_crouch = key 37\n",
                         0),
              0u)
        << text;
}

// Rewriting changes the lines of the settings that changed and nothing else: the player's
// comments, blank lines, unknown sections and keys, lines the game cannot read, and the order.
TEST(SettingsParseTest, ARewriteKeepsEveryLineTheGameDoesNotOwnInPlace) {
    // Each line is here for one way a rewrite could go wrong: a name in the wrong case, a carriage
    // return, a setting given twice, a value that cannot be read, and a last line without an end.
    const std::string file =
        "# my settings, by hand\n"
        "\n"
        "[graphics]\n"
        "Field_Of_View = 90   # upper case: not ours\n"
        "field_of_view = 60\n"
        "   # indented note\r\n"
        "volume_music = 10\n"
        "volume_music = 20\n"
        "future_setting = 7\n"
        "invert_mouse = maybe\n"
        "mouse_sensitivity = 2";  // no line end
    const ParsedSettings parsed = ParseSettings(file);
    // The same values as before and after must give back the same text, even though the file holds
    // a duplicate and a bad value that a fresh write would not produce.
    EXPECT_EQ(RewriteSettings(parsed.lines, parsed.settings, parsed.settings), JoinLines(parsed.lines))
        << "nothing changed, nothing moved";

    Settings changed = parsed.settings;
    changed.fieldOfView = 80.0f;       // rewritten where it stood
    // Both volume_music lines have to go. If only the last, 20, were removed, the 10 above it
    // would count at the next read instead of the default.
    changed.musicVolume = 100;         // back at its default: its lines go
    changed.mouseSensitivity = 3.0f;   // rewritten, now with a line end
    changed.pauseOnFocusLoss = false;  // new: a line at the end
    // invert_mouse = maybe stays because that value did not change between the two settings,
    // though the line itself was never understood. The line end added after mouse_sensitivity = 3
    // keeps the appended line from running into it.
    EXPECT_EQ(RewriteSettings(parsed.lines, parsed.settings, changed),
              "# my settings, by hand\n"
              "\n"
              "[graphics]\n"
              "Field_Of_View = 90   # upper case: not ours\n"
              "field_of_view = 80\n"
              "   # indented note\r\n"
              "future_setting = 7\n"
              "invert_mouse = maybe\n"
              "mouse_sensitivity = 3\n"
              "pause_on_focus_loss = false\n");
}

// The file's bindings follow the window's rule: no key acts twice; the later line loses its
// key, keeping its own built-in key, or none when that is taken too; fixed keys are refused.
TEST(SettingsParseTest, NoKeyActsTwiceInTheFileEither) {
    // As an X11 keyboard has them: W 25, S 39, A 38, D 40, Escape 9, F4 70, F11 95.
    const ScancodesOf x11 = [](int virtualKey) -> std::vector<int> {
        // Stands in for the keyboard layout, so the result does not depend on the machine running
        // the test. Letters are asked for by their upper-case character, the other keys by number.
        // A virtual key not listed gets an empty list, that is, no scancode to clash with.
        switch (virtualKey) {
        case 'W': return {25};
        case 'S': return {39};
        case 'A': return {38};
        case 'D': return {40};
        case 27: return {9};
        case 115: return {70};
        case 122: return {95};
        default: return {};
        }
    };
    using D = InputBinding::Device;
    // An empty binding in expected means that the action keeps its built-in key. Only the actions
    // a case is about are listed; the others are not checked.
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<GameAction, InputBinding>> expected;
        std::vector<std::string> problems;
    };
    // The swap shows that lines cannot be judged one at a time: key 39 is back's built-in key when
    // forward asks for it, and is free only because the next line moves back to 25. In the case
    // after it, left asks for 39, which back still holds, and falls back to its own A, 38, which
    // jump has taken, so it ends with none.
    const std::vector<Case> cases = {
        {"back on W's key",
         "key_back = key 25\n",
         {{GameAction::Forward, {}}, {GameAction::Back, {}}},
         {"line 1: key_back: that key is forward's already; back keeps its built-in key"}},
        {"two lines on one key",
         "key_jump = key 65\nkey_zoom = key 65\n",
         {{GameAction::Jump, {D::Key, 65}}, {GameAction::Zoom, {}}},
         {"line 2: key_zoom: that key is jump's already; zoom keeps its built-in key"}},
        {"a swap works",
         "key_forward = key 39\nkey_back = key 25\n",
         {{GameAction::Forward, {D::Key, 39}}, {GameAction::Back, {D::Key, 25}}},
         {}},
        {"the built-in key taken as well",
         "key_jump = key 38\nkey_left = key 39\n",
         {{GameAction::Jump, {D::Key, 38}}, {GameAction::Back, {}}, {GameAction::Left, {D::None, 0}}},
         {"line 2: key_left: that key is back's already; left is left without a key"}},
        {"two buttons",
         "key_jump = mouse 3\nkey_sprint = mouse 3\n",
         {{GameAction::Jump, {D::Mouse, 3}}, {GameAction::Sprint, {}}},
         {"line 2: key_sprint: that button is jump's already; sprint keeps its built-in key"}},
        {"fixed keys and buttons",
         "key_zoom = key 95\nkey_jump = mouse 0\nkey_respawn = key 9\nkey_inventory = key 70\n",
         {{GameAction::Zoom, {}}, {GameAction::Jump, {}}, {GameAction::Respawn, {}}, {GameAction::Inventory, {}}},
         {"line 1: key_zoom: that key switches fullscreen; zoom keeps its built-in key",
          "line 2: key_jump: that button breaks blocks; jump keeps its built-in key",
          "line 3: key_respawn: that key pauses the game and closes screens; respawn keeps its built-in key",
          "line 4: key_inventory: that key quits the game with Alt; inventory keeps its built-in key"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedSettings parsed = ParseSettings(c.text, x11);
        for (const auto& [action, binding] : c.expected)
            EXPECT_EQ(parsed.settings.binding(action), binding) << ActionName(action);
        // Both lists are sorted because the test fixes which problems are reported and their exact
        // words, but not the order they are found in.
        std::vector<std::string> sorted = parsed.problems, expected = c.problems;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
    }
}

// A Classic player's file gains no line; a Comfort player's names the style and only what he
// mixed in against it, and reads back as he left it.
TEST(SettingsParseTest, ThePlayStyleChoosesEachComfortAndTheViewDistanceAndOnlyTheDifferencesAreWritten) {
    // What a new file holds for these settings.
    const auto SerializeSettings = [](const Settings& settings, std::vector<std::string> lines) {
        // The defaults are passed as the values before the change, so the text holds whatever sets
        // these settings apart from a new player's.
        return RewriteSettings(lines, Settings{}, settings);
    };
    const std::string header = "# Vorrel settings. Only what differs from the defaults is written here.\nversion = 1\n";
    Settings classic;
    ChoosePlayStyle(classic, PlayStyle::Comfort);
    ChoosePlayStyle(classic, PlayStyle::Classic);
    EXPECT_EQ(classic, Settings{}) << "there and back is Classic again";
    EXPECT_EQ(SerializeSettings(classic, {}), "") << "nothing to write";

    Settings comfort;
    ChoosePlayStyle(comfort, PlayStyle::Comfort);
    // Comfort switches on each of its options, which is why the file needs only the play_style
    // line: the options and the view distance follow from it when read.
    for (int c = 0; c < kComfortCount; ++c) EXPECT_TRUE(comfort.comforts[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(comfort.viewDistance, Settings::kComfortViewDistance);
    EXPECT_EQ(SerializeSettings(comfort, {}), header + "play_style = comfort\n");
    EXPECT_EQ(ParseSettings("play_style = comfort\n").settings, comfort);

    // From here the settings differ from the style's own choices in two places, and those two
    // lines are written below play_style. The comparison is with Comfort, not with the defaults,
    // or music being off would not show.
    comfort.comfort(ComfortOption::Music) = false;
    comfort.viewDistance = Settings::kWholeWorld;
    EXPECT_EQ(SerializeSettings(comfort, {}),
              header + "play_style = comfort\ncomfort_music = false\nview_distance = all\n");
    // The style may come after the lines that differ from it.
    EXPECT_EQ(ParseSettings("comfort_music = false\nview_distance = all\nplay_style = comfort\n").settings, comfort);

    // Back to Classic: what was at Comfort's choice goes to Classic's; the distance the player
    // chose stays.
    Settings mixed = comfort;
    // 40 has to be a distance other than Comfort's own, since one equal to kComfortViewDistance
    // would count as the style's choice and be replaced.
    mixed.viewDistance = 40;
    ChoosePlayStyle(mixed, PlayStyle::Classic);
    for (int c = 0; c < kComfortCount; ++c) EXPECT_FALSE(mixed.comforts[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(mixed.viewDistance, 40);

    // One comfort switched on does not change the style: the file names the option alone, with no
    // play_style line.
    Settings aimOnly;
    aimOnly.comfort(ComfortOption::AimOutline) = true;
    EXPECT_EQ(SerializeSettings(aimOnly, {}), header + "comfort_aim_outline = true\n");
    EXPECT_EQ(ParseSettings(SerializeSettings(aimOnly, {})).settings, aimOnly);

    // Four lines but three problems: the unknown comfort_jetpack is passed over in silence, while
    // the bad style, the bad switch and the bad distance are each reported and leave the default.
    const ParsedSettings bad = ParseSettings(
        "play_style = cosy\ncomfort_music = loud\ncomfort_jetpack = true\nview_distance = far\n");
    EXPECT_EQ(bad.settings, Settings{});
    EXPECT_EQ(bad.problems.size(), 3u);
    Settings fullscreen = bad.settings;
    fullscreen.fullscreen = true;
    // The line ends on both sides of the searched text make sure that the whole line was kept, not
    // a part of a longer one.
    EXPECT_NE(RewriteSettings(bad.lines, bad.settings, fullscreen).find("\ncomfort_jetpack = true\n"),
              std::string::npos)
        << "a newer game's comfort is kept";
}

// The first argument is the configuration folder, the second the home folder. An empty or relative
// configuration folder counts as not set, and with neither folder the path is empty.
TEST(SettingsFileTest, ThePathFollowsTheXdgRules) {
    EXPECT_EQ(SettingsPath("/cfg", "/home/p"), "/cfg/vorrel/settings.conf");
    EXPECT_EQ(SettingsPath(nullptr, "/home/p"), "/home/p/.config/vorrel/settings.conf");
    EXPECT_EQ(SettingsPath("", "/home/p"), "/home/p/.config/vorrel/settings.conf");
    EXPECT_EQ(SettingsPath("relative/cfg", "/home/p"), "/home/p/.config/vorrel/settings.conf");
    EXPECT_EQ(SettingsPath(nullptr, nullptr), "");
}

// A missing file is the normal first start and counts as success with the defaults. Something in
// its place that is no plain file is an error instead.
TEST(SettingsFileTest, AFileThatCannotBeReadLeavesTheDefaults) {
    ScratchFolder dir;
    const Result<ParsedSettings> missing = ReadSettingsFile(dir.path() + "/missing.conf");
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.value().settings, Settings{});

    std::filesystem::create_directory(dir.path() + "/folder.conf");
    EXPECT_FALSE(ReadSettingsFile(dir.path() + "/folder.conf").ok());
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a plain open would hang the test rather than fail it.
    ASSERT_EQ(mkfifo((dir.path() + "/fifo.conf").c_str(), 0644), 0);
    const Result<ParsedSettings> fifo = ReadSettingsFile(dir.path() + "/fifo.conf");  // must not block
    EXPECT_FALSE(fifo.ok());
    EXPECT_EQ(fifo.message(), dir.path() + "/fifo.conf is not a plain file");

    // A failed write must also leave what was in the way as it was, so the folder is looked for
    // again afterwards.
    EXPECT_FALSE(WriteFileAtomically(dir.path() + "/folder.conf", "x").ok()) << "a folder in the file's place";
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/folder.conf"));
}

// A crash between any two steps of a write leaves the old file or the new one.
TEST(SettingsFileTest, AnInterruptedWriteLeavesTheOldFileOrTheNew) {
    ScratchFolder dir;
    const std::string path = dir.path() + "/deep/er/settings.conf";
    ASSERT_TRUE(WriteFileAtomically(path, "old\n").ok()) << "folders on the way are made";
    for (WriteStep step :
         {WriteStep::TemporaryWritten, WriteStep::TemporarySynced, WriteStep::Renamed, WriteStep::Done}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Puts the old text back first, because the steps from Renamed on leave the new one behind
        // for the next round.
        ASSERT_TRUE(WriteFileAtomically(path, "old\n").ok());
        EXPECT_TRUE(WriteFileAtomically(path, "new\n", step).ok());
        const std::string now = ReadAll(path);
        // Relies on the order of the WriteStep values: stopping at TemporarySynced must still show
        // "old", stopping at Renamed already "new". Being stopped counts as success, as the check
        // before this one shows.
        EXPECT_TRUE(now == (step >= WriteStep::Renamed ? "new\n" : "old\n")) << now;
    }
    // What an interrupted write left behind does not stop the next one.
    EXPECT_TRUE(WriteFileAtomically(path, "half", WriteStep::TemporaryWritten).ok());
    // The leftover holds "half", and the text is compared in full, so a write that added to the
    // old temporary file would be caught too.
    ASSERT_TRUE(WriteFileAtomically(path, "final\n").ok());
    EXPECT_EQ(ReadAll(path), "final\n");
}

// A settings.conf that is a link is written through it: the link stays (a chain of links, a
// relative one, a link to a file not made yet), the file it leads to gets the text and keeps its
// permissions, and no temporary file is left beside either.
TEST(SettingsFileTest, ALinkedFileIsWrittenThroughTheLink) {
    ScratchFolder dir;
    const std::string real = dir.path() + "/dotfiles/vorrel.conf";
    const std::string config = dir.path() + "/config/vorrel";
    std::filesystem::create_directories(dir.path() + "/dotfiles");
    std::filesystem::create_directories(config);
    { std::ofstream(real) << "old\n"; }
    // Stricter than the mode a new file usually gets, so a replacement that did not copy the
    // permissions would show in the check below.
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    // A relative link is resolved from the folder it lies in, config/vorrel, so two steps up reach
    // the scratch folder. settings.conf then leads to middle.conf, and that to the real file.
    std::filesystem::create_symlink("../../dotfiles/vorrel.conf", config + "/middle.conf");
    std::filesystem::create_symlink("middle.conf", config + "/settings.conf");

    ASSERT_TRUE(WriteFileAtomically(config + "/settings.conf", "new\n").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(config + "/settings.conf"));
    EXPECT_TRUE(std::filesystem::is_symlink(config + "/middle.conf"));
    EXPECT_EQ(ReadAll(real), "new\n");
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A leftover is recognised by the dot its name starts with. Both folders are searched, the
    // link's and the real file's.
    for (const std::string& folder : {config, dir.path() + "/dotfiles"})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left " << entry.path();

    // A link to a file not there yet: the file is made where the link points.
    std::filesystem::create_symlink(dir.path() + "/dotfiles/later.conf", config + "/later.conf");
    ASSERT_TRUE(WriteFileAtomically(config + "/later.conf", "made\n").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(config + "/later.conf"));
    EXPECT_EQ(ReadAll(dir.path() + "/dotfiles/later.conf"), "made\n");
}

// Two games writing one settings file at once never fail for the other's temporary file.
TEST(SettingsFileTest, TwoGamesWritingAtOnceBothSucceed) {
    ScratchFolder dir;
    const std::string path = dir.path() + "/settings.conf";
    ASSERT_TRUE(WriteFileAtomically(path, "start\n").ok());
    constexpr int kWrites = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        // The child leaves through _exit, so it runs neither the destructors of this test nor the
        // test program's own ending; those belong to the parent.
        if (children[c] == 0) {
            int failed = 0;
            for (int i = 0; i < kWrites; ++i)
                failed +=
                    !WriteFileAtomically(path, "game " + std::to_string(c) + " write " + std::to_string(i) + "\n").ok();
            // An exit status carries only eight bits, so 256 failures would read as 0. The cap
            // keeps a large count from looking like success should kWrites grow.
            _exit(failed > 255 ? 255 : failed);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit status to read, so that is ruled out before the
        // count is taken.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writes failed";
    }
    const std::string last = ReadAll(path);
    // Writes are numbered from 0, so each game's last is 149. Either game may finish last, but the
    // file must hold one whole text and not a mix of the two.
    EXPECT_TRUE(last == "game 0 write 149\n" || last == "game 1 write 149\n") << last;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "temporary files were left";
}
