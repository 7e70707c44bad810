// The drawing entry points of the world, forwarded to the drawer the caller passes in.
#include "world/draw_hooks.h"

#include "world/world.h"

void World::DebugShow(const ViewCamera& camera, WorldDrawer& drawer) { drawer.drawWorld(*this, camera); }

void WorldChunk::DebugShow(const ViewCamera& camera, WorldDrawer& drawer) { drawer.drawChunk(*this, camera); }
