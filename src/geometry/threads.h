// Splitting the geometry kernel's loops over a few threads where every entry is computed alone.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

// How many threads the geometry kernel's large loops use; 1 runs everything on the calling
// thread. Starts at the processors the process may run on (its affinity: one under
// `taskset -c 0`), else the machine's hardware threads, at most 8. Every result is the same for
// any count: a loop is only split where each output entry is a function of inputs that no
// other part writes, or where the split keeps every sum in its one-thread order.
int GeometryThreads();

// Sets the count, at most kMostGeometryThreads; 0 or less puts back the starting value, taken
// again from the calling thread's affinity.
void SetGeometryThreads(int count);
inline constexpr int kMostGeometryThreads = 64;

// How many parts ForRanges splits `count` entries into: at most GeometryThreads(), none
// shorter than `least`, at least 1.
inline int PartsOf(int count, int least) {
    int parts = GeometryThreads();
    if (least < 1) least = 1;
    if (parts > count / least) parts = count / least;
    return parts < 1 ? 1 : parts;
}

// Runs job(context, part) for part 0 .. parts - 1, part 0 on the calling thread and the others
// on the kernel's waiting worker threads (started on first use, one fewer than the largest
// count asked for), and returns when all are done. A call made from inside a part, or while
// another thread's call runs, runs its parts one after another on the calling thread.
void RunParts(int parts, void (*job)(void*, int), void* context);

// Calls body(part, begin, end) on `parts` contiguous ranges in order covering 0 .. count - 1,
// through RunParts; returns when all are done. Nothing is called for an empty count.
template <class Body>
void ForParts(int count, int parts, const Body& body) {
    if (count <= 0) return;
    if (parts <= 1) {
        body(0, 0, count);
        return;
    }
    struct Context {
        const Body* body;
        int count, parts;
    } context{&body, count, parts};
    RunParts(
        parts,
        [](void* opaque, int part) {
            const Context& c = *static_cast<const Context*>(opaque);
            auto bound = [&](int k) { return static_cast<int>(static_cast<long long>(c.count) * k / c.parts); };
            (*c.body)(part, bound(part), bound(part + 1));
        },
        &context);
}

// ForParts in PartsOf(count, least) parts.
template <class Body>
void ForRanges(int count, int least, const Body& body) {
    ForParts(count, PartsOf(count, least), body);
}

// ForRanges over single entries: body(i) for i in 0 .. count - 1.
template <class Body>
void ForEachEntry(int count, int least, const Body& body) {
    ForRanges(count, least, [&body](int, int begin, int end) {
        for (int i = begin; i < end; i++) body(i);
    });
}

// Maps the pages of bytes begin .. begin + bytes - 1, memory the caller owns, for writing,
// split over GeometryThreads() threads for a large block, without changing what they hold:
// a block's first writes then find its pages in place, and the kernel clears them on several
// cores. Blocks under 1 MiB are left alone, and so is a block whose first, middle and last
// pages are mapped already (memory used again), and everything where the system has no way
// to do it.
void PrefaultPages(void* begin, size_t bytes);

// Makes v hold n entries, all of which the caller overwrites: what it held may be lost. A
// vector whose memory is large enough keeps it; a smaller one is emptied first (so growing
// copies nothing) and its new memory's pages are mapped by PrefaultPages before the entries
// are value-initialised.
template <class T>
void SizeForOverwrite(std::vector<T>& v, size_t n) {
    if (v.capacity() < n) {
        v.clear();
        v.reserve(n);
        PrefaultPages(v.data(), n * sizeof(T));
    }
    v.resize(n);
}

// How many entries a split part gets at the least: below this, handing a part to a worker
// (some tens of microseconds for a call) costs more than the part's work.
inline constexpr int kThreadGrain = 16384;

// A touch of a slot that several parts of ScatterInOrder share, kept for afterwards.
struct SharedTouch {
    int entry, code, slot;
};
// Appends it; out of line, so that the rare case leaves the scatter's loop lean.
void KeepSharedTouch(std::vector<SharedTouch>& later, const SharedTouch& touch);

// An ordered scatter split over threads: entries 0 .. count - 1 each touch a few slots
// (0 .. slots - 1), and what an entry does to a slot may depend on what the earlier entries
// did to it (a running sum, a rank), but never on other slots. visit(i, touch) calls
// touch(slot, code) for each touch of entry i, in order; act(i, code, slot) does it. Every slot
// sees its touches in entry order, exactly as one loop over the entries would give them: the
// entries are split into parts, a slot touched by one part only is acted on by that part's
// thread, and the touches of slots that several parts share are acted on afterwards, on the
// calling thread, part after part. `act` may write only the slot's own state (and state of
// the entry that no other entry writes). `least` is the fewest entries a part gets.
// Memory: one byte per slot, and a record per touch of a shared slot.
template <class Visit, class Act>
void ScatterInOrder(int count, int slots, int least, const Visit& visit, const Act& act) {
    const int parts = PartsOf(count, least);
    if (parts <= 1) {
        for (int i = 0; i < count; i++) visit(i, [&](int slot, int code) { act(i, code, slot); });
        return;
    }
    constexpr unsigned char kUnseen = 0xFF, kShared = 0xFE;
    std::vector<unsigned char> owner(static_cast<size_t>(slots), kUnseen);
    ForParts(count, parts, [&](int part, int begin, int end) {
        const unsigned char mine = static_cast<unsigned char>(part);
        for (int i = begin; i < end; i++)
            visit(i, [&](int slot, int) {
                std::atomic_ref<unsigned char> tag(owner[static_cast<size_t>(slot)]);
                unsigned char seen = tag.load(std::memory_order_relaxed);
                if (seen == mine || seen == kShared) return;
                if (seen == kUnseen && tag.compare_exchange_strong(seen, mine, std::memory_order_relaxed)) return;
                if (seen != mine) tag.store(kShared, std::memory_order_relaxed);
            });
    });
    std::vector<std::vector<SharedTouch>> shared(static_cast<size_t>(parts));
    ForParts(count, parts, [&](int part, int begin, int end) {
        std::vector<SharedTouch>& later = shared[static_cast<size_t>(part)];
        const unsigned char* tags = owner.data();
        for (int i = begin; i < end; i++)
            visit(i, [&](int slot, int code) {
                if (tags[slot] == part) [[likely]]
                    act(i, code, slot);
                else
                    KeepSharedTouch(later, {i, code, slot});
            });
    });
    for (const std::vector<SharedTouch>& later : shared)
        for (const SharedTouch& touch : later) act(touch.entry, touch.code, touch.slot);
}
