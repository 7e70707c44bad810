#pragma once
// How the world reaches the screen without drawing anything itself.
// Contract:
//  - World::DebugShow and WorldChunk::DebugShow are the calls the frame loop and the menu make;
//    they hand the world (or chunk) and the frame's camera (engine/view_camera.h: matrices, eye,
//    sky factor) to whatever drawing code has plugged in here, and do nothing when none has (unit
//    tests, the world tool, a game with no display). The camera is all the drawing code learns of
//    the view: nothing is read back from the GPU.
//  - The drawing code sits above the world (it includes world/, never the other way round) and
//    installs its functions once at start-up, on the thread that owns the GL context.
//  - forgetChunk is called from every chunk's destructor, so that drawing code can drop whatever it
//    keeps for that chunk (its GPU buffers); it may run on any thread.
//  - A chunk's meshVersion changes whenever its batches are rebuilt; drawing code compares it with
//    the version it uploaded to find new and changed meshes.
class World;
class WorldChunk;
struct ViewCamera;

struct WorldDrawHooks {
    void (*drawWorld)(World& world, const ViewCamera& camera) = nullptr;
    void (*drawChunk)(WorldChunk& chunk, const ViewCamera& camera) = nullptr;
    void (*forgetChunk)(const WorldChunk* chunk) = nullptr;
};

void SetWorldDrawHooks(const WorldDrawHooks& hooks);
const WorldDrawHooks& GetWorldDrawHooks();
