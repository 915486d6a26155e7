// Benchmark of the side duplication's finishing click on a large shape: one quad side of a torus
// of 1M triangles extruded along a path of one free point (the sweep and the whole rebuild
// chain: triangles, stripes and normals derived, rounded and view copies, view transfer, active
// tables, pick), on one thread; wall time. The start and the free click are not timed.
#include <benchmark/benchmark.h>

#include "app/reset.h"
#include "edit/active.h"
#include "edit/duplicate.h"
#include "edit/rebuild.h"
#include "generate.h"
#include "geometry/threads.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "scene/undo.h"
#include "view/grid.h"
#include "view/view.h"

namespace {

void BM_ExtrudeOneSide(benchmark::State& state) {
    SetGeometryThreads(1);
    ResetCoreGlobals();
    AddShape(MakeTorusOfTriangles(static_cast<int>(state.range(0))));
    mainview.scale = 0.15f;   // the whole torus on screen
    RebuildScene(CHANGE_COMPLETE);
    const int sides = shapes[0]->sidenumber();
    int d = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DelPuffer();
        Duplicate(0, d);
        // One free point beside the side's centre, at its depth.
        Vec3 c = newpoints[0];
        TransferPoints(mainview, &c, 1);
        activepointer = nullptr;
        gmouse = {c.x + 0.01f, c.y + 0.01f, 0};
        PutDPoints(0, d, 0);
        state.ResumeTiming();
        PutDPoints(0, d, 2);
        benchmark::DoNotOptimize(shapes[0]->sidenumber());
        d = (d + 7919) % shapes[0]->sidenumber();
    }
    if (shapes[0]->sidenumber() != sides + 4 * static_cast<int>(state.iterations())) state.SkipWithError("a sweep did not happen");
    state.counters["triangles"] = static_cast<double>(shapes[0]->trianglenumber());
    DelPuffer();
}

}  // namespace

BENCHMARK(BM_ExtrudeOneSide)->ArgNames({"triangles"})->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

BENCHMARK_MAIN();
