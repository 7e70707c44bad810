#pragma once
// WorldDrawer: how the world reaches the screen without drawing anything itself.
// Contract:
//  - World::DebugShow(camera, drawer) and WorldChunk::DebugShow(camera, drawer) are the calls the
//    frame loop and the menu make; they hand the world (or chunk) and the frame's camera
//    (engine/view_camera.h: matrices, eye, sky factor) to the drawer their caller owns and passes
//    in. The world keeps no drawer and reads none from a global: unit tests, the world tool and a
//    game with no display simply have none to pass. The camera is all the drawer learns of the
//    view: nothing is read back from the GPU.
//  - Drawers sit above the world (they include world/, never the other way round).
//  - A drawer that keeps something for a chunk (its GPU buffers) marks the chunk as drawn by it
//    (WorldChunk::drawnBy). The chunk's destructor then calls that drawer's forgetChunk, which may
//    run on any thread; a drawer that goes before the chunks it marked clears their marks first.
//  - A chunk's meshVersion changes whenever its mesh is rebuilt; a drawer compares it with the
//    version it uploaded to find new and changed meshes.
class World;
class WorldChunk;
struct ViewCamera;

class WorldDrawer {
public:
    virtual ~WorldDrawer() = default;
    virtual void drawWorld(World& world, const ViewCamera& camera) = 0;
    virtual void drawChunk(WorldChunk& chunk, const ViewCamera& camera) = 0;
    virtual void forgetChunk(const WorldChunk* chunk) = 0;
};
