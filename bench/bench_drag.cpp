// Benchmark of a drag step: one point of a torus of 100k or 1M triangles moved a little (which
// flips the cut of one of its quads nearly every time), and a flat side of 1,000 corners moved
// as a whole, through the partial update (RebuildShapePoints) beside the full rebuild chain
// (RebuildShape with CHANGE_POINTS), with the view copies, the view transfer and the active
// tables. The shape is shown close up, so that both view copies are carried over (the dearest
// case); and once too small to draw, where they stay model copies. The partial rows count the
// steps that fell back and the re-cut sides followed locally. Run on one core (taskset -c N):
// the full chain's kernel loops would otherwise spread over worker threads.
//
// BM_WindowDragStep and BM_WindowDragFirstStep are the drag as the window makes it, on the torus
// alone as a user sees it (generate.h: zoomed in until its rounded copy is drawn, every element
// pickable, the wire shown): the pointer pressed over a point near the view centre, then each
// motion of the drag runs what the motion handler runs (the pick, the grid snap, PointMove with
// the pointer's place); the frame that follows each step is bench_frame's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/reset.h"
#include "edit/active.h"
#include "edit/pointedit.h"
#include "edit/rebuild.h"
#include "generate.h"
#include "geometry/pointmove.h"
#include "scene/scene.h"
#include "scene/undo.h"
#include "support/measure.h"
#include "view/view.h"

namespace {

constexpr int kRing = 1000;   // corners of the flat side

// The torus of about `triangles` triangles with, beside it in the same shape, a cone whose
// base is a flat side of kRing corners: the tip last, the ring before it.
std::unique_ptr<Shape> MakeTorusAndRing(int triangles, TorusSharpness sharpness) {
    const std::unique_ptr<Shape> torus = MakeTorusOfTriangles(triangles, sharpness);
    auto shape = std::make_unique<Shape>();
    shape->points = torus->points;
    shape->vertexes = torus->vertexes;
    for (const Side& from : torus->sides) {
        Side side;
        side.points = from.points;
        shape->sides.push_back(std::move(side));
    }
    const int first = shape->pointnumber();
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < kRing; i++)
        shape->points.push_back({static_cast<float>(5 + std::cos(2 * pi * i / kRing)),
                                 static_cast<float>(std::sin(2 * pi * i / kRing)), 0});
    const int tip = shape->pointnumber();
    shape->points.push_back({5, 0, 1});
    for (int i = 0; i < kRing; i++) {
        Side side;
        side.points = {tip, first + i, first + (i + 1) % kRing};
        shape->sides.push_back(std::move(side));
    }
    Side base;
    for (int i = kRing - 1; i >= 0; i--) base.points.push_back(first + i);
    shape->sides.push_back(std::move(base));
    SetOwners(*shape);
    SetTrianglesOfShape(*shape);
    SetStripesOfShape(*shape);
    SetNormalsOfShape(*shape);
    return shape;
}

// A scene of that one shape; `close` shows it close up (both view copies drawn), else so
// small that it is not drawn.
void MakeScene(int triangles, bool close, TorusSharpness sharpness = TORUS_SMOOTH) {
    ResetCoreGlobals();
    width = 800;
    height = 600;
    AddShape(MakeTorusAndRing(triangles, sharpness));
    const Shape& shape = *shapes[0];
    mainview.scale = close ? 2 * std::sqrt(1e-4f * static_cast<float>(shape.trianglenumber())) / shape.radius : 0.15f;
    RebuildScene(CHANGE_COMPLETE);
}

// Moves the points by (d, 0, 0); the sign alternates between steps, so the shape stays put.
void Shift(const std::vector<int>& points, float d) {
    Shape& shape = *shapes[0];
    for (int p : points) shape.points[p].x += d;
}

// One drag step: range(0) triangles, range(1) 1 for the partial update, 0 for the full chain,
// range(2) 0 for one point of the torus, 1 for the side of kRing corners, 2 for the cone's tip
// (a point of kRing triangle sides, whose cut cannot change), range(3) 1 close up.
void BM_DragStep(benchmark::State& state) {
    MakeScene(static_cast<int>(state.range(0)), state.range(3) != 0);
    const bool partial = state.range(1) != 0;
    std::vector<int> moved;
    if (state.range(2) == 1)
        moved = shapes[0]->sides.back().points;
    else if (state.range(2) == 2)
        moved = {shapes[0]->pointnumber() - 1};
    else
        moved = {shapes[0]->pointnumber() / 3};
    // The first partial step builds the tables through the full chain.
    Shift(moved, 0.001f);
    RebuildShape(0, CHANGE_POINTS, moved);
    const unsigned long long fallbacks = pointmovefallbacks, recuts = pointmoverecuts;
    float d = -0.001f;
    for (auto _ : state) {
        Shift(moved, d);
        d = -d;
        if (partial)
            RebuildShape(0, CHANGE_POINTS, moved);
        else
            RebuildShape(0, CHANGE_POINTS);
        benchmark::DoNotOptimize(round1t[0]->points.data());
    }
    state.counters["triangles"] = static_cast<double>(shapes[0]->trianglenumber());
    state.counters["showtable"] = showtable[0];
    if (partial) {
        state.counters["fallbacks"] = static_cast<double>(pointmovefallbacks - fallbacks);
        state.counters["recuts"] = static_cast<double>(pointmoverecuts - recuts);
    }
}
BENCHMARK(BM_DragStep)
    ->ArgNames({"triangles", "partial", "side", "close"})
    ->ArgsProduct({{100000, 1000000}, {1, 0}, {0, 1, 2}, {1}})
    ->Args({1000000, 1, 0, 0})
    ->Args({1000000, 0, 0, 0})
    ->Args({1000000, 1, 2, 0})
    ->Args({1000000, 0, 2, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The torus of `triangles` source triangles as a user sees it, the pointer pressed over a point
// near the view centre (ButtonPress notes the record under the pointer); returns the point's
// index in shape 0, or -1 when no point is under the pointer.
int PressOnPoint(int triangles, int threads) {
    ShowTorusInDetail(triangles, threads);
    if (!PointerOver(ACTIVE_POINT) || activepointer->shape != 0) return -1;
    return activepointer->index;
}

// One motion of the drag as the motion handler runs it: the pointer to `at`, the pick, the grid
// snap, then (the drag's step, LeftDraw) PointMove of the record pressed with the snapped
// place; the frame the step requests is drawn before the next step (the step waits for it).
void DragMotion(int point, const Vec3& at, int phase) {
    mouse = at;
    SearchActive();
    SetGradientMouse();
    PointMove(*RecordOfElement(ACTIVE_POINT, 0, point), gmouse.x, gmouse.y, phase);
    rdstate = 0;
}

// Args: source triangles, geometry threads (0: the kernel's starting count). Steps of a drag
// under way: the pointer moves 0.002 view units (about two pixels) there and back.
void BM_WindowDragStep(benchmark::State& state) {
    const int point = PressOnPoint(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (point < 0) {
        state.SkipWithError("no point under the pointer");
        return;
    }
    const Vec3 at = mouse;
    DragMotion(point, {at.x + 0.002f, at.y, 0}, 1);
    const unsigned long long fallbacks = pointmovefallbacks;
    int steps = 0;
    for (auto _ : state) {
        DragMotion(point, {at.x + (steps++ % 2 ? 0.002f : 0.0f), at.y, 0}, 0);
        benchmark::DoNotOptimize(round1t[0]->points.data());
    }
    CountSceneSizes(state.counters);
    state.counters["fallbacks"] = static_cast<double>(pointmovefallbacks - fallbacks);
    DelPuffer();
}
// 100k and 1M source triangles, on one thread and on the kernel's starting count.
void WindowDragSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"source", "threads"})->ArgsProduct({{100000, 1000000}, {1, 0}});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_WindowDragStep)->Apply(WindowDragSizes)->Iterations(20);

// Args: as above. The first motion of the first drag after the scene was opened: the shape's
// undo step (PushShape) and the first move, which builds the point move tables through the full
// rebuild chain. The scene is opened afresh for each iteration, untimed.
void BM_WindowDragFirstStep(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const int point = PressOnPoint(triangles, static_cast<int>(state.range(1)));
        if (point < 0) {
            state.SkipWithError("no point under the pointer");
            break;
        }
        const Vec3 at = mouse;
        state.ResumeTiming();
        DragMotion(point, {at.x + 0.002f, at.y, 0}, 1);
    }
    CountSceneSizes(state.counters);
    DelPuffer();
}
BENCHMARK(BM_WindowDragFirstStep)->Apply(WindowDragSizes)->Iterations(2);

// The fall-back rate on the torus: drag steps of random points, each moved by up to a tenth
// of the grid spacing in a random direction, through the partial update; range(1) 1 follows
// changed cuts locally, 0 falls back on every one (as before cuts were followed); range(2) 1
// for the torus whose outer equator is a chain of sharp points, dragging only points of the
// equator and of the rings beside it.
void BM_FallbackRate(benchmark::State& state) {
    const bool sharp = state.range(2) != 0;
    MakeScene(static_cast<int>(state.range(0)), true, sharp ? TORUS_SHARP : TORUS_SMOOTH);
    pointmovefollowscuts = state.range(1) != 0;
    unsigned seed = 1;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    };
    const int torus = shapes[0]->pointnumber() - kRing - 1;
    int u = 0, v = 0;
    GetTorusGrid(static_cast<int>(state.range(0)), u, v);
    const float spacing = 2 * 3.14159265f * 0.75f / static_cast<float>(v);   // around the tube
    RebuildShape(0, CHANGE_POINTS, {0});
    const unsigned long long fallbacks = pointmovefallbacks, recuts = pointmoverecuts;
    long steps = 0;
    for (auto _ : state) {
        int p = static_cast<int>((next() + 1) / 2 * (torus - 1));
        if (sharp) p = p / v * v + (v + static_cast<int>((next() + 1) * 1.5f) - 1) % v;   // ring v - 1, 0 or 1
        Vec3& v = shapes[0]->points[p];
        v = {v.x + 0.1f * spacing * next(), v.y + 0.1f * spacing * next(), v.z + 0.1f * spacing * next()};
        RebuildShape(0, CHANGE_POINTS, {p});
        steps++;
    }
    state.counters["fallbacks"] = static_cast<double>(pointmovefallbacks - fallbacks);
    state.counters["recuts"] = static_cast<double>(pointmoverecuts - recuts);
    state.counters["steps"] = static_cast<double>(steps);
    pointmovefollowscuts = true;
}
BENCHMARK(BM_FallbackRate)
    ->ArgNames({"triangles", "follow", "sharp"})
    ->ArgsProduct({{100000}, {1, 0}, {0, 1}})
    ->Args({1000000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// Building the point move tables of the torus (the fall-back step does it after the full
// chain), and their memory: the capacity of every array, in MB.
void BM_PointMoveTables(benchmark::State& state) {
    MakeScene(static_cast<int>(state.range(0)), false);
    PointMoveTables tables;
    for (auto _ : state) SetPointMoveTables(*shapes[0], *round1[0], tables);
    double bytes = 0;
    auto add = [&bytes](const auto& v) { bytes += static_cast<double>(v.capacity() * sizeof(v[0])); };
    add(tables.cornerstart), add(tables.cornerend), add(tables.corners), add(tables.sidestart), add(tables.sides);
    add(tables.edgestart), add(tables.edgeend), add(tables.edgeslots), add(tables.stripestart), add(tables.stripeslots);
    add(tables.roundedgestart), add(tables.creasestart), add(tables.creasepoints), add(tables.triangleedges);
    add(tables.classes), add(tables.roundclasses), add(tables.marks), add(tables.neighbours), add(tables.faces);
    add(tables.moved), add(tables.pointmark), add(tables.trianglemark), add(tables.edgemark), add(tables.roundmark);
    state.counters["MB"] = bytes / 1e6;
    state.counters["usable"] = tables.usable;
}
BENCHMARK(BM_PointMoveTables)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
