// The drawing entry points of the world, forwarded to the installed drawing code.
#include "world/draw_hooks.h"

#include "world/world.h"

namespace {
WorldDrawHooks installed;
}

void SetWorldDrawHooks(const WorldDrawHooks& hooks) { installed = hooks; }
const WorldDrawHooks& GetWorldDrawHooks() { return installed; }

void World::DebugShow(const ViewCamera& camera) {
    if (installed.drawWorld != nullptr) installed.drawWorld(*this, camera);
}

void WorldChunk::DebugShow(const ViewCamera& camera) {
    if (installed.drawChunk != nullptr) installed.drawChunk(*this, camera);
}
