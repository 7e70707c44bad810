// Game sessions one after the other in one process: each is made by the menu's Create, played for
// a few scripted frames (keys, buttons and the frame time set here), ended, and leaves nothing to
// the next. The sanitizer build runs this with the leak checker on.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/input.h"
#include "engine/virtual_keys.h"
#include "game/frame_rules.h"
#include "game/game_session.h"
#include "gameplay/flat_world.h"
#include "world/block.h"
#include "world/draw_hooks.h"

namespace {
constexpr float kGroundY = 50.0f;  // the flat world's grass top
const vec3 kUnderFoot(1.0f, 49.0f, 1.0f);

// Stands for the renderer: every chunk of a drawn world is marked as drawn by it, and the chunks
// whose destructor ran tell it so.
struct MarkingDrawer : WorldDrawer {
    int worldsDrawn = 0;
    std::set<const WorldChunk*> forgotten;
    void drawWorld(World& world, const ViewCamera&) override {
        ++worldsDrawn;
        for (WorldChunk& chunk : world.chunks) chunk.drawnBy = this;
    }
    void drawChunk(WorldChunk& chunk, const ViewCamera&) override { chunk.drawnBy = this; }
    void forgetChunk(const WorldChunk* chunk) override { forgotten.insert(chunk); }
};

class GameSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetInput();
        DeltaTime::setDelta(1.0f / 60.0f);
    }
    void TearDown() override {
        rules.endSession();
        resetInput();
        DeltaTime::clearOverride();
        drawer.forgotten.clear();
    }
    static void resetInput() {
        Win32_Keys::releaseAll();
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, false);
        Win32_Mouse::setMouseButtonPressed(MOUSE_RIGHT, false);
        Win32_Mouse::getMouseDelta();
        Win32_Mouse::setWheelDelta(0.0f);
        UserInventoryHandler::resetMouseState();
    }

    // One pass of the loop; `create` presses the menu's Create.
    void pass(bool create = false) {
        rules.cursorRule(true);
        rules.runActiveStage(true, [create]() -> std::unique_ptr<GameSession> {
            if (!create) return nullptr;
            return std::make_unique<GameSession>(makeFlatWorld(), 0, CHUNK_FLAT, nullptr);
        });
        rules.endPass(true);
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i) pass();
    }
    GameSession& session() { return *rules.session(); }

    // Menu, Create, and the player put on the grass at (1, 1).
    void startGame() {
        pass();
        ASSERT_EQ(rules.session(), nullptr);
        pass(true);
        ASSERT_NE(rules.session(), nullptr);
        session().player.SetPosition(vec3(1.0f, kGroundY + 0.01f, 1.0f));
        session().player.verticalSpeed = 0.0f;
        for (int i = 0; i < 120 && !session().player.onGround; ++i) pass();
        ASSERT_TRUE(session().player.onGround);
    }

    // A few frames of play: dig the block under the feet (it falls as an item and is picked up as
    // the player drops into the hole), walk, open and close the inventory screen.
    void play() {
        GameSession& s = session();
        s.player.getCamera().setYawPitch(0.0f, -89.0f);
        pass();  // the rays use the eye of the update before
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, true);
        pass();
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, false);
        EXPECT_EQ(s.world.GetBlockTypeAt(kUnderFoot), AIR);
        ASSERT_EQ(s.droppedItems.droppedItems.size(), 1u);
        for (int i = 0; i < 120 && s.inventory.slots[0].isEmpty(); ++i) pass();
        EXPECT_EQ(s.inventory.slots[0].id, GRASS);
        EXPECT_EQ(s.inventory.slots[0].count, 1);
        pass();  // the picked-up item is erased by the next update
        EXPECT_TRUE(s.droppedItems.droppedItems.empty());
        EXPECT_LT(s.player.position.y, kGroundY);  // in the hole

        s.player.getCamera().setYawPitch(0.0f, 0.0f);
        const vec3 before = s.player.position;
        Win32_Keys::setKeyPressed(VirtualKey::kW, true);
        passes(10);
        Win32_Keys::setKeyPressed(VirtualKey::kW, false);
        EXPECT_NE(s.player.position.x, before.x);  // against the hole's wall by now, or beyond

        Win32_Keys::setKeyPressed(FrameRules::KEY_E, true);
        pass();
        Win32_Keys::setKeyPressed(FrameRules::KEY_E, false);
        pass();
        EXPECT_TRUE(s.ui.isInInventory());
        EXPECT_EQ(rules.cursorRule(true), CursorMode::Keep);  // decided in the pass above
        Win32_Keys::setKeyPressed(FrameRules::KEY_E, true);
        pass();
        Win32_Keys::setKeyPressed(FrameRules::KEY_E, false);
        EXPECT_FALSE(s.ui.isInInventory());
        s.furnaces.push(World::CellCentreAt(vec3(9.0f, 51.0f, 9.0f)));
        passes(3);
    }

    MarkingDrawer drawer;
    FrameRules rules{nullptr, &drawer};
};

TEST_F(GameSessionTest, TwoSessionsOneAfterTheOtherStartFromNothingTheFirstLeft) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        startGame();
        GameSession& s = *rules.session();
        // Nothing of an earlier game: a whole world, an empty inventory, no furnace, no item.
        EXPECT_EQ(s.world.GetBlockTypeAt(kUnderFoot), GRASS);
        for (const UserInventorySlot& slot : s.inventory.slots) EXPECT_TRUE(slot.isEmpty());
        EXPECT_EQ(s.furnaces.getSize(), 0);
        EXPECT_TRUE(s.droppedItems.droppedItems.empty());
        EXPECT_TRUE(s.ui.getGrabItem().isEmpty());
        EXPECT_EQ(s.ui.getSelectorIndex(), 0);
        EXPECT_FALSE(s.ui.isInInventory());
        // The eye follows this game's player.
        EXPECT_EQ(s.eye.position.x, 1.0f);
        EXPECT_EQ(s.eye.position.y, s.player.position.y + s.player.eyeHeight);

        play();
        EXPECT_EQ(s.furnaces.getSize(), 1);
        EXPECT_EQ(s.furnaces.get(0)->getId(), 0);

        // Back to the title: the session and its world are gone, the pointer is freed.
        std::set<const WorldChunk*> chunks;
        for (const WorldChunk& chunk : s.world.chunks) chunks.insert(&chunk);
        EXPECT_GT(drawer.worldsDrawn, 0);
        drawer.forgotten.clear();
        rules.endSession();
        EXPECT_EQ(rules.session(), nullptr);
        EXPECT_EQ(rules.getGameState(), 0);
        for (const WorldChunk* chunk : chunks) EXPECT_EQ(drawer.forgotten.count(chunk), 1u);
        EXPECT_EQ(rules.cursorRule(true), CursorMode::Free);
    }
}

// A pass in the menu after the game ended runs no game frame and makes no world.
TEST_F(GameSessionTest, TheMenuAfterAGameHasNoWorld) {
    startGame();
    rules.endSession();
    drawer.forgotten.clear();
    passes(3);
    EXPECT_EQ(rules.session(), nullptr);
    EXPECT_EQ(rules.getGameState(), 0);
    EXPECT_TRUE(drawer.forgotten.empty());
    rules.endSession();  // harmless without a session
    EXPECT_EQ(rules.session(), nullptr);
}
}  // namespace
