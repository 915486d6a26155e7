// Benchmark of the undo history: memory and time of scene steps recorded on a scene of 100
// closed tori of 10,000 triangles each (1M triangles), every step after an edit of one shape.
//
// Memory is counted two ways: the arrays the history holds (each distinct stored shape once,
// plus every step's tree and pointer list), set against the arrays of one full copy of the
// scene; and the heap bytes that the recordings allocated and still hold (allocator rounding
// and the shared pointers' control blocks included), counted by the replaced operator new.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_set>

#include "edit/rebuild.h"
#include "generate.h"
#include "geometry/normals.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"

// [SECTION] Heap count

namespace {
size_t heapbytes = 0;   // usable bytes of the blocks allocated through operator new and not freed

// Not inlined, so that the compiler does not see free() meet a block from operator new.
__attribute__((noinline)) void FreeBlock(void* block) noexcept {
    if (!block) return;
    heapbytes -= malloc_usable_size(block);
    std::free(block);
}
}  // namespace

void* operator new(size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    heapbytes += malloc_usable_size(block);
    return block;
}
void operator delete(void* block) noexcept { FreeBlock(block); }
void operator delete(void* block, size_t) noexcept { FreeBlock(block); }

namespace {

// [SECTION] Sizes

constexpr int shapecount = 100;
constexpr int trianglespershape = 10000;
constexpr int stepcount = 50;

template <typename T>
size_t ArrayBytes(const std::vector<T>& array) {
    return array.size() * sizeof(T);
}

size_t ShapeBytes(const Shape& shape) {
    size_t bytes = sizeof(Shape) + ArrayBytes(shape.vertexes) + ArrayBytes(shape.points) + ArrayBytes(shape.normals) +
                   ArrayBytes(shape.trianglenormals) + ArrayBytes(shape.stripes) + ArrayBytes(shape.triangles) +
                   ArrayBytes(shape.edges) + ArrayBytes(shape.sides);
    for (const Stripe& stripe : shape.stripes) bytes += ArrayBytes(stripe.points);
    for (const Side& side : shape.sides) bytes += ArrayBytes(side.points) + ArrayBytes(side.triangles);
    return bytes;
}

size_t TreeBytes(const std::vector<TreeIter>& trees) {
    size_t bytes = ArrayBytes(trees);
    for (const TreeIter& entry : trees) bytes += entry.name.size() + ArrayBytes(entry.children);
    return bytes;
}

// The shapes (master copies only: the history stores nothing else) and the tree.
size_t SceneBytes() {
    size_t bytes = TreeBytes(treeiters);
    for (const auto& shape : shapes) bytes += ShapeBytes(*shape);
    return bytes;
}

size_t HistoryBytes() {
    std::unordered_set<const Shape*> counted;
    size_t bytes = ArrayBytes(puffer);
    for (const UndoStep& step : puffer) {
        // A step's own part and what an undo kept with it for the redo.
        bytes += ArrayBytes(step.pshapes) + TreeBytes(step.trees) + ArrayBytes(step.keptshapes) +
                 TreeBytes(step.kepttrees);
        for (const auto* stored : {&step.pshapes, &step.keptshapes})
            for (const auto& shape : *stored)
                if (counted.insert(shape.get()).second) bytes += ShapeBytes(*shape);
    }
    return bytes;
}

// The heap bytes of one full copy of the scene: every shape copied and the tree.
size_t FullCopyHeap() {
    const size_t before = heapbytes;
    std::vector<std::unique_ptr<Shape>> copies;
    copies.reserve(shapes.size());
    for (const auto& shape : shapes) copies.push_back(CopyShape(*shape));
    const std::vector<TreeIter> trees = treeiters;
    return heapbytes - before;
}

// [SECTION] Scene

void BuildScene() {
    DelPuffer();
    ResetScene();
    ResetTree();
    const std::unique_ptr<Shape> torus = MakeTorusOfTriangles(trianglespershape);
    for (int i = 0; i < shapecount; i++) {
        std::unique_ptr<Shape> shape = CopyShape(*torus);
        for (Vec3& p : shape->points) p.x += 6.0f * static_cast<float>(i);
        AddShape(std::move(shape));
        AddTreeIter(0, TREE_SHAPE, "torus " + std::to_string(i));
    }
}

// An edit of every point of shape i, rebuilt as an editor rebuilds it.
void EditShape(int i) {
    Shape& shape = *shapes[i];
    for (Vec3& p : shape.points) p.z += 0.01f * (p.x - shape.center.x);
    SetNormalsOfShape(shape);
    ChangeShape(i);
}

// [SECTION] Scene steps

// One iteration: from an empty history, 50 times an edit of one shape (not timed) and a
// PushScene (timed). The first step copies every shape; each later one only the shape edited
// since, the tree and the list of shared pointers.
void BM_SceneStepsAfterOneEdit(benchmark::State& state) {
    BuildScene();
    const double full = static_cast<double>(SceneBytes());
    const double fullheap = static_cast<double>(FullCopyHeap());
    double firstseconds = 0, laterseconds = 0, firstbytes = 0, historybytes = 0, heldheap = 0;
    for (auto _ : state) {
        DelPuffer();
        double seconds = 0;
        size_t heap = 0;
        for (int step = 0; step < stepcount; step++) {
            EditShape((7 * step) % shapecount);
            const size_t heapbefore = heapbytes;
            const auto start = std::chrono::steady_clock::now();
            PushScene();
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            heap += heapbytes - heapbefore;   // a recording at the top frees nothing
            seconds += took;
            if (step == 0) {
                firstseconds = took;
                firstbytes = static_cast<double>(HistoryBytes());
            }
        }
        laterseconds = (seconds - firstseconds) / (stepcount - 1);
        historybytes = static_cast<double>(HistoryBytes());
        heldheap = static_cast<double>(heap);
        state.SetIterationTime(seconds);
    }
    if (pnumber() != stepcount || shapenumber() != shapecount) state.SkipWithError("the history lost steps");
    state.counters["scene_MB"] = full / 1e6;
    state.counters["history_MB"] = historybytes / 1e6;
    state.counters["history_per_scene"] = historybytes / full;
    state.counters["heap_per_scene"] = heldheap / fullheap;
    state.counters["first_step_MB"] = firstbytes / 1e6;
    state.counters["later_step_MB"] = (historybytes - firstbytes) / (stepcount - 1) / 1e6;
    state.counters["first_step_ms"] = firstseconds * 1e3;
    state.counters["later_step_ms"] = laterseconds * 1e3;
    DelPuffer();
    ResetScene();
    ResetTree();
}
// The bar: the 50 steps together hold less than three full copies of the scene.
BENCHMARK(BM_SceneStepsAfterOneEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// [SECTION] Shape steps of drags

// One iteration: from an empty history, 50 drags, each on another shape as the drag tools make
// them: the shape's undo step when the drag starts (PushShape, timed), then ten drag steps of
// one point, each rebuilt by RebuildShapePoints (not timed). A drag must leave one step, and
// the stored copies are shared as the scene steps share them.
void BM_ShapeStepsOfDrags(benchmark::State& state) {
    BuildScene();
    const double full = static_cast<double>(SceneBytes());
    double historybytes = 0, seconds = 0;
    for (auto _ : state) {
        DelPuffer();
        seconds = 0;
        for (int drag = 0; drag < stepcount; drag++) {
            const int i = (7 * drag) % shapecount;
            const auto start = std::chrono::steady_clock::now();
            PushShape(i);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const int point = (13 * drag) % shapes[i]->pointnumber();
            for (int step = 0; step < 10; step++) {
                shapes[i]->points[point].z += 0.001f;
                RebuildShape(i, CHANGE_POINTS, {point});
            }
        }
        historybytes = static_cast<double>(HistoryBytes());
        state.SetIterationTime(seconds);
    }
    if (pnumber() != stepcount) state.SkipWithError("a drag did not leave exactly one step");
    state.counters["steps"] = pnumber();
    state.counters["history_per_scene"] = historybytes / full;
    state.counters["push_ms"] = seconds / stepcount * 1e3;
    DelPuffer();
    ResetScene();
    ResetTree();
}
// The bar: the 50 drags together hold less than three full copies of the scene.
BENCHMARK(BM_ShapeStepsOfDrags)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
