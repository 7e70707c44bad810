#pragma once
// Large zero-filled memory regions, 2 MB-aligned and advised for transparent huge pages, for the
// few big, write-once buffers (world cells, mesh batches). On machines where every fresh 4 KB
// page costs a fault, this turns tens of thousands of faults into a few dozen.
// Contract: mapHugePages returns zeroed memory of at least `bytes` or throws std::bad_alloc;
// unmapHugePages releases it, given the same byte count. Available where
// kHugePagesAvailable is true (Linux, not under the address sanitizer, which needs the heap).
#include <cstddef>

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
constexpr bool kHugePagesAvailable = true;
#else
constexpr bool kHugePagesAvailable = false;
#endif

void* mapHugePages(size_t bytes);
void unmapHugePages(void* region, size_t bytes);
