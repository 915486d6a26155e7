// The point and stripe edits as the window calls them, on the torus of about 1M triangles shown
// close up (both view copies drawn, every element pickable), each with its whole chain: the
// rounded and view copies, the active tables and the pick. On one thread of the geometry kernel
// (run the program on one core too: taskset -c N), and the topology edits beside that on the
// program's default threads (threads:0).
//   BM_PointMoveStep: one drag step of a torus point through PointMove, as a drag's later steps.
//   BM_AddPoint: a point inserted into a stripe near the pointer (AddPoint); the undo between
//     iterations is not timed.
//   BM_RemoveStripe: a stripe removed and its two quads merged (RemoveStripe); undo not timed.
//   BM_RemoveInnerPoint: an inserted point removed again (RemovePoint of a point inside a
//     stripe); the insertion before it is not timed.
//   BM_MoveTailsOfCopies: no edit, the floor under any update that keeps the copies' layout:
//     every array of the master, rounded and both view copies moved by one entry from the
//     edited stripe's first triangle (or point) on, as an insertion there shifts them; one
//     memmove per array, no index rewritten.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/reset.h"
#include "edit/active.h"
#include "edit/pointedit.h"
#include "edit/rebuild.h"
#include "generate.h"
#include "geometry/threads.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "view/grid.h"
#include "view/view.h"

namespace {

constexpr int kTriangles = 1000000;

// The torus close up, pickable, on `threads` geometry threads (0: the program's default);
// returns the stripe (a quad edge) picked at the
// view's centre region, with the pointer on its middle.
int MakeScene(int threads = 1) {
    const int p = ShowTorusCloseUp(kTriangles, threads);
    const Shape& shape = *shapes[0];
    // The stripe from p to its next point around the tube, and the pointer on its middle.
    int t = 0;
    for (; t < shape.stripenumber(); t++)
        if (shape.stripes[t].points.front() == p || shape.stripes[t].points.back() == p) break;
    const Shape& view = *shapest[0];
    const Vec3 a = view.points[shape.stripes[t].points.front()], b = view.points[shape.stripes[t].points.back()];
    mouse = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    SetGradientMouse();
    return t;
}

void BM_PointMoveStep(benchmark::State& state) {
    MakeScene();
    const int p = shapes[0]->pointnumber() / 3;
    const Vec3 at = shapest[0]->points[p];
    PointMove(*RecordOfElement(ACTIVE_POINT, 0, p), at.x + 0.001f, at.y, 1);   // the step and the move tables
    float d = -0.001f;
    for (auto _ : state) {
        PointMove(*RecordOfElement(ACTIVE_POINT, 0, p), at.x + d, at.y, 0);
        d = -d;
        benchmark::DoNotOptimize(round1t[0]->points.data());
    }
    state.counters["triangles"] = static_cast<double>(shapes[0]->trianglenumber());
    state.counters["showtable"] = showtable[0];
}
BENCHMARK(BM_PointMoveStep)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AddPoint(benchmark::State& state) {
    const int t = MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Active* added = AddPoint(*RecordOfElement(ACTIVE_STRIPE, 0, t));
        benchmark::DoNotOptimize(added);
        state.PauseTiming();
        PopUndo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddPoint)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveStripe(benchmark::State& state) {
    const int t = MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RemoveStripe(*RecordOfElement(ACTIVE_STRIPE, 0, t));
        state.PauseTiming();
        PopUndo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveStripe)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveInnerPoint(benchmark::State& state) {
    const int t = MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const Active* added = AddPoint(*RecordOfElement(ACTIVE_STRIPE, 0, t));
        const int p = added ? added->index : 0;
        state.ResumeTiming();
        RemovePoint(*RecordOfElement(ACTIVE_POINT, 0, p));
        state.PauseTiming();
        PopUndo();
        PopUndo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveInnerPoint)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bytes of `v` from entry `from` on, moved one entry up and back down (two moves, so the
// array is unchanged after each iteration pair); returns the bytes moved once.
template <typename T>
size_t MoveTail(std::vector<T>& v, size_t from, bool up) {
    if (from + 1 >= v.size()) return 0;
    const size_t count = v.size() - from - 1;
    if (up) std::memmove(v.data() + from + 1, v.data() + from, count * sizeof(T));
    else std::memmove(v.data() + from, v.data() + from + 1, count * sizeof(T));
    return count * sizeof(T);
}

size_t MoveTailsOfShape(Shape& shape, size_t point, size_t triangle, size_t edge, bool up) {
    return MoveTail(shape.points, point, up) + MoveTail(shape.normals, point, up) +
           MoveTail(shape.trianglenormals, triangle, up) + MoveTail(shape.triangles, triangle, up) +
           MoveTail(shape.edges, edge, up);
}

void BM_MoveTailsOfCopies(benchmark::State& state) {
    const int t = MakeScene();
    const Shape& shape = *shapes[0];
    const int p = shape.stripes[t].points.front();
    int side = 0;
    while (std::find(shape.sides[side].points.begin(), shape.sides[side].points.end(), p) ==
           shape.sides[side].points.end())
        side++;
    const size_t triangle = static_cast<size_t>(shape.sides[side].triangles[0]);
    const size_t edge = triangle * 3 / 2;   // edges come in the order of their first triangle
    const size_t points = static_cast<size_t>(shape.pointnumber());
    size_t bytes = 0;
    bool up = true;
    for (auto _ : state) {
        bytes = MoveTailsOfShape(*shapes[0], points, triangle, edge, up);
        // The rounded copy: face points from P + t, edge points from P + T + 2e.
        const size_t roundpoint = points + triangle;
        bytes += MoveTailsOfShape(*round1[0], roundpoint, 9 * triangle, 27 * edge / 3, up);
        bytes += MoveTail(shapest[0]->points, points, up) + MoveTail(shapest[0]->normals, points, up) +
                 MoveTail(shapest[0]->trianglenormals, triangle, up);
        bytes += MoveTail(round1t[0]->points, roundpoint, up) + MoveTail(round1t[0]->normals, roundpoint, up) +
                 MoveTail(round1t[0]->trianglenormals, 9 * triangle, up);
        up = !up;
        benchmark::ClobberMemory();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_MoveTailsOfCopies)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
