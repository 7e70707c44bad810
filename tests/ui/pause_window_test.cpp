// The pause window with playing together: its buttons where they always stood, "Open to friends"
// and its window, the host's part while hosting, and a guest's pause window.
#include <gtest/gtest.h>

#include "fake_multiplayer.h"
#include "gui_harness.h"
#include "ui/game_layer.h"
#include "ui/notice.h"
#include "ui/pause_sharing.h"
#include "ui/settings.h"
#include "ui/settings_window.h"

namespace {

// Draws the pause window frame by frame and checks what it shows and what it answers. The function
// made by drawing() goes to the harness for settling, clicking and typing; drawn items are then
// found by label in gui.probe, while answers gather in choice and settingsChanged. FakeMultiplayer
// stands for the other side: a test sets its role, players or refusal and reads back what the
// window asked of it. The sharing state lives through a whole test, so later steps build on
// earlier ones.
class PauseWindowTest : public ::testing::Test {
protected:
    PauseWindowTest() { sharing.setProbe(&gui.probe); }
    // Null draws the window without the part for playing together, the plain layout that the other
    // tests' extra buttons are measured against.
    std::function<void()> drawing(PauseSharing* with) {
        return [this, with] {
            const GameLayerAnswer answer = DrawGameLayer(true, notices, settings, settingsWindow, nullptr, with,
                                                         &gui.probe);
            // A frame that answers None must not erase the choice an earlier frame gave, and
            // settingsChanged is gathered with |= for the same reason.
            if (answer.choice != PauseChoice::None) choice = answer.choice;
            settingsChanged |= answer.settingsChanged;
        };
    }
    // Copies the items out, so the result of one call can still be compared after the next call
    // has drawn again. A label not found fails the test and is skipped, which leaves the result
    // shorter than the list.
    std::vector<GuiProbe::Item> buttons(PauseSharing* with, std::initializer_list<const char*> labels) {
        gui.settle(drawing(with), true);
        std::vector<GuiProbe::Item> found;
        for (const char* label : labels) {
            const GuiProbe::Item* item = gui.probe.find(label);
            EXPECT_TRUE(item) << label;
            if (item) found.push_back(*item);
        }
        return found;
    }

    // Declared before sharing, which is built from it: members are constructed in declaration
    // order.
    FakeMultiplayer fake;
    PauseSharing sharing{fake};
    GuiHarness gui;
    Notices notices;
    Settings settings;
    SettingsWindowState settingsWindow;
    PauseChoice choice = PauseChoice::None;
    bool settingsChanged = false;
};

TEST_F(PauseWindowTest, OpenToFriendsComesBelowTheButtonsAndMovesNone) {
    const auto labels = {"Resume", "Save and quit to title", "Quit game", "Settings"};
    const std::vector<GuiProbe::Item> alone = buttons(nullptr, labels);
    EXPECT_FALSE(gui.probe.find("Open to friends"));
    const std::vector<GuiProbe::Item> shared = buttons(&sharing, labels);
    // A missing button would shift the indices or run past the end below, so unequal counts stop
    // the test here.
    ASSERT_EQ(alone.size(), shared.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(alone[i].min.x, shared[i].min.x) << alone[i].label;
        EXPECT_EQ(alone[i].min.y, shared[i].min.y) << alone[i].label;
        EXPECT_EQ(alone[i].max.x, shared[i].max.x) << alone[i].label;
    }
    const GuiProbe::Item* open = gui.probe.find("Open to friends");
    ASSERT_TRUE(open);
    // The last label asked for is "Settings", so shared.back() is that button: the new one starts
    // below its lower edge and lines up with its left side.
    EXPECT_GT(open->min.y, shared.back().max.y);
    EXPECT_EQ(open->min.x, shared.back().min.x);
}

TEST_F(PauseWindowTest, TheHostWindowAsksPortPasswordMostPlayersAndTheNameOnce) {
    gui.settle(drawing(&sharing), true);
    ASSERT_TRUE(gui.click("Open to friends", drawing(&sharing), true));
    ASSERT_TRUE(sharing.hostWindowOpen());
    EXPECT_TRUE(gui.probe.find("Your name")) << "asked while the settings hold none";
    // A port out of range and a bad name are refused in words; nothing is hosted.
    ASSERT_TRUE(gui.type("Port", "70000", drawing(&sharing), true));
    ASSERT_TRUE(gui.click("Start hosting", drawing(&sharing), true));
    EXPECT_TRUE(gui.probe.find("message: The port must be a whole number from 1 to 65535"));
    // With the port in range the next refusal is about the name, still empty here. An empty
    // fake.hosted afterwards shows that neither refusal got as far as asking to host.
    ASSERT_TRUE(gui.type("Port", "47320", drawing(&sharing), true));
    ASSERT_TRUE(gui.click("Start hosting", drawing(&sharing), true));
    EXPECT_TRUE(gui.probe.find(
        "message: A name is 1 to 16 letters, digits or signs (no accents), with no space at either end"));
    EXPECT_TRUE(fake.hosted.empty());
    // The host's own refusal stays in the window.
    fake.hostingRefusal = "UDP port 47320 is in use";
    ASSERT_TRUE(gui.type("Your name", "alice", drawing(&sharing), true));
    ASSERT_TRUE(gui.type("Password", "hunter2", drawing(&sharing), true));
    ASSERT_TRUE(gui.click("Start hosting", drawing(&sharing), true));
    EXPECT_TRUE(gui.probe.find("message: UDP port 47320 is in use"));
    EXPECT_TRUE(sharing.hostWindowOpen());
    EXPECT_TRUE(settings.playerName.empty()) << "kept only once hosting began";
    fake.hostingRefusal.clear();
    // Nothing is typed again: the port, name and password must have outlived the refused attempt.
    ASSERT_TRUE(gui.click("Start hosting", drawing(&sharing), true));
    // The fake records the refused attempt too, so there are two entries and index 1 is the one
    // that began.
    ASSERT_EQ(fake.hosted.size(), 2u);
    EXPECT_EQ(fake.hosted[1].port, net::kDefaultPort);
    EXPECT_EQ(fake.hosted[1].maxPlayers, net::kDefaultMaxPlayers);
    EXPECT_EQ(fake.hosted[1].password, "hunter2");
    EXPECT_EQ(fake.hosted[1].hostName, "alice");
    EXPECT_FALSE(sharing.hostWindowOpen());
    EXPECT_EQ(settings.playerName, "alice");
    EXPECT_TRUE(settingsChanged);
}

TEST_F(PauseWindowTest, WhileHostingThePlayersCanBeKickedAndHostingStopped) {
    fake.setRole(Multiplayer::Role::Hosting);
    fake.everyone = {{1, "alice", 0, true, true}, {5, "bob", 12, false, false}, {9, "carol", 40, false, false}};
    gui.settle(drawing(&sharing), true);
    EXPECT_TRUE(gui.probe.find("Hosting on 192.168.1.20:47320"));
    // Three players are listed already, but the line follows fake.others, which is still false,
    // and not the length of the list.
    EXPECT_FALSE(gui.probe.find("Does not pause")) << "said only while anyone is connected";
    EXPECT_FALSE(gui.probe.find("Kick alice")) << "the host kicks no one of its own";
    fake.others = true;
    gui.settle(drawing(&sharing), true);
    EXPECT_TRUE(gui.probe.find("Does not pause"));
    ASSERT_TRUE(gui.click("Kick carol", drawing(&sharing), true));
    ASSERT_EQ(fake.kicked.size(), 1u);
    // 9 is carol's id in the list above: the kick goes by id, not by name or row.
    EXPECT_EQ(fake.kicked[0].first, 9u);
    ASSERT_TRUE(gui.click("Stop hosting", drawing(&sharing), true));
    EXPECT_EQ(fake.stops, 1);
    EXPECT_TRUE(gui.probe.find("Open to friends"));
}

TEST_F(PauseWindowTest, AGuestsPauseWindowOffersResumeSettingsAndLeaveWorld) {
    fake.setRole(Multiplayer::Role::Guest);
    gui.settle(drawing(&sharing), true);
    EXPECT_TRUE(gui.probe.find("Resume"));
    EXPECT_TRUE(gui.probe.find("Settings"));
    EXPECT_FALSE(gui.probe.find("Save and quit to title"));
    EXPECT_FALSE(gui.probe.find("Quit game"));
    EXPECT_FALSE(gui.probe.find("Open to friends"));
    ASSERT_TRUE(gui.click("Leave world", drawing(&sharing), true));
    // The choice was stored by drawing() during the frames of the click, so it can be read after
    // them.
    EXPECT_EQ(choice, PauseChoice::LeaveWorld);
}

}  // namespace
