#pragma once
// Storage for mesh batches. A whole world's meshes are tens of megabytes written once, and on
// machines where every fresh 4 KB page costs a fault, taking that memory in huge pages and
// recycling freed batches (a rebuilt chunk, an uploaded mesh) keeps meshing fast.
// Contract: BatchAllocator<T> is a stateless allocator over one process-wide pool that is never
// destroyed, so batches owned by globals may be released at any time during exit; any thread may
// allocate and release, including memory another thread allocated. Builds with
// the address sanitizer use plain new/delete so that every overflow is still caught.
// ReleaseIdleBatchMemory(minimum) gives the pool's memory back to the system when no batch holds any
// of it (every mesh uploaded and its CPU copy freed) and it holds at least `minimum` bytes; it
// answers the bytes given back. CurrentBatchMemoryUse() tells the bytes batches hold and the bytes the
// pool has mapped for them (both 0 where there is no pool).
#include <cstddef>
#include <memory_resource>
#include <new>

std::pmr::memory_resource* batchMemory();
size_t ReleaseIdleBatchMemory(size_t minimum = 0);
// The minimum to pass once meshes are uploaded. An edit remeshes a few chunks within the pool's
// first 2 MB region, which is kept for the next edit, since fresh huge pages can take the kernel a
// long time to find; a world's meshes go back (the menu's 6 x 6 background's 1.3 MB fit in the kept
// region).
constexpr size_t kBatchMemoryKeptForEdits = size_t(4) << 20;
struct BatchMemoryUse {
    size_t held = 0;    // in batches now
    size_t mapped = 0;  // taken from the system for them
};
BatchMemoryUse CurrentBatchMemoryUse();

template <typename T>
struct BatchAllocator {
    using value_type = T;
    BatchAllocator() noexcept = default;
    template <typename U>
    BatchAllocator(const BatchAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(batchMemory()->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, size_t n) noexcept { batchMemory()->deallocate(p, n * sizeof(T), alignof(T)); }
    template <typename U>
    bool operator==(const BatchAllocator<U>&) const noexcept {
        return true;
    }
};
