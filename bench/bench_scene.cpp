// Benchmarks of the scene file, the normals and the rounded copy on tori of 10k to 1M
// triangles, with OpenSubdiv's Loop refinement of the same triangles beside the rounding.
//
// [SECTION] Shared inputs
// [SECTION] Reading
// [SECTION] Writing
// [SECTION] Completion
// [SECTION] Normals
// [SECTION] Rounding
// [SECTION] OpenSubdiv
// [SECTION] Entry
//
// Run `bench_scene --write-scenes DIR` to write torus-10k.pvn, torus-100k.pvn and
// torus-1m.pvn into DIR instead of benchmarking (tools/bench-cli.sh times tolvane-cli on them).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "generate.h"
#include "geometry/normals.h"
#include "geometry/round.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"

#ifdef TOLVANE_HAVE_OPENSUBDIV
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>
#endif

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

// The whole reader into an empty scene: tokens and numbers, then per shape its triangles,
// stripes, normals and edges, then AddShape with the rounded copy (RoundShape) and the view
// copies, the tree entry, the active tables and the view transfer. Emptying the previous
// scene is not timed.
void BM_ReadScene(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::string& text = TorusText(triangles);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyScene();
        state.ResumeTiming();
        if (!OpenPvnFromMemory(text)) {
            state.SkipWithError("the generated scene does not read back");
            break;
        }
    }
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
    const int triangles = static_cast<int>(state.range(0));
    const std::string& text = TorusText(triangles);
    PvnScene scene;
    for (auto _ : state) {
        if (!ParsePvn(text, scene)) {
            state.SkipWithError("the generated scene does not parse");
            break;
        }
        benchmark::DoNotOptimize(scene.shapes.data());
        state.PauseTiming();
        scene = PvnScene{};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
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
// or an exponent is copied, its comma turned into a point, and parsed as a float; any other
// token that starts like a number is parsed as an int. Keywords are only read. No records are
// built.
void BM_ParseNumbers(benchmark::State& state) {
    const std::string& text = TorusText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TokenReader reader{text.data(), text.size(), 0};
        std::string_view token;
        double sum = 0;
        while (ReadToken(reader, token) == TOKEN_READ) {
            const char c = token[0];
            if (!((c >= '0' && c <= '9') || c == '-')) continue;
            const char* end = token.data() + token.size();
            if (token.find_first_of(",eE") != std::string_view::npos) {
                char buffer[MAXTOKEN + 1];
                std::memcpy(buffer, token.data(), token.size());
                for (size_t i = 0; i < token.size(); i++)
                    if (buffer[i] == ',') buffer[i] = '.';
                float value = 0;
                std::from_chars(buffer, buffer + token.size(), value, std::chars_format::general);
                sum += value;
            } else {
                int value = 0;
                std::from_chars(token.data(), end, value);
                sum += value;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseNumbers)->Apply(Sizes);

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

// [SECTION] OpenSubdiv

#ifdef TOLVANE_HAVE_OPENSUBDIV
namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

// A position as the primvar refiner wants it.
struct OsdPoint {
    float x = 0, y = 0, z = 0;
    void Clear(void* = nullptr) { x = y = z = 0; }
    void AddWithWeight(const OsdPoint& p, float w) {
        x += w * p.x;
        y += w * p.y;
        z += w * p.z;
    }
};

// The torus's own triangles as a descriptor; the arrays must outlive the descriptor.
struct OsdMesh {
    std::vector<int> counts;
    std::vector<int> corners;
    std::vector<OsdPoint> points;
    Far::TopologyDescriptor descriptor;

    explicit OsdMesh(const Shape& shape) {
        counts.assign(shape.trianglenumber(), 3);
        corners.reserve(3 * static_cast<size_t>(shape.trianglenumber()));
        for (const Triangle& t : shape.triangles) corners.insert(corners.end(), t.points, t.points + 3);
        for (const Vec3& p : shape.points) points.push_back({p.x, p.y, p.z});
        descriptor.numVertices = shape.pointnumber();
        descriptor.numFaces = shape.trianglenumber();
        descriptor.numVertsPerFace = counts.data();
        descriptor.vertIndicesPerFace = corners.data();
    }

    std::unique_ptr<Far::TopologyRefiner> Create() const {
        Sdc::Options options;
        using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
        return std::unique_ptr<Far::TopologyRefiner>(
            Factory::Create(descriptor, Factory::Options(Sdc::SCHEME_LOOP, options)));
    }
};

// One uniform Loop level and the positions of the refined points; returns the face count.
int OsdRefine(Far::TopologyRefiner& refiner, const OsdMesh& mesh, std::vector<OsdPoint>& out) {
    refiner.RefineUniform(Far::TopologyRefiner::UniformOptions(1));
    out.resize(refiner.GetNumVerticesTotal());
    std::copy(mesh.points.begin(), mesh.points.end(), out.begin());
    OsdPoint* src = out.data();
    OsdPoint* dst = out.data() + mesh.points.size();
    Far::PrimvarRefiner(refiner).Interpolate(1, src, dst);
    return refiner.GetLevel(1).GetNumFaces();
}

// RefineUniform + Interpolate; building the refiner from the descriptor is not timed.
void BM_OsdLoopRefine(benchmark::State& state) {
    const OsdMesh mesh(Torus(static_cast<int>(state.range(0)), TORUS_SMOOTH));
    std::vector<OsdPoint> out;
    int faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Far::TopologyRefiner> refiner = mesh.Create();
        state.ResumeTiming();
        faces = OsdRefine(*refiner, mesh, out);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        refiner.reset();
        state.ResumeTiming();
    }
    state.counters["out_faces"] = faces;
    state.counters["per_out_face"] = TimePer(faces);
}
BENCHMARK(BM_OsdLoopRefine)->Apply(Sizes);

// Factory::Create (the topology tables from the descriptor) + RefineUniform + Interpolate.
void BM_OsdLoopCreateRefine(benchmark::State& state) {
    const OsdMesh mesh(Torus(static_cast<int>(state.range(0)), TORUS_SMOOTH));
    std::vector<OsdPoint> out;
    int faces = 0;
    for (auto _ : state) {
        std::unique_ptr<Far::TopologyRefiner> refiner = mesh.Create();
        faces = OsdRefine(*refiner, mesh, out);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        refiner.reset();
        state.ResumeTiming();
    }
    state.counters["out_faces"] = faces;
    state.counters["per_out_face"] = TimePer(faces);
}
BENCHMARK(BM_OsdLoopCreateRefine)->Apply(Sizes);
#endif

// [SECTION] Entry

int WriteScenes(const std::string& folder) {
    const std::pair<int, const char*> sizes[] = {{10000, "10k"}, {100000, "100k"}, {1000000, "1m"}};
    for (const auto& [triangles, name] : sizes) {
        MakeTorusScene(triangles);
        const std::string path = folder + "/torus-" + name + ".pvn";
        if (!SavePvn(path.c_str())) return 1;
        std::printf("%s\n", path.c_str());
    }
    EmptyScene();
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
