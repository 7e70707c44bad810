#include "engine/batch_memory.h"

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#include <sys/mman.h>
#define VORREL_HUGE_PAGE_POOL 1
#endif

namespace {
#ifdef VORREL_HUGE_PAGE_POOL
constexpr size_t kHugePage = size_t(2) << 20;

// Hands out whole 2 MB-aligned mappings advised for transparent huge pages.
class HugePageResource final : public std::pmr::memory_resource {
    void* do_allocate(size_t bytes, size_t alignment) override {
        const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        // Over-map by one huge page so the block can start on a huge-page boundary.
        void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED || alignment > kHugePage) throw std::bad_alloc();
        const uintptr_t start = (reinterpret_cast<uintptr_t>(raw) + kHugePage - 1) / kHugePage * kHugePage;
        const size_t head = start - reinterpret_cast<uintptr_t>(raw);
        if (head != 0) munmap(raw, head);
        if (kHugePage - head != 0) munmap(reinterpret_cast<void*>(start + length), kHugePage - head);
        madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(start);
    }
    void do_deallocate(void* p, size_t bytes, size_t) override {
        munmap(p, (bytes + kHugePage - 1) / kHugePage * kHugePage);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};
#endif
}  // namespace

std::pmr::memory_resource* batchMemory() {
#ifdef VORREL_HUGE_PAGE_POOL
    // Never destroyed: global worlds release their batches after every local static is gone.
    static std::pmr::memory_resource* pool = [] {
        auto* upstream = new HugePageResource();
        std::pmr::pool_options options;
        options.largest_required_pool_block = size_t(1) << 20;
        options.max_blocks_per_chunk = 256;
        return static_cast<std::pmr::memory_resource*>(new std::pmr::unsynchronized_pool_resource(options, upstream));
    }();
    return pool;
#else
    return std::pmr::new_delete_resource();
#endif
}
