// The main menu with playing together: "Join World" under the other buttons, none of them moved,
// and the Join window in the menu window's place.
#include <gtest/gtest.h>

#include "fake_multiplayer.h"
#include "gui_harness.h"
#include "ui/main_menu.h"
#include "ui/settings.h"
#include "ui/settings_window.h"
#include "world/faces.h"
#include "world/world.h"

namespace {

// Lays out the menu twice, before and after multiplayer is attached, and compares where the
// buttons stand; then it opens the Join window, lets a join succeed and goes back. The probe
// answers from drawn frames, so each change is followed by settle or click, which run the frame
// function, before anything is looked up. The fake's status stands in for a connection: setting
// its stage to Ready is what makes the menu report a join.
TEST(MainMenuJoinTest, JoinWorldStandsUnderTheOtherButtonsAndOpensTheJoinWindow) {
    InitBlockFaces();
    GuiHarness gui;
    CMainMenu menu;
    Settings settings;
    SettingsWindowState settingsWindow;
    menu.AttachSettings(&settings, &settingsWindow, [] {});
    menu.SetProbe(&gui.probe);
    int gameState = 0;
    const auto frame = [&] { menu.Render(&gameState, 1.0f); };
    const auto labels = {"Play", "Exit", "Load World", "Settings"};
    gui.settle(frame, true);
    std::vector<GuiProbe::Item> before;
    for (const char* label : labels) {
        ASSERT_TRUE(gui.probe.find(label)) << label;
        // Stored as copies, so the first layout's positions stay available after later frames have
        // been drawn.
        before.push_back(*gui.probe.find(label));
    }
    EXPECT_FALSE(gui.probe.find("Join World")) << "no playing together offered, no button";

    FakeMultiplayer fake;
    menu.AttachMultiplayer(&fake, net::LanBrowser::Options{{{"127.0.0.1", 9}}});
    gui.settle(frame, true);
    for (const GuiProbe::Item& item : before) {
        const GuiProbe::Item* now = gui.probe.find(item.label);
        ASSERT_TRUE(now) << item.label;
        EXPECT_EQ(now->min.x, item.min.x) << item.label;
        EXPECT_EQ(now->min.y, item.min.y) << item.label;
    }
    const GuiProbe::Item* join = gui.probe.find("Join World");
    ASSERT_TRUE(join);
    // The last label in the list is Settings, so Join World is measured against that button;
    // reordering labels would change what this checks.
    EXPECT_GT(join->min.y, before.back().max.y);
    EXPECT_EQ(join->min.x, before.back().min.x);
    // The menu window's top plus its height, so its lower edge is at 510.
    EXPECT_LE(join->max.y, 170.0f + 340.0f) << "inside the menu window";

    ASSERT_TRUE(gui.click("Join World", frame, true));
    EXPECT_TRUE(menu.JoinWindowOpen());
    EXPECT_FALSE(gui.probe.find("Play")) << "the Join window stands in the menu window's place";
    fake.status.stage = JoinStatus::Stage::Ready;
    settings.playerName = "bob";
    gui.settle(frame, true);
    EXPECT_TRUE(menu.TakeJoined());
    // Taking the join clears it, so a caller that asks every frame sees it a single time.
    EXPECT_FALSE(menu.TakeJoined()) << "once";
    ASSERT_TRUE(gui.click("Back", frame, true));
    EXPECT_FALSE(menu.JoinWindowOpen());
    EXPECT_TRUE(gui.probe.find("Play"));
    // A join is reported through TakeJoined and leaves gameState as it was.
    EXPECT_EQ(gameState, 0);
}

}  // namespace
