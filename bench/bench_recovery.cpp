// The recovery copy of a scene of 1M triangles (the torus, shown close up as a user edits it)
// after an edit: every timer tick's share of the copy as the frame timer runs it, until the
// copy is written on its thread. The longest tick is what an edit may wait for.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "generate.h"
#include "scene/recovery.h"
#include "scene/undo.h"

namespace {

void BM_RecoveryCopy1M(benchmark::State& state) {
    char folder[] = "/tmp/tolvane-bench-recovery-XXXXXX";
    if (!mkdtemp(folder)) return;
    setenv("XDG_DATA_HOME", folder, 1);
    ShowTorusCloseUp(1000000, 1);
    StartRecovery();
    using Clock = std::chrono::steady_clock;
    double longest = 0, ticking = 0;
    int ticks = 0;
    for (auto _ : state) {
        std::filesystem::remove(RecoveryPath());
        PushScene();   // an edit: the copy is due
        MarkShapeEdited(0);
        longest = ticking = 0;
        ticks = 0;
        const auto start = Clock::now();
        while (!std::filesystem::exists(RecoveryPath())) {
            const auto t = Clock::now();
            RecoveryTick();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
            longest = std::max(longest, ms);
            ticking += ms;
            ticks++;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.counters["total_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ResetRecovery();
        StartRecovery();
    }
    state.counters["longest_tick_ms"] = longest;
    state.counters["ticks"] = ticks;
    state.counters["ticking_ms"] = ticking;
    ResetRecovery();
    ResetCoreGlobals();
    std::filesystem::remove_all(folder);
    unsetenv("XDG_DATA_HOME");
}
BENCHMARK(BM_RecoveryCopy1M)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
