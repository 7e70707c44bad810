#pragma once
// Shared helpers of the save tests: a scratch folder removed afterwards, whole-file reads and
// chunk cells made from a seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fixtures/scratch_folder.h"
#include "save/chunk_codec.h"

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Terrain-like cells: stone below a seeded height, air with full sky light above, a few lamps.
inline ChunkCells SeededCells(uint32_t seed) {
    ChunkCells cells;
    std::mt19937 random(seed);
    const int ground = 8 + static_cast<int>(random() % 40);
    for (int i = 0; i < ChunkCells::kCells; ++i) {
        const int layer = i >> 8;
        const bool solid = layer < ground;
        cells.type[i] = solid ? static_cast<uint8_t>(random() % 12) : 12;
        cells.sky[i] = solid ? 0 : 15;
        cells.block[i] = static_cast<uint8_t>(random() % 16);
    }
    return cells;
}
