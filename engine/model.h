#pragma once
// Mesh data shared by the engine and the game. Plain values, no GPU state.
#include <cstdint>
#include <vector>

#include "engine/math.h"

// Ten floats per vertex, in this order: position, texture coordinate, normal, light (sky, block).
struct ModelVertex {
    vec3 position{0.0f};
    vec2 texture{0.0f};
    vec3 normal{0.0f};
    vec2 light{0.0f};
};
static_assert(sizeof(ModelVertex) == 40, "vertex layout is uploaded as ten tightly packed floats");

struct ModelMesh {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};
