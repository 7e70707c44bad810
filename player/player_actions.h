#pragma once
// Where a player's commands go. A player's own game turns its keys and buttons into commands
// (player/player.h) and hands them to a PlayerActions: the game's authority in a game of one's
// own or when hosting, or the link to a server for a guest (which also predicts its own
// movement). LocalPlayerActions applies them straight to one game's parts, with the rules of
// player/player_move.h and player/block_edits.h.
// Contract:
//  - Per frame: beginMove, then any breakBlock and placeBlock, then finishMove, with the same
//    command for both halves (player/player_move.h says why the move is split).
//  - breakBlock and placeBlock answer whether the block was broken or built (a block taken back
//    because it would enclose a player was not built); a guest answers whether it asked.
//  - The body moved is the one the implementation names; a caller reads it between frames.
#include "player/block_edits.h"
#include "player/commands.h"
#include "player/player_move.h"
#include "player/player_state.h"

struct UserInventory;

class PlayerActions {
public:
    virtual ~PlayerActions() = default;
    virtual void beginMove(const MoveCommand& command) = 0;
    virtual bool breakBlock(const BreakCommand& command) = 0;
    virtual bool placeBlock(const PlaceCommand& command) = 0;
    virtual void finishMove(const MoveCommand& command) = 0;
};

// The commands of one player applied at once to one game: tests, tools, and the frame of a game
// of one's own before anything else is in between.
class LocalPlayerActions : public PlayerActions {
public:
    LocalPlayerActions(GameParts parts, UserInventory& inventory, PlayerState& body)
        : parts_(parts), inventory_(inventory), body_(body) {}
    // The world's rules the commands play by (Classic unless given).
    void setRules(const WorldRules& rules) { parts_.rules = rules; }
    void beginMove(const MoveCommand& command) override;
    bool breakBlock(const BreakCommand& command) override;
    bool placeBlock(const PlaceCommand& command) override;
    void finishMove(const MoveCommand& command) override;

private:
    GameParts parts_;
    UserInventory& inventory_;
    PlayerState& body_;
    MovePlan plan_;
};
