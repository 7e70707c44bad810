#pragma once
// The main menu: a still view of a small fixed world behind a Dear ImGui window with Play and
// Exit, and the "Create New World" dialog (seed, world size, world type) that creates the game
// world and switches the game on.
// Contract:
//  - Constructed once, after the GL context, the content and the block faces exist: builds the
//    6 x 6 chunk background world (seed 13738, a furnace at (-25, 38, 8)) and makes the engine's
//    Dear ImGui context and allocators current. It never creates a context or a back end.
//  - Render(gameState, skyFactor) draws one menu frame, the background world in the frame's
//    daylight; it writes 1 to *gameState once the game world has been created, and Exit ends the
//    process with status 0 at once. TakeCreatedWorld then hands that world over (once), for the
//    game session the frame loop makes of it.
//  - The background is drawn once and its colour kept (engine/still_frame.h); later frames put the
//    copy back instead of drawing it again until the sky factor or the viewport changes. Whatever
//    the frame loop drew before Render is covered by it; the copy holds the sky's clear colour.
//    BackgroundKept(skyFactor) answers whether Render will put the copy back, so the frame loop
//    may leave out that clear.
//  - The seed and size fields keep their text as typed: a number that a signed 32-bit value
//    cannot hold is refused at Create, never wrapped into another seed or size. They, and the
//    reason the last Create was refused, are the CreateDialogFields given to the constructor: a
//    menu made after a game shows them as the player left them.
//  - Create accepts a world size only from 1 up to what fits in the memory available when it is
//    pressed; any other size or seed, or running out of memory while creating, leaves the dialog
//    open with the reason shown under the button and *gameState unchanged.
//  - An accepted Create builds the world on background threads: the dialog stays responsive,
//    shows the stage and the share done in a progress bar under the button, and takes no further
//    Create; the first frame after the world is complete sets *gameState to 1. Closing the dialog
//    (or destroying the menu) meanwhile cancels the creation: no world is handed over.
//  - Beside Create, below the fields, the checkboxes "Comfort rules" (on when the dialog opens in
//    the Comfort play style, off in Classic) and "Creative" (off until ticked) choose the new
//    world's rules (world/world_rules.h) as they stand when Create is pressed; TakeCreatedWorld
//    carries them. They move nothing else of the dialog.
//  - "Load World" (below Exit) opens the saved worlds' list (ui/load_world_window.h). Load opens
//    the world's folder (taking its lock), creates the world it names from its type, seed and
//    size with the same progress bar as Create, and then sets *gameState to 1: TakeCreatedWorld
//    hands the world over with the saved chunks laid over it before meshing, TakeLoadedStore
//    the open folder whose records the game lays over it, and TakeLoadedChunks what was laid
//    (and what was not). A folder that cannot be opened is refused with the reason in red.
//  - With settings attached, a "Settings" button under Load World opens the settings window
//    (ui/settings_window.h) on them, with the window's state the caller keeps; `changed` runs
//    after each frame that changed any. Attached notices (ui/notice.h) are drawn over the menu.
//  - With a Multiplayer attached (and settings, which keep the player's name), a "Join World" button
//    under the others (none of them moves) opens the Join World window (ui/join_window.h) in the
//    menu window's place; TakeJoined() answers true once when a join is ready, and the frame loop
//    takes the guest's game then. ShowJoinMessage() opens that window with words in red (the end of
//    a guest's game). Without one the menu is exactly as before.
//  - Escape closes the window on top, one a press: the settings window (but while it waits for a
//    key, where Escape cancels the change), else the creation dialog, the Load World window or the
//    Join World window, cancelling a creation, a load or a join that runs, as their own close and
//    Back buttons do.
//  - TerminateWorld() releases the background world; called once the game has started or at
//    shutdown, and again harmlessly. A menu shown again after a game is a new CMainMenu.
//  - `shortestCreation` (zero but in the end-to-end tests) is the least time a creation or a load
//    takes before the game starts (ui/world_creation_flow.h).
#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/result.h"
#include "engine/still_frame.h"
#include "save/saved_chunks.h"
#include "save/world_store.h"
#include "net/discovery.h"
#include "ui/join_window.h"
#include "ui/load_world_window.h"
#include "ui/world_creation_flow.h"

class Multiplayer;
class Notices;
class World;
struct GuiProbe;
class WorldDrawer;
struct Settings;
struct SettingsWindowState;

// The creation dialog's fields as the player left them. The caller keeps them (main, for the whole
// run) and every menu it makes edits the same ones, so they survive closing and reopening the
// dialog and a game played in between.
struct CreateDialogFields {
    // The edited values, as last typed in range.
    int32_t seed_value = 0;
    int32_t world_size = 16;
    // The texts as typed, read at Create. Long enough for any 64-bit number and then some.
    char seedText[32] = "0";
    char sizeText[32] = "16";
    // Why the last Create was refused; shown under the button until the next press.
    std::string refusal;
};

// What the Create button does, waiting for the end: the seed, then the game world, unless the
// size is refused or creation runs out of memory. Answers the new world, or the refusal in words,
// saying which sizes would be accepted.
Result<std::unique_ptr<World>> CreateGameWorld(int32_t seed, int32_t size, int32_t type, uint64_t availableBytes);
// The same from the fields' texts: a seed or a size that is not a whole number in range is
// refused with the reason, the size with the size rule's own message.
Result<std::unique_ptr<World>> CreateGameWorldFromFields(std::string_view seedText, std::string_view sizeText,
                                                         int32_t type, uint64_t availableBytes);

class CMainMenu {
public:
    // `fields` (the creation dialog's, kept by the caller across menus) must outlive the menu; the
    // first form's menu keeps fields of its own (a menu on its own, as in tests).
    explicit CMainMenu(std::chrono::milliseconds shortestCreation = {});
    explicit CMainMenu(CreateDialogFields& fields, std::chrono::milliseconds shortestCreation = {});
    ~CMainMenu();
    CMainMenu(const CMainMenu&) = delete;
    CMainMenu& operator=(const CMainMenu&) = delete;

    void Render(int* gameState, float skyFactor);
    bool BackgroundKept(float skyFactor) const {
        return menuWorld != nullptr && background.covers(std::bit_cast<uint32_t>(skyFactor));
    }
    CreatedWorld TakeCreatedWorld() {
        CreatedWorld created = creation.TakeCreated();
        created.rules = createdRules;
        return created;
    }
    // The folder of the world just loaded (null when the world was created instead), and its
    // chunks, already laid over the world TakeCreatedWorld hands over.
    std::unique_ptr<WorldStore> TakeLoadedStore() { return std::move(loadedStore); }
    std::shared_ptr<SavedChunks> TakeLoadedChunks() { return std::move(loadedChunks); }
    void TerminateWorld();
    void AttachSettings(Settings* settings, SettingsWindowState* window, std::function<void()> changed) {
        settings_ = settings;
        settingsWindow_ = window;
        settingsChanged_ = std::move(changed);
    }
    void AttachNotices(const Notices* notices) { notices_ = notices; }
    // What draws the background world (the frame loop's renderer, not owned); none: no background.
    void AttachWorldDrawer(WorldDrawer* drawer) { drawer_ = drawer; }
    // Playing together (not owned); `discovery` is where the Join window looks for worlds.
    void AttachMultiplayer(Multiplayer* multiplayer, net::LanBrowser::Options discovery = {});
    bool TakeJoined() { return std::exchange(joined_, false); }
    void ShowJoinMessage(const std::string& text);
    bool JoinWindowOpen() const { return joinWindow_ != nullptr && joinWindow_->isOpen(); }
    // For tests: where the buttons are laid out, and the clock the Join window's browser runs on.
    void SetProbe(GuiProbe* probe);
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

private:
    void renderLoadWindow();
    void closeWindowOnEscape();
    void finishCreation(int* gameState);

    CreateDialogFields ownFields_;  // used only when no fields were given
    CreateDialogFields& fields_;
    bool creationOpen = false;
    int32_t worldType = 1;      // CHUNK_DEFAULT
    bool comfortRules = false;  // the dialog's checkboxes
    bool creativeRule = false;
    WorldRules createdRules;  // as they stood at the last Create
    LoadWorldWindow loadWindow{kWorldsFolder};
    std::unique_ptr<WorldStore> loadingStore;  // the folder of the world being created for a load
    std::unique_ptr<WorldStore> loadedStore;
    std::shared_ptr<SavedChunks> loadingChunks;  // written by the creating thread, read once it finished
    std::shared_ptr<SavedChunks> loadedChunks;
    std::string loadMessage;
    Settings* settings_ = nullptr;
    WorldDrawer* drawer_ = nullptr;
    std::function<void()> settingsChanged_;
    SettingsWindowState* settingsWindow_ = nullptr;
    const Notices* notices_ = nullptr;
    std::unique_ptr<World> menuWorld;  // released by TerminateWorld
    StillFrame background;             // the background world as last drawn
    int32_t menuWorldSeed = 0;
    GameWorldCreation creation;  // the game world being created, if any
    std::unique_ptr<JoinWindow> joinWindow_;
    bool joined_ = false;
    GuiProbe* probe_ = nullptr;
    std::function<double()> clock_ = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
};
