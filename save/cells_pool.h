#pragma once
// ChunkBlocks and their pool: the copies of changed chunks an autosave makes on the main thread.
// Contract:
//  - ChunkBlocks holds one chunk's cells byte for byte as the world holds them (2 bytes a cell,
//    in cell index order): the main thread copies a chunk with one memcpy, and the writer thread
//    splits the copy into the planes a save stores (save/world_cells.h, BlocksToCells).
//  - Acquire() hands out a block (contents unspecified) that goes back to the pool when its last
//    owner lets go, on whatever thread that is; the pool lives until the last block is back.
//  - At most kKept blocks wait in the pool; the rest are freed. Reuse matters because fresh
//    memory's first touch costs more than copying a chunk into it.
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "save/chunk_codec.h"
#include "world/block.h"

struct ChunkBlocks {
    static constexpr size_t kBytes = static_cast<size_t>(ChunkCells::kCells) * sizeof(WorldBlock);
    // Plain bytes, so a block is made without touching its memory; memcpy makes the cells in it.
    alignas(WorldBlock) unsigned char bytes[kBytes];

    void CopyFrom(const WorldBlock* cells) { std::memcpy(bytes, cells, kBytes); }
    const WorldBlock* cells() const { return reinterpret_cast<const WorldBlock*>(bytes); }
};

class ChunkCellsPool : public std::enable_shared_from_this<ChunkCellsPool> {
public:
    static constexpr size_t kKept = 256;  // 8 MiB: an autosave's worth of changed chunks

    static std::shared_ptr<ChunkCellsPool> Make() { return std::shared_ptr<ChunkCellsPool>(new ChunkCellsPool()); }

    std::shared_ptr<ChunkBlocks> Acquire() {
        std::unique_ptr<ChunkBlocks> block;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                block = std::move(free_.back());
                free_.pop_back();
            }
        }
        if (!block) block.reset(new ChunkBlocks);  // default-initialised: the bytes stay untouched
        std::shared_ptr<ChunkCellsPool> pool = shared_from_this();
        return std::shared_ptr<ChunkBlocks>(block.release(), [pool](ChunkBlocks* cells) { pool->giveBack(cells); });
    }

private:
    ChunkCellsPool() = default;

    void giveBack(ChunkBlocks* cells) {
        std::unique_ptr<ChunkBlocks> owned(cells);
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.size() < kKept) free_.push_back(std::move(owned));
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<ChunkBlocks>> free_;
};
