// The scene reader's memory on legal files built to make its tables outgrow them: deep nested
// folders, many folders, a million one-point shapes, many cubes. Each benchmark parses one
// file and reports the parsed records' bytes per byte of file (by capacity and as the C
// library's heap counts them) beside the time.
//
// Run `bench_pvnmemory --write-files DIR` to write the files into DIR instead of benchmarking,
// for measuring the whole load's peak with `/usr/bin/time -v tolvane-cli info FILE`.
#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstring>
#include <string>

#include "scene/fileio.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "support/builders.h"
#include "parse.h"

namespace {

std::string Head(int shapecount) {
    return "Tolvane v1.0\n\nShapeNumber: " + std::to_string(shapecount) + "\n\nFolders:\n\n";
}

// `chains` chains of folders nested as deep as the token limit allows, each line as long as
// it may be: a path per line would take the square of the file.
std::string DeepFolders(int chains) {
    std::string text = Head(0);
    for (int c = 0; c < chains; c++)
        for (size_t d = 1; d < MAXTOKEN; d++) text += std::string(d, '/') + std::string(MAXTOKEN - d, 'n') + "\n";
    return text;
}

std::string ManyFolders(int count) {
    std::string text = Head(0);
    for (int k = 0; k < count; k++) text += "/a\n";
    return text;
}

// One-point shapes with short wrong keywords, which the reader takes by position.
std::string OnePointShapes(int count) {
    std::string text = Head(count) + "/a\n";
    for (int k = 0; k < count; k++) text += "N /a/s P 1 P 0 0 0 T 0 T S 0 S\n";
    return text;
}

// Cubes as the writer writes them, all named "cube" at the root.
std::string Cubes(int count) {
    ResetScene();
    ResetTree();
    AddShape(MakeCube({0, 7}));
    AddTreeIter(0, TREE_SHAPE, "cube");
    const std::string one = ScenePvnText();
    ResetScene();
    ResetTree();
    const size_t block = one.find("#~", one.find("Folders:"));
    std::string text = Head(count) + "\n";
    for (int k = 0; k < count; k++) text.append(one, block, std::string::npos);
    return text;
}

struct File {
    const char* name;
    std::string (*make)();
};
const File files[] = {
    {"deep-folders", [] { return DeepFolders(1); }},
    {"deep-folders-x2", [] { return DeepFolders(2); }},
    {"many-folders", [] { return ManyFolders(1000000); }},
    {"one-point-shapes", [] { return OnePointShapes(1000000); }},
    {"cubes", [] { return Cubes(20000); }},
};

void BM_ParseFile(benchmark::State& state) {
    const File& file = files[state.range(0)];
    state.SetLabel(file.name);
    TimeParses(state, file.make(), [](const std::string& text, PvnScene& scene) { return ParsePvn(text, scene); });
}
BENCHMARK(BM_ParseFile)
    ->DenseRange(0, sizeof files / sizeof files[0] - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int WriteFiles(const std::string& folder) {
    for (const File& file : files) {
        const std::string path = folder + "/" + file.name + ".pvn";
        if (!WriteFileAtomically(path.c_str(), file.make())) return 1;
        std::printf("%s\n", path.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-files") == 0) return WriteFiles(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
