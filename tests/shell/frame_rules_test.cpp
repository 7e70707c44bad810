// The frame loop's rules, pass by pass, with no window: the cursor rule, the quit chord, the
// menu's handover, the E toggle, R, blocked input, and the inventory screen's meeting with
// furnaces and held buttons. Each scenario is a table of passes: what is down and whether the
// window is active, then what the pass decided.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input.h"
#include "engine/virtual_keys.h"
#include "game/frame_rules.h"
#include "game/game_session.h"
#include "game/settings_effects.h"
#include "engine/view_camera.h"
#include "gameplay/flat_world.h"
#include "world/block.h"

namespace {

enum Keys : unsigned { NONE = 0, E = 1, R = 2, ALT = 4, F4 = 8, ESC = 16, W = 32 };

struct Pass {
    bool active;
    unsigned keys;
    bool create;  // the menu's Create is pressed in this pass
    // What the pass decided:
    CursorMode cursor;
    int gameState;
    bool inventory;  // the screen is open after the pass
    bool blocked;    // the player's input was blocked in this pass's game frame
    bool quit;
    bool atTeleport;  // the player stands (horizontally) at the teleport point
};

constexpr CursorMode KEEP = CursorMode::Keep, LOCK = CursorMode::Locked, FREE = CursorMode::Free;
constexpr bool Y = true, N = false;

vec2 hotbarCentre(int k) { return vec2(472.0f + 42.0f * static_cast<float>(k), 680.5f); }

// The menu's Create makes a game session in the small flat world; the rules own it from then on.
class FrameRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInput();
        DeltaTime::setDelta(1.0f / 60.0f);
    }
    void TearDown() override {
        resetInput();
        DeltaTime::clearOverride();
    }
    static void resetInput() {
        Win32_Keys::releaseAll();
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, false);
        Win32_Mouse::setMouseButtonPressed(MOUSE_RIGHT, false);
        Win32_Mouse::getMouseDelta();
        Win32_Mouse::setWheelDelta(0.0f);
        UserInventoryHandler::resetMouseState();
    }
    GameSession& session() { return *rules.session(); }
    Player& player() { return session().player; }
    UserInterface& ui() { return session().ui; }
    static void hold(unsigned keys) {
        const int codes[][2] = {{E, FrameRules::KEY_E},   {R, FrameRules::KEY_R},     {ALT, FrameRules::KEY_ALT},
                                {F4, FrameRules::KEY_F4}, {ESC, VirtualKey::kEscape}, {W, VirtualKey::kW}};
        for (const auto& code : codes) Win32_Keys::setKeyPressed(code[1], (keys & static_cast<unsigned>(code[0])) != 0);
    }

    // One pass of the loop as the game runs it, around the window's own work.
    CursorMode pass(bool active, unsigned keys, bool create = false, bool* quit = nullptr) {
        hold(keys);
        const CursorMode cursor = rules.cursorRule(active);
        if (quit != nullptr) *quit = FrameRules::quitChordDown();
        if (rules.session() != nullptr) player().controlsBlocked = false;
        rules.runActiveStage(active, [&]() -> std::unique_ptr<GameSession> {
            if (!create) return nullptr;
            return std::make_unique<GameSession>(makeFlatWorld(), 0, CHUNK_FLAT, nullptr);
        });
        rules.endPass(active);
        return cursor;
    }
    void intoGame() {
        pass(true, NONE);
        pass(true, NONE, true);
        pass(true, NONE);
    }
    void run(const std::vector<Pass>& passes) {
        for (size_t i = 0; i < passes.size(); ++i) {
            const Pass& p = passes[i];
            // So that the last column is this pass's R.
            if (rules.session() != nullptr) player().SetPosition(vec3(1.0f, 60.0f, 1.0f));
            bool quit = false;
            const CursorMode cursor = pass(p.active, p.keys, p.create, &quit);
            SCOPED_TRACE(testing::Message() << "pass " << i);
            EXPECT_EQ(cursor, p.cursor);
            EXPECT_EQ(rules.getGameState(), p.gameState);
            // Only the game has a player and a screen.
            ASSERT_EQ(rules.session() != nullptr, p.gameState == 1);
            if (rules.session() == nullptr) {
                EXPECT_FALSE(p.inventory || p.blocked || p.atTeleport);
                EXPECT_EQ(quit, p.quit);
                continue;
            }
            EXPECT_EQ(ui().isInInventory(), p.inventory);
            EXPECT_EQ(player().controlsBlocked, p.blocked);
            EXPECT_EQ(quit, p.quit);
            const bool atTeleport = player().body.position.x == FrameRules::TELEPORT_POINT.x &&
                                    player().body.position.z == FrameRules::TELEPORT_POINT.z;
            EXPECT_EQ(atTeleport, p.atTeleport);
        }
    }

    FrameRules rules{nullptr};
};

TEST_F(FrameRulesTest, MenuHandoverCursorInventoryAndQuit) {
    run({
        //  active keys     create  cursor gameState inventory blocked quit atTeleport
        {Y, NONE, N, FREE, 0, N, N, N, N},      // first pass: the window became active
        {Y, ALT | F4, N, KEEP, 0, N, N, Y, N},  // the quit chord in the menu
        {Y, ALT, N, KEEP, 0, N, N, N, N},
        {Y, R | E, N, KEEP, 0, N, N, N, N},  // R and E mean nothing in the menu
        {Y, NONE, Y, KEEP, 1, N, N, N, N},   // Create: the first game frame runs in this pass
        {Y, NONE, N, LOCK, 1, N, N, N, N},   // the handover locks the cursor on the next pass
        {Y, NONE, N, KEEP, 1, N, N, N, N},
        {Y, E, N, KEEP, 1, Y, N, N, N},  // E opens the screen at the end of the game frame
        {Y, E, N, FREE, 1, Y, Y, N, N},  // held E toggles once; the screen blocks input
        {Y, NONE, N, KEEP, 1, Y, Y, N, N},
        {Y, E, N, KEEP, 1, N, Y, N, N},  // a new press closes it
        {Y, NONE, N, LOCK, 1, N, N, N, N},
        {N, E, N, FREE, 1, N, N, N, N},  // focus lost: nothing runs, E does nothing
        {N, R, N, KEEP, 1, N, N, N, N},
        {N, ALT | F4, N, KEEP, 1, N, N, Y, N},  // the chord works without focus too
        {Y, NONE, N, LOCK, 1, N, N, N, N},
        {Y, E, N, KEEP, 1, Y, N, N, N},
        {N, NONE, N, FREE, 1, Y, N, N, N},  // focus lost with the screen open
        {Y, NONE, N, FREE, 1, Y, Y, N, N},  // back with the screen open: still free
        {Y, R, N, KEEP, 1, Y, Y, N, Y},     // R holds the player even over the screen
        {Y, E | R, N, KEEP, 1, N, Y, N, Y},
        {Y, F4, N, LOCK, 1, N, N, N, N},  // F4 alone does not quit
    });
}

TEST_F(FrameRulesTest, RHoldsThePlayerAtTheTeleportPointAndReleasingLetsItFall) {
    intoGame();
    for (int i = 0; i < 5; ++i) {
        pass(true, R);
        // Put back before every update, which then applies one frame of the vertical speed.
        EXPECT_EQ(player().body.position.x, 1000.0f);
        EXPECT_EQ(player().body.position.z, 40.0f);
        EXPECT_NEAR(player().body.position.y, 200.0f, 1.0f);
    }
    for (int i = 0; i < 120; ++i) pass(true, NONE);
    EXPECT_LT(player().body.position.y, 190.0f);
}

TEST_F(FrameRulesTest, BlockedInputStopsWalkingButNotTheFrame) {
    intoGame();
    player().SetPosition(vec3(1.0f, 50.01f, 1.0f));  // on the grass top at y 50
    player().body.verticalSpeed = 0.0f;
    for (int i = 0; i < 240 && !player().body.onGround; ++i) pass(true, NONE);
    ASSERT_TRUE(player().body.onGround);
    const vec3 start = player().body.position;
    pass(true, E);
    for (int i = 0; i < 30; ++i) pass(true, W);
    EXPECT_EQ(player().body.position.x, start.x);
    EXPECT_EQ(player().body.position.z, start.z);
    pass(true, E | W);  // closes the screen at the end of this pass
    for (int i = 0; i < 30; ++i) pass(true, W);
    EXPECT_GT(glm::length(vec2(player().body.position.x - start.x, player().body.position.z - start.z)), 1.0f);
}

// While the chat's line takes the keys, W, R and E type letters: nothing moves, teleports or opens;
// the view does not turn; the world's frame goes on (the player still falls).
TEST_F(FrameRulesTest, KeysTakenByTheChatLineMoveNothing) {
    intoGame();
    player().SetPosition(vec3(1.0f, 50.01f, 1.0f));
    player().body.verticalSpeed = 0.0f;
    for (int i = 0; i < 240 && !player().body.onGround; ++i) pass(true, NONE);
    ASSERT_TRUE(player().body.onGround);
    const vec3 start = player().body.position;
    rules.setControlsTaken(true);
    for (unsigned keys : {unsigned{W}, W | R, W | E, unsigned{R}, unsigned{E}}) {
        Win32_Mouse::addMouseDelta(vec2(90.0f, 40.0f));
        pass(true, keys);
        EXPECT_TRUE(player().controlsBlocked);
        EXPECT_FALSE(ui().isInInventory());
    }
    EXPECT_EQ(player().body.position.x, start.x);
    EXPECT_EQ(player().body.position.z, start.z);
    EXPECT_EQ(player().getCamera().getYaw(), 0.0f);
    // Given back with E still held from the typing: no press, no screen.
    rules.setControlsTaken(false);
    pass(true, E);
    EXPECT_FALSE(ui().isInInventory());
    pass(true, NONE);
    for (int i = 0; i < 30; ++i) pass(true, W);
    EXPECT_GT(glm::length(vec2(player().body.position.x - start.x, player().body.position.z - start.z)), 1.0f);
}

// What is drawn between the world and the overlay gets the frame's camera, paused or not.
TEST_F(FrameRulesTest, WorldExtrasAreDrawnInEveryGameFrame) {
    int drawn = 0;
    vec3 eye(0.0f);
    rules.setWorldExtras([&](GameSession&, const ViewCamera& camera) {
        ++drawn;
        eye = camera.eye;
    });
    pass(true, NONE);
    EXPECT_EQ(drawn, 0) << "none in the menu";
    intoGame();
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(eye, session().eye.position);
    pass(true, ESC);  // paused
    ASSERT_TRUE(rules.paused());
    pass(true, NONE);
    EXPECT_EQ(drawn, 4);
}

// The pointer wanders over the menu to Create; none of it may turn the first game frame's view.
TEST_F(FrameRulesTest, TheMenuPointerTravelDoesNotTurnTheView) {
    pass(true, NONE);
    Win32_Mouse::addMouseDelta(vec2(-120.0f, 80.0f));
    pass(true, NONE);
    Win32_Mouse::addMouseDelta(vec2(-157.0f, 72.0f));  // 27.7 degrees of yaw, 15.2 of pitch
    pass(true, NONE, true);
    EXPECT_EQ(player().getCamera().getYaw(), 0.0f);
    EXPECT_EQ(player().getCamera().getPitch(), 0.0f);
    // Motion in the game still turns it.
    Win32_Mouse::addMouseDelta(vec2(100.0f, 0.0f));
    pass(true, NONE);
    EXPECT_NEAR(player().getCamera().getYaw(), 10.0f, 1e-4f);
}

// An open furnace holds the screen open in the overlay frame; E, even for a single frame,
// closes the screen and the furnace. Escape for a single frame does the same.
TEST_F(FrameRulesTest, OneFramePressClosesAnOpenFurnace) {
    for (const unsigned key : {E, ESC}) {
        SCOPED_TRACE(key == E ? "E" : "Escape");
        rules.endSession();  // a new game, with no furnace
        intoGame();
        session().furnaces.push(vec3(1.0f, 51.0f, 1.0f));
        session().furnaces.get(0)->setState(true);  // as a right click on it does
        pass(true, NONE);
        ASSERT_TRUE(ui().isInInventory());
        EXPECT_EQ(pass(true, NONE), FREE);
        pass(true, key);
        EXPECT_FALSE(ui().isInInventory());
        EXPECT_FALSE(session().furnaces.get(0)->getState());
        EXPECT_EQ(pass(true, NONE), LOCK);
        EXPECT_FALSE(ui().isInInventory());
        // And it opens again like any furnace.
        session().furnaces.get(0)->setState(true);
        pass(true, NONE);
        EXPECT_TRUE(ui().isInInventory());
        pass(true, key);
        EXPECT_FALSE(ui().isInInventory());
    }
}

// A button held while E opens the screen is not a click: nothing is grabbed, neither at the
// pointer position of the last time the screen was open nor where the pointer is now.
TEST_F(FrameRulesTest, AButtonHeldWhenTheScreenOpensIsNoClick) {
    intoGame();
    session().inventory.slots[3] = {STONE, 7, session().inventory.slots[3].position};
    session().inventory.slots[5] = {DIRT, 4, session().inventory.slots[5].position};
    for (const int button : {MOUSE_LEFT, MOUSE_RIGHT}) {
        SCOPED_TRACE(button);
        Win32_Mouse::setMousePosition(hotbarCentre(3));
        pass(true, E);  // open over slot 3, then close again without a click
        pass(true, NONE);
        pass(true, E);
        pass(true, NONE);
        ASSERT_FALSE(ui().isInInventory());

        Win32_Mouse::setMousePosition(hotbarCentre(5));
        Win32_Mouse::setMouseButtonPressed(button, true);  // breaking, say
        pass(true, NONE);
        pass(true, E);
        ASSERT_TRUE(ui().isInInventory());
        pass(true, NONE);
        EXPECT_TRUE(ui().getGrabItem().isEmpty());
        EXPECT_EQ(session().inventory.slots[3].count, 7);
        EXPECT_EQ(session().inventory.slots[5].count, 4);

        // Released and pressed again, it is a click where the pointer is.
        Win32_Mouse::setMouseButtonPressed(button, false);
        pass(true, NONE);
        Win32_Mouse::setMouseButtonPressed(button, true);
        pass(true, NONE);
        EXPECT_EQ(ui().getGrabItem().id, DIRT);
        Win32_Mouse::setMouseButtonPressed(button, false);
        pass(true, NONE);
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, true);  // and put all of it back
        pass(true, NONE);
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, false);
        pass(true, E);
        pass(true, NONE);
        EXPECT_TRUE(ui().getGrabItem().isEmpty());
        EXPECT_EQ(session().inventory.slots[5].count, 4);
    }
}

// The frame that opens the screen draws the stack on the pointer where the pointer is now.
TEST_F(FrameRulesTest, OpeningTheScreenTakesThePointerWhereItIs) {
    intoGame();
    ui().getGrabItem() = {IRON_ORE, 2};
    Win32_Mouse::setMousePosition(vec2(100.0f, 100.0f));
    pass(true, E);
    pass(true, NONE);
    pass(true, E);
    pass(true, NONE);  // closed
    Win32_Mouse::setMousePosition(vec2(900.0f, 300.0f));
    std::vector<OverlayRecord> records;
    ui().setRecorder(&records);
    pass(true, E);
    ui().setRecorder(nullptr);
    bool drawn = false;
    for (const OverlayRecord& r : records)
        if (r.kind == OverlayRecord::Kind::Quad && r.iconId == IRON_ORE) {
            EXPECT_EQ(r.position.x, 888.0f);
            EXPECT_EQ(r.position.y, 288.0f);
            drawn = true;
        }
    EXPECT_TRUE(drawn);
}
// Rebound keys act through the settings the loop applies: the new key or button does what the
// old one did, and the old one does nothing any more.
TEST_F(FrameRulesTest, ReboundKeysActAndTheOldKeysDoNot) {
    constexpr int kUpScancode = 111, kRespawnScancode = 200;
    intoGame();
    Settings settings;
    settings.binding(GameAction::Forward) = {InputBinding::Device::Key, kUpScancode};
    settings.binding(GameAction::Respawn) = {InputBinding::Device::Key, kRespawnScancode};
    settings.binding(GameAction::Inventory) = {InputBinding::Device::Mouse, 3};
    ApplySettings(settings, nullptr, rules.session());

    player().SetPosition(vec3(1.0f, 50.01f, 1.0f));  // on the grass top at y 50
    player().body.verticalSpeed = 0.0f;
    for (int i = 0; i < 240 && !player().body.onGround; ++i) pass(true, NONE);
    ASSERT_TRUE(player().body.onGround);
    const auto walked = [&](vec3 from) {
        return glm::length(vec2(player().body.position.x - from.x, player().body.position.z - from.z));
    };
    vec3 start = player().body.position;
    for (int i = 0; i < 30; ++i) pass(true, W | R | E);
    EXPECT_EQ(walked(start), 0.0f) << "W, R and E are no longer bound";
    EXPECT_FALSE(ui().isInInventory());

    Win32_Keys::setScancodePressed(kUpScancode, true);
    for (int i = 0; i < 30; ++i) pass(true, NONE);
    Win32_Keys::setScancodePressed(kUpScancode, false);
    EXPECT_GT(walked(start), 1.0f) << "the forward key is the one at scancode 111";

    Win32_Mouse::setMouseButtonPressed(3, true);
    pass(true, NONE);
    Win32_Mouse::setMouseButtonPressed(3, false);
    EXPECT_TRUE(ui().isInInventory()) << "the inventory answers to mouse button 3";
    pass(true, NONE);
    Win32_Mouse::setMouseButtonPressed(3, true);
    pass(true, NONE);
    Win32_Mouse::setMouseButtonPressed(3, false);
    EXPECT_FALSE(ui().isInInventory());

    Win32_Keys::setScancodePressed(kRespawnScancode, true);
    pass(true, NONE);
    Win32_Keys::setScancodePressed(kRespawnScancode, false);
    EXPECT_EQ(player().body.position.x, FrameRules::TELEPORT_POINT.x);

    // Back to the defaults: W walks again.
    ApplySettings(Settings{}, nullptr, rules.session());
    start = player().body.position;
    for (int i = 0; i < 30; ++i) pass(true, W);
    EXPECT_GT(walked(start), 1.0f);
}

// While a key is being bound, Escape cancels the binding and leaves the pause as it is.
TEST_F(FrameRulesTest, ATakenEscapeNeitherPausesNorResumes) {
    intoGame();
    rules.setEscapeTaken(true);
    pass(true, ESC);
    pass(true, NONE);
    EXPECT_FALSE(rules.paused());
    rules.setEscapeTaken(false);
    pass(true, ESC);
    EXPECT_TRUE(rules.paused());
    pass(true, NONE);
    rules.setEscapeTaken(true);
    pass(true, ESC);
    EXPECT_TRUE(rules.paused());
    rules.setEscapeTaken(false);
    pass(true, ESC);
    EXPECT_TRUE(rules.paused()) << "an Escape held on from the taken press is no new press";
    pass(true, NONE);
    pass(true, ESC);
    EXPECT_FALSE(rules.paused());
}
}  // namespace
