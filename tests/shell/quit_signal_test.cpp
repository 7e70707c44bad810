/*
 * Each signal gets a forked child of its own, so the second raise ends that child and not the test
 * run, and the parent learns from waitpid how it died.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/quit_signal.h"

TEST(QuitSignalTest, TheFirstSignalAsksTheSecondEnds) {
    for (int signal : {SIGTERM, SIGINT}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstallQuitSignals();
            // Each _exit code marks one step, and the parent's failure message prints it.
            if (QuitRequested()) _exit(10);
            raise(signal);
            if (!QuitRequested()) _exit(11);  // still running, with the request noted
            raise(signal);
            _exit(12);  // the second one should not come back
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ": exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}
