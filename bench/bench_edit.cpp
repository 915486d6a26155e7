// Benchmark of the drawing machine's closing click on a large shape: a side of a torus of 100k
// or 1M triangles split along its diagonal (the split, the normals and the whole rebuild chain:
// rounded and view copies, view transfer, active tables), beside the chain alone on the shape
// as it arrives complete, and beside the chain told to derive the topology afresh. Each on one
// thread and on the geometry kernel's starting thread count (geometry/threads.h); wall time.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/reset.h"
#include "edit/active.h"
#include "edit/newshape.h"
#include "edit/rebuild.h"
#include "generate.h"
#include "geometry/threads.h"
#include "scene/scene.h"
#include "scene/undo.h"
#include "view/view.h"

namespace {

// A scene of one torus of about `triangles` triangles, in view and in the tables.
void MakeScene(int triangles) {
    ResetCoreGlobals();
    ResetNewShape();
    int u = 0, v = 0;
    GetTorusGrid(triangles, u, v);
    AddShape(MakeTorus(u, v));
    mainview.scale = 0.15f;   // the whole torus on screen
    RebuildScene(CHANGE_COMPLETE);
}

// Starts a new side on corner 0 of side d (the click that records the shape step) and puts the
// pointer on the opposite corner, ready for the closing click.
void StartDiagonal(int d) {
    const Side& side = shapes[0]->sides[d];
    const int a = side.points[0], e = side.points[2];
    DelPuffer();
    newsign = 1;
    activepointer = RecordOfElement(ACTIVE_POINT, 0, a);
    PutNewPoints(0);
    activepointer = RecordOfElement(ACTIVE_POINT, 0, e);
}

void BM_ClosingClick(benchmark::State& state) {
    SetGeometryThreads(static_cast<int>(state.range(1)));
    MakeScene(static_cast<int>(state.range(0)));
    const int sides = shapes[0]->sidenumber();
    int d = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartDiagonal(d);
        d = (d + 7919) % sides;
        state.ResumeTiming();
        PutNewPoints(0);
        benchmark::DoNotOptimize(shapes[0]->sidenumber());
    }
    state.counters["triangles"] = static_cast<double>(shapes[0]->trianglenumber());
    DelPuffer();
}

// The chain alone, as the split ends with it: copies, transfer, active tables.
void BM_ChainOfACompleteShape(benchmark::State& state) {
    SetGeometryThreads(static_cast<int>(state.range(1)));
    MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) RebuildShape(0, CHANGE_COMPLETE);
}

// The chain told that the topology changed: every side triangulated and the stripes found again.
void BM_ChainDerivingTheTopology(benchmark::State& state) {
    SetGeometryThreads(static_cast<int>(state.range(1)));
    MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) RebuildShape(0, CHANGE_TOPOLOGY);
}

// Each at 100k and 1M triangles, on one thread and on the geometry kernel's starting count
// (threads 0: up to 8, the hardware's).
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"triangles", "threads"});
    for (int triangles : {100000, 1000000})
        for (int threads : {1, 0}) b->Args({triangles, threads});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
}

}  // namespace

BENCHMARK(BM_ClosingClick)->Apply(Sizes);
BENCHMARK(BM_ChainOfACompleteShape)->Apply(Sizes);
BENCHMARK(BM_ChainDerivingTheTopology)->Apply(Sizes);

BENCHMARK_MAIN();
