// Large blocks on large pages: the program's own operator new asks the kernel for transparent
// huge pages over the interior of every block of 4 MB or more. A loaded million-triangle scene
// holds some 2.5 GB in a few dozen such arrays, written once from start to end; with 4 KB
// pages their first touch costs about 600,000 page faults, as much time as the loading itself.
// Linked into the programs only (not the core library, whose tests and benchmarks keep the
// standard allocator), and left out of sanitizer builds, whose runtime provides operator new.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {
constexpr std::size_t bigblock = std::size_t{4} << 20;
constexpr std::uintptr_t hugepage = std::uintptr_t{2} << 20;

// Before anything is written to the block: the kernel then backs each whole 2 MB span of it
// with one page where it can, and with small pages otherwise. Refusals change nothing.
void AdviseHugePages(void* block, std::size_t size) {
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + hugepage - 1) & ~(hugepage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(hugepage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
}  // namespace

// The other forms (arrays, nothrow) call this one, and the standard operator delete frees with
// std::free, which matches the std::malloc below.
void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    if (size >= bigblock) AdviseHugePages(block, size);
    return block;
}

#endif
