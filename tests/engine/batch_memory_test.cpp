// The mesh batches' pool: blocks of every size come back intact and apart, freed blocks are used
// again, a world's worth of vertex lists does not map far more than it holds, and the pool goes
// back to the system only when nothing lives in it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/batch_memory.h"
#include "engine/huge_pages.h"

namespace {
struct Block {
    unsigned char* data;
    size_t bytes;
    unsigned char fill;
};

Block take(size_t bytes, unsigned char fill) {
    auto* data = static_cast<unsigned char*>(batchMemory()->allocate(bytes, alignof(std::max_align_t)));
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<unsigned char>(fill + i % 7);
    return Block{data, bytes, fill};
}

bool intact(const Block& block) {
    for (size_t i = 0; i < block.bytes; ++i)
        if (block.data[i] != static_cast<unsigned char>(block.fill + i % 7)) return false;
    return true;
}

void give(const Block& block) { batchMemory()->deallocate(block.data, block.bytes, alignof(std::max_align_t)); }

// Sizes on both sides of where the small pool ends and the large classes begin, and up to a few MB.
const size_t kSizes[] = {8, 100, 4095, 4096, 4097, 4600, 5000, 8191, 65536, 65537, 300000, 1 << 20, (3 << 20) + 5};

TEST(BatchMemory, BlocksOfEverySizeStayApartAndAreUsedAgain) {
    std::vector<Block> live;
    unsigned char fill = 1;
    for (int round = 0; round < 3; ++round)
        for (size_t bytes : kSizes) live.push_back(take(bytes, fill++));
    for (const Block& block : live) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block.data) % alignof(std::max_align_t), 0u) << block.bytes;
        ASSERT_TRUE(intact(block)) << block.bytes;
    }

    // Every other block freed and taken again at a size of the same class or just below it: the
    // blocks that stayed are untouched, and a freed block is handed out again.
    std::vector<unsigned char*> freed;
    for (size_t i = 0; i < live.size(); i += 2) {
        give(live[i]);
        freed.push_back(live[i].data);
    }
    size_t reused = 0;
    for (size_t i = 0; i < live.size(); i += 2) {
        const size_t bytes = live[i].bytes > 4097 ? live[i].bytes - 1 : live[i].bytes;
        live[i] = take(bytes, fill++);
        for (unsigned char* old : freed) reused += old == live[i].data ? 1 : 0;
    }
    // (Where batches take plain new and delete, as under the address sanitizer, freed memory waits
    // in the sanitizer's quarantine instead.)
    if (kHugePagesAvailable) {
        EXPECT_GT(reused, 0u);
    }
    for (const Block& block : live) EXPECT_TRUE(intact(block)) << block.bytes;
    for (const Block& block : live) give(block);
}

TEST(BatchMemory, VertexListsOfAWorldMapLittleMoreThanTheyHold) {
    if (!kHugePagesAvailable) GTEST_SKIP() << "plain new and delete in this build";
    ReleaseIdleBatchMemory();
    // Meshes of 64 chunks: for each, the lists of each batch's vertices (160 bytes a face) and
    // indices (24 bytes a face); two batches (stone, dirt) of a thousand faces or more, the rest small.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> bigBatch(800, 2500), smallBatch(1, 80);
    std::vector<Block> live;
    for (int chunk = 0; chunk < 64; ++chunk)
        for (int batch = 0; batch < 15; ++batch) {
            const size_t count = static_cast<size_t>(batch < 2 ? bigBatch(random) : smallBatch(random));
            live.push_back(take(count * 160, 0));
            live.push_back(take(count * 24, 0));
        }
    const BatchMemoryUse use = CurrentBatchMemoryUse();
    size_t held = 0;
    for (const Block& block : live) held += block.bytes;
    EXPECT_EQ(use.held, held);
    // Rounding up to a class wastes at most an eighth; the rest is the arena's last, partly used
    // region. (Classes that double would map about twice what is held.)
    EXPECT_LT(static_cast<double>(use.mapped), 1.5 * static_cast<double>(held))
        << use.mapped / 1e6 << " MB mapped for " << held / 1e6 << " MB";

    EXPECT_EQ(ReleaseIdleBatchMemory(), 0u) << "blocks still live";
    for (const Block& block : live) give(block);
    EXPECT_EQ(CurrentBatchMemoryUse().held, 0u);
    EXPECT_EQ(ReleaseIdleBatchMemory(), use.mapped);
    EXPECT_EQ(CurrentBatchMemoryUse().mapped, 0u);

    // Emptied, the pool serves again.
    const Block again = take(300000, 9);
    EXPECT_TRUE(intact(again));
    give(again);
}
}  // namespace
