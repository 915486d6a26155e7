// The command-line companion: reads scenes, and imports OBJ meshes, through the same readers as
// the window, so every shape gets its triangles, stripes, normals, edges and (but for info, which
// only counts it) rounded copy.
#include "app/cli.h"

#include <chrono>
#include <charconv>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

#include "edit/export.h"
#include "geometry/round.h"
#include "scene/dump.h"
#include "scene/obj.h"
#include "scene/pvn.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "view/view.h"

bool (*clirenderer)(const char* path, bool progress) = nullptr;

namespace {
const char* const usage =
    "Usage: tolvane-cli info FILE.pvn\n"
    "       tolvane-cli convert IN.pvn OUT.pvn\n"
    "       tolvane-cli dump IN.pvn INDEX OUT.txt\n"
    "       tolvane-cli export-obj IN.pvn OUT.obj\n"
    "       tolvane-cli render IN.pvn OUT.png\n"
    "       tolvane-cli import-obj IN.obj OUT.pvn\n"
    "\n"
    "  info        one line per shape with its counts, then the totals\n"
    "  convert     read a scene and write it again\n"
    "  dump        write the records of shape INDEX as text\n"
    "  export-obj  write every shape, rounded, as a Wavefront OBJ mesh seen from the start view\n"
    "  render      write the picture of the scene from the start view (1280 x 1024 PNG)\n"
    "  import-obj  read a Wavefront OBJ mesh, one shape per object or group, and write it as a scene\n";

std::FILE* errorout = stderr;
void PrintError(const char* message, const char* detail) {
    std::fprintf(errorout, "%s\n", message);
    if (*detail) std::fprintf(errorout, "%s\n", detail);
}
// The window's status notes ("Saved ...") say nothing a script needs: the status does.
void DropNote(const char*) {}

// The rounded copies' counts follow from the shapes' topology (GetRoundedSizes), so info opens
// the scene without making the copies themselves.
void PrintInfo(std::FILE* out) {
    const std::vector<int> entries = GetShapeEntries(shapenumber());
    long long points = 0, triangles = 0, rounded = 0;
    for (int i = 0; i < shapenumber(); i++) {
        const Shape& s = *shapes[i];
        const RoundedSizes r = GetRoundedSizes(s);
        const std::string path = entries[i] >= 0 ? GetTreePath(entries[i]) : std::string();
        std::fprintf(out,
                     "shape %d %s points=%d sides=%d triangles=%d stripes=%d edges=%d normals=%d "
                     "vertexes=%d rounded_points=%d rounded_triangles=%d rounded_vertexes=%d\n",
                     i, path.c_str(), s.pointnumber(), s.sidenumber(), s.trianglenumber(), s.stripenumber(),
                     s.edgenumber(), s.normalnumber(), s.vertexnumber(), r.points, r.triangles, r.vertexes);
        points += s.pointnumber();
        triangles += s.trianglenumber();
        rounded += r.triangles;
    }
    std::fprintf(out, "total shapes=%d points=%lld triangles=%lld rounded_triangles=%lld\n", shapenumber(), points,
                 triangles, rounded);
}

bool ParseIndex(const char* text, int& index) {
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, index);
    // The whole text must be the number: "3x" stops before end, "-1" parses but is negative, and
    // an empty text or a value too large for int sets ec.
    return result.ec == std::errc() && result.ptr == end && index >= 0;
}

// Waits for the reading of a scene on the worker thread, printing "reading scene... 40%" on
// `out` each tenth once the work has taken a second.
void PrintReadingProgress(PvnLoad& load, std::FILE* out) {
    const auto start = std::chrono::steady_clock::now();
    int printed = -1;
    while (!load.finished.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) continue;
        const int tenth = load.progress.permille.load(std::memory_order_relaxed) / 100;
        if (tenth == printed) continue;
        printed = tenth;
        std::fprintf(out, "reading scene... %d%%\n", tenth * 10);
        std::fflush(out);
    }
}

int Usage(std::FILE* err) {
    std::fputs(usage, err);
    return 2;
}
}  // namespace

int RunCli(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, out);
        return 0;
    }
    if (argc < 2) return Usage(err);
    const std::string command = argv[1];
    const bool info = command == "info" && argc == 3;
    const bool convert = command == "convert" && argc == 4;
    const bool dump = command == "dump" && argc == 5;
    const bool exportobj = command == "export-obj" && argc == 4;
    const bool render = command == "render" && argc == 4;
    const bool importobj = command == "import-obj" && argc == 4;
    if (!info && !convert && !dump && !exportobj && !render && !importobj) return Usage(err);
    int index = 0;
    if (dump && !ParseIndex(argv[3], index)) return Usage(err);

    errorout = err;
    SetErrorReporter(PrintError);
    SetStatusReporter(DropNote);
    // The export and the picture see the scene as the window does after opening it: from the
    // camera's start values, which a load leaves as they are, with nothing selected (every
    // shape, all shown).
    if (exportobj || render) ResetView();
    // On a terminal a long read shows its progress; scripts get the output alone.
    const RoundedCopies rounded = info ? ROUNDED_COPIES_EMPTY : ROUNDED_COPIES_MADE;
    const auto progress = [out](PvnLoad& load) { PrintReadingProgress(load, out); };
    ObjCounts imported;
    const bool opened = importobj ? (isatty(fileno(out)) ? ImportObjWatched(argv[2], progress, &imported)
                                                         : ImportObj(argv[2], &imported))
                                  : (isatty(fileno(out)) ? OpenPvnWatched(argv[2], progress, rounded)
                                                         : OpenPvn(argv[2], rounded));
    int status = 0;
    if (!opened) {
        status = 1;
    } else if (importobj) {
        if (SavePvn(argv[3])) std::fprintf(out, "imported %s\n", DescribeObjCounts(imported).c_str());
        else status = 1;
    } else if (info) {
        PrintInfo(out);
    } else if (convert) {
        if (!SavePvn(argv[3])) status = 1;
    } else if (render) {
        if (!clirenderer) {
            ReportError("This build of tolvane-cli has no off-screen renderer!");
            status = 1;
        } else if (!clirenderer(argv[3], isatty(fileno(out)) != 0)) {
            status = 1;
        }
    } else if (exportobj) {
        if (isatty(fileno(out))) {
            std::fprintf(out, "exporting %d shape%s...\n", shapenumber(), shapenumber() == 1 ? "" : "s");
            std::fflush(out);
        }
        if (!ExportObj(argv[3])) status = 1;
    } else if (index >= shapenumber()) {
        std::fprintf(err, "tolvane-cli: the scene has no shape %d\n", index);
        status = Usage(err);
    } else if (!SaveShapeInTxt(index, argv[4])) {
        ReportError("Can't save the scene!");
        status = 1;
    }
    SetErrorReporter(nullptr);
    SetStatusReporter(nullptr);
    std::fflush(out);
    return status;
}
