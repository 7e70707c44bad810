#pragma once
// ChunkCellsPool: recycled blocks for the chunk copies an autosave makes.
// Contract:
//  - Acquire() hands out a block (contents unspecified) that goes back to the pool when its last
//    owner lets go, on whatever thread that is; the pool lives until the last block is back.
//  - At most kKept blocks wait in the pool; the rest are freed. Reuse matters because fresh
//    memory's first touch costs more than copying a chunk into it.
#include <memory>
#include <mutex>
#include <vector>

#include "save/chunk_codec.h"

class ChunkCellsPool : public std::enable_shared_from_this<ChunkCellsPool> {
public:
    static constexpr size_t kKept = 256;  // 12 MiB: an autosave's worth of changed chunks

    static std::shared_ptr<ChunkCellsPool> Make() { return std::shared_ptr<ChunkCellsPool>(new ChunkCellsPool()); }

    std::shared_ptr<ChunkCells> Acquire() {
        std::unique_ptr<ChunkCells> block;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                block = std::move(free_.back());
                free_.pop_back();
            }
        }
        if (!block) block = std::make_unique<ChunkCells>();
        std::shared_ptr<ChunkCellsPool> pool = shared_from_this();
        return std::shared_ptr<ChunkCells>(block.release(), [pool](ChunkCells* cells) { pool->giveBack(cells); });
    }

private:
    ChunkCellsPool() = default;

    void giveBack(ChunkCells* cells) {
        std::unique_ptr<ChunkCells> owned(cells);
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.size() < kKept) free_.push_back(std::move(owned));
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<ChunkCells>> free_;
};
