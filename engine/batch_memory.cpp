#include "engine/batch_memory.h"

#include "engine/huge_pages.h"

namespace {
// Hands out whole huge-page regions; the pool in front of it carves them up and recycles them.
class HugePageResource final : public std::pmr::memory_resource {
    void* do_allocate(size_t bytes, size_t) override { return mapHugePages(bytes); }
    void do_deallocate(void* p, size_t bytes, size_t) override { unmapHugePages(p, bytes); }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};
}  // namespace

std::pmr::memory_resource* batchMemory() {
    if constexpr (!kHugePagesAvailable) return std::pmr::new_delete_resource();
    // Never destroyed: global worlds release their batches after every local static is gone.
    static std::pmr::memory_resource* pool = [] {
        auto* upstream = new HugePageResource();
        std::pmr::pool_options options;
        options.largest_required_pool_block = size_t(1) << 20;
        options.max_blocks_per_chunk = 256;
        return static_cast<std::pmr::memory_resource*>(new std::pmr::unsynchronized_pool_resource(options, upstream));
    }();
    return pool;
}
