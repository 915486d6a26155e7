// The OBJ import beside the scene file's reader, on the same shape in one run: the torus as the
// export writes a shape (its triangles seen from the start view, which is model space) imported
// from memory, then the scene file of the scene that import makes read from memory (the same
// shape: its points, and one side per triangle), and the torus's own scene file (quad sides)
// for reference; the ratios of the three. Also the reading alone, and the parsed records'
// memory per byte of text.
//
// Run `bench_obj --write-files DIR [SIZE]` to write torus-SIZE.obj and torus-SIZE-imported.pvn
// (SIZE 10k, 100k or 1m; 1m when none is named) into DIR instead of benchmarking, for timing
// and measuring `tolvane-cli import-obj` and `tolvane-cli convert` on them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "edit/export.h"
#include "generate.h"
#include "parse.h"
#include "geometry/threads.h"
#include "scene/fileio.h"
#include "scene/obj.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"

namespace {

void EmptyScene() {
    DelPuffer();
    ResetScene();
    ResetTree();
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The three texts of one size, built once for the run.
struct TorusTexts {
    std::string obj;        // ObjText of the torus
    std::string imported;   // the scene file of the scene the import of `obj` makes
    std::string quads;      // the torus's own scene file
};

const TorusTexts& Texts(int triangles) {
    static std::map<int, TorusTexts> made;
    TorusTexts& texts = made[triangles];
    if (texts.obj.empty()) {
        const std::unique_ptr<Shape> torus = MakeTorusOfTriangles(triangles);
        texts.obj = ObjText({DrawnShape(*torus)});
        EmptyScene();
        if (ImportObjFromMemory(texts.obj)) texts.imported = ScenePvnText();
        texts.quads = MakeTorusScene(triangles);
        EmptyScene();
    }
    return texts;
}

// One load from memory into an empty scene, in seconds; emptying the scene before is not timed.
template <class Load>
double TimeLoad(const Load& load, bool& read) {
    EmptyScene();
    const auto start = std::chrono::steady_clock::now();
    read = load();
    return Seconds(start);
}

// Per iteration, one after another: the OBJ import, the read of the imported scene's file and
// the read of the torus's file, each into an empty scene (ImportObjFromMemory and
// OpenPvnFromMemory: the reading, the completion of the shapes and the install with the rounded
// and view copies, the tree and the active tables). The iteration's time is the import's.
// Second argument: the geometry kernel's threads (0: the program's default, all of them).
void BM_ImportObjBesideReadScene(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    SetGeometryThreads(static_cast<int>(state.range(1)));
    const TorusTexts& texts = Texts(triangles);
    double obj = 0, imported = 0, quads = 0;
    int sides = 0;
    for (auto _ : state) {
        bool read = false;
        const double o = TimeLoad([&] { return ImportObjFromMemory(texts.obj); }, read);
        sides = shapenumber() == 1 ? shapes[0]->sidenumber() : -1;
        const double i = TimeLoad([&] { return OpenPvnFromMemory(texts.imported); }, read);
        if (!read || shapenumber() != 1 || shapes[0]->sidenumber() != sides) {
            state.SkipWithError("the imported scene does not read back as it was imported");
            break;
        }
        const double q = TimeLoad([&] { return OpenPvnFromMemory(texts.quads); }, read);
        state.SetIterationTime(o);
        obj += o;
        imported += i;
        quads += q;
    }
    EmptyScene();
    SetGeometryThreads(0);
    if (sides != triangles) state.SkipWithError("the import does not give one side per triangle");
    const double n = static_cast<double>(state.iterations());
    state.counters["threads"] = state.range(1) == 0 ? GeometryThreads() : static_cast<double>(state.range(1));
    state.counters["obj_s"] = obj / n;
    state.counters["pvn_s"] = imported / n;
    state.counters["obj_per_pvn"] = obj / imported;
    state.counters["quads_pvn_s"] = quads / n;
    state.counters["obj_per_quads_pvn"] = obj / quads;
    state.counters["obj_MB"] = static_cast<double>(texts.obj.size()) / 1e6;
    state.counters["pvn_MB"] = static_cast<double>(texts.imported.size()) / 1e6;
    state.counters["quads_pvn_MB"] = static_cast<double>(texts.quads.size()) / 1e6;
}
BENCHMARK(BM_ImportObjBesideReadScene)
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// Texts whose records are large for their size: the shortest triangle lines on three vertices,
// and vertex lines with one face.
std::string TightFaces(int faces) {
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int k = 0; k < faces; k++) text += "f 1 2 3\n";
    return text;
}
std::string TightVertices(int vertices) {
    std::string text;
    for (int k = 0; k < vertices; k++) text += "v 0 0 0\n";
    return text + "f 1 2 3\n";
}
// A group of its own for every face, under two names taken by turns, and as many group lines
// of a name alone.
std::string GroupPerFace(int faces) {
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int k = 0; k < faces; k++) text += k % 2 ? "g\ng a\nf 1 2 3\n" : "g\ng b\nf 1 2 3\n";
    return text;
}

// The reading alone: ParseObj into the records, nothing completed or installed; with the
// records it leaves per byte of text, by their capacities (RecordBytes) and as the C library's
// heap counts them after the parse. The reading's own arrays are freed by then: 12 bytes per
// vertex, 4 per corner and 8 per face (up to twice that as the vectors grow), and 4 per vertex
// for numbering the points of a shape.
void BM_ParseObj(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const char* const labels[] = {"torus 1m", "tight faces", "tight vertices", "group per face"};
    state.SetLabel(labels[which]);
    const std::string text = which == 0   ? Texts(1000000).obj
                             : which == 1 ? TightFaces(2000000)
                             : which == 2 ? TightVertices(2000000)
                                          : GroupPerFace(1000000);
    TimeParses(state, text, [](const std::string& t, PvnScene& scene) { return ParseObj(t, scene); });
}
BENCHMARK(BM_ParseObj)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

int WriteFiles(const std::string& folder, const char* size) {
    const std::map<std::string, int> sizes = {{"10k", 10000}, {"100k", 100000}, {"1m", 1000000}};
    const auto found = sizes.find(size);
    if (found == sizes.end()) {
        std::fprintf(stderr, "bench_obj: no torus size %s (10k, 100k, 1m)\n", size);
        return 1;
    }
    const TorusTexts& texts = Texts(found->second);
    const std::string base = folder + "/torus-" + size;
    if (!WriteFileAtomically((base + ".obj").c_str(), texts.obj) ||
        !WriteFileAtomically((base + "-imported.pvn").c_str(), texts.imported))
        return 1;
    std::printf("%s.obj\n%s-imported.pvn\n", base.c_str(), base.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-files") == 0)
        return WriteFiles(argv[2], argc == 4 ? argv[3] : "1m");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
