#pragma once
// LeavingGame: leaving a game, to the title or out of the game, saves it first; when that save
// fails, the player is asked instead of the play being dropped.
// Contract:
//  - request(to, by, fromPlay, save) is a wish to leave: Save and quit to title, Quit game, Alt+F4
//    or the window's close button (by the player), or SIGTERM / SIGINT (by a signal). `save`
//    saves and waits for the disk, answering a Status: a failure says why ("disk full").
//     - The save commits: Leave (the caller leaves as asked).
//     - It fails, asked by the player: Stay, and asking() is true: the caller shows the window
//       "World not saved: <problem>." with Try again, Quit without saving and Back to the game,
//       the game paused behind it.
//     - It fails, asked by a signal: LeaveUnsaved. A signal does not wait for an answer.
//     - Asked again while the window is shown (a second Alt+F4, a signal): LeaveUnsaved, without
//       another try, to where the second request goes.
//  - answer(choice, save): Try again saves again (Leave, or Stay with the new problem); Quit
//    without saving is LeaveUnsaved; Back to the game is Stay and closes the window, and
//    resumeOnBack() says whether the request came from play (Alt+F4 in play: the game goes on)
//    rather than from the pause window (which stays).
//  - After Leave or LeaveUnsaved, destination() says where to; LeaveUnsaved means the caller
//    logs what was lost before it goes. The object is then back to its start.
#include <functional>
#include <string>

#include "engine/result.h"

enum class LeaveTo { Title, Quit };
enum class LeaveAskedBy { Player, Signal };
enum class LeaveStep { Stay, Leave, LeaveUnsaved };
enum class UnsavedChoice { TryAgain, QuitWithoutSaving, BackToGame };

class LeavingGame {
public:
    using Save = std::function<Status()>;

    LeaveStep request(LeaveTo to, LeaveAskedBy by, bool fromPlay, const Save& save);
    LeaveStep answer(UnsavedChoice choice, const Save& save);

    bool asking() const { return asking_; }
    const std::string& problem() const { return problem_; }
    LeaveTo destination() const { return to_; }
    bool resumeOnBack() const { return fromPlay_; }

private:
    LeaveStep leave(LeaveStep step);

    bool asking_ = false;
    std::string problem_;
    LeaveTo to_ = LeaveTo::Quit;
    bool fromPlay_ = false;
};
