// The player's own game and a server run the same rules: the commands the controller makes from
// the keys, the buttons and the mouse, replayed through the movement rule and the edit rules in
// a second copy of the world, give the same body, the same world (cells and light) and the same
// inventory, frame for frame.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/block_edits.h"
#include "player/dropped_item.h"
#include "player/player_actions.h"
#include "player/player_move.h"
#include "player_fixture.h"
#include "world/chunk_digest.h"

namespace {

// One frame's commands as the controller handed them over.
struct Frame {
    MoveCommand move;
    std::vector<BreakCommand> breaks;
    std::vector<PlaceCommand> places;
};

// Applies the commands at once, as the player's own game does, and writes them down.
class RecordingActions : public PlayerActions {
public:
    RecordingActions(PlayerActions& inner, std::vector<Frame>& frames) : inner_(inner), frames_(frames) {}
    void beginMove(const MoveCommand& command) override {
        frames_.push_back(Frame{command, {}, {}});
        inner_.beginMove(command);
    }
    bool breakBlock(const BreakCommand& command) override {
        frames_.back().breaks.push_back(command);
        return inner_.breakBlock(command);
    }
    bool placeBlock(const PlaceCommand& command) override {
        frames_.back().places.push_back(command);
        return inner_.placeBlock(command);
    }
    void finishMove(const MoveCommand& command) override {
        EXPECT_EQ(command, frames_.back().move);  // both halves of a frame get one command
        inner_.finishMove(command);
    }

private:
    PlayerActions& inner_;
    std::vector<Frame>& frames_;
};

void expectSameBody(const PlayerState& a, const PlayerState& b) {
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.verticalSpeed, b.verticalSpeed);
    EXPECT_EQ(a.eyeHeight, b.eyeHeight);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.bodySize, b.bodySize);
    EXPECT_EQ(a.isCrouching, b.isCrouching);
    EXPECT_EQ(a.onGround, b.onGround);
    EXPECT_EQ(a.isJumping, b.isJumping);
}

class PlayerCommands : public PlayerWorldTest {};

TEST_F(PlayerCommands, ReplayedCommandsGiveTheSameBodyWorldAndInventory) {
    // A second copy of the game, which sees nothing but the commands.
    World serverWorld = makeFlatWorld();
    FurnaceHandler serverFurnaces;
    DroppedItemHander serverItems;
    UserInventory serverInventory;
    PlayerState serverBody;
    Saplings serverSaplings;
    GameParts serverParts{serverWorld, serverFurnaces, serverItems, serverSaplings, WorldRules{}};

    std::vector<Frame> frames;
    RecordingActions recording(actions, frames);
    Player recorded(nullptr, {world, inventory, furnaces, eye, body, recording});
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        inventory.slots[k] = UserInventorySlot{k % 2 == 0 ? STONE : YELLOW_LAMP, 40};
        serverInventory.slots[k] = inventory.slots[k];
    }

    standAt(1.0f, 1.0f);
    serverBody = body;  // both start standing on the same spot
    recorded.getCamera().setYawPitch(0.0f, -40.0f);
    std::mt19937 random(29);
    const int keys[] = {PlayerMovement::kKeyForward, PlayerMovement::kKeyBack, PlayerMovement::kKeyLeft,
                        PlayerMovement::kKeyRight,   PlayerMovement::kKeyJump, PlayerMovement::kKeySprint,
                        PlayerMovement::kKeyCrouch};
    for (int frame = 0; frame < 900; ++frame) {
        if (frame % 15 == 0) {
            for (int key : keys) press(key, random() % 3 == 0);
            button(MOUSE_LEFT, random() % 4 == 0);
            button(MOUSE_RIGHT, random() % 4 == 0);
            recorded.setSelectedBlock(static_cast<int>(random() % 9));
        }
        // Turning all round, looking down at the ground near by more often than not.
        const float pitch = recorded.getCamera().getPitch();
        const float down = pitch > -20.0f ? 4.0f : pitch < -70.0f ? -4.0f : 0.0f;
        Win32_Mouse::addMouseDelta(
            vec2(static_cast<float>(random() % 41) - 20.0f, down + static_cast<float>(random() % 11) - 5.0f));
        setDt(frame % 7 == 0 ? 0.05f : 1.0f / 120.0f);
        recorded.update();

        const Frame& f = frames.back();
        const MoveWorld moveWorld = MoveWorld::Of(serverWorld);
        const MovePlan plan = BeginPlayerMove(serverBody, f.move, moveWorld);
        for (const BreakCommand& b : f.breaks) ASSERT_TRUE(ApplyBreak(serverParts, b.point));
        for (const PlaceCommand& p : f.places)
            ASSERT_TRUE(ApplyPlace(serverParts, serverInventory, p.slot, p.item, p.point, {&serverBody}));
        FinishPlayerMove(serverBody, plan, f.move.seconds, moveWorld);
        SCOPED_TRACE(frame);
        expectSameBody(body, serverBody);
        if (HasFailure()) return;
    }
    EXPECT_EQ(WorldCellsDigest(world), WorldCellsDigest(serverWorld));
    for (int k = 0; k < INVENTORY_SLOT_COUNT; ++k) {
        EXPECT_EQ(inventory.slots[k].id, serverInventory.slots[k].id) << k;
        EXPECT_EQ(inventory.slots[k].count, serverInventory.slots[k].count) << k;
    }
    ASSERT_EQ(droppedItems.droppedItems.size(), serverItems.droppedItems.size());
    int edits = 0;
    for (const Frame& f : frames) edits += static_cast<int>(f.breaks.size() + f.places.size());
    EXPECT_GT(edits, 10);  // the random input did break and build
}

TEST_F(PlayerCommands, TheCommandsMoveAlongTheCamerasViewBeforeTheFramesLook) {
    std::vector<Frame> frames;
    RecordingActions recording(actions, frames);
    Player recorded(nullptr, {world, inventory, furnaces, eye, body, recording});
    recorded.getCamera().setYawPitch(30.0f, -10.0f);
    Win32_Mouse::addMouseDelta(vec2(100.0f, 0.0f));
    recorded.update();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].move.yawDegrees, 30.0f);
    EXPECT_EQ(frames[0].move.pitchDegrees, -10.0f);
    EXPECT_EQ(recorded.getCamera().getYaw(), 40.0f);  // the look turned the view after the command
    // The rules' view direction is the camera's, bit for bit.
    EXPECT_EQ(PlayerMovement::lookDirection(40.0f, -10.0f), recorded.getCamera().getLookPosition());
    EXPECT_EQ(eye.front, recorded.getCamera().getLookPosition());
}

}  // namespace
