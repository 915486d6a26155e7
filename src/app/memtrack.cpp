// The allocation tracker's tables and operations.
#include "app/memtrack.h"

#include <cstdio>
#include <cstdlib>

std::vector<void*> memtabla;
std::vector<int> memsize;
int memszam = 0;

namespace {
int FindEntry(void* pointer) {
    for (int i = 0; i < memszam; i++)
        if (memtabla[i] == pointer) return i;
    return -1;
}
}  // namespace

void InitMemTrack() {
    memszam = 0;
    memtabla.assign(MEMTRACK_START, nullptr);
    memsize.assign(MEMTRACK_START, 0);
}

void* malloc2(size_t size) {
    // The tables grow one entry before they are full, and only once.
    if (memszam == MEMTRACK_START - 1 && static_cast<int>(memtabla.size()) < MEMTRACK_LIMIT) {
        memtabla.resize(MEMTRACK_LIMIT, nullptr);
        memsize.resize(MEMTRACK_LIMIT, 0);
    }
    void* block = std::malloc(size);
    if (memszam >= static_cast<int>(memtabla.size())) return block;
    memtabla[memszam] = block;
    memsize[memszam] = static_cast<int>(size);
    memszam++;
    return block;
}

void* realloc2(void* pointer, size_t size) {
    const int i = FindEntry(pointer);
    if (i < 0) {
        std::printf("Realloc: Baj van\n");
        std::fflush(stdout);
        std::exit(1);
    }
    void* block = std::realloc(pointer, size);
    memtabla[i] = block;
    memsize[i] = static_cast<int>(size);
    return block;
}

void free2(void* pointer) {
    const int i = FindEntry(pointer);
    if (i < 0) {
        std::printf("Free: Baj van\n");
        return;
    }
    for (int k = i; k < memszam - 1; k++) {
        memtabla[k] = memtabla[k + 1];
        memsize[k] = memsize[k + 1];
    }
    memszam--;
}

void PrintOsszMem() {
    // Added up wide so that a large total wraps like the printed 32-bit value, without overflow.
    long long total = 0;
    for (int i = 0; i < memszam; i++) total += memsize[i];
    std::printf("Össz: %d\n", static_cast<int>(static_cast<unsigned int>(total)));
}
