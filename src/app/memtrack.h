// Tracked allocation: a debugging aid that records every block it hands out with its size, so
// that the total can be printed. Nothing else in the program allocates through it.
#pragma once

#include <cstddef>
#include <vector>

// The tracked blocks in allocation order (entries move down when one is removed) and the size
// requested for each. Both hold room for memtabla.size() entries; the first memszam are in use.
extern std::vector<void*> memtabla;
extern std::vector<int> memsize;
extern int memszam;

// Room of the tables after InitMemTrack, and the one growth step they take.
constexpr int MEMTRACK_START = 10000;
constexpr int MEMTRACK_LIMIT = 20000;

// Forgets every record and gives both tables MEMTRACK_START entries, memszam 0. main calls it
// before anything else; tests call it in SetUp.
void InitMemTrack();

// Allocates `size` bytes with malloc and appends the block (even a null one) and its size as
// entry memszam. Entered with memszam == 9999 the tables first grow once to MEMTRACK_LIMIT
// entries; the recorded entries keep their places. With all MEMTRACK_LIMIT entries in use the
// block is returned without a record: 20,000 tracked blocks is the limit callers must respect.
void* malloc2(size_t size);

// Resizes a tracked block with realloc and stores the new pointer and size in the block's own
// entry (found by a linear search from entry 0). A pointer that is not in the table prints
// "Realloc: Baj van\n" on standard output and ends the process with status 1.
void* realloc2(void* pointer, size_t size);

// Removes the entry of `pointer`, moving the later ones down so the table stays in allocation
// order. It only forgets the record: the caller still frees the block. A pointer that is not
// in the table prints "Free: Baj van\n" on standard output and leaves the table as it was.
void free2(void* pointer);

// Prints the sum of the sizes in use on standard output as "Össz: %d\n".
void PrintOsszMem();
