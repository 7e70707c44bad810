#pragma once
// How the world reaches the screen without drawing anything itself.
// Contract:
//  - World::DebugShow and WorldChunk::DebugShow are the calls the frame loop and the menu make;
//    they hand the world (or chunk) to whatever drawing code has plugged in here, and do nothing
//    when none has (unit tests, the world tool, a game with no display).
//  - The drawing code sits above the world (it includes world/, never the other way round) and
//    installs its functions once at start-up, on the thread that owns the GL context.
//  - forgetChunk is called from every chunk's destructor, so that drawing code can drop whatever it
//    keeps for that chunk (its GPU buffers); it may run on any thread.
//  - A chunk's meshVersion changes whenever its batches are rebuilt; drawing code compares it with
//    the version it uploaded to find new and changed meshes.
class World;
class WorldChunk;

struct WorldDrawHooks {
    void (*drawWorld)(World& world) = nullptr;
    void (*drawChunk)(WorldChunk& chunk) = nullptr;
    void (*forgetChunk)(const WorldChunk* chunk) = nullptr;
};

void SetWorldDrawHooks(const WorldDrawHooks& hooks);
const WorldDrawHooks& GetWorldDrawHooks();
