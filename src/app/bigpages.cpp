// Large blocks on large pages: the program's own operator new asks the kernel for transparent
// huge pages over the interior of every block of 4 MB or more. A loaded million-triangle scene
// holds some 2.5 GB in a few dozen such arrays, written once from start to end; with 4 KB
// pages their first touch costs about 600,000 page faults, as much time as the loading itself.
//
// Freed memory stays with the program while a scene is open: every block comes from the C
// library's heap (none is mapped on its own) and free memory at the heap's top is never handed
// back on its own. Rebuilding a large shape frees its old arrays (the rounded copy is about 1 GB
// at a million triangles) and makes new ones of the same sizes; with the standard policy each
// large array is a mapping of its own, unmapped when freed, so every rebuild would pay the first
// touch of a fresh gigabyte again (a third of the closing click of a split at 1M).
//
// When shapes are removed (New, Open of another scene, a delete), after a scene was opened and
// when the window's frames pause for a second (the scene's `scenereleased` hook), the heap keeps at most 64 MB free for reuse and hands the
// rest back: malloc_trim returns the free pages inside the heap and those at its top beyond the
// 64 MB.
//
// Linked into the programs and the edit benchmarks (not the core library, whose tests and
// other benchmarks keep the standard allocator), and left out of sanitizer builds, whose
// runtime provides operator new and manages its own heap.
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "scene/scene.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {
constexpr std::size_t bigblock = std::size_t{4} << 20;
constexpr std::uintptr_t hugepage = std::uintptr_t{2} << 20;
constexpr std::size_t keptfree = std::size_t{64} << 20;

// Before anything is written to the block: the kernel then backs each whole 2 MB span of it
// with one page where it can, and with small pages otherwise. Refusals change nothing.
void AdviseHugePages(void* block, std::size_t size) {
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + hugepage - 1) & ~(hugepage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(hugepage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
// Counting the free memory walks the heap's free lists, a small part of a trim's own walk;
// nothing is trimmed while the free memory is within what is kept.
void GiveBackFreeMemory() {
    if (mallinfo2().fordblks > keptfree) malloc_trim(keptfree);
}

// Set before main, so that the scene's arrays all come from the heap.
[[maybe_unused]] const bool heapkept = [] {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    scenereleased = GiveBackFreeMemory;
    return true;
}();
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
