#pragma once
// Block faces: the six quad templates, the face texture of each block side, and the chunk mesher.
// Contract:
//  - FaceDirection follows face_block_offsets: +x, -x, +y (top), -y (bottom), +z, -z.
//  - MakeFaces builds one quad (4 vertices, indices 0 1 2 0 2 3) around a block spanning -1..1,
//    clockwise seen from outside, with light 0.
//  - InitBlockFaces fills block_faces once at start-up; a chunk meshed before that gets no geometry.
//  - GetFaceTextureIndex picks the batch and texture (0..14) of a block value's face, from the
//    block table.
//  - WorldChunk::GenerateBatch rebuilds the chunk's mesh, its 15 batches (world/chunk_mesh.h): one
//    quad per face of a meshed block whose neighbour shows its neighbours' faces (AIR, GLASS; lit by
//    that cell) or lies outside the world (full light), the quad MakeFaces builds moved to the cell's
//    centre, written in the compact vertex. World::DebugShow hands it to the drawing code.
#include <array>

#include "engine/model.h"
#include "world/block.h"

enum FaceDirection {
    FACE_POS_X = 0,
    FACE_NEG_X = 1,
    FACE_POS_Y = 2,
    FACE_NEG_Y = 3,
    FACE_POS_Z = 4,
    FACE_NEG_Z = 5,
};

extern std::array<ModelMesh, 6> block_faces;

ModelMesh MakeFaces(FaceDirection direction);
void InitBlockFaces();
int GetFaceTextureIndex(BLOCK_TYPE type, FaceDirection direction);
