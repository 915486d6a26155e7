// Benchmark of filing many entries under one parent: AddTreeIters against AddTreeIter one by
// one, for folders and for shapes, with names given in forward and in reverse order.
//
// The table alone is timed, without a store behind it (no mirror hooks). Reverse order is the
// worst case of one-by-one insertion: every newcomer goes first, so the whole children list
// moves back by one place each time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "edit/active.h"
#include "edit/sceneedit.h"
#include "generate.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"

namespace {

constexpr int folders = 200000;
constexpr int shapes = 1000000;

// Names that sort as their numbers do: "folder0000042".
std::vector<NewTreeIter> MakeEntries(int count, int kind, bool reverse) {
    std::vector<NewTreeIter> entries(count);
    char name[32];
    for (int k = 0; k < count; k++) {
        std::snprintf(name, sizeof name, "%s%07d", kind == TREE_FOLDER ? "folder" : "shape", reverse ? count - 1 - k : k);
        entries[k] = {0, kind, name, kind == TREE_FOLDER ? -1 : k};
    }
    return entries;
}

// Arguments: count, kind, reverse (0 or 1), bulk (0 or 1).
void BM_FileEntries(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    const bool reverse = state.range(2) != 0;
    const bool bulk = state.range(3) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetTree();
        std::vector<NewTreeIter> entries = MakeEntries(count, kind, reverse);
        state.ResumeTiming();
        if (bulk) {
            AddTreeIters(std::move(entries));
        } else {
            for (NewTreeIter& e : entries) treeiters[AddTreeIter(e.parent, e.kind, std::move(e.name))].shape = e.shape;
        }
        benchmark::DoNotOptimize(treeiters[0].children.data());
    }
    if (treeiters[0].childnumber() != count) state.SkipWithError("entries are missing");
    state.SetLabel(std::string(kind == TREE_FOLDER ? "folders" : "shapes") + (reverse ? ", reverse" : ", forward") +
                   (bulk ? ", AddTreeIters" : ", AddTreeIter one by one"));
    state.counters["per_entry"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ResetTree();
}

// Argument: source triangles. A paste of one copied torus with everything it sets off: the
// scene undo step, the shape back in model space, AddShape (its rounded and view copies), the
// tree entry, the view transfer of the scene, the active tables and the pick. The scene holds
// the original torus; the pasted one, the history and the tables are taken back untimed.
void BM_PasteShape(benchmark::State& state) {
    ResetScene();
    ResetTree();
    DelPuffer();
    AddShape(MakeTorusOfTriangles(static_cast<int>(state.range(0))));
    const int entry = AddTreeIter(0, TREE_SHAPE, "torus");
    ApplyTreeSelection({entry}, false);
    CopySelection();
    for (auto _ : state) {
        PasteClipboard();
        state.PauseTiming();
        if (shapenumber() != 2) state.SkipWithError("the paste added no shape");
        ApplyTreeSelection({treeiternumber() - 1}, false);
        DeleteSelection();
        DelPuffer();
        ApplyTreeSelection({entry}, false);
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(::shapes[0]->trianglenumber());
    ResetClipboard();
    ResetScene();
    ResetTree();
    DelPuffer();
    SetActives();
}
BENCHMARK(BM_PasteShape)->Unit(benchmark::kMillisecond)->ArgName("source")->Arg(100000)->Arg(1000000);

// One-by-one insertion in reverse order moves n^2/2 entries: for a million shapes that takes
// minutes, so reverse order also runs at a tenth of the size, both ways, and one by one only
// there for the shapes (the folders at both sizes show how it grows).
void Sizes(benchmark::internal::Benchmark* b) {
    for (const auto& [count, kind] : {std::pair{folders, TREE_FOLDER}, std::pair{shapes, TREE_SHAPE}}) {
        for (int reverse : {0, 1}) {
            b->Args({count, kind, reverse, 1});
            if (!reverse || kind == TREE_FOLDER) b->Args({count, kind, reverse, 0});
            if (reverse) {
                b->Args({count / 10, kind, reverse, 1});
                b->Args({count / 10, kind, reverse, 0});
            }
        }
    }
}
BENCHMARK(BM_FileEntries)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
