// Leaving a game whose save fails asks the player instead of dropping the play; a second request
// and a signal still leave, unsaved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/leaving_game.h"

namespace {

// A save that fails with "disk full" until the disk is freed, counting its tries.
struct Disk {
    bool full = true;
    int tries = 0;
    LeavingGame::Save save() {
        return [this]() -> Status {
            ++tries;
            if (full) return Fail("disk full");
            return {};
        };
    }
};

}  // namespace

TEST(LeavingGameTest, ASaveThatCommitsLeavesAtOnce) {
    for (LeaveTo to : {LeaveTo::Title, LeaveTo::Quit}) {
        for (LeaveAskedBy by : {LeaveAskedBy::Player, LeaveAskedBy::Signal}) {
            Disk disk;
            disk.full = false;
            LeavingGame leaving;
            EXPECT_EQ(leaving.request(to, by, true, disk.save()), LeaveStep::Leave);
            EXPECT_EQ(leaving.destination(), to);
            EXPECT_FALSE(leaving.asking());
            EXPECT_EQ(disk.tries, 1);
        }
    }
}

TEST(LeavingGameTest, AFailedSaveAsksAndEachAnswerDoesWhatItSays) {
    // Try again on a disk still full asks on; once freed, it leaves where it was going.
    {
        Disk disk;
        LeavingGame leaving;
        EXPECT_EQ(leaving.request(LeaveTo::Title, LeaveAskedBy::Player, false, disk.save()), LeaveStep::Stay);
        ASSERT_TRUE(leaving.asking());
        EXPECT_EQ(leaving.problem(), "disk full");
        EXPECT_EQ(leaving.answer(UnsavedChoice::TryAgain, disk.save()), LeaveStep::Stay);
        EXPECT_TRUE(leaving.asking());
        disk.full = false;
        EXPECT_EQ(leaving.answer(UnsavedChoice::TryAgain, disk.save()), LeaveStep::Leave);
        EXPECT_EQ(leaving.destination(), LeaveTo::Title);
        EXPECT_FALSE(leaving.asking());
        EXPECT_EQ(disk.tries, 3);
    }
    // Quit without saving leaves unsaved, without another try.
    {
        Disk disk;
        LeavingGame leaving;
        leaving.request(LeaveTo::Quit, LeaveAskedBy::Player, false, disk.save());
        EXPECT_EQ(leaving.answer(UnsavedChoice::QuitWithoutSaving, disk.save()), LeaveStep::LeaveUnsaved);
        EXPECT_EQ(leaving.destination(), LeaveTo::Quit);
        EXPECT_EQ(disk.tries, 1);
    }
    // Back to the game closes the question: play goes on when Alt+F4 came from play, and the
    // pause window stays when its button asked. The next request saves afresh.
    for (bool fromPlay : {true, false}) {
        Disk disk;
        LeavingGame leaving;
        leaving.request(LeaveTo::Quit, LeaveAskedBy::Player, fromPlay, disk.save());
        EXPECT_EQ(leaving.answer(UnsavedChoice::BackToGame, disk.save()), LeaveStep::Stay);
        EXPECT_FALSE(leaving.asking());
        EXPECT_EQ(leaving.resumeOnBack(), fromPlay);
        EXPECT_EQ(leaving.request(LeaveTo::Quit, LeaveAskedBy::Player, false, disk.save()), LeaveStep::Stay);
        EXPECT_EQ(disk.tries, 2);
    }
}

TEST(LeavingGameTest, ASecondRequestOrASignalStillLeaves) {
    // A second Alt+F4 while the question stands, even one asked by Save and quit to title, quits.
    {
        Disk disk;
        LeavingGame leaving;
        leaving.request(LeaveTo::Title, LeaveAskedBy::Player, false, disk.save());
        EXPECT_EQ(leaving.request(LeaveTo::Quit, LeaveAskedBy::Player, true, disk.save()), LeaveStep::LeaveUnsaved);
        EXPECT_EQ(leaving.destination(), LeaveTo::Quit);
        EXPECT_EQ(disk.tries, 1);
    }
    // SIGTERM: the save is tried once, and the game quits whatever it answered.
    {
        Disk disk;
        LeavingGame leaving;
        EXPECT_EQ(leaving.request(LeaveTo::Quit, LeaveAskedBy::Signal, true, disk.save()), LeaveStep::LeaveUnsaved);
        EXPECT_FALSE(leaving.asking());
        EXPECT_EQ(disk.tries, 1);
    }
    // ... and a signal while the question stands quits without another try.
    {
        Disk disk;
        LeavingGame leaving;
        leaving.request(LeaveTo::Quit, LeaveAskedBy::Player, true, disk.save());
        EXPECT_EQ(leaving.request(LeaveTo::Quit, LeaveAskedBy::Signal, true, disk.save()), LeaveStep::LeaveUnsaved);
        EXPECT_EQ(disk.tries, 1);
    }
}
