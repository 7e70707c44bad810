// Escape closes the menu's window on top, as it closes every other screen; and the Load World
// window offers only what can work on a world whose folder cannot be written, saying why.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/input.h"
#include "engine/virtual_keys.h"
#include "fixtures/scratch_folder.h"
#include "headless_gui.h"
#include "save/world_store.h"
#include "ui/load_world_window.h"
#include "ui/main_menu.h"
#include "ui/settings.h"
#include "ui/settings_window.h"
#include "world/faces.h"
#include "world/world.h"

namespace {
constexpr int kEscapeScancode = 9;

class MenuEscapeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitBlockFaces(); }
    void TearDown() override { Win32_Keys::beginFrame(); }  // no press left for the next test

    // One menu frame; `escape`: Escape was pressed before it began.
    void frame(bool escape = false) {
        if (escape) Win32_Presses::pressEvent(InputPress{false, kEscapeScancode, VirtualKey::kEscape});
        Win32_Keys::beginFrame();
        menu.Render(&gameState, 1.0f);
    }
    void click(float x, float y) {
        HeadlessGui::pointer(x, y, true);
        frame();
        HeadlessGui::pointer(x, y, false);
        frame();
        frame();
    }

    HeadlessGui gui;
    CMainMenu menu;
    int gameState = 0;
};

void MakeWorld(const std::string& folder, const char* name) {
    WorldInfo info;
    info.name = name;
    const OpenedStore result = WorldStore::Create(folder, info);
    ASSERT_TRUE(result) << result.message();
}
}  // namespace

TEST_F(MenuEscapeTest, EscapeClosesTheWindowOnTopBackToTheMenu) {
    gui.makeCurrent();
    Settings settings;
    SettingsWindowState settingsWindow;
    menu.AttachSettings(&settings, &settingsWindow, [] {});
    frame();
    ASSERT_NE(HeadlessGui::shown("Vorrel Menu"), nullptr);

    click(660.0f, 229.0f);  // Play
    ASSERT_NE(HeadlessGui::shown("Create New World"), nullptr);
    frame(true);
    frame();
    EXPECT_EQ(HeadlessGui::shown("Create New World"), nullptr);
    EXPECT_NE(HeadlessGui::shown("Vorrel Menu"), nullptr);

    // The settings window over the dialog: the first Escape closes it, the next the dialog. While
    // it waits for a key, Escape only cancels that.
    click(660.0f, 229.0f);
    settingsWindow.open = true;
    settingsWindow.waiting = GameAction::Forward;
    frame(true);
    frame();
    EXPECT_NE(HeadlessGui::shown("Settings"), nullptr);
    EXPECT_FALSE(settingsWindow.waitingForKey());
    frame(true);
    frame();
    EXPECT_EQ(HeadlessGui::shown("Settings"), nullptr);
    EXPECT_NE(HeadlessGui::shown("Create New World"), nullptr);
    frame(true);
    frame();
    EXPECT_EQ(HeadlessGui::shown("Create New World"), nullptr);

    click(660.0f, 297.0f);  // Load World
    ASSERT_NE(HeadlessGui::shown("Load World"), nullptr);
    frame(true);
    frame();
    EXPECT_EQ(HeadlessGui::shown("Load World"), nullptr);
    EXPECT_NE(HeadlessGui::shown("Vorrel Menu"), nullptr);
    EXPECT_EQ(gameState, 0);
    menu.TerminateWorld();
}

TEST(LoadWorldWindowTest, AWorldThatCannotBeWrittenHasNoRenameOrDeleteAndSaysWhy) {
    ScratchFolder scratch;
    const std::string worlds = scratch / "worlds";
    ASSERT_EQ(mkdir(worlds.c_str(), 0755), 0);
    MakeWorld(worlds + "/mine", "Mine");
    // A read-only folder: a file system mounted read-only (root can write through any mode), else
    // a folder and a database without write permission.
    const std::string locked = worlds + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    struct Unmount {
        std::string at;
        ~Unmount() {
            if (!at.empty()) umount2(at.c_str(), MNT_DETACH);
        }
    } unmount;
    if (geteuid() == 0) {
        ASSERT_EQ(mount("tmpfs", locked.c_str(), "tmpfs", 0, "size=4m"), 0) << std::strerror(errno);
        unmount.at = locked;
        MakeWorld(locked, "Locked");
        ASSERT_EQ(mount(nullptr, locked.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    } else {
        MakeWorld(locked, "Locked");
        ASSERT_EQ(chmod((locked + "/world.db").c_str(), 0444), 0);
        ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    }

    EXPECT_TRUE(WorldChangesFor(worlds + "/mine").why.empty());
    const WorldChanges changes = WorldChangesFor(locked);
    EXPECT_FALSE(changes.rename);
    EXPECT_FALSE(changes.remove);
    EXPECT_EQ(changes.why, "Read-only folder: cannot be renamed or deleted");

    HeadlessGui gui;
    LoadWorldWindow window(worlds);
    window.open();
    std::string message;
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        window.draw(false, 0.0f, "", message);
        ImGui::Render();
    }
    ASSERT_EQ(window.worlds().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const LoadWorldWindow::Offered& offer = window.offered()[i];
        if (window.worlds()[i].id == "mine") {
            EXPECT_TRUE(offer.load && offer.rename && offer.remove);
        } else {
            EXPECT_EQ(window.worlds()[i].id, "locked");
            EXPECT_FALSE(offer.rename);
            EXPECT_FALSE(offer.remove);
        }
    }
    if (geteuid() != 0) chmod(locked.c_str(), 0755);  // so the scratch folder can go
}

// A world folder that is a link: nothing is renamed through it, and Delete (which removes the
// link alone) says so.
TEST(LoadWorldWindowTest, ALinkedWorldOffersDeleteAlone) {
    ScratchFolder scratch;
    const std::string worlds = scratch / "worlds";
    ASSERT_EQ(mkdir(worlds.c_str(), 0755), 0);
    MakeWorld(scratch / "elsewhere", "Far away");
    std::filesystem::create_directory_symlink(scratch / "elsewhere", worlds + "/linked");
    const WorldChanges changes = WorldChangesFor(worlds + "/linked");
    EXPECT_FALSE(changes.rename);
    EXPECT_TRUE(changes.remove);
    EXPECT_EQ(changes.why, "A link: Delete removes the link alone");
}
