#include "engine/batch_memory.h"

#include <atomic>
#include <bit>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/huge_pages.h"

namespace {
// Hands out whole huge-page regions; the pool in front of it carves them up and recycles them.
class HugePageResource final : public std::pmr::memory_resource {
public:
    std::atomic<size_t> mapped{0};

private:
    void* do_allocate(size_t bytes, size_t) override {
        void* region = mapHugePages(bytes);
        mapped += bytes;
        return region;
    }
    void do_deallocate(void* p, size_t bytes, size_t) override {
        unmapHugePages(p, bytes);
        mapped -= bytes;
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

// Large blocks come in sizes an eighth of a power of two apart, so none wastes more than an eighth.
// (The standard pool's classes above 4 KB double, and above 128 KB jump to 1 MB: a 300 KB vertex
// list took a 1 MB block, and a 16 x 16 world's 43 MB of meshes touched 96 MB of fresh memory.)
size_t largeBlockSize(size_t bytes) {
    const auto top = std::bit_width(bytes) - 1;
    const size_t step = size_t(1) << (top - 3);
    return (bytes + step - 1) & ~(step - 1);
}

// The pool, counting what its users hold, so that it is only emptied when nothing lives in it.
// Chunks are meshed on several threads at once. A mesh takes a few dozen allocations, so one lock
// around the pool costs nothing measurable and keeps its recycling shared by every thread.
class CountingPool final : public std::pmr::memory_resource {
public:
    CountingPool() {
        std::pmr::pool_options options;
        options.largest_required_pool_block = kLargestPooled;
        options.max_blocks_per_chunk = 256;
        pool_ = new std::pmr::unsynchronized_pool_resource(options, &arena_);
    }
    size_t releaseIfIdle(size_t minimum) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (live_.load() != 0 || pages_.mapped.load() < minimum) return 0;
        const size_t before = pages_.mapped.load();
        pool_->release();
        freeLarge_.clear();
        arena_.release();
        return before - pages_.mapped.load();
    }
    BatchMemoryUse use() const { return {live_.load(), pages_.mapped.load()}; }

private:
    // Up to this size the standard pool's classes are close together; above it blocks are carved
    // from the arena at their own size class and recycled by that class.
    static constexpr size_t kLargestPooled = 4096;
    static constexpr size_t kLargeAlignment = 64;

    void* do_allocate(size_t bytes, size_t alignment) override {
        const std::lock_guard<std::mutex> hold(lock_);
        void* p = nullptr;
        if (bytes > kLargestPooled && alignment <= kLargeAlignment) {
            const size_t size = largeBlockSize(bytes);
            auto spare = freeLarge_.find(size);
            if (spare != freeLarge_.end() && !spare->second.empty()) {
                p = spare->second.back();
                spare->second.pop_back();
            } else {
                p = arena_.allocate(size, kLargeAlignment);
            }
        } else {
            p = pool_->allocate(bytes, alignment);
        }
        live_ += bytes;
        return p;
    }
    void do_deallocate(void* p, size_t bytes, size_t alignment) override {
        const std::lock_guard<std::mutex> hold(lock_);
        if (bytes > kLargestPooled && alignment <= kLargeAlignment)
            freeLarge_[largeBlockSize(bytes)].push_back(p);
        else
            pool_->deallocate(p, bytes, alignment);
        live_ -= bytes;
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    HugePageResource pages_;
    // The pool asks for many small chunks (one per size class, then larger ones); mapped one by one
    // each would take a whole huge page of its own, all of it zeroed by the kernel at first touch
    // (a 16 x 16 world's meshes, 43 MB, took 250 MB that way). The arena packs them and the large
    // blocks into large regions instead; what the pool frees it recycles itself, the large blocks
    // wait in their class's list, and the arena is emptied with both.
    std::pmr::monotonic_buffer_resource arena_{size_t(2) << 20, &pages_};
    std::pmr::unsynchronized_pool_resource* pool_;
    std::unordered_map<size_t, std::vector<void*>> freeLarge_;  // by block size
    std::atomic<size_t> live_{0};
    std::mutex lock_;
};

CountingPool* pool() {
    // Never destroyed: global worlds release their batches after every local static is gone.
    static CountingPool* instance = new CountingPool();
    return instance;
}
}  // namespace

std::pmr::memory_resource* batchMemory() {
    if constexpr (!kHugePagesAvailable) return std::pmr::new_delete_resource();
    return pool();
}

size_t ReleaseIdleBatchMemory(size_t minimum) {
    if constexpr (!kHugePagesAvailable) return 0;
    return pool()->releaseIfIdle(minimum);
}

BatchMemoryUse CurrentBatchMemoryUse() {
    if constexpr (!kHugePagesAvailable) return {};
    return pool()->use();
}
