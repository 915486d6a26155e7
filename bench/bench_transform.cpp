// The transformations as the window calls them, on the torus of about 1M triangles shown close
// up (both view copies drawn), each step with its whole chain: the rounded and view copies and
// picking. On one thread of the geometry kernel (run the program on one core: taskset -c N).
//   BM_RotateSliderStep: one report of the "Rotate selected" dialog's X slider (the selection is
//     the torus, 1M triangles in all), then the pick a pointer motion asks for; the rounded
//     copy is turned, not rounded again.
//   BM_RotateDialogOk: OK on that dialog after one slider step: the undo step and the rounded
//     copy brought up to date with its view copy (SettleRoundedCopy), once per dialog.
//   BM_MoveShapeStep: one drag step of "Move shape" (ShapeMove), the pointer's step 0.001.
//   BM_MoveSideStep: one drag step of "Move side" (SideMove) on a quad of the torus, after the
//     first step of the drag (which makes the point move's tables) outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "app/reset.h"
#include "edit/active.h"
#include "edit/rebuild.h"
#include "edit/transform.h"
#include "generate.h"
#include "geometry/threads.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "view/view.h"

namespace {

constexpr int kTriangles = 1000000;

void Counters(benchmark::State& state) {
    state.counters["triangles"] = static_cast<double>(shapes[0]->trianglenumber());
    state.counters["showtable"] = showtable[0];
    state.counters["copies"] = CurrentViewCopies(0);
}

void BM_RotateSliderStep(benchmark::State& state) {
    ShowTorusCloseUp(kTriangles, 1);
    BeginTransformAction(ACTION_ROTATESELECTED, -1, 0);
    BeginTransformEdit();
    float value = 0.5f;
    for (auto _ : state) {
        ApplySliderValue(7, value);
        SearchActive();
        value = -value;
        benchmark::DoNotOptimize(round1t[0]->points.data());
    }
    Counters(state);
    EndTransformEdit(false);
}
BENCHMARK(BM_RotateSliderStep)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RotateDialogOk(benchmark::State& state) {
    ShowTorusCloseUp(kTriangles, 1);
    for (auto _ : state) {
        state.PauseTiming();
        BeginTransformAction(ACTION_ROTATESELECTED, -1, 0);
        BeginTransformEdit();
        ApplySliderValue(7, 1);
        state.ResumeTiming();
        EndTransformEdit(true);
        state.PauseTiming();
        PopUndo();
        state.ResumeTiming();
    }
    Counters(state);
}
BENCHMARK(BM_RotateDialogOk)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MoveShapeStep(benchmark::State& state) {
    ShowTorusCloseUp(kTriangles, 1);
    BeginTransformAction(ACTION_MOVESHAPE, 0, 0);
    float d = 0.001f;
    for (auto _ : state) {
        ShapeMove(0, 0, 0, d, 0);
        SearchActive();
        d = -d;
        benchmark::DoNotOptimize(round1t[0]->points.data());
    }
    Counters(state);
    EndMoveAction();
}
BENCHMARK(BM_MoveShapeStep)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MoveSideStep(benchmark::State& state) {
    // A side holding the point at the view centre.
    const int p = ShowTorusCloseUp(kTriangles, 1);
    const Shape& shape = *shapes[0];
    int side = 0;
    while (std::find(shape.sides[side].points.begin(), shape.sides[side].points.end(), p) ==
           shape.sides[side].points.end())
        side++;
    BeginTransformAction(ACTION_MOVESIDE, 0, side);
    SideMove(0, side, 0, 0, 0.001f, 0);   // the first step: the move tables
    float d = -0.001f;
    for (auto _ : state) {
        SideMove(0, side, 0, 0, d, 0);
        SearchActive();
        d = -d;
        benchmark::DoNotOptimize(round1t[0]->points.data());
    }
    Counters(state);
    EndMoveAction();
}
BENCHMARK(BM_MoveSideStep)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
