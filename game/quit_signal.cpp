#include "game/quit_signal.h"

#include <signal.h>

namespace {

volatile sig_atomic_t quitRequested = 0;

void onQuitSignal(int signal) {
    if (quitRequested) {
        // Asked twice: let the signal do what it does by default.
        ::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    quitRequested = 1;
}

}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted calls: a read or a wait in the engine should not fail for this.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool QuitRequested() { return quitRequested != 0; }

void ClearQuitRequest() { quitRequested = 0; }
