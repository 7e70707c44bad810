#pragma once
// A SQLite file system over the default one that can cut the power: from the n-th write, sync or
// truncate on, every such call fails, and Restore() then puts each file back to what its last
// completed sync made durable. Writes that were never synced are lost, as on a real disk whose
// cache dies with the power; the shared-memory index is dropped, as it would be.
// Contract:
//  - Install() makes it the default file system until Uninstall(); files are tracked from their
//    first open after Install, with their content then taken as durable.
//  - Arm(n) starts counting writes, syncs and truncates at 0 and cuts at the n-th (n = 0: never);
//    Counted() tells how many a run made, so a test can sweep n over one whole save.
#include <cstdint>

namespace power_cut {

void Install();
void Uninstall();
void Arm(int64_t cutAt);
int64_t Counted();
// The power comes back without a cut's losses: later calls go through, files stay as they are
// (a full disk that was emptied, say).
void Disarm();
bool Cut();
// Rewrites every tracked file as it was at its last sync and forgets them.
void Restore();

}  // namespace power_cut
