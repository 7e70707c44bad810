// Saved worlds: a chunk's compressed cells, as read back from a world's database.
#include <cstddef>
#include <cstdint>

#include "save/chunk_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkCells cells;
    if (DecodeChunkCells(data, size, cells) != ChunkDecodeError::None) return 0;
    // Whatever decodes holds only values a chunk can hold, and encodes back to the same cells.
    for (int i = 0; i < ChunkCells::kCells; ++i)
        if ((cells.type[i] > 12 && (cells.type[i] < 18 || cells.type[i] > 23)) || cells.sky[i] > 15 ||
            cells.block[i] > 15)
            __builtin_trap();
    const auto again = EncodeChunkCells(cells);
    ChunkCells back;
    if (DecodeChunkCells(again.data(), again.size(), back) != ChunkDecodeError::None || !(back == cells))
        __builtin_trap();
    return 0;
}
