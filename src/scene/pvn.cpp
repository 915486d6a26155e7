// The ".pvn" scene file: tokenizer, reader and writer.
//
// [SECTION] Tokens
// [SECTION] Reader
// [SECTION] Writer
// [SECTION] Menu-level operations
#include "scene/pvn.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "edit/rebuild.h"
#include "scene/fileio.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/textnumbers.h"
#include "scene/tree.h"
#include "scene/undo.h"

namespace {
const char* const openerror = "Can't open the scene!";
const char* const saveerror = "Can't save the scene!";

struct TokenTable {
    bool token[256] = {};
    constexpr TokenTable() {
        for (int c = 'a'; c <= 'z'; c++) token[c] = true;
        for (int c = 'A'; c <= 'Z'; c++) token[c] = true;
        for (int c = '0'; c <= '9'; c++) token[c] = true;
        token[static_cast<int>('/')] = token[static_cast<int>('-')] = token[static_cast<int>(',')] = true;
    }
};
constexpr TokenTable tokentable;

inline bool IsTokenChar(char c) { return tokentable.token[static_cast<unsigned char>(c)]; }
}  // namespace

// [SECTION] Tokens

int ReadToken(TokenReader& reader, std::string_view& token) {
    const char* data = reader.data;
    const size_t size = reader.size;
    size_t pos = reader.pos;
    while (pos < size && !IsTokenChar(data[pos])) {
        if (data[pos] == '#') {
            const void* newline = std::memchr(data + pos, '\n', size - pos);
            pos = newline ? static_cast<size_t>(static_cast<const char*>(newline) - data) + 1 : size;
        } else {
            pos++;
        }
    }
    if (pos >= size) {
        reader.pos = size;
        return TOKEN_END;
    }
    const size_t start = pos;
    while (pos < size && IsTokenChar(data[pos])) pos++;
    const size_t length = pos - start;
    reader.pos = pos < size ? pos + 1 : pos;  // the byte that ends a token is dropped with it
    if (length > MAXTOKEN) return TOKEN_TOO_LONG;
    token = std::string_view(data + start, length);
    return TOKEN_READ;
}

// [SECTION] Reader

namespace {
// Reads by position and fails on anything that makes the values impossible to take by
// position: the end of the file inside the data, an overlong token, a number that does not
// parse, a keyword slot holding a number, a count the rest of the file cannot hold.
struct PvnParser {
    TokenReader reader;
    std::string_view token;
    bool failed = false;
    bool keywordsdiffered = false;   // noted; reading goes on by position

    bool Next() {
        if (failed) return false;
        if (ReadToken(reader, token) != TOKEN_READ) failed = true;
        return !failed;
    }

    // The current token in a keyword slot. Keywords start with a letter; a number there
    // means the values have shifted.
    bool CheckKeyword(const char* expected) {
        if (failed) return false;
        const unsigned char c = token.empty() ? 0 : static_cast<unsigned char>(token[0]);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return failed = true, false;
        if (token != expected) keywordsdiffered = true;
        return true;
    }
    bool Keyword(const char* expected) { return Next() && CheckKeyword(expected); }

    bool Int(int& value) {
        if (!Next()) return false;
        const char* end = token.data() + token.size();
        const auto result = std::from_chars(token.data(), end, value);
        if (result.ec != std::errc() || result.ptr != end) failed = true;
        return !failed;
    }

    bool Index(int& value, int limit) {
        if (!Int(value)) return false;
        if (value < 0 || value >= limit) failed = true;
        return !failed;
    }

    // Reals use a decimal comma whatever the locale.
    bool Real(float& value) {
        if (!Next()) return false;
        char buffer[MAXTOKEN + 1];
        const size_t n = token.size();
        const char* t = token.data();
        for (size_t i = 0; i < n; i++) buffer[i] = t[i] == ',' ? '.' : t[i];
        const auto result = std::from_chars(buffer, buffer + n, value, std::chars_format::general);
        if (result.ec != std::errc() || result.ptr != buffer + n) failed = true;
        return !failed;
    }

    // A count of elements that take at least `tokens` tokens each; every token needs at
    // least one character and one separator, but the file's last one.
    bool Count(int& value, size_t tokens) {
        if (!Int(value)) return false;
        const size_t remaining = reader.size - reader.pos + 1;
        if (value < 0 || static_cast<size_t>(value) * tokens * 2 > remaining) failed = true;
        return !failed;
    }
};

int VisibilityOfWord(std::string_view word) {
    if (word == "frontback") return 3;
    if (word == "front") return 1;
    if (word == "back") return 2;
    return 0;
}

bool ReadSide(PvnParser& in, Side& side, int pointcount) {
    int count = 0;
    if (!in.Keyword("PointNumber") || !in.Count(count, 1) || !in.Keyword("Points")) return false;
    if (count < 3) return in.failed = true, false;
    side.points.resize(count);
    for (int& p : side.points)
        if (!in.Index(p, pointcount)) return false;
    int ignored = 0;
    if (!in.Keyword("TriangleNumber") || !in.Int(ignored) || !in.Keyword("Triangles")) return false;
    side.triangles.resize(count - 2);
    for (int& t : side.triangles)
        if (!in.Int(t)) return false;
    if (!in.Keyword("Visibility") || !in.Next()) return false;
    side.visibility = VisibilityOfWord(in.token);
    if (!in.Keyword("Colors")) return false;
    ColorBlock& c = side.colors;
    for (float& v : c.frontlight) in.Real(v);
    for (float& v : c.frontshadow) in.Real(v);
    in.Real(c.frontacuity);
    for (float& v : c.backlight) in.Real(v);
    for (float& v : c.backshadow) in.Real(v);
    in.Real(c.backacuity);
    return !in.failed;
}

// One shape block; the current token is its "Name" keyword.
bool ReadShapeBlock(PvnParser& in, PvnShape& out) {
    if (!in.CheckKeyword("Name") || !in.Next()) return false;
    out.path = in.token;
    auto shape = std::make_unique<Shape>();
    int count = 0;
    if (!in.Keyword("PointNumber") || !in.Count(count, 3) || !in.Keyword("Points")) return false;
    shape->points.resize(count);
    for (Vec3& p : shape->points)
        if (!in.Real(p.x) || !in.Real(p.y) || !in.Real(p.z)) return false;
    const int pointcount = count;
    if (!in.Next()) return false;
    if (in.token == "VertexNumber") {
        if (!in.Count(count, 1) || !in.Keyword("Vertexes")) return false;
        shape->vertexes.resize(count);
        for (int& v : shape->vertexes)
            if (!in.Index(v, pointcount)) return false;
        if (!in.Next()) return false;
    }
    if (!in.CheckKeyword("TriangleNumber") || !in.Count(count, 3) || !in.Keyword("Triangles")) return false;
    // The stored triangles are read for their place only: the sides are triangulated again.
    for (int t = 0; t < count; t++) {
        int corner = 0;
        for (int k = 0; k < 3; k++)
            if (!in.Index(corner, pointcount)) return false;
    }
    if (!in.Keyword("SideNumber") || !in.Count(count, 28) || !in.Keyword("Sides")) return false;
    shape->sides.resize(count);
    for (Side& side : shape->sides)
        if (!ReadSide(in, side, pointcount)) return false;
    SetOwners(*shape);
    out.shape = std::move(shape);
    return true;
}

// Reads the next token where the end of the file is allowed; false for an overlong token.
bool NextOrEnd(PvnParser& in, bool& atend) {
    const int result = ReadToken(in.reader, in.token);
    atend = result == TOKEN_END;
    if (result == TOKEN_TOO_LONG) in.failed = true;
    return !in.failed;
}

// The folder lines, numbered from 0 in file order; the current token is the first one.
void ReadFolders(PvnParser& in, std::vector<PvnFolder>& lines, bool& atend) {
    std::vector<int> lastofdepth;   // the latest line of each depth that made a folder
    atend = false;
    while (!in.token.empty() && in.token[0] == '/') {
        PvnFolder line;
        size_t d = 0;
        while (d < in.token.size() && in.token[d] == '/') d++;
        line.depth = static_cast<int>(d);
        line.name = std::string(in.token.substr(d));
        if (d == 1) {
            line.path = std::string(in.token);
        } else if (d - 1 < lastofdepth.size() && lastofdepth[d - 1] >= 0) {
            line.parentline = lastofdepth[d - 1];
            line.path = lines[line.parentline].path + "/" + line.name;
        }
        if (!line.path.empty()) {
            if (lastofdepth.size() <= d) lastofdepth.resize(d + 1, -1);
            lastofdepth[d] = static_cast<int>(lines.size());
        }
        lines.push_back(std::move(line));
        if (!NextOrEnd(in, atend) || atend) return;
    }
}

bool HeaderMatches(PvnParser& in) {
    // Each token lands at a fixed offset, overwriting the terminator of the one before;
    // the file's "Tolvane v1.0" then "ShapeNumber" spell "Tolvanev10ShapeNumber".
    char buffer[2 * (MAXTOKEN + 1) + 16] = {};
    const size_t offsets[4] = {0, 7, 9, 10};
    for (size_t offset : offsets) {
        if (!in.Next()) return false;
        std::memcpy(buffer + offset, in.token.data(), in.token.size());
        buffer[offset + in.token.size()] = '\0';
    }
    return std::strcmp(buffer, "Tolvanev10ShapeNumber") == 0;
}
}  // namespace

bool ParsePvn(std::string_view text, PvnScene& scene) {
    scene = PvnScene{};
    PvnParser in;
    in.reader = TokenReader{text.data(), text.size(), 0};
    if (!HeaderMatches(in)) return false;
    int shapecount = 0;
    bool atend = false;
    if (in.Count(shapecount, 11) && in.Next() && in.token == "Folders") {
        if (NextOrEnd(in, atend) && !atend) ReadFolders(in, scene.folders, atend);
    } else {
        in.failed = true;
    }
    if (!in.failed && shapecount > 0 && atend) in.failed = true;
    if (in.failed) return false;
    scene.shapes.resize(shapecount);
    for (int s = 0; s < shapecount; s++) {
        if (!ReadShapeBlock(in, scene.shapes[s])) return false;
        if (s + 1 < shapecount && !in.Next()) return false;
    }
    scene.keywordsdiffered = in.keywordsdiffered;
    return true;
}

void CompletePvnShapes(PvnScene& scene) {
    for (PvnShape& r : scene.shapes) DeriveShape(*r.shape, CHANGE_TOPOLOGY);
}

void InstallPvnScene(PvnScene& scene) {
    NewPvn();
    const std::vector<PvnFolder>& lines = scene.folders;
    std::vector<int> folderentry(lines.size(), -1);
    std::unordered_map<std::string, int> folderofpath;
    for (size_t k = 0; k < lines.size(); k++) {
        const PvnFolder& line = lines[k];
        if (line.path.empty()) continue;
        const int parent = line.depth == 1 ? 0 : folderentry[line.parentline];
        folderentry[k] = AddTreeIter(parent, TREE_FOLDER, line.name);
        folderofpath.emplace(line.path, folderentry[k]);   // the first folder of a path wins
    }
    for (PvnShape& r : scene.shapes) {
        const int kind = r.shape->sidenumber() == 1 ? TREE_SIDE : TREE_SHAPE;
        AddShape(std::move(r.shape));
        const size_t slash = r.path.rfind('/');
        int parent = 0;
        if (slash != std::string::npos && slash > 0) {
            const auto found = folderofpath.find(r.path.substr(0, slash));
            if (found != folderofpath.end()) parent = found->second;
        }
        AddTreeIter(parent, kind, slash == std::string::npos ? r.path : r.path.substr(slash + 1));
    }
    scene.shapes.clear();
    RebuildScene(CHANGE_COMPLETE);
}

bool OpenPvnFromMemory(std::string_view text) {
    PvnScene scene;
    if (!ParsePvn(text, scene)) {
        ReportError(openerror);
        return false;
    }
    // Complete and consistent: from here nothing can fail, and the current scene may go.
    CompletePvnShapes(scene);
    InstallPvnScene(scene);
    return true;
}

bool OpenPvn(const char* path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        ReportError(openerror);
        return false;
    }
    return OpenPvnFromMemory(text);
}

// [SECTION] Writer

namespace {
const char* const longseparator =
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n\n";
const char* const shortseparator =
    "#----------------------------------------------------------------------\n";
const char* const sideseparator =
    "#- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - \n";

// A number as "%.20lg" or "%f" would print it, with a decimal comma. An exponent's "+" is
// left out: it is no token character, and "1e20" reads back where "1e+20" would not.
void AppendReal(std::string& out, float value, bool fixed) {
    char buffer[400];
    const auto result = fixed
        ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6)
        : std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 20);
    for (const char* p = buffer; p < result.ptr; p++) {
        if (*p == '.') out += ',';
        else if (*p != '+') out += *p;
    }
}

// Values each followed by a tab, a newline after every tenth.
void AppendList(std::string& out, const std::vector<int>& values) {
    for (size_t k = 0; k < values.size(); k++) {
        AppendInt(out, values[k]);
        out += '\t';
        if (k % 10 == 9) out += '\n';
    }
}

void AppendColor(std::string& out, const float* rgba) {
    for (int k = 0; k < 4; k++) {
        AppendReal(out, rgba[k], true);
        out += k < 3 ? ' ' : '\n';
    }
}

void AppendShapeBlock(std::string& out, const Shape& shape, const std::string& path) {
    out += longseparator;
    out += "Name:\n";
    out += path;
    out += "\n\n";
    out += "PointNumber: ";
    AppendInt(out, shape.pointnumber());
    out += "\nPoints:\n";
    for (int i = 0; i < shape.pointnumber(); i++) {
        const Vec3& p = shape.points[i];
        AppendReal(out, p.x, false);
        out += '\t';
        AppendReal(out, p.y, false);
        out += '\t';
        AppendReal(out, p.z, false);
        out += "\t#";
        AppendInt(out, i);
        out += ".\n";
    }
    out += shortseparator;
    if (shape.vertexnumber() > 0) {
        out += "VertexNumber: ";
        AppendInt(out, shape.vertexnumber());
        out += "\nVertexes:\n";
        AppendList(out, shape.vertexes);
        out += '\n';
        out += shortseparator;
    }
    out += "TriangleNumber: ";
    AppendInt(out, shape.trianglenumber());
    out += "\nTriangles:\n";
    for (int t = 0; t < shape.trianglenumber(); t++) {
        const Triangle& tr = shape.triangles[t];
        for (int k = 0; k < 3; k++) {
            AppendInt(out, tr.points[k]);
            out += '\t';
        }
        out += '#';
        AppendInt(out, t);
        out += ".\n";
    }
    out += shortseparator;
    out += "SideNumber: ";
    AppendInt(out, shape.sidenumber());
    out += "\nSides:\n";
    for (const Side& side : shape.sides) {
        out += sideseparator;
        out += "PointNumber: ";
        AppendInt(out, side.pointnumber());
        out += "\nPoints:\n";
        AppendList(out, side.points);
        out += "\n\nTriangleNumber: ";
        AppendInt(out, side.trianglenumber());
        out += "\nTriangles:\n";
        AppendList(out, side.triangles);
        out += "\n\nVisibility: ";
        switch (side.visibility) {
            case 1: out += "front\n\n"; break;
            case 0: out += "invisible\n\n"; break;
            case 2: out += "back\n\n"; break;
            default: out += "frontback\n\n"; break;
        }
        out += "Colors:\n";
        const ColorBlock& c = side.colors;
        AppendColor(out, c.frontlight);
        AppendColor(out, c.frontshadow);
        AppendReal(out, c.frontacuity, true);
        out += '\n';
        AppendColor(out, c.backlight);
        AppendColor(out, c.backshadow);
        AppendReal(out, c.backacuity, true);
        out += '\n';
    }
}

size_t EstimateSize() {
    size_t bytes = 4096;
    for (const auto& shape : shapes)
        bytes += 64 * static_cast<size_t>(shape->pointnumber()) + 24 * static_cast<size_t>(shape->trianglenumber()) +
                 400 * static_cast<size_t>(shape->sidenumber());
    return bytes;
}
}  // namespace

void FolderSave(std::string& out, int node, int depth) {
    for (int child : treeiters[node].children) {
        const TreeIter& entry = treeiters[child];
        if (entry.kind != TREE_FOLDER) continue;
        out.append(static_cast<size_t>(depth), '/');
        out += entry.name;
        out += '\n';
        if (entry.childnumber() > 0) FolderSave(out, child, depth + 1);
    }
}

void ShapeSave(std::string& out, int node) {
    for (int child : treeiters[node].children) {
        const TreeIter& entry = treeiters[child];
        if (entry.kind == TREE_FOLDER) {
            ShapeSave(out, child);
        } else if (entry.shape >= 0 && entry.shape < shapenumber()) {
            AppendShapeBlock(out, *shapes[entry.shape], GetTreePath(child));
        }
    }
}

std::string ScenePvnText() {
    if (treeiters.empty()) ResetTree();
    std::string out;
    out.reserve(EstimateSize());
    out += "Tolvane v1.0\n\n";
    out += "#Created by Pavrin v1.0\n\n";
    out += longseparator;
    out += "ShapeNumber: ";
    AppendInt(out, shapenumber());
    out += "\n\n";
    out += "Folders:\n\n";
    FolderSave(out, 0, 1);
    out += '\n';
    ShapeSave(out, 0);
    return out;
}

bool SavePvn(const char* path) {
    if (!WriteFileAtomically(path, ScenePvnText())) {
        ReportError(saveerror);
        return false;
    }
    return true;
}

// [SECTION] Menu-level operations

bool NewPvn() {
    DelPuffer();
    DelScene();
    return false;
}
