// Benchmarks of the edge pairing, the normals and the rounded copy on tori of 10k to 1M
// triangles and on shapes whose points are shared by very many triangles, each beside the
// pairing it replaces. What the geometry kernel splits over threads is timed on one thread
// and on its starting count (the second argument, threads 0); the edge pairing runs on one.
//
// [SECTION] Inputs
// [SECTION] References
// [SECTION] Normals and edges
// [SECTION] Rounding
// [SECTION] Entry
//
// Run `bench_round --write-scenes DIR` to write cone-80k.pvn, double-cone-80k.pvn,
// stacked-50k.pvn and stacked-turned-50k.pvn into DIR instead of benchmarking, for timing
// `tolvane-cli info` on them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "generate.h"
#include "geometry/normals.h"
#include "geometry/round.h"
#include "geometry/shapeedit.h"
#include "geometry/threads.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "support/builders.h"
#include "support/searched.h"

namespace {

// [SECTION] Inputs

enum Input {
    TORUS_10K,
    TORUS_100K,
    TORUS_1M,
    SHARP_TORUS_1M,     // the outer equator a chain of sharp points, eight single sharp points
    CONE,               // a tip that is a corner of 80,000 triangles, and a flat base
    DOUBLE_CONE,        // two tips, each a corner of 80,000 triangles
    STACKED,            // 50,000 triangle sides on the same three points, all one way round
    STACKED_TURNED,     // the same, every second side turned over
    INPUTS
};
const char* const inputnames[INPUTS] = {"torus 10k", "torus 100k", "torus 1M", "sharp torus 1M",
                                        "cone 80k", "double cone 80k", "stacked 50k", "stacked turned 50k"};

std::unique_ptr<Shape> MakeInput(Input input) {
    switch (input) {
    case TORUS_10K: return MakeTorusOfTriangles(10000);
    case TORUS_100K: return MakeTorusOfTriangles(100000);
    case TORUS_1M: return MakeTorusOfTriangles(1000000);
    case SHARP_TORUS_1M: return MakeTorusOfTriangles(1000000, TORUS_SHARP);
    case CONE: return MakeCone(80000);
    case DOUBLE_CONE: return MakeDoubleCone(80000);
    case STACKED: return MakeStackedSides(50000, false);
    case STACKED_TURNED: return MakeStackedSides(50000, true);
    case INPUTS: break;
    }
    return nullptr;
}

// Built once and kept for the whole run, with their rounded copies.
const Shape& Source(int input) {
    static std::map<int, std::unique_ptr<Shape>> made;
    std::unique_ptr<Shape>& shape = made[input];
    if (!shape) {
        shape = MakeInput(static_cast<Input>(input));
        SetCenterPointOfShape(*shape);
        SetRadiusOfShape(*shape);
    }
    return *shape;
}
const Shape& Rounded(int input) {
    static std::map<int, std::unique_ptr<Shape>> made;
    std::unique_ptr<Shape>& shape = made[input];
    if (!shape) shape = RoundShape(Source(input));
    return *shape;
}

bool SameEdges(const std::vector<Edge>& a, const std::vector<Edge>& b) {
    if (a.size() != b.size()) return false;
    for (size_t e = 0; e < a.size(); e++)
        for (int i = 0; i < 2; i++)
            if (a[e].points[i] != b[e].points[i] || a[e].triangles[i] != b[e].triangles[i] ||
                a[e].sides[i] != b[e].sides[i])
                return false;
    return true;
}

// Seconds per `count` items, shown by the library with an SI prefix ("150n" = 150 ns).
benchmark::Counter TimePer(double count) {
    return benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Label(benchmark::State& state, const Shape& shape) {
    state.SetLabel(inputnames[state.range(0)]);
    state.counters["triangles"] = shape.trianglenumber();
    state.counters["per_triangle"] = TimePer(shape.trianglenumber());
}

void AllInputs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < INPUTS; i++) b->Arg(i);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
}

// Every input on one thread and on the geometry kernel's starting thread count (threads 0);
// the benchmark sets the count from its second argument.
void AllInputsAndThreads(benchmark::internal::Benchmark* b) {
    b->ArgNames({"input", "threads"});
    for (int i = 0; i < INPUTS; i++)
        for (int threads : {1, 0}) b->Args({i, threads});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
}
void SetThreads(const benchmark::State& state) { SetGeometryThreads(static_cast<int>(state.range(1))); }

// [SECTION] References

// The pairing this program used before: the directed edges bucketed by start point in
// visiting order, each pairing scanning the whole bucket of its end point. Linear for the
// usual few triangles at a point, quadratic in the triangles that share one.
void SetEdgesByBucketScan(Shape& shape) {
    const int pointnumber = shape.pointnumber();
    std::vector<int> start(pointnumber + 1, 0);
    for (const Side& side : shape.sides)
        for (int t : side.triangles)
            for (int p : shape.triangles[t].points) start[p + 1]++;
    for (int p = 0; p < pointnumber; p++) start[p + 1] += start[p];
    std::vector<int> fill(start.begin(), start.end() - 1);
    std::vector<int> openedges(start[pointnumber]);
    shape.edges.clear();
    for (int s = 0; s < shape.sidenumber(); s++)
        for (int t : shape.sides[s].triangles)
            for (int j = 0; j < 3; j++) {
                const int from = shape.triangles[t].points[j];
                const int to = shape.triangles[t].points[j == 2 ? 0 : j + 1];
                int created = -1;
                int* match = nullptr;
                for (int q = start[to]; q < fill[to]; q++)
                    if (openedges[q] >= 0 && shape.edges[openedges[q]].points[1] == from) {
                        match = &openedges[q];
                        break;
                    }
                if (match) {
                    Edge& edge = shape.edges[*match];
                    edge.triangles[1] = t;
                    edge.sides[1] = s;
                    if (edge.triangles[0] != t) *match = -1;
                } else {
                    created = shape.edgenumber();
                    shape.edges.push_back(Edge{{from, to}, {t, t}, {s, s}});
                }
                openedges[fill[from]++] = created;
            }
}

// [SECTION] Normals and edges

// Times `step` on a copy of `shape`, which it rebuilds in place each time, and checks the
// edges it leaves against `want` unless that is null.
void TimeOnCopy(benchmark::State& state, const Shape& shape, const std::function<void(Shape&)>& step,
                const std::vector<Edge>* want) {
    const std::unique_ptr<Shape> copy = CopyShape(shape);
    for (auto _ : state) {
        step(*copy);
        benchmark::DoNotOptimize(copy->edges.data());
        benchmark::DoNotOptimize(copy->normals.data());
    }
    if (want && !SameEdges(copy->edges, *want)) state.SkipWithError("the edges differ");
    Label(state, *copy);
}
int Arg(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// The pairing alone on the source shape: the bucketed search, the previous bucket scan and,
// where it ends in reasonable time, the plain scan over all edges made so far.
void BM_SetEdgesOfShape(benchmark::State& state) {
    TimeOnCopy(state, Source(Arg(state)), SetEdgesOfShape, &Source(Arg(state)).edges);
}
BENCHMARK(BM_SetEdgesOfShape)->Apply(AllInputs);

void BM_SetEdgesByBucketScan(benchmark::State& state) {
    TimeOnCopy(state, Source(Arg(state)), SetEdgesByBucketScan, &Source(Arg(state)).edges);
}
BENCHMARK(BM_SetEdgesByBucketScan)->Apply(AllInputs);

void BM_SearchEdges(benchmark::State& state) {
    TimeOnCopy(state, Source(Arg(state)), [](Shape& shape) { shape.edges = SearchEdges(shape); },
               &Source(Arg(state)).edges);
}
BENCHMARK(BM_SearchEdges)->Arg(TORUS_10K)->Unit(benchmark::kMillisecond)->UseRealTime();

// The triangle and corner normals without the edges, and the whole SetNormalsOfShape.
void BM_SetCornerNormalsOfShape(benchmark::State& state) {
    SetThreads(state);
    TimeOnCopy(state, Source(Arg(state)), SetCornerNormalsOfShape, nullptr);
}
BENCHMARK(BM_SetCornerNormalsOfShape)->Apply(AllInputsAndThreads);

void BM_SetNormalsOfShape(benchmark::State& state) {
    SetThreads(state);
    TimeOnCopy(state, Source(Arg(state)), SetNormalsOfShape, &Source(Arg(state)).edges);
}
BENCHMARK(BM_SetNormalsOfShape)->Apply(AllInputsAndThreads);

// [SECTION] Rounding

// RoundShape complete, its normals and edges included. Releasing the previous copy is not
// timed.
void BM_RoundShape(benchmark::State& state) {
    SetThreads(state);
    const Shape& source = Source(Arg(state));
    std::unique_ptr<Shape> round;
    for (auto _ : state) {
        state.PauseTiming();
        round.reset();
        state.ResumeTiming();
        round = RoundShape(source);
        benchmark::DoNotOptimize(round.get());
    }
    Label(state, source);
    state.counters["out_triangles"] = round->trianglenumber();
}
BENCHMARK(BM_RoundShape)->Apply(AllInputsAndThreads);

// RoundShapeInto remaking the rounded copy in the memory of the one it made before, as an
// edit's rebuild can: no allocation or first touch of the large arrays, nor of the stripes'
// and sides' lists.
void BM_RoundShapeInto(benchmark::State& state) {
    SetThreads(state);
    const Shape& source = Source(Arg(state));
    std::unique_ptr<Shape> round = RoundShape(source);
    for (auto _ : state) {
        RoundShapeInto(source, *round);
        benchmark::DoNotOptimize(round.get());
    }
    Label(state, source);
    state.counters["out_triangles"] = round->trianglenumber();
}
BENCHMARK(BM_RoundShapeInto)->Apply(AllInputsAndThreads);

// The two halves of the rounded copy's normals and edges: its triangle and corner normals,
// and its edges three ways: derived from the source's tables, paired by the bucketed search
// and by the previous bucket scan (the last two checked against the derived ones).
void BM_SetCornerNormalsOfRounded(benchmark::State& state) {
    SetThreads(state);
    TimeOnCopy(state, Rounded(Arg(state)), SetCornerNormalsOfShape, nullptr);
}
BENCHMARK(BM_SetCornerNormalsOfRounded)->Apply(AllInputsAndThreads);

void BM_SetEdgesOfRoundShape(benchmark::State& state) {
    SetThreads(state);
    const Shape& source = Source(Arg(state));
    bool derived = true;
    TimeOnCopy(state, Rounded(Arg(state)), [&](Shape& round) { derived = SetEdgesOfRoundShape(source, round); },
               &Rounded(Arg(state)).edges);
    if (!derived) state.SkipWithError("the source's tables do not give the edges");
}
BENCHMARK(BM_SetEdgesOfRoundShape)->Apply(AllInputsAndThreads);

void BM_SetEdgesOfShapeOnRounded(benchmark::State& state) {
    TimeOnCopy(state, Rounded(Arg(state)), SetEdgesOfShape, &Rounded(Arg(state)).edges);
}
BENCHMARK(BM_SetEdgesOfShapeOnRounded)->Apply(AllInputs);

void BM_SetEdgesByBucketScanOnRounded(benchmark::State& state) {
    TimeOnCopy(state, Rounded(Arg(state)), SetEdgesByBucketScan, &Rounded(Arg(state)).edges);
}
BENCHMARK(BM_SetEdgesByBucketScanOnRounded)->Apply(AllInputs);

// [SECTION] Entry

int WriteScenes(const std::string& folder) {
    const std::pair<Input, const char*> scenes[] = {{CONE, "cone-80k"},
                                                    {DOUBLE_CONE, "double-cone-80k"},
                                                    {STACKED, "stacked-50k"},
                                                    {STACKED_TURNED, "stacked-turned-50k"}};
    for (const auto& [input, name] : scenes) {
        ResetScene();
        ResetTree();
        AddShape(MakeInput(input));
        AddTreeIter(0, TREE_SHAPE, name);
        const std::string path = folder + "/" + name + ".pvn";
        if (!SavePvn(path.c_str())) return 1;
        std::printf("%s\n", path.c_str());
    }
    ResetScene();
    ResetTree();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-scenes") == 0) return WriteScenes(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
