// Benchmark of picking: SearchActive over a torus of 100k or 1M triangles shown close up (drawn
// in detail, every record pickable), the pointer moved a little before each search, as during a
// drag. The pointer sits beside a point of the torus.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/reset.h"
#include "edit/active.h"
#include "edit/rebuild.h"
#include "generate.h"
#include "scene/scene.h"
#include "support/measure.h"
#include "view/grid.h"
#include "view/view.h"

namespace {

void MakeScene(int triangles) {
    ResetCoreGlobals();
    width = 800;
    height = 600;
    AddShape(MakeTorusOfTriangles(triangles));
    const Shape& shape = *shapes[0];
    mainview.scale = 2 * std::sqrt(1e-4f * static_cast<float>(shape.trianglenumber())) / shape.radius;
    RebuildScene(CHANGE_COMPLETE);
}

// range(1) 0 tries every element (pickblocks off), 1 skips the blocks the pointer is outside.
void BM_SearchActive(benchmark::State& state) {
    MakeScene(static_cast<int>(state.range(0)));
    pickblocks = state.range(1) != 0;
    const unsigned long long before = picksearches;
    float d = 0.0005f;
    // Beside a point of the torus, between it and its neighbours: over a side.
    const Vec3& p = shapest[0]->points[shapes[0]->pointnumber() / 3];
    mouse = {p.x + 0.004f, p.y + 0.004f, 0};
    for (auto _ : state) {
        mouse.x += d;
        d = -d;
        SearchActive();
        benchmark::DoNotOptimize(activepointer);
    }
    state.counters["searches"] = static_cast<double>(picksearches - before) / static_cast<double>(state.iterations());
    state.counters["picked"] = activepointer ? activepointer->kind : 0;
    state.counters["showtable"] = showtable[0];
    ResetCoreGlobals();
}
BENCHMARK(BM_SearchActive)
    ->ArgNames({"triangles", "blocks"})
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The first search after the view copy was rewritten as a whole (a camera step): the boxes are
// made anew, then searched.
void BM_SearchAfterATransfer(benchmark::State& state) {
    MakeScene(static_cast<int>(state.range(0)));
    const Vec3& p = shapest[0]->points[shapes[0]->pointnumber() / 3];
    mouse = {p.x + 0.004f, p.y + 0.004f, 0};
    for (auto _ : state) {
        ForgetPickBoxes(0);
        SearchActive();
        benchmark::DoNotOptimize(activepointer);
    }
    state.counters["picked"] = activepointer ? activepointer->kind : 0;
    ResetCoreGlobals();
}
BENCHMARK(BM_SearchAfterATransfer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
