#include "engine/batch_memory.h"

#include <atomic>
#include <mutex>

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

// The pool, counting what its users hold, so that it is only emptied when nothing lives in it.
// Chunks are meshed on several threads at once. A mesh takes a few dozen allocations, so one lock
// around the pool costs nothing measurable and keeps its recycling shared by every thread.
class CountingPool final : public std::pmr::memory_resource {
public:
    CountingPool() {
        std::pmr::pool_options options;
        options.largest_required_pool_block = size_t(1) << 20;
        options.max_blocks_per_chunk = 256;
        pool_ = new std::pmr::unsynchronized_pool_resource(options, &arena_);
    }
    size_t releaseIfIdle(size_t minimum) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (live_.load() != 0 || pages_.mapped.load() < minimum) return 0;
        const size_t before = pages_.mapped.load();
        pool_->release();
        arena_.release();
        return before - pages_.mapped.load();
    }

private:
    void* do_allocate(size_t bytes, size_t alignment) override {
        const std::lock_guard<std::mutex> hold(lock_);
        void* p = pool_->allocate(bytes, alignment);
        live_ += bytes;
        return p;
    }
    void do_deallocate(void* p, size_t bytes, size_t alignment) override {
        const std::lock_guard<std::mutex> hold(lock_);
        pool_->deallocate(p, bytes, alignment);
        live_ -= bytes;
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    HugePageResource pages_;
    // The pool asks for many small chunks (one per size class, then larger ones); mapped one by one
    // each would take a whole huge page of its own, all of it zeroed by the kernel at first touch
    // (a 16 x 16 world's meshes, 43 MB, took 250 MB that way). The arena packs them into large
    // regions instead; what the pool frees it recycles itself, and the arena is emptied with it.
    std::pmr::monotonic_buffer_resource arena_{size_t(2) << 20, &pages_};
    std::pmr::unsynchronized_pool_resource* pool_;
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
