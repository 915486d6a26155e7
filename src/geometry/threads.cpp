// The thread count, the waiting workers and the page mapping of the geometry kernel's split
// loops.
#include "geometry/threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The processors this thread may run on (its affinity, as taskset gives it), else the machine's
// hardware threads; at most 8.
int StartingThreads() {
    int available = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) available = CPU_COUNT(&set);
    return std::clamp(available, 1, 8);
}

std::atomic<int> geometrythreads{StartingThreads()};

// Worker threads that wait for the parts of a call; they end when the program does.
class Workers {
public:
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& thread : threads) thread.join();
    }

    void Run(int parts, void (*job)(void*, int), void* context) {
        std::unique_lock<std::mutex> lock(mutex);
        if (inside || busy) {
            lock.unlock();
            for (int part = 0; part < parts; part++) job(context, part);
            return;
        }
        while (static_cast<int>(threads.size()) < parts - 1) threads.emplace_back([this] { Wait(); });
        busy = true;
        this->job = job;
        this->context = context;
        this->parts = parts;
        next = 1;
        remaining = parts - 1;
        lock.unlock();
        wake.notify_all();
        inside = true;
        job(context, 0);
        inside = false;
        lock.lock();
        done.wait(lock, [this] { return remaining == 0; });
        busy = false;
    }

private:
    void Wait() {
        inside = true;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || next < parts; });
            if (stop) return;
            const int part = next++;
            lock.unlock();
            job(context, part);
            lock.lock();
            if (--remaining == 0) done.notify_one();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, done;
    std::vector<std::thread> threads;
    void (*job)(void*, int) = nullptr;
    void* context = nullptr;
    int parts = 0, next = 0, remaining = 0;
    bool busy = false, stop = false;
    static thread_local bool inside;   // the thread runs a part now
};

thread_local bool Workers::inside = false;

}  // namespace

void RunParts(int parts, void (*job)(void*, int), void* context) {
    static Workers workers;
    workers.Run(parts, job, context);
}

int GeometryThreads() { return geometrythreads.load(std::memory_order_relaxed); }

void SetGeometryThreads(int count) {
    geometrythreads.store(count > 0 ? std::min(count, kMostGeometryThreads) : StartingThreads(),
                          std::memory_order_relaxed);
}

void PrefaultPages(void* begin, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr size_t kLeast = size_t{1} << 20, kPart = size_t{4} << 20;
    if (begin == nullptr || bytes < kLeast) return;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + bytes + page - 1) & ~(page - 1);
    const size_t pages = (to - from) / page;
    // Memory that was written before (a heap block used again) has its pages already: if the
    // first, middle and last pages are there, the block is taken as mapped.
    auto mapped = [&](size_t k) {
        unsigned char resident = 0;
        return mincore(reinterpret_cast<void*>(from + k * page), page, &resident) == 0 && (resident & 1);
    };
    if (mapped(0) && mapped(pages / 2) && mapped(pages - 1)) return;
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

void KeepSharedTouch(std::vector<SharedTouch>& later, const SharedTouch& touch) { later.push_back(touch); }
