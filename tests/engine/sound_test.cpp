// The sound module without a sound card (OpenAL's null output).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/sound.h"

namespace {
// Runs `body` in a child process and returns what it wrote to standard error; `status` gets
// the child's exit status (or -1 when it did not exit normally).
template <typename Body>
std::string stderrOfChild(Body body, int& status) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDERR_FILENO);
        body();
        _exit(99);  // body must end the process itself
    }
    close(pipeEnds[1]);
    std::string text;
    char chunk[512];
    ssize_t n;
    while ((n = read(pipeEnds[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int raw = 0;
    waitpid(child, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}
}  // namespace

// The menu's Exit and a failed shader end the process with std::exit, skipping the shutdown
// that stops sound; the device must still be closed, or OpenAL complains on standard error.
TEST(SoundTest, ExitingWithoutStoppingSoundClosesTheDevice) {
    for (bool stopFirst : {false, true}) {
        int status = 0;
        const std::string err = stderrOfChild(
            [stopFirst] {
                setenv("ALSOFT_DRIVERS", "null", 1);
                if (!alInitializeContext()) std::exit(3);
                if (stopFirst) alTerminate();
                std::exit(0);
            },
            status);
        if (status == 3) GTEST_SKIP() << "OpenAL's null output is not available";
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(err.find("not closed"), std::string::npos) << (stopFirst ? "after alTerminate: " : "") << err;
    }
}
