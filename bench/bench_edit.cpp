// Benchmark of the drawing machine's closing click on a large shape as a user makes it: the
// torus of 100k or 1M source triangles shown as a user sees it (generate.h: zoomed in until its
// rounded copy is drawn, so that the click writes both view copies and the tables hold every
// element pickable), a side near the view centre split along its diagonal. Timed: the pointer's
// move onto the closing corner (the motion handler's pick), the click (the split, the normals
// and the whole rebuild chain: rounded and view copies, view transfer, active tables, pick) and
// the timer's tick that requests the next frame. Beside it, on the same view, the chain alone
// on the shape as it arrives complete, and the chain told to derive the topology afresh. Each on
// one thread and on the geometry kernel's starting thread count (geometry/threads.h); wall time.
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

// The pointer over point p of shape 0 as the motion handler puts it there (its view position,
// SearchActive); true when the pick is that point's record. When it is not, the record is taken
// as the pick, as a click on it would find it.
bool PointerOnPoint(int p) {
    const Vec3& at = shapest[0]->points[p];
    mouse = {at.x, at.y, 0};
    SearchActive();
    SetGradientMouse();
    Active* record = RecordOfElement(ACTIVE_POINT, 0, p);
    if (activepointer == record) return true;
    activepointer = record;
    return false;
}

// Side k of the sides near the view centre: 8 x 8 quads around the top of the tube, where
// LookAtTorusInDetail puts the view centre (quad rows u / 2 - 4 .., rings v / 4 - 4 ..).
int SideNearCentre(int triangles, int k) {
    int u = 0, v = 0;
    GetTorusGrid(triangles, u, v);
    const int i = u / 2 - 4 + k % 8, j = v / 4 - 4 + (k / 8) % 8;
    return i * v + j;
}

// Starts a new side on corner 0 of side d: the pointer over it, the click that records the
// shape step (LeftPressed on a point). Counts the corners that the pick did not find.
void StartDiagonal(int d, int& missed) {
    const Side& side = shapes[0]->sides[d];
    const int a = side.points[0];
    DelPuffer();
    missed += !PointerOnPoint(a);
    newsign = 1;
    PutNewPoints(0);
}

void BM_ClosingClick(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    ShowTorusInDetail(triangles, static_cast<int>(state.range(1)));
    int k = 0, missed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int d = SideNearCentre(triangles, k++);
        StartDiagonal(d, missed);
        const int e = shapes[0]->sides[d].points[2];
        state.ResumeTiming();
        missed += !PointerOnPoint(e);
        PutNewPoints(0);
        TimeStep();
        benchmark::DoNotOptimize(shapes[0]->sidenumber());
    }
    CountSceneSizes(state.counters);
    state.counters["showtable"] = showtable[0];
    state.counters["pick_missed"] = missed;
    DelPuffer();
}

// The chain alone, as the split ends with it: copies, transfer, active tables.
void BM_ChainOfACompleteShape(benchmark::State& state) {
    ShowTorusInDetail(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) RebuildShape(0, CHANGE_COMPLETE);
}

// The chain told that the topology changed: every side triangulated and the stripes found again.
void BM_ChainDerivingTheTopology(benchmark::State& state) {
    ShowTorusInDetail(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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
