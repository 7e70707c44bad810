/*
 * Maps zeroed memory in whole 2 MB units by trimming an oversized mapping to an aligned region,
 * and unmaps it by recomputing the same rounded length.
 */
#include "engine/huge_pages.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
constexpr size_t kHugePage = size_t(2) << 20;

// One byte gives 2 MB, 2 MB + 1 gives 4 MB.
size_t mappedLength(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
}  // namespace

void* mapHugePages(size_t bytes) {
#if defined(__linux__)
    const size_t length = mappedLength(bytes);
    // Over-map by one huge page so the region can start on a huge-page boundary.
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = (reinterpret_cast<uintptr_t>(raw) + kHugePage - 1) / kHugePage * kHugePage;
    const size_t head = start - reinterpret_cast<uintptr_t>(raw);
    if (head != 0) munmap(raw, head);
    // If raw lies 0.5 MB past a boundary, head is 1.5 MB and this tail 0.5 MB.
    if (kHugePage - head != 0) munmap(reinterpret_cast<void*>(start + length), kHugePage - head);
    // The result is ignored: without huge pages the region still works.
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
#else
    (void)bytes;
    throw std::bad_alloc();
#endif
}

void unmapHugePages(void* region, size_t bytes) {
#if defined(__linux__)
    if (region != nullptr) munmap(region, mappedLength(bytes));
#else
    (void)region;
    (void)bytes;
#endif
}
