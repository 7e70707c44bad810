// The Join World window pressed as a player would: the name asked once, the worlds the network
// finds (over 127.0.0.1), an address typed, and every stage and outcome of a join.
#include <gtest/gtest.h>

#include <chrono>

#include "fake_multiplayer.h"
#include "gui_harness.h"
#include "net/discovery.h"
#include "ui/join_window.h"
#include "ui/settings.h"

namespace {

// The clock never runs backwards, and only differences between its values matter to the tests, not
// where it starts.
double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class JoinWindowTest : public ::testing::Test {
protected:
    // The window is built from what discovery() returns, and that call also opens the two
    // responders, so they exist before the first frame is drawn.
    JoinWindowTest() : window(fake, discovery()) { window.setProbe(&gui.probe); }
    net::LanBrowser::Options discovery() {
        net::LanBrowser::Options options;
        std::string error;
        net::LanResponder::Options loopback;
        loopback.bindAddress = "127.0.0.1";
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // chosen ports are read back for the browser's targets below.
        loopback.port = 0;
        ours = net::LanResponder::open(loopback, error);
        newer = net::LanResponder::open(loopback, error);
        // When a responder fails to open, the targets stay as they were by default. Only the test
        // that lists worlds insists on both, so the others can run without them.
        if (ours && newer) {
            options.targets = {{"127.0.0.1", ours->port()}, {"127.0.0.1", newer->port()}};
            net::LanAnnouncement a;
            a.joinPort = 47400;
            a.worldName = "Castle";
            a.hostName = "alice";
            a.players = 2;
            a.maxPlayers = 16;
            a.password = true;
            ours->setAnnouncement(a);
            // The same announcement is sent again with another port, world name and minor version,
            // so the second world keeps the host, player counts and password flag of the first.
            a.joinPort = 47401;
            a.worldName = "Elsewhere";
            a.version.game.minor += 1;
            newer->setAnnouncement(a);
        }
        return options;
    }
    void frame() {
        // The responders are polled on the same thread as the window, so questions from the
        // browser are answered only while frames are being run.
        if (ours) ours->poll(steadyNow());
        if (newer) newer->poll(steadyNow());
        const JoinWindow::Answer answer = window.draw(settings, steadyNow());
        // A click runs several frames and the answer may come in any of them, so the flag is held
        // once set and the joins are added up.
        settingsChanged |= answer.settingsChanged;
        joined += answer.joined ? 1 : 0;
    }
    std::function<void()> drawing() {
        return [this] { frame(); };
    }
    // Frames until `label` is laid out, for at most 3 s.
    bool waitFor(const std::string& label) {
        // Replies come through real sockets, so the wait is on real time and not on a number of
        // frames. On success the probe still holds the frame in which the label was found.
        for (const double until = steadyNow() + 3.0; steadyNow() < until;) {
            gui.run(drawing());
            if (gui.probe.find(label)) return true;
        }
        return false;
    }

    // These must be declared before the window: members are built in this order, and discovery()
    // fills both while the window is being constructed.
    std::unique_ptr<net::LanResponder> ours, newer;
    FakeMultiplayer fake;
    GuiHarness gui;
    JoinWindow window;
    Settings settings;
    bool settingsChanged = false;
    int joined = 0;
};

TEST_F(JoinWindowTest, TheNameIsAskedOnceAndKeptInTheSettings) {
    window.open(steadyNow());
    gui.settle(drawing());
    EXPECT_TRUE(gui.probe.find("Name"));
    EXPECT_FALSE(gui.probe.find("Join")) << "no joining without a name";
    // The leading space makes this name invalid. The harness erases the field before typing, so
    // the "bob" typed later replaces it and is not added to it.
    ASSERT_TRUE(gui.type("Name", " spaced", drawing()));
    ASSERT_TRUE(gui.click("OK", drawing()));
    EXPECT_TRUE(gui.probe.find(
        "message: A name is 1 to 16 letters, digits or signs (no accents), with no space at either end"));
    EXPECT_TRUE(settings.playerName.empty());
    ASSERT_TRUE(gui.type("Name", "bob", drawing()));
    ASSERT_TRUE(gui.click("OK", drawing()));
    EXPECT_EQ(settings.playerName, "bob");
    EXPECT_TRUE(settingsChanged);
    EXPECT_TRUE(gui.probe.find("Join"));
    EXPECT_TRUE(gui.probe.find("Change"));
    // Next time it is not asked again.
    window.close();
    // The same Settings object is used again, so the stored name is what keeps the question from
    // coming back.
    window.open(steadyNow());
    gui.settle(drawing());
    EXPECT_FALSE(gui.probe.find("Name"));
}

TEST_F(JoinWindowTest, WorldsOnTheNetworkAreListedAndAnotherVersionIsGreyed) {
    ASSERT_TRUE(ours && newer);
    settings.playerName = "bob";
    window.open(steadyNow());
    // Dear ImGui does not display what follows ##, so each row can read "Join" while the address
    // keeps its button distinct.
    ASSERT_TRUE(waitFor("Join##127.0.0.1:47400")) << "the world on the loopback is listed";
    ASSERT_TRUE(waitFor("other version 127.0.0.1:47401"));
    EXPECT_TRUE(gui.probe.find("other version 127.0.0.1:47401")->disabled);
    EXPECT_FALSE(gui.probe.find("Join##127.0.0.1:47401")) << "another version cannot be joined";
    ASSERT_TRUE(gui.click("Join##127.0.0.1:47400", drawing()));
    ASSERT_EQ(fake.joins.size(), 1u);
    // The port is the one the world announced for joining, not the one its responder answers on.
    EXPECT_EQ(fake.joins[0].server, (net::HostPort{"127.0.0.1", 47400}));
    EXPECT_EQ(fake.joins[0].name, "bob");
    window.close();
    EXPECT_EQ(window.browser(), nullptr) << "nobody is asked once the window is gone";
    // The fake went to Connecting when the row was clicked, so a join was still under way when the
    // window closed.
    EXPECT_EQ(fake.cancels, 1) << "closing cancels the join that ran";
}

TEST_F(JoinWindowTest, AnAddressIsJoinedAsTypedOrRefusedInWords) {
    settings.playerName = "bob";
    window.open(steadyNow());
    gui.settle(drawing());
    // The address is refused by the window itself: no request reaches the fake, so there is no
    // join to cancel.
    ASSERT_TRUE(gui.type("Address", "[::1]:5", drawing()));
    ASSERT_TRUE(gui.click("Join", drawing()));
    EXPECT_TRUE(fake.joins.empty());
    EXPECT_TRUE(
        gui.probe.find("message: Cannot join: IPv6 addresses are not supported; give an IPv4 address or a host name"));
    ASSERT_TRUE(gui.type("Address", "10.0.0.7", drawing()));
    ASSERT_TRUE(gui.click("Join", drawing()));
    ASSERT_EQ(fake.joins.size(), 1u);
    // An address typed without a port gets the default one.
    EXPECT_EQ(fake.joins[0].server, (net::HostPort{"10.0.0.7", net::kDefaultPort}));
}

TEST_F(JoinWindowTest, EveryStageOfAJoinIsShownAndEveryFailureLeavesTheWindowReady) {
    settings.playerName = "bob";
    window.open(steadyNow());
    // The stage is set without a call to join(), which shows that the window follows the reported
    // status and not its own memory of a click.
    fake.status.stage = JoinStatus::Stage::Connecting;
    gui.settle(drawing());
    EXPECT_TRUE(gui.probe.find("progress Connecting"));
    EXPECT_TRUE(gui.probe.find("Join")->disabled) << "one join at a time";
    ASSERT_TRUE(gui.click("Cancel", drawing()));
    EXPECT_EQ(fake.cancels, 1);

    // Cancelling reset the fake's status, so it is assigned afresh. The text that comes with the
    // Password stage is the reason for asking again.
    fake.status = JoinStatus{JoinStatus::Stage::Password, 0.0f, "Wrong password"};
    gui.settle(drawing());
    EXPECT_TRUE(gui.probe.find("message: Wrong password")) << "a wrong password asks again";
    ASSERT_TRUE(gui.type("Password", "open sesame", drawing()));
    ASSERT_TRUE(gui.click("OK##password", drawing()));
    // The password is passed on as typed, with its inner space.
    EXPECT_EQ(fake.passwords, std::vector<std::string>{"open sesame"});

    fake.status = JoinStatus{JoinStatus::Stage::Loading, 0.42f, "Downloading"};
    gui.settle(drawing());
    EXPECT_TRUE(gui.probe.find("progress Downloading 42%"));

    for (const char* why : {"Name already in use", "Server full", "Made for Vorrel 1.8, you have 1.7",
                            "Could not reach 10.0.0.7:47320", "Connection lost", "Kicked: griefing"}) {
        // Each failure directly replaces the one before it, so a message left over from an earlier
        // reason would show up as a missing label.
        fake.status = JoinStatus{JoinStatus::Stage::Failed, 0.0f, why};
        gui.settle(drawing());
        EXPECT_TRUE(gui.probe.find(std::string("message: ") + why)) << why;
        EXPECT_FALSE(gui.probe.find("Join")->disabled) << "ready to join again after: " << why;
        EXPECT_TRUE(window.isOpen());
    }

    fake.status = JoinStatus{JoinStatus::Stage::Ready, 1.0f, ""};
    gui.settle(drawing());
    // The status stays at Ready for all three frames of settle(), yet only one of them may report
    // the join, or the game would be taken more than once.
    EXPECT_EQ(joined, 1) << "told once that the guest's game can be taken";

    window.close();
    // The window was closed just before, so showing a message has to open it again. The status is
    // cleared before the next frame so that the old Ready does not play a part.
    window.showMessage("Connection lost", steadyNow());
    fake.status = JoinStatus{};
    gui.settle(drawing());
    EXPECT_TRUE(window.isOpen());
    EXPECT_TRUE(gui.probe.find("message: Connection lost"));
    ASSERT_TRUE(gui.click("Back", drawing()));
    EXPECT_FALSE(window.isOpen());
}

}  // namespace
