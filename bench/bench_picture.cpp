// The picture of a scene of about 1M rounded triangles (the torus of 111,112 triangles, whose
// rounded copy has nine times as many), through the renderer's steps as the window runs them,
// here in an off-screen context of Mesa (llvmpipe, as the program gets it under Xvfb), all at
// once. Two views of it:
//   BM_PictureSmall: the whole torus in the picture, a small shape: its rounded view copy is
//     collected as it is (1M records).
//   BM_PictureLarge: close up, a large shape: rounded once more (9M records).
// Each stage's time is a counter in milliseconds (collection, second rounding, keys, sort,
// list, passes), with the records kept and the peak resident memory of the process.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "app/headless.h"
#include "generate.h"
#include "render/picturegl.h"
#include "view/picture.h"
#include "view/view.h"

namespace {

constexpr int kTriangles = 111112;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void RunPicture(benchmark::State& state, float scale) {
    OffScreen screen;
    if (!OpenOffScreen(screen)) {
        state.SkipWithError("no off-screen context");
        return;
    }

    ResetCoreGlobals();
    AddShape(MakeTorusOfTriangles(kTriangles));
    AddTreeIter(0, TREE_SHAPE, "torus");
    mainview.scale = scale;
    RebuildScene(CHANGE_COMPLETE);
    width = height = 0;

    using Clock = std::chrono::steady_clock;
    double stages[8] = {};
    int records = 0;
    for (auto _ : state) {
        cisign = 1;
        picturework.state = 0;
        std::fill(std::begin(stages), std::end(stages), 0.0);
        while (cisign != 0) {
            const int step = picturework.state;
            const auto start = Clock::now();
            CreateImageProgress();
            glFinish();
            stages[step] += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (step == 3) records = picturework.trianglenumber;
        }
        benchmark::DoNotOptimize(finishedpicture.data());
        ReleasePicture();
    }
    state.counters["rounded_triangles"] = static_cast<double>(round1[0]->trianglenumber());
    state.counters["records"] = records;
    state.counters["showtable"] = showtable[0];
    state.counters["collect_ms"] = stages[0];
    state.counters["round_again_ms"] = stages[1];
    state.counters["keys_ms"] = stages[2];
    state.counters["sort_ms"] = stages[3];
    state.counters["list_ms"] = stages[4];
    state.counters["passes_ms"] = stages[5] + stages[6];
    state.counters["peak_MB"] = PeakMegabytes();
    ResetCoreGlobals();
    CloseOffScreen(screen);
}

void BM_PictureSmall(benchmark::State& state) { RunPicture(state, 0.2f); }
BENCHMARK(BM_PictureSmall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PictureLarge(benchmark::State& state) { RunPicture(state, 1.3f); }
BENCHMARK(BM_PictureLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
