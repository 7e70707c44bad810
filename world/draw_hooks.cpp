// The drawing entry points of the world, forwarded to the installed drawing code.
#include "world/draw_hooks.h"

#include "world/world.h"

namespace {
WorldDrawHooks installed;
}

void SetWorldDrawHooks(const WorldDrawHooks& hooks) { installed = hooks; }
const WorldDrawHooks& GetWorldDrawHooks() { return installed; }

void World::DebugShow() {
    if (installed.drawWorld != nullptr) installed.drawWorld(*this);
}

void WorldChunk::DebugShow() {
    if (installed.drawChunk != nullptr) installed.drawChunk(*this);
}
