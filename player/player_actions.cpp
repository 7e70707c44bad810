/*
 * Runs the movement and block-edit rules on one game's parts; beginMove stores the plan that
 * finishMove completes.
 */
#include "player/player_actions.h"

#include "world/world.h"

void LocalPlayerActions::beginMove(const MoveCommand& command) {
    plan_ = BeginPlayerMove(body_, command, MoveWorld::Of(parts_.world, parts_.rules));
}

bool LocalPlayerActions::breakBlock(const BreakCommand& command) { return ApplyBreak(parts_, command.point); }

bool LocalPlayerActions::placeBlock(const PlaceCommand& command) {
    // The cell is read back because a placement can be undone; a planted item stands there as
    // SAPLING, not under its item id.
    return ApplyPlace(parts_, inventory_, command.slot, command.item, command.point, {&body_}, nullptr,
                      command.plant) &&
           parts_.world.GetBlockTypeAt(command.point) == (command.plant ? SAPLING : command.item);
}

void LocalPlayerActions::finishMove(const MoveCommand& command) {
    FinishPlayerMove(body_, plan_, command.seconds, MoveWorld::Of(parts_.world, parts_.rules));
}
