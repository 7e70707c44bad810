#pragma once
// SIGTERM and SIGINT (a session logging out, Ctrl+C in a terminal) end the game the way closing
// the window does, so the world is saved first.
// Contract:
//  - InstallQuitSignals() makes the first such signal only set a flag, which the frame loop reads
//    with QuitRequested() at the top of every pass.
//  - A second signal before the game has ended ends the process at once, with that signal: a
//    player who asks twice is not kept waiting by a save.
void InstallQuitSignals();
bool QuitRequested();
// Forgets a request (for tests that raise the signals themselves).
void ClearQuitRequest();
