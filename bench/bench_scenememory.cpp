// What a large scene holds while the window draws it in detail, and what the program keeps once
// it is closed. Linked with the programs' heap (bigpages.cpp), so that the resident size is the
// window's: nothing freed is handed back except where the program trims.
//
// BM_DrawnTorusMemory: the torus built as the reader completes it (generate.h), shown close up
// (rounded copy drawn, every element pickable), then one undo step of the scene recorded. Counts
// per source triangle: each array of the four copies as the heap holds it (its block, header
// included), the active tables, the undo step, what a recovery copy stages, and the frame
// vertex batch the renderer fills (computed: three corners of six floats per rounded triangle,
// not allocated here). Also the heap in use and the resident size, less before.
//
// BM_ClosedSceneMemory: the torus opened from its file text and shown close up, then closed
// with New. Counts the resident size and the heap in use with the scene open (per source
// triangle) and after the close (in MB), less before; the closed scene's memory beyond the
// 256 MB the heap keeps for reuse is handed back. Also how long New takes.
//
// One iteration each: a figure, not a time.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "edit/active.h"
#include "generate.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/undo.h"
#include "support/memory.h"
#include "view/view.h"

namespace {

// The heap block behind an array: what it asked for plus the allocator's header and rounding.
template <typename T>
double Held(const std::vector<T>& v) {
    return v.capacity() == 0 ? 0.0 : static_cast<double>(malloc_usable_size(const_cast<T*>(v.data())) + 8);
}

// A copy's arrays, one counter each; `prefix` names the copy.
void CountCopy(benchmark::State& state, const char* prefix, const Shape& s, double per) {
    const auto put = [&](const char* what, double bytes) {
        state.counters[std::string(prefix) + "_" + what] = bytes / per;
    };
    double corners = 0, sidetriangles = 0, stripepoints = 0;
    for (const Side& side : s.sides) {
        corners += Held(side.points);
        sidetriangles += Held(side.triangles);
    }
    for (const Stripe& stripe : s.stripes) stripepoints += Held(stripe.points);
    put("points", Held(s.points));
    put("normals", Held(s.normals));
    put("trianglenormals", Held(s.trianglenormals));
    put("vertexes", Held(s.vertexes));
    put("triangles", Held(s.triangles));
    put("edges", Held(s.edges));
    put("sides", Held(s.sides));
    put("sidecorners", corners);
    put("sidetriangles", sidetriangles);
    put("stripes", Held(s.stripes));
    put("stripepoints", stripepoints);
    // Capacity beyond the size of the shape's own arrays, by element bytes.
    double slack = 0;
    const auto add = [&slack](const auto& v) {
        slack += static_cast<double>((v.capacity() - v.size()) * sizeof(v[0]));
    };
    add(s.points);
    add(s.normals);
    add(s.trianglenormals);
    add(s.vertexes);
    add(s.triangles);
    add(s.edges);
    add(s.sides);
    add(s.stripes);
    for (const Side& side : s.sides) {
        add(side.points);
        add(side.triangles);
    }
    for (const Stripe& stripe : s.stripes) add(stripe.points);
    put("slack", slack);
}

void BM_DrawnTorusMemory(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const double per = triangles;
    double heap = 0, resident = 0, undo = 0;
    for (auto _ : state) {
        ResetCoreGlobals();
        malloc_trim(0);
        const double heapbefore = static_cast<double>(HeapInUse()), residentbefore = ResidentBytes();
        ShowTorusCloseUp(triangles, 0);
        heap = static_cast<double>(HeapInUse()) - heapbefore;
        resident = ResidentBytes() - residentbefore;
        const double beforeundo = static_cast<double>(HeapInUse());
        PushScene();
        undo = static_cast<double>(HeapInUse()) - beforeundo;
    }
    if (shapenumber() != 1 || showtable[0] != 2 || !ShownCopyFits(0) || !ViewCopyFits(*shapes[0], *shapest[0])) {
        state.SkipWithError("the torus is not drawn rounded and pickable");
        return;
    }
    CountCopy(state, "master", *shapes[0], per);
    CountCopy(state, "rounded", *round1[0], per);
    CountCopy(state, "view", *shapest[0], per);
    CountCopy(state, "roundedview", *round1t[0], per);
    double active = static_cast<double>(activepoints.size() * sizeof(Active));
    active += Held(activestripes) + Held(activesides);
    state.counters["active_tables"] = active / per;
    state.counters["undo_step"] = undo / per;
    // A recovery copy stages the master's points, sharp points, triangles and sides with their
    // lists, then the file text.
    const Shape& m = *shapes[0];
    double staged = Held(m.points) + Held(m.vertexes) + Held(m.triangles) + Held(m.sides);
    for (const Side& side : m.sides) staged += Held(side.points) + Held(side.triangles);
    state.counters["recovery_staged"] = staged / per;
    state.counters["recovery_text"] = static_cast<double>(ScenePvnText().size()) / per;
    state.counters["frame_vertex_batch"] =
        static_cast<double>(round1[0]->triangles.size()) * 3 * 6 * sizeof(float) / per;
    state.counters["heap"] = heap / per;
    state.counters["resident"] = resident / per;
    ResetCoreGlobals();
}
BENCHMARK(BM_DrawnTorusMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ClosedSceneMemory(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const double per = triangles;
    const std::string text = MakeTorusScene(triangles);
    double open = 0, heap = 0, closed = 0, closedheap = 0, close = 0;
    for (auto _ : state) {
        ResetCoreGlobals();
        width = 800;
        height = 600;
        // The free memory of the runs before goes, so that the figures start from this one's.
        malloc_trim(0);
        const double before = ResidentBytes(), heapbefore = static_cast<double>(HeapInUse());
        if (!OpenPvnFromMemory(text) || shapenumber() != 1) {
            state.SkipWithError("the torus does not read back");
            return;
        }
        mainview.scale = CloseUpScale(*shapes[0]);
        mainview.position = shapes[0]->points[shapes[0]->pointnumber() / 3];
        TransferAllShape();
        SetActives();
        if (showtable[0] != 2) {
            state.SkipWithError("the torus is not drawn rounded");
            return;
        }
        open = ResidentBytes() - before;
        heap = static_cast<double>(HeapInUse()) - heapbefore;
        CountCopy(state, "master", *shapes[0], per);
        CountCopy(state, "rounded", *round1[0], per);
        const auto start = std::chrono::steady_clock::now();
        NewPvn();
        close = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        closed = ResidentBytes() - before;
        closedheap = static_cast<double>(HeapInUse()) - heapbefore;
    }
    state.counters["open_resident"] = open / per;
    state.counters["open_heap"] = heap / per;
    state.counters["closed_MB"] = closed / 1e6;
    state.counters["closed_heap_MB"] = closedheap / 1e6;
    state.counters["close_ms"] = close;
    ResetCoreGlobals();
}
BENCHMARK(BM_ClosedSceneMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
