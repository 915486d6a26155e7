// The thread count of the geometry kernel's large loops.
#include "geometry/threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace {

int StartingThreads() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hardware), 1, 8);
}

std::atomic<int> geometrythreads{StartingThreads()};

}  // namespace

int GeometryThreads() { return geometrythreads.load(std::memory_order_relaxed); }

void SetGeometryThreads(int count) {
    geometrythreads.store(count > 0 ? count : StartingThreads(), std::memory_order_relaxed);
}

void PrefaultPages(void* begin, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr size_t kLeast = size_t{1} << 20, kPart = size_t{4} << 20;
    if (begin == nullptr || bytes < kLeast) return;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + bytes + page - 1) & ~(page - 1);
    const size_t pages = (to - from) / page;
    int parts = GeometryThreads();
    if (static_cast<size_t>(parts) > (to - from) / kPart) parts = static_cast<int>((to - from) / kPart);
    ForParts(static_cast<int>(pages), parts < 1 ? 1 : parts, [&](int, int first, int last) {
        // A failure (an old kernel) leaves the pages to the first writes.
        madvise(reinterpret_cast<void*>(from + first * page), (last - first) * page, MADV_POPULATE_WRITE);
    });
#else
    (void)begin;
    (void)bytes;
#endif
}
