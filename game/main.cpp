// Vorrel: start-up, the frame loop and shutdown.
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/vorrel_content.h"
#include "engine/imgui_bridge.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/virtual_keys.h"
#include "engine/window.h"
#include "game/day_night.h"
#include "game/frame_rules.h"
#include "game/frame_times.h"
#include "game/join_flow.h"
#include "game/game_session.h"
#include "game/leaving_game.h"
#include "game/quit_signal.h"
#include "game/session_records.h"
#include "game/screenshot.h"
#include "game/settings_effects.h"
#include "game/settings_file.h"
#include "game/settings_keeper.h"
#include "game/session_multiplayer.h"
#include "game/shared_play.h"
#include "game/title.h"
#include "log/file_logger.h"
#include "log/local_time.h"
#include "render/world_renderer.h"
#include "ui/game_layer.h"
#include "ui/inventory_help.h"
#include "ui/main_menu.h"
#include "ui/multiplayer.h"
#include "ui/notice.h"
#include "ui/pause_sharing.h"
#include "ui/settings_window.h"
#include "world/faces.h"
#include "world/world.h"

namespace {
void applyCursor(Win32_Window& window, CursorMode mode) {
    if (mode == CursorMode::Keep) return;
    const bool locked = mode == CursorMode::Locked;
    if (locked)
        window.lockCursor();
    else
        window.unlockCursor();
    window.showUserCursor(!locked);
}

int64_t wallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// True on the frame a key goes down.
struct KeyEdge {
    PhysicalInput input;
    bool wasDown = false;
    bool pressed() {
        const bool down = isInputDown(input);
        const bool edge = down && !wasDown;
        wasDown = down;
        return edge;
    }
};

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Where the Join window looks for worlds: the local network's broadcast, or, for tests only, the one
// address VORREL_TEST_DISCOVERY names ("HOST:PORT", an IPv4 address), so a test on one machine
// finds its own host on the loopback.
net::LanBrowser::Options discoveryOptions() {
    net::LanBrowser::Options options;
    if (const char* test = getenv("VORREL_TEST_DISCOVERY"); test != nullptr && *test != '\0') {
        if (const Result<net::HostPort> target = net::parseHostPort(test); target.ok())
            options.targets.push_back({target.value().host, target.value().port});
        else
            FileLogger::logToFile(std::string("VORREL_TEST_DISCOVERY: ") + target.message());
    }
    return options;
}

// How a world opened to friends listens: on every address, its discovery on the network's port; or,
// for tests only, both on the address VORREL_TEST_DISCOVERY names and the discovery on its port, so
// that a test's host answers only its own test's Join window, on the loopback.
SessionMultiplayer::Options sharingOptions() {
    SessionMultiplayer::Options options;
    if (const char* test = getenv("VORREL_TEST_DISCOVERY"); test != nullptr && *test != '\0') {
        // A value that does not parse is told once, by the Join window's reading of it.
        if (const Result<net::HostPort> target = net::parseHostPort(test); target.ok()) {
            options.bindAddress = target.value().host;
            options.discoveryPort = target.value().port;
        }
    }
    return options;
}

// The save of the game the menu just handed over: a loaded world's folder (its chunks were laid
// over the world as it was created) with its records laid over the new session, or a new folder
// for a created world.
void attachSave(GameSession& session, CMainMenu& menu, Notices& notices) {
    std::unique_ptr<WorldStore> store = menu.TakeLoadedStore();
    std::shared_ptr<SavedChunks> chunks = menu.TakeLoadedChunks();
    if (!store) {
        session.saved = session.saveAsNewWorld(kWorldsFolder, wallSeconds());
        return;
    }
    if (!chunks) {
        chunks = std::make_shared<SavedChunks>();
        chunks->readable = false;
    }
    WorldInfo info;
    store->ReadInfo(info);
    SavedGame::Contents loaded;
    const std::vector<std::string> problems = LoadSavedGame(*store, *chunks, session, &loaded);
    for (const std::string& problem : problems) FileLogger::logToFile("Loading '" + info.name + "': " + problem);
    if (!problems.empty())
        notices.push("World loaded with problems: " + problems.front() + (problems.size() > 1 ? " (see the log)" : ""));
    session.saved = std::make_unique<SavedGame>(std::move(store), session.world, info, loaded,
                                                std::set<int>(chunks->indices.begin(), chunks->indices.end()));
}

constexpr const char* kUsage =
    "usage: vorrel [--help] [--join HOST[:PORT] --name NAME [--password-file FILE]]\n"
    "Starts Vorrel. The game reads its assets from vorrel/ and solvane/ in the folder it is\n"
    "started in (the build's run folder, or the one the installed launcher prepares) and keeps\n"
    "its worlds, screenshots and logs there; the settings are in\n"
    "$XDG_CONFIG_HOME/vorrel/settings.conf (~/.config/vorrel/settings.conf by default).\n"
    "With --join it joins the server at HOST (UDP port 47320 unless given) as NAME, the password,\n"
    "if the server asks for one, read from FILE (or typed in the window).\n"
    "Other arguments are ignored.\n";

// What an interrupted world creation left (a temporary folder or file) goes at the start, told
// in the log.
void removeCreationLeftovers() {
    for (const std::string& path : RemoveCreationLeftovers(kWorldsFolder))
        FileLogger::logToFile("Removed what an interrupted world creation left: " + path);
}
}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // The software rasterizer allocates and frees tens of megabytes of per-frame scratch memory; with
    // glibc's default trimming the heap top goes back to the kernel at the end of every frame and is
    // faulted in again on the next, which costs more than the drawing itself. Keep the top around.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    // `vorrel --join HOST[:PORT] --name NAME [--password-file FILE]` joins a server; without
    // options the game starts as it always has.
    std::string argumentError;
    const std::optional<JoinArguments> joinRequest = JoinFlow::Parse(argc, argv, argumentError);
    if (!argumentError.empty()) {
        std::fprintf(stderr, "vorrel: %s\nUsage: vorrel [--join HOST[:PORT] --name NAME [--password-file FILE]]\n",
                     argumentError.c_str());
        return 2;
    }
    FileLogger::openLogger();
    InstallQuitSignals();
    removeCreationLeftovers();
    // The keyboard, mouse and pointer as the window reports them: one state the loop owns for
    // the run, which the engine's input calls read.
    InputState input;
    InputState::Install(&input);
    // For the end-to-end tests only: VORREL_TEST_FIXED_DAY holds the day clocks (the window's and
    // a world's) where they start, so two runs draw the same pose in the same light;
    // VORREL_TEST_DAY_SECONDS (0 to 600) starts the window's day and a new world's that far into
    // the day (300: midnight).
    DayClock::CalendarSource calendar;
    DayClock::SecondsSource steady;
    if (const char* fixed = getenv("VORREL_TEST_FIXED_DAY"); fixed != nullptr && *fixed != '\0') {
        calendar = [] { return std::time_t{1}; };
        steady = [] { return 0.0; };
    }
    double dayStart = 0.0;
    if (const char* start = getenv("VORREL_TEST_DAY_SECONDS"); start != nullptr && *start != '\0') {
        const double seconds = std::strtod(start, nullptr);
        if (std::isfinite(seconds) && seconds >= 0.0 && seconds <= DayClock::kDaySeconds) dayStart = seconds;
    }
    // VORREL_TEST_FRAME_SECONDS (0 < seconds <= 0.1) gives every frame that time step. A standing
    // player creeps towards the ground by gravity times the step squared whenever the gap below is
    // wider, so where he settles depends on the shortest frame he has seen: a loaded game on a busy
    // machine would stand a few ten-thousandths of a unit lower than the one saved.
    if (const char* step = getenv("VORREL_TEST_FRAME_SECONDS"); step != nullptr && *step != '\0') {
        const float seconds = std::strtof(step, nullptr);
        if (std::isfinite(seconds) && seconds > 0.0f && seconds <= 0.1f) DeltaTime::setDelta(seconds);
    }
    // VORREL_TEST_SHORTEST_CREATION_SECONDS (0 < seconds <= 600): no world creation or load hands
    // its world over sooner, so that a test sees the progress bar and can close the dialog while
    // it runs, on a machine of any speed (a 64 x 64 world takes a quarter of a second on 15 cores).
    std::chrono::milliseconds shortestCreation{0};
    if (const char* least = getenv("VORREL_TEST_SHORTEST_CREATION_SECONDS"); least != nullptr && *least != '\0') {
        const double seconds = std::strtod(least, nullptr);
        if (std::isfinite(seconds) && seconds > 0.0 && seconds <= 600.0)
            shortestCreation = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
    }
    // VORREL_TEST_GROWTH_SECONDS (0 to 180): every sapling planted grows after that long in play
    // instead of 1 to 3 minutes, so that a test sees a tree grow.
    std::optional<float> growthSeconds;
    if (const char* growth = getenv("VORREL_TEST_GROWTH_SECONDS"); growth != nullptr && *growth != '\0') {
        const float seconds = std::strtof(growth, nullptr);
        if (std::isfinite(seconds) && seconds >= 0.0f && seconds <= Saplings::kMaxGrowSeconds) growthSeconds = seconds;
    }
    // VORREL_FRAME_TIMES names a file that gets every frame's time (scripts/fps --walk).
    FrameTimes frameTimes;
    if (const char* path = getenv("VORREL_FRAME_TIMES"); path != nullptr && *path != '\0' && !frameTimes.Open(path))
        FileLogger::logToFile(std::string("Cannot write the frame times to ") + path);
    alInitializeContext();
    FileLogger::logToFile("Trying to initialize OpenAL context...");

    auto randomSource = std::make_unique<std::random_device>();
    const std::wstring splashPart = buildSplashPart(chooseSplashIndex(*randomSource));

    auto window = std::make_unique<Win32_Window>(kTitlePrefix + splashPart, 1280, 720);
    window->setIcon(L"vorrel/textures/icons/icon.ico");
    if (!window->createOpenGlContext(3, 3)) {
        // Without a window there is no game to run; ending with status 0 would report success.
        FileLogger::logToFile("Cant create the window with an OpenGL 3.3 context\nVorrel closed!");
        FileLogger::closeLogger();
        alTerminate();
        return 1;
    }
    window->setVSync(false);
    window->registerRawInput();
    // The menus' font, for names in any of the scripts players type; without it they keep Dear
    // ImGui's own, which has ASCII only.
    if (!NativeImGuiLoadFont("vorrel/fonts/menu.ttc"))
        FileLogger::logToFile("Cannot use the menus' font vorrel/fonts/menu.ttc: names show ASCII only");

    // The player's settings: a file that cannot be used is told once and never stops the game.
    Notices notices;
    SettingsKeeper keeper;
    {
        const std::vector<std::string> problems = keeper.load(SettingsPath(getenv("XDG_CONFIG_HOME"), getenv("HOME")));
        for (const std::string& problem : problems) FileLogger::logToFile("Settings: " + problem);
        if (!problems.empty()) notices.push("Settings file has errors; defaults used where needed");
    }
    Settings& settings = keeper.settings();
    ApplySettings(settings, window.get(), nullptr);

    VorrelContent::initializeContent();
    InitBlockFaces();
    // Draws every world of the run (the menu's background, then each game's) while the window and
    // its context exist.
    auto renderer = std::make_unique<WorldRenderer::Renderer>();

    // Playing together over the game's own sessions: the game being played opened to others, or a
    // join and then a guest's game (game/session_multiplayer.h). Alone, none of it acts.
    FrameRules* frameRules = nullptr;  // set once the frame rules exist, below
    auto multiplayer =
        std::make_unique<SessionMultiplayer>([&frameRules] { return frameRules ? frameRules->session() : nullptr; },
                                             sharingOptions());
    SharedPlay shared(multiplayer.get());
    auto pauseSharing = std::make_unique<PauseSharing>(*multiplayer);

    // No game exists yet: the world, the player, the inventory and the HUD are the game session's,
    // made when the menu has created a world. The creation dialog's fields are the run's: every
    // menu edits the same ones.
    CreateDialogFields createFields;
    auto mainMenu = std::make_unique<CMainMenu>(createFields, shortestCreation);
    mainMenu->AttachWorldDrawer(renderer.get());

    FrameRules rules(window.get(), renderer.get(), DayClock::Calendar(calendar, dayStart));
    frameRules = &rules;
    // The other players of a shared world, between the world and the HUD.
    rules.setWorldExtras(
        [&shared](GameSession& session, const ViewCamera& camera) { shared.drawWorld(session.world, camera); });
    // Every change is in effect and on disk at once; a failed write is told once per change.
    const auto settingsChanged = [&]() {
        ApplySettings(settings, window.get(), rules.session());
        const Status saved = keeper.saveIfChanged();
        if (!saved.ok()) {
            FileLogger::logToFile("Settings not saved: " + saved.message());
            notices.push("Settings not saved: " + saved.message());
        }
    };
    // One settings window at a time: the menu's, or the pause window's in a game.
    SettingsWindowState settingsWindow;
    mainMenu->AttachSettings(&settings, &settingsWindow, settingsChanged);
    mainMenu->AttachNotices(&notices);
    mainMenu->AttachMultiplayer(multiplayer.get(), discoveryOptions());
    KeyEdge fullscreenKey{{PhysicalInput::Kind::VirtualKey, VirtualKey::kF11}};
    KeyEdge screenshotKey{};
    float sky = 1.0f;  // this pass's daylight, set before the menu draws
    std::unique_ptr<JoinFlow> join;
    if (joinRequest) join = std::make_unique<JoinFlow>(*joinRequest);
    const auto menuPass = [&mainMenu, &sky, &settings, &notices, &steady, dayStart, &join, &multiplayer,
                           growthSeconds]() -> std::unique_ptr<GameSession> {
        if (join) {
            // A join shows its own window until the world is there (or the player gives up).
            std::unique_ptr<GameSession> session = join->pass(&VorrelContent::shaders[0]);
            if (join->done()) {
                if (!join->failure().empty()) {
                    FileLogger::logToFile("Join failed: " + join->failure());
                    notices.push(join->failure());
                }
                join.reset();
            }
            if (session) ApplySettings(settings, nullptr, session.get());
            return session;
        }
        int gameState = 0;
        mainMenu->Render(&gameState, sky);
        // The Join World window's join is ready: the guest's game, as the server has it.
        if (mainMenu->TakeJoined()) {
            std::unique_ptr<GameSession> session = multiplayer->takeGuestSession(&VorrelContent::shaders[0]);
            if (session) ApplySettings(settings, nullptr, session.get());
            return session;
        }
        if (gameState != 1) return nullptr;
        CreatedWorld created = mainMenu->TakeCreatedWorld();
        auto session = std::make_unique<GameSession>(std::move(*created.world), created.seed, created.type,
                                                     &VorrelContent::shaders[0]);
        // A loaded world's save sets both again as they were saved.
        session->setRules(created.rules);
        session->worldDay = DayClock::OfWorld(steady, dayStart);
        if (growthSeconds) session->server->saplings.setGrowSeconds(*growthSeconds, *growthSeconds);
        attachSave(*session, *mainMenu, notices);
        ApplySettings(settings, nullptr, session.get());  // before its first frame, which this pass runs
        return session;
    };
    // Leaving a game saves it first; when that fails, the player is asked (game/leaving_game.h).
    LeavingGame leaving;
    bool leaveSettled = false;  // the way out's save was made, or given up, and the game quits
    bool quitChordWasDown = false;
    bool signalTaken = false;
    KeyEdge escapeKey{{PhysicalInput::Kind::VirtualKey, FrameRules::KEY_ESCAPE}};
    const auto saveOnTheWayOut = [&rules]() -> Status {
        GameSession* session = rules.session();
        // A guest's game has no save of its own: the server keeps what it played.
        if (session == nullptr || !session->saved ||
            session->saved->SaveAndWait(session->world, session->saveContents(), wallSeconds()))
            return {};
        return Fail(session->saved->problem());
    };
    int frameCounter = 0;
    bool menuReleased = false;
    // Back to the title: the game goes (its save done or given up) and a new menu, with its
    // background world, comes.
    const auto backToTitle = [&]() {
        rules.endSession();
        shared.reset();
        settingsWindow = SettingsWindowState{};
        if (pauseSharing) pauseSharing->closeHostWindow();
        mainMenu = std::make_unique<CMainMenu>(createFields, shortestCreation);
        mainMenu->AttachWorldDrawer(renderer.get());
        mainMenu->AttachSettings(&settings, &settingsWindow, settingsChanged);
        mainMenu->AttachNotices(&notices);
        mainMenu->AttachMultiplayer(multiplayer.get(), discoveryOptions());
        menuReleased = false;
    };
    // What a leave came to: stay (and ask, the game paused), or go where it was asked to,
    // saying in the log what was lost when it goes unsaved.
    const auto carryOut = [&](LeaveStep step, const char* how) {
        if (step == LeaveStep::Stay) {
            if (leaving.asking()) rules.pause();
            return;
        }
        if (step == LeaveStep::LeaveUnsaved) {
            if (GameSession* session = rules.session(); session != nullptr && session->saved) {
                const std::string lost = session->saved->Unsaved(session->world, session->saveContents());
                FileLogger::logToFile(std::string(how) + " without saving the world (" + session->saved->problem() +
                                      "); lost since its last save: " + (lost.empty() ? "nothing" : lost));
            }
        }
        if (leaving.destination() == LeaveTo::Title) {
            backToTitle();
        } else {
            leaveSettled = true;
            PostQuitMessage(0);
        }
    };
    unsigned titleRefreshes = 0;
    auto lastTitleUpdate = std::chrono::system_clock::now();
    const OpenGLShader& basicShader = VorrelContent::shaders[0];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;

    // Each pass is one frame in four phases: input (the window's events, the keys the loop
    // itself answers to), simulation and draw (the menu, or the game frame, whose own phases are
    // FrameRules::gameFrame's, then the game layer), present (the screenshot and the swap).
    for (;;) {
        // Input.
        bool closeAsked = false;
        if (!window->isOpen()) {
            // The window's close button in a game: it is saved first, and may have to ask.
            if (!window->closeRequested() || rules.session() == nullptr || leaveSettled) break;
            window->cancelClose();
            closeAsked = true;
        }
        const bool active = window->isActive();
        applyCursor(*window, rules.cursorRule(active));
        // Alt+F4, the window's close button, or SIGTERM / SIGINT: out of the menu at once; out of a
        // game once it is saved. A second Alt+F4 while the game asks, or a signal, quits unsaved.
        const bool quitChordDown = FrameRules::quitChordDown();
        const bool quitChordPressed = quitChordDown && !quitChordWasDown;
        quitChordWasDown = quitChordDown;
        const bool signalled = QuitRequested() && !signalTaken;
        if (rules.session() == nullptr) {
            if (quitChordDown || closeAsked || QuitRequested()) PostQuitMessage(0);
        } else if (signalled) {
            signalTaken = true;
            carryOut(leaving.request(LeaveTo::Quit, LeaveAskedBy::Signal, !rules.paused(), saveOnTheWayOut),
                     "Quit on a signal");
        } else if (quitChordPressed || closeAsked) {
            carryOut(leaving.request(LeaveTo::Quit, LeaveAskedBy::Player, !rules.paused(), saveOnTheWayOut), "Quit");
        }
        // Escape answers the question as Back to the game does (and does nothing else this pass).
        const bool escapePressed = escapeKey.pressed();
        const bool askedAtStart = leaving.asking();
        if (askedAtStart && escapePressed && rules.session() != nullptr) {
            carryOut(leaving.answer(UnsavedChoice::BackToGame, saveOnTheWayOut), "Quit");
            if (leaving.resumeOnBack()) rules.resume();
        }
        // A key pressed to be bound does only that: it neither pauses, nor shoots, nor goes fullscreen.
        const bool binding = settingsWindow.waitingForKey();
        // The chat's line, in a shared world: while it is open (or closes this frame, by Escape or
        // Enter) the keys are its own.
        const bool typedBefore = shared.keysTaken();
        {
            const GameSession* session = rules.session();
            const bool running = session != nullptr && !rules.paused() && !session->ui.isInInventory();
            shared.input(settings, window->textInput().take(), session != nullptr, running);
        }
        const bool typing = typedBefore || shared.keysTaken();
        rules.setEscapeTaken(binding || typing || askedAtStart || leaving.asking());
        rules.setControlsTaken(typing);
        screenshotKey.input = ResolveBinding(settings, GameAction::Screenshot);
        const bool screenshotWanted = screenshotKey.pressed() && !binding && !typing;
        if (fullscreenKey.pressed() && !binding) {
            settings.fullscreen = !settings.fullscreen;
            settingsChanged();
        }
        notices.expire(steadySeconds());

        ++frameCounter;
        const auto now = std::chrono::system_clock::now();
        const float sinceTitle =
            static_cast<float>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastTitleUpdate).count()) /
            1e9f;
        if (sinceTitle >= 1.0f) {
            const GameSession* session = rules.session();
            window->setTitle(buildTitle(splashPart, frameCounter, session ? session->eye.position : vec3(0.0f),
                                        shared.titlePlayers()));
            lastTitleUpdate = now;
            frameCounter = 0;
            // What the thresholds above keep is the scratch memory of the most demanding view seen
            // so far (a view across the whole world needs far more than the spawn's). Every half
            // minute the free memory goes back, so resident memory follows what the current view
            // needs; the next frame faults its scratch memory in again, once.
            if (++titleRefreshes % 30 == 0) malloc_trim(0);
        }

        DeltaTime::update();

        basicShader.bind();
        basicShader.setInt(uniforms.basicTexture, 0);
        basicShader.setInt(uniforms.basicSecondTexture, 1);

        // Without pausing, the game runs on unfocused; the free pointer passing over the window then
        // is no turn of the player's head.
        const bool runs = window->isActive() || !settings.pauseOnFocusLoss;
        sky = rules.daylight();
        const SkyColour colour = skyColourFor(sky);
        // The menu's kept background covers the whole frame, the sky included.
        if (!runs || rules.getGameState() != 0 || !mainMenu->BackgroundKept(sky))
            window->clear(RGB8{colour.r, colour.g, colour.b});
        basicShader.setFloat(uniforms.basicSkyFactor, sky);

        if (!window->isActive() && runs) Win32_Mouse::getMouseDelta();
        // What the server or the guests sent, every pass, whether the game runs or not; a join
        // under way; what the other players did, for the chat and their figures.
        if (GameSession* session = rules.session()) session->receive(steadySeconds());
        if (join) join->service(steadySeconds());
        multiplayer->service(steadySeconds());
        shared.update(steadySeconds());
        for (const std::string& line : multiplayer->takeLog()) FileLogger::logToFile(line);
        // Simulation and draw: the menu's pass, or the game frame.
        rules.runActiveStage(runs, menuPass);
        if (GameSession* session = rules.session()) {
            session->send(steadySeconds());
            for (const std::string& line : session->takeLog()) FileLogger::logToFile(line);
        }
        if (GameSession* session = rules.session(); session != nullptr && session->saved) {
            SavedGame& saved = *session->saved;
            const auto contents = [session] { return session->saveContents(); };
            if (rules.takePauseStarted())
                saved.Save(session->world, contents(), wallSeconds());
            else if (!rules.paused() || session->othersConnected())
                saved.Tick(session->world, contents, steadySeconds(), wallSeconds());
            for (const std::string& notice : saved.TakeNotices()) {
                FileLogger::logToFile(notice);
                notices.push(notice);
            }
        }
        if (GameSession* session = rules.session()) {
            shared.drawHud(steadySeconds());
            const std::optional<InventoryHelp> help = rules.paused()
                                                          ? std::nullopt
                                                          : InventoryHelpOf(session->ui, session->inventory,
                                                                            session->furnaces, session->settings);
            const GameLayerAnswer answer = DrawGameLayer(rules.paused(), notices, settings, settingsWindow,
                                                         help ? &*help : nullptr, pauseSharing.get(), nullptr,
                                                         leaving.asking() ? &leaving.problem() : nullptr);
            if (answer.settingsChanged) settingsChanged();
            const char* how = leaving.destination() == LeaveTo::Title ? "Back to the title" : "Quit";
            switch (answer.choice) {
            case PauseChoice::Resume: rules.resume(); break;
            case PauseChoice::Settings: settingsWindow.open = true; break;
            case PauseChoice::SaveAndQuit:
                // The guests are told first; the save finishes before the game goes (or asks).
                if (multiplayer->role() == Multiplayer::Role::Hosting) multiplayer->stopHosting();
                carryOut(leaving.request(LeaveTo::Title, LeaveAskedBy::Player, false, saveOnTheWayOut),
                         "Back to the title");
                break;
            case PauseChoice::LeaveWorld:
                multiplayer->leave();
                backToTitle();
                break;
            case PauseChoice::QuitGame:
                carryOut(leaving.request(LeaveTo::Quit, LeaveAskedBy::Player, false, saveOnTheWayOut), "Quit");
                break;
            case PauseChoice::TryAgain: carryOut(leaving.answer(UnsavedChoice::TryAgain, saveOnTheWayOut), how); break;
            case PauseChoice::QuitWithoutSaving:
                carryOut(leaving.answer(UnsavedChoice::QuitWithoutSaving, saveOnTheWayOut), how);
                break;
            case PauseChoice::BackToGame:
                carryOut(leaving.answer(UnsavedChoice::BackToGame, saveOnTheWayOut), how);
                if (leaving.resumeOnBack()) rules.resume();
                break;
            case PauseChoice::None: break;
            }
        }
        // A guest's game that ended (the connection lost, a kick, the host gone): back to the menu,
        // which says why.
        if (const std::optional<std::string> closed = shared.takeClosed()) {
            if (rules.session() != nullptr) backToTitle();
            mainMenu->ShowJoinMessage(*closed);
        }
        if (!menuReleased && rules.getGameState() == 1) {
            // The menu is never shown again: its background world goes, and with the game world
            // uploaded (this pass drew it), the heap's free pages (the creation's and the upload's
            // temporaries) go back to the system once. The per-frame scratch memory that the
            // thresholds above keep is in use again by the next frame.
            mainMenu->TerminateWorld();
            malloc_trim(0);
            menuReleased = true;
        }

        // Present.
        if (screenshotWanted) {
            // The frame as drawn, before the notice that tells of it.
            std::vector<unsigned char> png;
            const Result<std::string> saved = encodePng(window->readFrame(), png)
                                                  ? SaveScreenshot(kScreenshotFolder, currentLogTime(), png)
                                                  : Fail("nothing drawn");
            const std::string told = saved.ok() ? "Screenshot saved: " +
                                                      saved.value().substr(saved.value().find_last_of('/') + 1)
                                                : "Screenshot not saved: " + saved.message();
            FileLogger::logToFile(saved.ok() ? "Screenshot saved: " + saved.value() : told);
            notices.push(told);
        }
        window->swapBuffers();
        frameTimes.Record(std::chrono::steady_clock::now());
        rules.endPass(active);
    }

    // The way out has saved the game already (or given it up, and said what was lost); a game the
    // loop left otherwise is saved now.
    if (GameSession* session = rules.session(); session != nullptr && session->saved && !leaveSettled) {
        if (!session->saved->SaveAndWait(session->world, session->saveContents(), wallSeconds()))
            FileLogger::logToFile(
                "The world could not be saved on the way out (" + session->saved->problem() +
                "); lost since its last save: " + session->saved->Unsaved(session->world, session->saveContents()));
    }
    FileLogger::closeLogger();
    alTerminate();
    mainMenu->TerminateWorld();
    rules.endSession();
    mainMenu.reset();
    renderer.reset();  // its buffers go while the context is current
    window.reset();
    randomSource.reset();
    InputState::Install(nullptr);
    return 0;
}
