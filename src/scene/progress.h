// The progress of long work done on a worker thread and the request to stop it: the one record
// that the worker and the thread showing the work share.
#pragma once

#include <atomic>
#include <cstddef>

struct WorkProgress {
    std::atomic<int> permille{0};      // of the whole work done, 0..1000; written by the worker
    std::atomic<int> stage{0};         // the stage the worker is in, in the work's own numbering
    std::atomic<bool> cancel{false};   // set by the watcher; the worker stops at its next step
    int from = 0;                      // the worker's own: the span of permille its stage covers
    int to = 1000;
};

// The worker begins `stage`, which covers permille from..to of the whole work. Null: nothing.
inline void BeginStage(WorkProgress* progress, int stage, int from, int to) {
    if (!progress) return;
    progress->from = from;
    progress->to = to;
    progress->permille.store(from, std::memory_order_relaxed);
    progress->stage.store(stage, std::memory_order_relaxed);
}

// The worker has done `done` of the `total` units of its stage. Returns false when the work is
// to stop (cancel is set). Null: nothing recorded, true.
inline bool StepProgress(WorkProgress* progress, size_t done, size_t total) {
    if (!progress) return true;
    const double part = total > 0 && done < total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    progress->permille.store(progress->from + static_cast<int>(part * (progress->to - progress->from)),
                             std::memory_order_relaxed);
    return !progress->cancel.load(std::memory_order_relaxed);
}
