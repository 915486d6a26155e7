// Benchmarks of the scene file, the normals and the rounded copy on tori of 10k to 1M
// triangles (bench_osd holds the rounding beside OpenSubdiv's Loop refinement).
//
// [SECTION] Shared inputs
// [SECTION] Reading
// [SECTION] Loading beside a bare number parse
// [SECTION] Writing
// [SECTION] Completion
// [SECTION] Normals
// [SECTION] Rounding
// [SECTION] Entry
//
// Run `bench_scene --write-scenes DIR [SIZE...]` to write torus-10k.pvn, torus-100k.pvn and
// torus-1m.pvn (or the sizes named, of 10k, 100k, 1m and 4m) into DIR instead of benchmarking,
// and `bench_scene --bare-numbers FILE [RUNS]` to print the best time of the bare number parse
// of a file (tools/bench-cli.sh times tolvane-cli on the files beside it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generate.h"
#include "parse.h"
#include "geometry/normals.h"
#include "geometry/round.h"
#include "geometry/stripes.h"
#include "scene/fileio.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/textnumbers.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "support/memory.h"
#include "view/view.h"


namespace {

// [SECTION] Shared inputs

// Built once per size and kept for the whole run: building the 1M torus and its scene text
// takes seconds.
const Shape& Torus(int triangles, TorusSharpness sharpness) {
    static std::map<std::pair<int, int>, std::unique_ptr<Shape>> made;
    std::unique_ptr<Shape>& shape = made[{triangles, sharpness}];
    if (!shape) shape = MakeTorusOfTriangles(triangles, sharpness);
    return *shape;
}

const std::string& TorusText(int triangles) {
    static std::map<int, std::string> made;
    std::string& text = made[triangles];
    if (text.empty()) {
        text = MakeTorusScene(triangles);
        ResetScene();
        ResetTree();
    }
    return text;
}

// A closed torus of quads has exactly 3T / 2 edges, each with two different triangles; a
// broken generator or edge table would make every figure below meaningless.
bool IsClosedTorus(const Shape& shape) {
    if (shape.edgenumber() * 2 != shape.trianglenumber() * 3) return false;
    for (const Edge& edge : shape.edges)
        if (edge.triangles[0] == edge.triangles[1]) return false;
    return true;
}

// Seconds per `count` items, shown by the library with an SI prefix ("150n" = 150 ns).
benchmark::Counter TimePer(double count) {
    return benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EmptyScene() {
    DelPuffer();
    ResetScene();
    ResetTree();
}

// Each size runs for at least 1 s of timed work; a 1M read or write is about that long on its
// own and runs once or twice.
constexpr double mintime = 1.0;
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(mintime);
}

// [SECTION] Reading

// Times OpenPvnFromMemory of the text into an empty scene per iteration.
void TimeLoads(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        state.PauseTiming();
        EmptyScene();
        state.ResumeTiming();
        if (!OpenPvnFromMemory(text)) {
            state.SkipWithError("the scene does not read");
            break;
        }
    }
}

// The whole reader into an empty scene: tokens and numbers, then per shape its triangles,
// stripes, normals and edges, then AddShape with the rounded copy (RoundShape) and the view
// copies, the tree entry, the active tables and the view transfer. Emptying the previous
// scene is not timed.
void BM_ReadScene(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::string& text = TorusText(triangles);
    TimeLoads(state, text);
    if (shapenumber() != 1 || shapes[0]->trianglenumber() != triangles)
        state.SkipWithError("the scene read back differs from the generated one");
    EmptyScene();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["per_triangle"] = TimePer(triangles);
}
BENCHMARK(BM_ReadScene)->Apply(Sizes);

// Reading alone: the file's text into checked records (points, sharp points, sides with their
// colours and the folder tree's lines), nothing derived and no scene touched.
void BM_ParseScene(benchmark::State& state) {
    const std::string& text = TorusText(static_cast<int>(state.range(0)));
    TimeParses(state, text, [](const std::string& t, PvnScene& scene) { return ParsePvn(t, scene); });
}
BENCHMARK(BM_ParseScene)->Apply(Sizes);

// The token stream alone: every token of the file read with ReadToken, nothing converted.
void BM_ReadTokens(benchmark::State& state) {
    const std::string& text = TorusText(static_cast<int>(state.range(0)));
    size_t tokens = 0;
    for (auto _ : state) {
        TokenReader reader{text.data(), text.size(), 0};
        std::string_view token;
        tokens = 0;
        while (ReadToken(reader, token) == TOKEN_READ) tokens++;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_ReadTokens)->Apply(Sizes);

// Tokens plus number conversion as the reader converts them: a token holding a decimal comma
// or an exponent is read as a float where it lies (ReadCommaReal), any other token that starts
// like a number as an int. Keywords are only read. No records are built. Second argument 1:
// the reals copied with their comma turned into a point and handed to std::from_chars, as the
// reader converted them before.
void BM_ParseNumbers(benchmark::State& state) {
    const std::string& text = TorusText(static_cast<int>(state.range(0)));
    const bool copying = state.range(1) == 1;
    state.SetLabel(copying ? "copy, then from_chars" : "in place");
    for (auto _ : state) {
        TokenReader reader{text.data(), text.size(), 0};
        std::string_view token;
        double sum = 0;
        while (ReadToken(reader, token) == TOKEN_READ) {
            const char c = token[0];
            if (!((c >= '0' && c <= '9') || c == '-')) continue;
            if (token.find_first_of(",eE") != std::string_view::npos) {
                float value = 0;
                if (copying) ReadCommaRealByCopy(token, value);
                else ReadCommaReal(token, value);
                sum += value;
            } else {
                int value = 0;
                std::from_chars(token.data(), token.data() + token.size(), value);
                sum += value;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseNumbers)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(mintime);

// [SECTION] Loading beside a bare number parse

// The text with its decimal commas made points, so that std::from_chars reads its numbers.
std::string PointedText(std::string_view text) {
    std::string pointed(text);
    for (char& c : pointed)
        if (c == ',') c = '.';
    return pointed;
}

// The barest reading of a file's numbers, the floor under any reader of it: one pass over the
// text with its commas already points, std::from_chars as a float at every byte that can start
// a number (a digit, or a '-' before one) and on past what it read, every other byte stepped
// over. No tokens, comments, checks or records; the comments' numbers are read too. Returns the
// sum of the values; `count` is set to the number of numbers.
double BareNumbers(std::string_view pointed, size_t& count) {
    const char* p = pointed.data();
    const char* const end = p + pointed.size();
    double sum = 0;
    count = 0;
    while (p < end) {
        const bool digit = static_cast<unsigned>(*p - '0') < 10;
        if (!digit && !(*p == '-' && p + 1 < end && static_cast<unsigned>(p[1] - '0') < 10)) {
            p++;
            continue;
        }
        float value = 0;
        const auto result = std::from_chars(p, end, value, std::chars_format::general);
        sum += value;
        count++;
        p = result.ptr > p ? result.ptr : p + 1;
    }
    return sum;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The whole load of a torus scene (OpenPvnFromMemory into an empty scene, as BM_ReadScene)
// beside the bare number parse of the same text, both timed in every iteration; the iteration
// time is the load's. Counters: the bare parse's seconds and load / bare.
void BM_LoadBesideBareNumbers(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::string& text = TorusText(triangles);
    const std::string pointed = PointedText(text);
    double load = 0, bare = 0;
    size_t numbers = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareNumbers(pointed, numbers));
        const double b = Seconds(start);
        EmptyScene();
        start = std::chrono::steady_clock::now();
        const bool read = OpenPvnFromMemory(text);
        const double l = Seconds(start);
        if (!read) {
            state.SkipWithError("the generated scene does not read back");
            break;
        }
        state.SetIterationTime(l);
        load += l;
        bare += b;
    }
    if (shapenumber() != 1 || shapes[0]->trianglenumber() != triangles)
        state.SkipWithError("the scene read back differs from the generated one");
    EmptyScene();
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_s"] = bare / n;
    state.counters["load_per_bare"] = load / bare;
    state.counters["numbers"] = static_cast<double>(numbers);
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_LoadBesideBareNumbers)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(mintime);

// The reader's stages one by one on the same text, each on its own: ParsePvn, then the
// completion (Side records from the flat sides, triangles, stripes, normals and edges), then
// installing (AddShape with the rounded and view copies, the tree, the active tables).
void BM_LoadStages(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::string& text = TorusText(triangles);
    double parse = 0, complete = 0, install = 0;
    for (auto _ : state) {
        EmptyScene();
        PvnScene scene;
        auto start = std::chrono::steady_clock::now();
        if (!ParsePvn(text, scene)) {
            state.SkipWithError("the generated scene does not parse");
            break;
        }
        const double p = Seconds(start);
        start = std::chrono::steady_clock::now();
        CompletePvnShapes(scene);
        const double c = Seconds(start);
        start = std::chrono::steady_clock::now();
        InstallPvnScene(scene);
        const double i = Seconds(start);
        state.SetIterationTime(p + c + i);
        parse += p;
        complete += c;
        install += i;
    }
    EmptyScene();
    const double n = static_cast<double>(state.iterations());
    state.counters["parse_s"] = parse / n;
    state.counters["complete_s"] = complete / n;
    state.counters["install_s"] = install / n;
}
BENCHMARK(BM_LoadStages)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(mintime);

// The memory a loaded scene holds: the heap in use after OpenPvnFromMemory of a torus into an
// empty 800 x 800 view, then selected and zoomed in (scale 4) until it is shown in detail (its rounded view copy written, the
// active tables built), less the heap in use before, per source triangle. The text itself is
// held before and after. Also the heap that the four shape tables' arrays hold by capacity, per
// copy. Not a time: one iteration, its time is the load's.
void BM_LoadedSceneMemory(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::string& text = TorusText(triangles);
    const int oldwidth = width, oldheight = height;
    width = height = 800;
    size_t before = 0, after = 0;
    for (auto _ : state) {
        EmptyScene();
        before = HeapInUse();
        if (!OpenPvnFromMemory(text) || shapenumber() != 1) {
            state.SkipWithError("the generated scene does not read back");
            break;
        }
        // Selected and fully faded in, zoomed in so far that the rounded copy is drawn.
        selected[0] = 64 | 16 | 15;
        mainview.scale = 4;
        TransferAllShape();
        after = HeapInUse();
    }
    if (shapenumber() != 1 || showtable[0] != 2) state.SkipWithError("the torus is not shown in detail");
    const auto held = [](const Shape& s) {
        size_t bytes = sizeof(Shape) + s.points.capacity() * sizeof(Vec3) + s.normals.capacity() * sizeof(Vec3) +
                       s.trianglenormals.capacity() * sizeof(Vec3) + s.vertexes.capacity() * sizeof(int) +
                       s.triangles.capacity() * sizeof(Triangle) + s.edges.capacity() * sizeof(Edge) +
                       s.sides.capacity() * sizeof(Side) + s.stripes.capacity() * sizeof(Stripe);
        for (const Side& side : s.sides) bytes += (side.points.capacity() + side.triangles.capacity()) * sizeof(int);
        for (const Stripe& stripe : s.stripes) bytes += stripe.points.capacity() * sizeof(int);
        return static_cast<double>(bytes);
    };
    const double t = triangles;
    if (shapenumber() == 1) {
        state.counters["master_B_per_tri"] = held(*shapes[0]) / t;
        state.counters["rounded_B_per_tri"] = held(*round1[0]) / t;
        state.counters["view_B_per_tri"] = held(*shapest[0]) / t;
        state.counters["rounded_view_B_per_tri"] = held(*round1t[0]) / t;
    }
    state.counters["heap_B_per_tri"] = (static_cast<double>(after) - static_cast<double>(before)) / t;
    EmptyScene();
    ResetView();
    width = oldwidth;
    height = oldheight;
}
BENCHMARK(BM_LoadedSceneMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A scene file of one shape whose `sides` triangle sides all lie on the same three points, the
// way round alternating: every side shares every point.
std::string StackedSidesText(int sides) {
    std::string text = "Tolvane v1.0\n\nShapeNumber: 1\n\nFolders:\n\n\nName:\n/stack\n\nPointNumber: 3\nPoints:\n"
                       "0\t0\t0\n1\t0\t0\n0\t1\t0\nTriangleNumber: ";
    AppendInt(text, sides);
    text += "\nTriangles:\n";
    for (int s = 0; s < sides; s++) text += s % 2 ? "0\t2\t1\n" : "0\t1\t2\n";
    text += "SideNumber: ";
    AppendInt(text, sides);
    text += "\nSides:\n";
    for (int s = 0; s < sides; s++) {
        text += s % 2 ? "PointNumber: 3\nPoints:\n0\t2\t1\t\n\n" : "PointNumber: 3\nPoints:\n0\t1\t2\t\n\n";
        text += "TriangleNumber: 1\nTriangles:\n";
        AppendInt(text, s);
        text += "\t\n\nVisibility: frontback\n\nColors:\n0,8 0,8 0,8 1\n0,2 0,2 0,2 1\n1\n0,8 0,8 0,8 1\n0,2 0,2 0,2 1\n1\n";
    }
    return text;
}

// The whole load of a file of sides that all share the same three points (the hostile case of
// lists kept per point).
void BM_ReadStackedSides(benchmark::State& state) {
    TimeLoads(state, StackedSidesText(static_cast<int>(state.range(0))));
    EmptyScene();
}
BENCHMARK(BM_ReadStackedSides)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// [SECTION] Writing

// The whole writer into memory (ScenePvnText); SavePvn adds the file write and sync.
void BM_WriteScene(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::string& reference = TorusText(triangles);
    MakeTorusScene(triangles);
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = ScenePvnText();
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    if (size != reference.size()) state.SkipWithError("the written text differs from the generated one");
    EmptyScene();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["per_triangle"] = TimePer(triangles);
}
BENCHMARK(BM_WriteScene)->Apply(Sizes);

// [SECTION] Completion

// The stages the reader runs on each shape after its records are read, one by one, so the
// read time can be split: SetTrianglesOfShape, SetStripesOfShape, SetNormalsOfShape (next
// section), then AddShape.
void BM_SetTrianglesOfShape(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::unique_ptr<Shape> shape = CopyShape(Torus(triangles, TORUS_SMOOTH));
    for (auto _ : state) {
        SetTrianglesOfShape(*shape);
        benchmark::DoNotOptimize(shape->triangles.data());
    }
    state.counters["per_triangle"] = TimePer(triangles);
}
BENCHMARK(BM_SetTrianglesOfShape)->Apply(Sizes);

void BM_SetStripesOfShape(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::unique_ptr<Shape> shape = CopyShape(Torus(triangles, TORUS_SMOOTH));
    for (auto _ : state) {
        SetStripesOfShape(*shape);
        benchmark::DoNotOptimize(shape->stripes.data());
    }
    if (shape->stripenumber() != triangles) state.SkipWithError("a torus of quads has one stripe per triangle");
    state.counters["per_triangle"] = TimePer(triangles);
}
BENCHMARK(BM_SetStripesOfShape)->Apply(Sizes);

// The stripes of shapes whose points many sides share: a pyramid of n triangles on an n-gon
// (its tip a corner of all of them), and n triangles on the same three points.
void BM_SetStripesOfSharedPoints(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool pyramid = state.range(1) == 0;
    state.SetLabel(pyramid ? "pyramid" : "stacked on three points");
    auto shape = std::make_unique<Shape>();
    if (pyramid) {
        shape->points.resize(static_cast<size_t>(n) + 1);
        Side base;
        for (int i = 0; i < n; i++) {
            Side side;
            side.points = {0, 1 + i, 1 + (i + 1) % n};
            shape->sides.push_back(std::move(side));
            base.points.push_back(n - i);
        }
        shape->sides.push_back(std::move(base));
    } else {
        shape->points.resize(3);
        shape->sides.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) shape->sides[i].points = i % 2 ? std::vector<int>{0, 2, 1} : std::vector<int>{0, 1, 2};
    }
    SetOwners(*shape);
    for (auto _ : state) {
        SetStripesOfShape(*shape);
        benchmark::DoNotOptimize(shape->stripes.data());
    }
    state.counters["stripes"] = shape->stripenumber();
}
BENCHMARK(BM_SetStripesOfSharedPoints)
    ->ArgsProduct({{50000, 500000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// AddShape of a complete shape into an empty scene: centre, radius, RoundShape and the two
// view copies (CopyShape of the shape and of its rounded copy). Emptying is not timed.
void BM_AddShape(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const Shape& torus = Torus(triangles, TORUS_SMOOTH);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyScene();
        std::unique_ptr<Shape> shape = CopyShape(torus);
        state.ResumeTiming();
        AddShape(std::move(shape));
    }
    EmptyScene();
    state.counters["per_triangle"] = TimePer(triangles);
}
BENCHMARK(BM_AddShape)->Apply(Sizes);

// [SECTION] Normals

// SetNormalsOfShape on the torus itself: triangle normals, corner normals and the edge table.
void BM_SetNormalsOfShape(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::unique_ptr<Shape> shape = CopyShape(Torus(triangles, TORUS_SMOOTH));
    for (auto _ : state) {
        SetNormalsOfShape(*shape);
        benchmark::DoNotOptimize(shape->normals.data());
    }
    if (!IsClosedTorus(*shape)) state.SkipWithError("the edge table does not close the torus");
    state.counters["per_triangle"] = TimePer(triangles);
}
BENCHMARK(BM_SetNormalsOfShape)->Apply(Sizes);

// [SECTION] Rounding

// RoundShape: the rounded copy complete, which includes SetNormalsOfShape on the rounded
// shape (9T triangles). Releasing the previous copy is not timed. Second argument 1: the
// torus with a sharp equator and eight sharp points.
void BM_RoundShape(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const Shape& shape = Torus(triangles, static_cast<TorusSharpness>(state.range(1)));
    if (!IsClosedTorus(shape)) {
        state.SkipWithError("the generated torus is not closed");
        return;
    }
    std::unique_ptr<Shape> round;
    for (auto _ : state) {
        state.PauseTiming();
        round.reset();
        state.ResumeTiming();
        round = RoundShape(shape);
        benchmark::DoNotOptimize(round.get());
    }
    if (round->trianglenumber() != 9 * triangles || !IsClosedTorus(*round))
        state.SkipWithError("the rounded torus is not a closed shape of 9T triangles");
    state.counters["out_triangles"] = 9.0 * triangles;
    state.counters["per_out_triangle"] = TimePer(9.0 * triangles);
}
BENCHMARK(BM_RoundShape)
    ->Args({10000, TORUS_SMOOTH})
    ->Args({100000, TORUS_SMOOTH})
    ->Args({1000000, TORUS_SMOOTH})
    ->Args({100000, TORUS_SHARP})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2 * mintime);   // the figure with a target: the 1M rounding runs at least twice

// The share of the normals in RoundShape: SetNormalsOfShape once more on a rounded torus.
void BM_SetNormalsOfRounded(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::unique_ptr<Shape> round = RoundShape(Torus(triangles, TORUS_SMOOTH));
    for (auto _ : state) {
        SetNormalsOfShape(*round);
        benchmark::DoNotOptimize(round->normals.data());
    }
    state.counters["per_out_triangle"] = TimePer(9.0 * triangles);
}
BENCHMARK(BM_SetNormalsOfRounded)->Apply(Sizes);

// [SECTION] Entry

// Writes the tori of the sizes named (all of 10k, 100k and 1m when none is).
int WriteScenes(const std::string& folder, std::vector<std::string> names) {
    const std::map<std::string, int> sizes = {{"10k", 10000}, {"100k", 100000}, {"1m", 1000000}, {"4m", 4000000}};
    if (names.empty()) names = {"10k", "100k", "1m"};
    for (const std::string& name : names) {
        const auto size = sizes.find(name);
        if (size == sizes.end()) {
            std::fprintf(stderr, "bench_scene: no torus size %s (10k, 100k, 1m, 4m)\n", name.c_str());
            return 1;
        }
        MakeTorusScene(size->second);
        const std::string path = folder + "/torus-" + name + ".pvn";
        if (!SavePvn(path.c_str())) return 1;
        EmptyScene();
        std::printf("%s\n", path.c_str());
    }
    return 0;
}

// Prints the best of `runs` bare number parses of the file, in seconds; reading the file and
// turning its commas into points is not timed.
int TimeBareNumbers(const char* path, int runs) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        std::fprintf(stderr, "bench_scene: can't read %s\n", path);
        return 1;
    }
    const std::string pointed = PointedText(text);
    std::string().swap(text);
    double best = 0;
    size_t count = 0;
    for (int run = 0; run < runs; run++) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareNumbers(pointed, count));
        const double seconds = Seconds(start);
        if (run == 0 || seconds < best) best = seconds;
    }
    std::printf("%.4f\n", best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--write-scenes") == 0)
        return WriteScenes(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--bare-numbers") == 0)
        return TimeBareNumbers(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
