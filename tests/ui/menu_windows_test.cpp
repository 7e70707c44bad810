// Where the menu's windows stand, drawn by the real menu code in a Dear ImGui context without a
// renderer: each window sets its own place right before it begins, so the settings window or a
// notice begun first in a frame moves none of them; the settings window fits its content whole
// at 1280 x 720 at every setting, and is opaque.
#include <gtest/gtest.h>

#include "headless_gui.h"
#include "ui/game_layer.h"
#include "ui/main_menu.h"
#include "ui/notice.h"
#include "ui/settings.h"
#include "ui/settings_window.h"
#include "world/faces.h"
#include "world/world.h"

namespace {
const ImVec2 kMenuPlace(440.0f, 170.0f), kMenuSize(440.0f, 340.0f);
const ImVec2 kPlay(660.0f, 229.0f);  // the menu window's Play button

::testing::AssertionResult StandsAt(const std::string& name, ImVec2 pos, ImVec2 size) {
    const ImGuiWindow* window = HeadlessGui::shown(name);
    if (window == nullptr) return ::testing::AssertionFailure() << name << " was not drawn";
    if (window->Pos.x != pos.x || window->Pos.y != pos.y || window->Size.x != size.x || window->Size.y != size.y)
        return ::testing::AssertionFailure() << name << " at (" << window->Pos.x << ", " << window->Pos.y << "), "
                                             << window->Size.x << " x " << window->Size.y;
    return ::testing::AssertionSuccess();
}

// The settings window stands whole inside the 1280 x 720 window, shows all its content without a
// scroll bar, and its background is opaque.
::testing::AssertionResult FitsWhole() {
    const ImGuiWindow* window = HeadlessGui::shown("Settings");
    if (window == nullptr) return ::testing::AssertionFailure() << "the settings window was not drawn";
    if (window->Pos.x < 0.0f || window->Pos.y < 0.0f || window->Pos.x + window->Size.x > 1280.0f ||
        window->Pos.y + window->Size.y > 720.0f)
        return ::testing::AssertionFailure() << "it stands at (" << window->Pos.x << ", " << window->Pos.y << "), "
                                             << window->Size.x << " x " << window->Size.y;
    if (window->ScrollbarY || window->ScrollMax.y > 0.0f)
        return ::testing::AssertionFailure()
               << "it scrolls by " << window->ScrollMax.y << " of " << window->ContentSize.y;
    // The background is the first shape of the window's draw list.
    if (window->DrawList->VtxBuffer.empty() || (window->DrawList->VtxBuffer[0].col >> IM_COL32_A_SHIFT) != 0xFF)
        return ::testing::AssertionFailure() << "its background is see-through";
    return ::testing::AssertionSuccess();
}

class MenuWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitBlockFaces(); }
    HeadlessGui gui;
};
}  // namespace

TEST_F(MenuWindowsTest, EachMenuWindowKeepsItsPlaceWithANoticeAndTheSettingsWindowShowing) {
    CMainMenu menu;
    gui.makeCurrent();
    Settings settings;
    SettingsWindowState settingsWindow;
    Notices notices;
    menu.AttachSettings(&settings, &settingsWindow, [] {});
    menu.AttachNotices(&notices);
    int gameState = 0;
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) menu.Render(&gameState, 1.0f);
    };

    notices.push("Settings file has errors; defaults used where needed");
    notices.expire(0.0);
    frames(2);
    EXPECT_TRUE(StandsAt("Vorrel Menu", kMenuPlace, kMenuSize));
    const ImGuiWindow* notice = HeadlessGui::shown("##notices");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Pos.x, 10.0f);
    EXPECT_EQ(notice->Pos.y, 10.0f);
    EXPECT_LT(notice->Size.y, 40.0f);  // one line of text, not the menu window's size

    // Play: the creation dialog takes the menu window's place, the notices drawn before it.
    HeadlessGui::pointer(kPlay.x, kPlay.y, true);
    frames(1);
    HeadlessGui::pointer(kPlay.x, kPlay.y, false);
    frames(2);
    EXPECT_TRUE(StandsAt("Create New World", kMenuPlace, kMenuSize));
    EXPECT_EQ(HeadlessGui::shown("Vorrel Menu"), nullptr);
    notice = HeadlessGui::shown("##notices");
    ASSERT_NE(notice, nullptr);
    EXPECT_LT(notice->Size.y, 40.0f);

    // With the settings window open as well, begun before the dialog in every frame.
    settingsWindow.open = true;
    frames(3);
    EXPECT_TRUE(StandsAt("Create New World", kMenuPlace, kMenuSize));
    EXPECT_TRUE(FitsWhole());
    notice = HeadlessGui::shown("##notices");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Pos.x, 10.0f);
    EXPECT_LT(notice->Size.y, 40.0f);
    EXPECT_EQ(gameState, 0);
    menu.TerminateWorld();
}

TEST_F(MenuWindowsTest, TheSettingsWindowFitsItsContentAtEverySettingOverThePauseWindow) {
    SettingsWindowState state;
    Notices notices;
    struct Case {
        const char* name;
        int viewDistance;
        const char* message;
    } cases[] = {
        {"the whole world", Settings::kWholeWorld, ""},
        {"a view distance", 8, ""},
        {"the largest view distance", Settings::kMaxViewDistance, ""},
        {"a rebinding's outcome", 2, "Forward: Left Shift; it was sprint's key, sprint is now unbound"},
    };
    float heightWithoutDistance = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.viewDistance = c.viewDistance;
        state = SettingsWindowState{};
        state.open = true;
        state.message = c.message;
        // From the frame it opens, and on after it.
        for (int frame = 0; frame < 4; ++frame) {
            DrawGameLayer(true, notices, settings, state);
            if (frame == 0) continue;  // Dear ImGui measures a new window in a hidden first frame
            EXPECT_TRUE(FitsWhole()) << "frame " << frame;
        }
        const ImGuiWindow* window = HeadlessGui::shown("Settings");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Size.x, 460.0f);
        EXPECT_EQ(window->Pos.x + window->Size.x / 2.0f, 640.0f);
        if (c.viewDistance == Settings::kWholeWorld)
            heightWithoutDistance = window->Size.y;
        else
            EXPECT_GT(window->Size.y, heightWithoutDistance);  // the distance's row is in it
        EXPECT_NE(HeadlessGui::shown("Game Paused"), nullptr);
    }

    // A row that comes while the window is open: it fits again from the frame after.
    Settings settings;
    state = SettingsWindowState{};
    state.open = true;
    for (int frame = 0; frame < 3; ++frame) DrawGameLayer(true, notices, settings, state);
    settings.viewDistance = 16;
    DrawGameLayer(true, notices, settings, state);
    DrawGameLayer(true, notices, settings, state);
    EXPECT_TRUE(FitsWhole());
}
