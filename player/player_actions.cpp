#include "player/player_actions.h"

void LocalPlayerActions::beginMove(const MoveCommand& command) {
    plan_ = BeginPlayerMove(body_, command, MoveWorld::Of(parts_.world));
}

void LocalPlayerActions::breakBlock(const BreakCommand& command) { ApplyBreak(parts_, command.point); }

void LocalPlayerActions::placeBlock(const PlaceCommand& command) {
    ApplyPlace(parts_, inventory_, command.slot, command.item, command.point, {&body_});
}

void LocalPlayerActions::finishMove(const MoveCommand& command) {
    FinishPlayerMove(body_, plan_, command.seconds, MoveWorld::Of(parts_.world));
}
