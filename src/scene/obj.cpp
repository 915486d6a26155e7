// The Wavefront OBJ import.
//
// [SECTION] Lines and numbers
// [SECTION] Reader
// [SECTION] Shapes of the groups
// [SECTION] Importing
#include "scene/obj.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/report.h"
#include "scene/session.h"
#include "scene/textnumbers.h"

namespace {
const char* const importerror = "Can't import the obj file!";

// The most vertices, and corners in all, that the shapes' int indexes and counts can hold with
// room for the triangles' count (corners - 2 per side).
constexpr size_t mostelements = INT_MAX - 1;

// A check for the progress and the cancel every this many + 1 lines.
constexpr long long stepmask = 0xffff;
}  // namespace

bool IsObjPath(std::string_view path) { return path.size() >= 4 && path.substr(path.size() - 4) == ".obj"; }

std::string DescribeObjCounts(const ObjCounts& counts) {
    const auto many = [](size_t n, const char* one, const char* more) {
        return std::to_string(n) + " " + (n == 1 ? one : more);
    };
    return many(counts.shapes, "shape", "shapes") + " of " + many(counts.sides, "side", "sides") + "; " +
           many(counts.dropped, "face", "faces") + " of fewer than three corners dropped";
}

// [SECTION] Lines and numbers

namespace {
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words of one line, the comment cut off.
struct LineWords {
    const char* at = nullptr;
    const char* end = nullptr;

    // The next word, or an empty one at the end of the line.
    std::string_view Next() {
        while (at < end && IsBlank(*at)) at++;
        const char* const start = at;
        while (at < end && !IsBlank(*at)) at++;
        return std::string_view(start, static_cast<size_t>(at - start));
    }
    // The rest of the line, blanks around it left out.
    std::string_view Rest() {
        while (at < end && IsBlank(*at)) at++;
        const char* last = end;
        while (last > at && IsBlank(last[-1])) last--;
        return std::string_view(at, static_cast<size_t>(last - at));
    }
};

// A word for a message: quoted, a long one cut short, and every byte but printable ASCII shown
// as "?" (the error box shows UTF-8 only, and a message ends at a zero byte).
std::string Quoted(std::string_view word) {
    constexpr size_t shown = 40;
    std::string out = "\"";
    for (size_t k = 0; k < word.size() && k < shown; k++) out += word[k] >= ' ' && word[k] <= '~' ? word[k] : '?';
    return out + (word.size() > shown ? "...\"" : "\"");
}

// A real with a decimal point as a whole word, finite; one too small for a double reads as 0
// with its sign. A leading "+" is taken.
bool ReadReal(std::string_view word, double& value) {
    if (!word.empty() && word[0] == '+') {
        word.remove_prefix(1);
        if (!word.empty() && word[0] == '-') return false;
    }
    if (word.empty()) return false;
    const char* const end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value, std::chars_format::general);
    if (result.ptr != end) return false;
    if (result.ec == std::errc::result_out_of_range) {
        if (!IsTinyNumber(word)) return false;
        value = word[0] == '-' ? -0.0 : 0.0;
        return true;
    }
    return result.ec == std::errc() && std::isfinite(value);
}

// An integer with an optional sign from p on, as far as its digits go; false when there are
// none. Values beyond 10^15 in size stay there (they name no vertex).
bool ReadInteger(const char*& p, const char* end, long long& value) {
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) p++;
    const char* const digits = p;
    long long n = 0;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; p++)
        if (n < 1000000000000000LL) n = n * 10 + (*p - '0');
    value = negative ? -n : n;
    return p > digits;
}

// The vertex a corner word names, 0-based, checked against the `count` vertices read so far;
// false with the reason otherwise.
bool ReadCorner(std::string_view word, size_t count, int& vertex, std::string& why) {
    const char* p = word.data();
    const char* const end = p + word.size();
    long long v = 0, ignored = 0;
    bool wellformed = ReadInteger(p, end, v);
    if (wellformed && p < end && *p == '/') {
        p++;
        const bool texture = ReadInteger(p, end, ignored);   // "v/vt", or nothing in "v//vn"
        if (p < end && *p == '/') {
            p++;
            wellformed = ReadInteger(p, end, ignored);
        } else {
            wellformed = texture;
        }
    }
    if (!wellformed || p != end) {
        why = Quoted(word) + " is not a corner of a face (v, v/vt, v//vn or v/vt/vn)";
        return false;
    }
    const long long n = static_cast<long long>(count);
    if (v == 0 || v > n || v < -n) {
        why = "the face names vertex " + std::to_string(v) + ", and " + std::to_string(count) +
              (count == 1 ? " vertex comes" : " vertices come") + " before it (counted from 1, or from -1 back)";
        return false;
    }
    vertex = static_cast<int>(v > 0 ? v - 1 : n + v);
    return true;
}

// Whether the corners hold three different vertices.
bool HasThreeDistinct(const int* corners, size_t size) {
    int seen[2] = {0, 0};
    int found = 0;
    for (size_t k = 0; k < size; k++) {
        const int c = corners[k];
        if (found > 0 && c == seen[0]) continue;
        if (found > 1 && c == seen[1]) continue;
        if (found == 2) return true;
        seen[found++] = c;
    }
    return false;
}
}  // namespace

// [SECTION] Reader

namespace {
// The faces from `begin` to `end` (in file order) that follow group line `group`.
struct ObjRun {
    size_t begin = 0, end = 0;
    int group = 0;
};

// What the reading gives before the groups become shapes: the vertices as points, every kept
// face's corners as vertex indexes, and the runs of faces under each group line.
struct ObjRecords {
    std::vector<Vec3> vertices;
    std::vector<int> corners;
    std::vector<size_t> faceends;              // per kept face, the end of its corners
    std::vector<ObjRun> runs;                  // in file order
    std::vector<std::string_view> groups = {std::string_view()};   // the name of each group line that
                                                                  // faces follow; 0: none yet
    size_t dropped = 0;
};

struct ObjReader {
    std::string_view text;
    long long line = 0;
    std::string reason;
    WorkProgress* progress = nullptr;

    bool Fail(std::string why) {
        reason = std::move(why);
        return false;
    }

    bool ReadVertex(LineWords& words, ObjRecords& obj) {
        if (obj.vertices.size() >= mostelements) return Fail("more vertices than a shape can hold");
        double coordinate[3] = {0, 0, 0};
        for (int k = 0;; k++) {
            const std::string_view word = words.Next();
            if (word.empty()) {
                if (k < 3) return Fail("a vertex needs three coordinates");
                break;
            }
            double value = 0;
            if (!ReadReal(word, value)) return Fail(Quoted(word) + " is not a number");
            if (k < 3) coordinate[k] = value;
        }
        // The inverse of the export's (x, y, z) -> (10x, 10z, -10y).
        const double point[3] = {coordinate[0] / 10, -coordinate[2] / 10, coordinate[1] / 10};
        for (double p : point)
            if (std::fabs(p) > FLT_MAX) return Fail("a vertex lies beyond the range of a scene's coordinates");
        obj.vertices.push_back(
            Vec3{static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])});
        return true;
    }

    bool ReadFace(LineWords& words, ObjRecords& obj, int group) {
        std::vector<int>& corners = obj.corners;
        const size_t first = corners.size();
        std::string why;
        for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
            int vertex = 0;
            if (!ReadCorner(word, obj.vertices.size(), vertex, why)) return Fail(why);
            if (corners.size() > first && corners.back() == vertex) continue;
            if (corners.size() >= mostelements) return Fail("more corners than a shape can hold");
            corners.push_back(vertex);
        }
        while (corners.size() > first + 1 && corners.back() == corners[first]) corners.pop_back();
        if (!HasThreeDistinct(corners.data() + first, corners.size() - first)) {
            corners.resize(first);
            obj.dropped++;
            return true;
        }
        const size_t face = obj.faceends.size();
        if (obj.runs.empty() || obj.runs.back().group != group) obj.runs.push_back(ObjRun{face, face, group});
        obj.faceends.push_back(corners.size());
        obj.runs.back().end = face + 1;
        return true;
    }

    bool Read(ObjRecords& obj) {
        const char* p = text.data();
        const char* const end = p + text.size();
        int group = 0;
        while (p < end) {
            line++;
            if ((line & stepmask) == 0 && !StepProgress(progress, static_cast<size_t>(p - text.data()), text.size()))
                return Fail("Cancelled");
            const void* newline = std::memchr(p, '\n', static_cast<size_t>(end - p));
            const char* const lineend = newline ? static_cast<const char*>(newline) : end;
            const void* comment = std::memchr(p, '#', static_cast<size_t>(lineend - p));
            LineWords words{p, comment ? static_cast<const char*>(comment) : lineend};
            p = newline ? lineend + 1 : end;
            const std::string_view keyword = words.Next();
            if (keyword == "v") {
                if (!ReadVertex(words, obj)) return false;
            } else if (keyword == "f") {
                if (!ReadFace(words, obj, group)) return false;
            } else if (keyword == "o" || keyword == "g") {
                // A group line with no face kept after it names nothing: the next one takes its
                // place, so that lines of names alone cost no memory.
                if (group == 0 || (!obj.runs.empty() && obj.runs.back().group == group)) {
                    if (obj.groups.size() >= mostelements) return Fail("more groups than a scene can hold");
                    group = static_cast<int>(obj.groups.size());
                    obj.groups.emplace_back();
                }
                obj.groups[group] = words.Rest();
            }
        }
        if (obj.faceends.empty()) {
            line = 0;
            return Fail(obj.dropped > 0 ? "no face of the file has three distinct corners: nothing to import"
                                        : "the file holds no face: nothing to import");
        }
        return true;
    }
};

// [SECTION] Shapes of the groups

// The name a group's shape is filed under.
std::string ShapeNameOf(std::string_view group) {
    std::string name;
    name.reserve(std::min(group.size(), MAXTOKEN - 1));
    for (size_t k = 0; k < group.size() && name.size() < MAXTOKEN - 1; k++) {
        const unsigned char c = static_cast<unsigned char>(group[k]);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == ',';
        name += kept ? static_cast<char>(c) : '-';
        // The continuation bytes of a character of several bytes go with its first.
        if (c >= 0xc0)
            while (k + 1 < group.size() && (static_cast<unsigned char>(group[k + 1]) & 0xc0) == 0x80) k++;
    }
    return name.empty() ? std::string("shape") : name;
}

// The group line each run's faces belong to by name: the first line of that name. Lines that
// hold no run are left out of the sort.
std::vector<int> FirstLinesOfNames(const ObjRecords& obj) {
    std::vector<int> first(obj.groups.size(), -1);
    std::vector<int> lines;
    for (const ObjRun& run : obj.runs)
        if (first[run.group] < 0) first[run.group] = run.group, lines.push_back(run.group);
    std::sort(lines.begin(), lines.end(), [&obj](int a, int b) {
        const int order = obj.groups[a].compare(obj.groups[b]);
        return order != 0 ? order < 0 : a < b;
    });
    for (size_t k = 1; k < lines.size(); k++)
        if (obj.groups[lines[k]] == obj.groups[lines[k - 1]]) first[lines[k]] = first[lines[k - 1]];
    return first;
}

// The shapes of the groups, their sides flat in `scene` as ParsePvn leaves them.
void MakeShapes(ObjRecords& obj, PvnScene& scene) {
    const std::vector<int> first = FirstLinesOfNames(obj);
    // The runs of each name together, in the order of the name's first line; stable, so that
    // a name's faces keep their file order.
    std::stable_sort(obj.runs.begin(), obj.runs.end(),
                     [&first](const ObjRun& a, const ObjRun& b) { return first[a.group] < first[b.group]; });
    scene.sides.reserve(obj.faceends.size());
    scene.corners.reserve(obj.corners.size());
    std::vector<int> local(obj.vertices.size(), -1);   // a vertex's point in the shape being made
    std::vector<int> used;                              // the vertices of that shape, by point
    for (size_t r = 0; r < obj.runs.size();) {
        const int name = first[obj.runs[r].group];
        const int self = static_cast<int>(scene.shapes.size());
        PvnShape& out = scene.shapes.emplace_back();
        out.shape = std::make_unique<Shape>();
        std::vector<Vec3>& points = out.shape->points;
        for (; r < obj.runs.size() && first[obj.runs[r].group] == name; r++) {
            const ObjRun& run = obj.runs[r];
            for (size_t f = run.begin; f < run.end; f++) {
                for (size_t c = f == 0 ? 0 : obj.faceends[f - 1]; c < obj.faceends[f]; c++) {
                    const int vertex = obj.corners[c];
                    if (local[vertex] < 0) {
                        local[vertex] = static_cast<int>(used.size());
                        used.push_back(vertex);
                        points.push_back(obj.vertices[vertex]);
                    }
                    scene.corners.push_back(local[vertex]);
                }
                PvnSide side;
                side.shape = self;
                side.cornerend = scene.corners.size();
                scene.sides.push_back(side);
            }
        }
        points.shrink_to_fit();
        for (int vertex : used) local[vertex] = -1;
        used.clear();
        const std::string shapename = ShapeNameOf(obj.groups[name]);
        out.nameat = scene.names.size();
        out.namesize = static_cast<unsigned>(shapename.size());
        scene.names += shapename;
    }
}
}  // namespace

bool ParseObj(std::string_view text, PvnScene& scene, ObjCounts* counts, PvnError* error, WorkProgress* progress) {
    scene = PvnScene{};
    ObjReader reader;
    reader.text = text;
    reader.progress = progress;
    ObjRecords obj;
    if (!reader.Read(obj)) {
        if (error) {
            error->line = static_cast<int>(std::min<long long>(reader.line, INT_MAX));
            error->message = reader.reason;
        }
        return false;
    }
    MakeShapes(obj, scene);
    if (counts) *counts = ObjCounts{scene.shapes.size(), scene.sides.size(), obj.dropped};
    return true;
}

// [SECTION] Importing

namespace {
bool ParseObjLoaded(std::string_view text, PvnLoad& load) {
    ObjCounts counts;
    const bool read = ParseObj(text, load.scene, &counts, &load.error, &load.progress);
    load.droppedfaces = counts.dropped;
    return read;
}

// The counts of the scene an import installed.
ObjCounts InstalledCounts(size_t dropped) {
    ObjCounts counts;
    counts.shapes = static_cast<size_t>(shapenumber());
    for (const auto& shape : shapes) counts.sides += static_cast<size_t>(shape->sidenumber());
    counts.dropped = dropped;
    return counts;
}

// The last stage of an import: the scene installed as a new one without a file, or the refusal
// reported.
bool FinishImport(PvnLoad& load, ObjCounts* counts, RoundedCopies rounded, bool note) {
    if (!InstallLoad(load, importerror, rounded)) return false;
    MarkSceneSaved("");
    const ObjCounts made = InstalledCounts(load.droppedfaces);
    if (counts) *counts = made;
    if (note) ReportStatus(("Imported " + load.path + ": " + DescribeObjCounts(made)).c_str());
    return true;
}
}  // namespace

void ReadObjFile(PvnLoad& load) { ReadLoadFile(load, ParseObjLoaded); }

bool ImportObj(const char* path, ObjCounts* counts, RoundedCopies rounded) {
    PvnLoad load;
    load.path = path;
    ReadObjFile(load);
    return FinishImport(load, counts, rounded, true);
}

bool ImportObjFromMemory(std::string_view text, ObjCounts* counts) {
    PvnLoad load;
    ReadLoadText(text, load, ParseObjLoaded);
    return FinishImport(load, counts, ROUNDED_COPIES_MADE, false);
}

bool ImportObjWatched(const char* path, const std::function<void(PvnLoad&)>& wait, ObjCounts* counts,
                      RoundedCopies rounded) {
    PvnLoad load;
    load.path = path;
    RunLoadWatched(load, ReadObjFile, wait);
    return FinishImport(load, counts, rounded, true);
}
