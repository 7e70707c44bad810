#pragma once
// What both frame benchmarks do before their first scene, after the GL context: the game's heap
// settings, the run folder as the working directory (the HUD reads its files from there too), the
// content and the block faces (each benchmark then makes its own world renderer). False, with the reason printed, when the
// content did not load.
#include <malloc.h>

#include <cstdio>
#include <filesystem>

#include "content/vorrel_content.h"
#include "world/faces.h"

inline void UseGameHeapSettings() {
    // As the game does at start-up (the software rasterizer's scratch memory stays mapped).
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
}

inline bool LoadContentForDrawing() {
    std::filesystem::current_path(VORREL_RUN_DIR);
    if (!VorrelContent::loadAll()) {
        std::fprintf(stderr, "the content in %s did not load (build the run folder: cmake --build build)\n",
                     VORREL_RUN_DIR);
        return false;
    }
    InitBlockFaces();
    return true;
}
