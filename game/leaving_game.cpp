/*
 * Turns a wish to leave, or the player's answer, into one LeaveStep; asking_ links the calls, set
 * when a player's save fails in request() and required by answer().
 */
#include "game/leaving_game.h"

// Leaves to_ alone, because the caller reads destination() after this reset.
LeaveStep LeavingGame::leave(LeaveStep step) {
    asking_ = false;
    problem_.clear();
    fromPlay_ = false;
    return step;
}

LeaveStep LeavingGame::request(LeaveTo to, LeaveAskedBy by, bool fromPlay, const Save& save) {
    if (asking_) {
        // Asked twice: the player (or the session) wants out, whatever is lost.
        to_ = to;
        return leave(LeaveStep::LeaveUnsaved);
    }
    to_ = to;
    const Status saved = save();
    if (saved.ok()) return leave(LeaveStep::Leave);
    if (by == LeaveAskedBy::Signal) return leave(LeaveStep::LeaveUnsaved);
    asking_ = true;
    problem_ = saved.message().empty() ? "unknown error" : saved.message();
    fromPlay_ = fromPlay;
    return LeaveStep::Stay;
}

LeaveStep LeavingGame::answer(UnsavedChoice choice, const Save& save) {
    if (!asking_) return LeaveStep::Stay;
    switch (choice) {
    case UnsavedChoice::TryAgain: {
        const Status saved = save();
        if (saved.ok()) return leave(LeaveStep::Leave);
        // asking_, to_ and fromPlay_ stay as request() set them, so the player can try any number
        // of times.
        problem_ = saved.message().empty() ? "unknown error" : saved.message();
        return LeaveStep::Stay;
    }
    case UnsavedChoice::QuitWithoutSaving: return leave(LeaveStep::LeaveUnsaved);
    // Not through leave(), which would clear fromPlay_: the main loop reads resumeOnBack() right
    // after this answer.
    case UnsavedChoice::BackToGame: asking_ = false; return LeaveStep::Stay;
    }
    return LeaveStep::Stay;
}
