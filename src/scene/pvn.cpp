// The ".pvn" scene file: tokenizer, reader and writer.
//
// [SECTION] Tokens
// [SECTION] Reader
// [SECTION] Opening
// [SECTION] Writer
// [SECTION] Menu-level operations
#include "scene/pvn.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "edit/rebuild.h"
#include "geometry/shapeedit.h"
#include "scene/fileio.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/session.h"
#include "scene/textnumbers.h"
#include "scene/tree.h"
#include "scene/undo.h"

static_assert(MAXREALTOKEN == MAXTOKEN, "the real readers take every token the tokenizer gives");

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

namespace {
// Where the next token begins: the separators and comments from `pos` on skipped.
size_t SkipToToken(const TokenReader& reader, size_t pos) {
    const char* data = reader.data;
    const size_t size = reader.size;
    while (pos < size && !IsTokenChar(data[pos])) {
        if (data[pos] == '#') {
            const void* newline = std::memchr(data + pos, '\n', size - pos);
            pos = newline ? static_cast<size_t>(static_cast<const char*>(newline) - data) + 1 : size;
        } else {
            pos++;
        }
    }
    return pos;
}
}  // namespace

int ReadToken(TokenReader& reader, std::string_view& token) {
    const char* data = reader.data;
    const size_t size = reader.size;
    size_t pos = SkipToToken(reader, reader.pos);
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
// A check for the progress and the cancel every this many + 1 points, triangles or sides.
constexpr size_t stepmask = 0xffff;

// Reads by position and fails on anything that makes the values impossible to take by
// position: the end of the file inside the data, an overlong token, a number that does not
// parse, a keyword slot holding a number, a count the rest of the file cannot hold.
struct PvnParser {
    TokenReader reader;
    std::string_view token;
    bool failed = false;
    bool keywordsdiffered = false;   // noted; reading goes on by position
    const char* keyword = nullptr;   // the keyword slot read last, which the reason of a failure names
    size_t failedat = 0;             // where the first failure was met, a byte offset in the text
    std::string reason;              // what was wrong there
    WorkProgress* progress = nullptr;

    // Notes the first failure, at byte `at`, and returns false. Only ever called once per file,
    // so the reason's string costs nothing while the file reads well.
    bool Fail(size_t at, std::string why) {
        if (!failed) {
            failed = true;
            failedat = at < reader.size ? at : reader.size;
            reason = std::move(why);
        }
        return false;
    }
    // Where the current token stands.
    size_t TokenAt() const {
        return token.data() ? static_cast<size_t>(token.data() - reader.data) : reader.pos;
    }
    // " after "Keyword:"" for the keyword slot read last, or nothing before the first.
    std::string After() const { return keyword ? std::string(" after \"") + keyword + ":\"" : std::string(); }
    bool FailNumber() { return Fail(TokenAt(), "a number was expected" + After()); }
    // The end of the file or an overlong token where a token was due.
    bool FailToken(int result) {
        if (result == TOKEN_TOO_LONG)
            return Fail(reader.pos > 0 ? reader.pos - 1 : 0,
                        "a word longer than " + std::to_string(MAXTOKEN) + " characters" + After());
        return Fail(reader.size, "the file ends too soon" + After());
    }
    // The progress so far; false (a failure) once the work is to stop.
    bool Step() { return StepProgress(progress, reader.pos, reader.size) || Fail(reader.pos, "Cancelled"); }

    bool Next() {
        if (failed) return false;
        const int result = ReadToken(reader, token);
        return result == TOKEN_READ || FailToken(result);
    }

    // The current token in a keyword slot. Keywords start with a letter; a number there
    // means the values have shifted.
    bool CheckKeyword(const char* expected) {
        if (failed) return false;
        const unsigned char c = token.empty() ? 0 : static_cast<unsigned char>(token[0]);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return Fail(TokenAt(), std::string("\"") + expected + ":\" was expected" + After() + ", not a number");
        if (token != expected) keywordsdiffered = true;
        keyword = expected;
        return true;
    }
    bool Keyword(const char* expected) { return Next() && CheckKeyword(expected); }

    bool Int(int& value) {
        if (failed) return false;
        // A plain integer of up to ten digits is told as it is scanned; anything else is read as
        // a token and converted from it.
        const size_t start = SkipToToken(reader, reader.pos);
        const char* const first = reader.data + start;
        const char* const end = reader.data + reader.size;
        const bool negative = first < end && *first == '-';
        const char* const digits = first + (negative ? 1 : 0);
        const char* p = digits;
        long long number = 0;
        for (; p < end && p - digits < 10 && static_cast<unsigned>(*p - '0') < 10; p++)
            number = number * 10 + (*p - '0');
        if (negative) number = -number;
        if (p > digits && (p == end || !IsTokenChar(*p)) && number >= INT32_MIN && number <= INT32_MAX) {
            value = static_cast<int>(number);
            token = std::string_view(first, static_cast<size_t>(p - first));
            reader.pos = p == end ? reader.size : static_cast<size_t>(p - reader.data) + 1;
            return true;
        }
        if (!Next()) return false;
        const char* const tokenend = token.data() + token.size();
        const auto result = std::from_chars(token.data(), tokenend, value);
        if (result.ec != std::errc() || result.ptr != tokenend) return FailNumber();
        return true;
    }

    bool Index(int& value, int limit) {
        if (!Int(value)) return false;
        if (value < 0 || value >= limit)
            return Fail(TokenAt(), "point " + std::to_string(value) + After() + " is not one of the shape's " +
                                       std::to_string(limit) + " points");
        return true;
    }

    // Reals use a decimal comma whatever the locale, read where they lie in the file's text.
    // "nan", "inf" and numbers beyond a float's range refuse the file; a number too small for
    // a float is 0 with its sign.
    bool Real(float& value) {
        if (failed) return false;
        // Most reals are told as they are scanned, the token and its number in one pass; the
        // rest are read as a token and converted from it.
        const size_t start = SkipToToken(reader, reader.pos);
        const char* const first = reader.data + start;
        const char* const end = reader.data + reader.size;
        // A scan of more than MAXTOKEN characters stops there; the token is then too long.
        const char* const limit = static_cast<size_t>(end - first) > MAXTOKEN + 1 ? first + MAXTOKEN + 1 : end;
        CommaReal number;
        const char* const stop = ScanCommaReal(first, limit, number);
        const size_t length = static_cast<size_t>(stop - first);
        if (length > 0 && length <= MAXTOKEN && (stop == end || !IsTokenChar(*stop)) && NearestFloat(number, value)) {
            token = std::string_view(first, length);
            reader.pos = stop == end ? reader.size : start + length + 1;
            return true;
        }
        if (!Next()) return false;
        if (!ReadCommaReal(token, value)) return FailNumber();
        return true;
    }

    // A count of elements that take at least `tokens` tokens each; every token needs at
    // least one character and one separator, but the file's last one.
    bool Count(int& value, size_t tokens) {
        if (!Int(value)) return false;
        const size_t remaining = reader.size - reader.pos + 1;
        if (value < 0) return Fail(TokenAt(), "the count" + After() + " is negative");
        if (static_cast<size_t>(value) * tokens * 2 > remaining)
            return Fail(TokenAt(), "the count " + std::to_string(value) + After() +
                                       " is more than the rest of the file can hold");
        return true;
    }
};

// Finds the folder line a shape's path files it under, in time linear in the path. Each
// filed line whose path is short enough to be the folder part of a shape's path (shorter
// than MAXTOKEN) gets a polynomial hash of its path modulo 2^61 - 1, built from its parent's
// hash and "/" and its name; an open-addressing table maps hash and length to the first such
// line. A hit is confirmed by walking the line's parent chain against the path; should two
// paths share a hash, an exact scan of the lines settles it.
struct FolderIndex {
    static constexpr uint64_t modulus = (uint64_t{1} << 61) - 1;
    // A base chosen at random for the run, so that no file can be made to collide.
    const uint64_t base = RandomBase();
    static constexpr unsigned toolong = 0xffff;   // length of a path no shape's folder part can have

    std::vector<uint64_t> hashes;   // per folder line
    std::vector<uint16_t> lengths;  // per folder line: its path's length, or toolong
    std::vector<int> slots;         // folder lines, -1 for an empty slot; a power of two in size
    uint64_t powers[MAXTOKEN + 2] = {};   // base^k

    static uint64_t RandomBase() {
        static const uint64_t chosen = [] {
            std::random_device device;
            const uint64_t value = (static_cast<uint64_t>(device()) << 32) ^ device();
            return (1u << 20) + value % (modulus - (2u << 20));
        }();
        return chosen;
    }

    FolderIndex() {
        powers[0] = 1;
        for (size_t k = 1; k < MAXTOKEN + 2; k++) powers[k] = MultiplyMod(powers[k - 1], base);
    }

    static uint64_t MultiplyMod(uint64_t a, uint64_t b) {
        __extension__ typedef unsigned __int128 Wide;
        const Wide product = static_cast<Wide>(a) * b;
        const uint64_t sum = static_cast<uint64_t>(product & modulus) + static_cast<uint64_t>(product >> 61);
        return sum >= modulus ? sum - modulus : sum;
    }
    // The hash of `head` followed by `tail`, from the hash of `head`.
    uint64_t Extend(uint64_t head, std::string_view tail) const {
        uint64_t hash = MultiplyMod(head, powers[tail.size()]);
        uint64_t h = 0;
        for (char c : tail) {
            h = MultiplyMod(h, base) + static_cast<unsigned char>(c) + 1;
            if (h >= modulus) h -= modulus;
        }
        hash += h;
        return hash >= modulus ? hash - modulus : hash;
    }
    size_t Slot(uint64_t hash, size_t length) const {
        const uint64_t mixed = (hash ^ (hash >> 29) ^ (length * 0x9e3779b97f4a7c15ULL)) * 0xbf58476d1ce4e5b9ULL;
        return static_cast<size_t>(mixed >> 7) & (slots.size() - 1);
    }

    void Build(const PvnScene& scene) {
        const std::vector<PvnFolder>& lines = scene.folders;
        hashes.assign(lines.size(), 0);
        lengths.assign(lines.size(), toolong);
        size_t indexed = 0;
        for (size_t k = 0; k < lines.size(); k++) {
            const PvnFolder& line = lines[k];
            if (!line.filed()) continue;
            const size_t head = line.depth == 1 ? 0 : lengths[line.parentline];
            if (head == toolong || head + 1 + line.namesize >= MAXTOKEN) continue;
            const uint64_t headhash = line.depth == 1 ? 0 : hashes[line.parentline];
            hashes[k] = Extend(Extend(headhash, "/"), FolderName(scene, line));
            lengths[k] = static_cast<uint16_t>(head + 1 + line.namesize);
            indexed++;
        }
        size_t size = 1;
        while (size < 2 * indexed) size *= 2;
        slots.assign(size, -1);
        for (size_t k = 0; k < lines.size(); k++) {
            if (lengths[k] == toolong) continue;
            size_t s = Slot(hashes[k], lengths[k]);
            while (slots[s] >= 0 && !(hashes[slots[s]] == hashes[k] && lengths[slots[s]] == lengths[k]))
                s = (s + 1) & (slots.size() - 1);
            if (slots[s] < 0) slots[s] = static_cast<int>(k);   // the first line of a hash stays
        }
    }

    // Whether line k's path is `path`, compared name by name from the end.
    static bool PathIs(const PvnScene& scene, int k, std::string_view path) {
        size_t end = path.size();
        for (;;) {
            const PvnFolder& line = scene.folders[k];
            const std::string_view name = FolderName(scene, line);
            if (end < name.size() + 1 || path.substr(end - name.size(), name.size()) != name ||
                path[end - name.size() - 1] != '/')
                return false;
            end -= name.size() + 1;
            if (line.depth == 1) return end == 0;
            k = line.parentline;
        }
    }

    // The first filed line whose path is `path`, or -1.
    int Find(const PvnScene& scene, std::string_view path) const {
        if (path.size() >= MAXTOKEN) return -1;
        const uint64_t hash = Extend(0, path);
        for (size_t s = Slot(hash, path.size()); slots[s] >= 0; s = (s + 1) & (slots.size() - 1)) {
            const int k = slots[s];
            if (hashes[k] != hash || lengths[k] != path.size()) continue;
            if (PathIs(scene, k, path)) return k;
            for (size_t line = 0; line < lengths.size(); line++)   // two paths of one hash
                if (lengths[line] == path.size() && PathIs(scene, static_cast<int>(line), path))
                    return static_cast<int>(line);
            return -1;
        }
        return -1;
    }
};

int VisibilityOfWord(std::string_view word) {
    if (word == "frontback") return 3;
    if (word == "front") return 1;
    if (word == "back") return 2;
    return 0;
}

// One side, its corners appended to the flat corner list.
bool ReadSide(PvnParser& in, std::vector<int>& corners, PvnSide& side, int pointcount) {
    int count = 0;
    if (!in.Keyword("PointNumber") || !in.Count(count, 1) || !in.Keyword("Points")) return false;
    if (count < 3) return in.Fail(in.TokenAt(), "a side of fewer than three points");
    const size_t first = corners.size();
    corners.resize(first + static_cast<size_t>(count));
    for (size_t k = first; k < corners.size(); k++)
        if (!in.Index(corners[k], pointcount)) return false;
    side.cornerend = corners.size();
    // The stored triangle indexes hold their places only: the side gets p - 2 triangles anew.
    int ignored = 0;
    if (!in.Keyword("TriangleNumber") || !in.Int(ignored) || !in.Keyword("Triangles")) return false;
    for (int t = 0; t < count - 2; t++)
        if (!in.Int(ignored)) return false;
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

// Files the shape by its path and keeps its name.
bool FileShape(PvnParser& in, std::string_view path, const FolderIndex& index, PvnScene& scene, PvnShape& out) {
    const size_t slash = path.rfind('/');
    // Written back as "/" and the whole path, a path without a slash must leave room for it.
    if (slash == std::string_view::npos && path.size() >= MAXTOKEN)
        return in.Fail(in.TokenAt(), "a shape path without \"/\" is too long to be written back");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (slash != std::string_view::npos && slash > 0) out.folderline = index.Find(scene, path.substr(0, slash));
    out.nameat = scene.names.size();
    out.namesize = static_cast<unsigned>(name.size());
    scene.names += name;
    return true;
}

// Shape block `self`; the current token is its "Name" keyword.
bool ReadShapeBlock(PvnParser& in, const FolderIndex& index, PvnScene& scene, int self) {
    PvnShape& out = scene.shapes[static_cast<size_t>(self)];
    if (!in.CheckKeyword("Name") || !in.Next() || !FileShape(in, in.token, index, scene, out)) return false;
    auto shape = std::make_unique<Shape>();
    int count = 0;
    if (!in.Keyword("PointNumber") || !in.Count(count, 3) || !in.Keyword("Points")) return false;
    shape->points.resize(count);
    for (size_t k = 0; k < shape->points.size(); k++) {
        Vec3& p = shape->points[k];
        if (!in.Real(p.x) || !in.Real(p.y) || !in.Real(p.z)) return false;
        if ((k & stepmask) == stepmask && !in.Step()) return false;
    }
    const int pointcount = count;
    if (!in.Next()) return false;
    if (in.token == "VertexNumber") {
        if (!in.Count(count, 1) || !in.Keyword("Vertexes")) return false;
        std::vector<int>& vertexes = shape->vertexes;
        vertexes.resize(count);
        for (int& v : vertexes)
            if (!in.Index(v, pointcount)) return false;
        std::sort(vertexes.begin(), vertexes.end());
        vertexes.erase(std::unique(vertexes.begin(), vertexes.end()), vertexes.end());
        if (!in.Next()) return false;
    }
    if (!in.CheckKeyword("TriangleNumber") || !in.Count(count, 3) || !in.Keyword("Triangles")) return false;
    // The stored triangles are read for their place only: the sides are triangulated again.
    for (int t = 0; t < count; t++) {
        int corner = 0;
        for (int k = 0; k < 3; k++)
            if (!in.Index(corner, pointcount)) return false;
        if ((static_cast<size_t>(t) & stepmask) == stepmask && !in.Step()) return false;
    }
    if (!in.Keyword("SideNumber") || !in.Count(count, 28) || !in.Keyword("Sides")) return false;
    const size_t first = scene.sides.size();
    scene.sides.resize(first + static_cast<size_t>(count));
    for (size_t s = first; s < scene.sides.size(); s++) {
        scene.sides[s].shape = self;
        if (!ReadSide(in, scene.corners, scene.sides[s], pointcount)) return false;
        if (((s - first) & stepmask) == stepmask && !in.Step()) return false;
    }
    out.shape = std::move(shape);
    return true;
}

// Reads the next token where the end of the file is allowed; false for an overlong token.
bool NextOrEnd(PvnParser& in, bool& atend) {
    const int result = ReadToken(in.reader, in.token);
    atend = result == TOKEN_END;
    if (result == TOKEN_TOO_LONG) in.FailToken(result);
    return !in.failed;
}

// The folder lines, numbered from 0 in file order; the current token is the first one. The
// lines are counted first so that the tables are sized exactly.
void ReadFolders(PvnParser& in, PvnScene& scene, bool& atend) {
    {
        TokenReader ahead = in.reader;
        std::string_view token = in.token;
        size_t lines = 0, namebytes = 0;
        int result = TOKEN_READ;
        while (result == TOKEN_READ && !token.empty() && token[0] == '/') {
            lines++;
            const size_t d = token.find_first_not_of('/');
            namebytes += d == std::string_view::npos ? 0 : token.size() - d;
            result = ReadToken(ahead, token);
        }
        scene.folders.reserve(lines);
        scene.names.reserve(namebytes);
    }
    std::vector<int> lastofdepth;   // the latest line of each depth that made a folder
    atend = false;
    while (!in.token.empty() && in.token[0] == '/') {
        PvnFolder line;
        size_t d = 0;
        while (d < in.token.size() && in.token[d] == '/') d++;
        // A '/' inside the name would make the line read back as another folder once written
        // among its sorted siblings ("/a/b" beside "/a" and "//b" names the same path).
        if (in.token.find('/', d) != std::string_view::npos) {
            in.Fail(in.TokenAt(), "a folder line with \"/\" inside its name");
            return;
        }
        line.depth = static_cast<unsigned short>(d);
        line.nameat = scene.names.size();
        line.namesize = static_cast<unsigned short>(in.token.size() - d);
        scene.names += in.token.substr(d);
        if (d > 1) {
            const bool parent = d - 1 < lastofdepth.size() && lastofdepth[d - 1] >= 0;
            line.parentline = parent ? lastofdepth[d - 1] : PVN_UNFILED;
        }
        if (line.filed()) {
            if (lastofdepth.size() <= d) lastofdepth.resize(d + 1, -1);
            lastofdepth[d] = static_cast<int>(scene.folders.size());
        }
        scene.folders.push_back(line);
        if (!NextOrEnd(in, atend) || atend) return;
    }
}
bool HeaderMatches(PvnParser& in) {
    // Each token lands at a fixed offset, overwriting the terminator of the one before;
    // the file's "Tolvane v1.0" then "ShapeNumber" spell "Tolvanev10ShapeNumber".
    char buffer[2 * (MAXTOKEN + 1) + 16] = {};
    const size_t offsets[4] = {0, 7, 9, 10};
    const size_t first = SkipToToken(in.reader, 0);
    for (size_t offset : offsets) {
        if (ReadToken(in.reader, in.token) != TOKEN_READ) break;
        std::memcpy(buffer + offset, in.token.data(), in.token.size());
        buffer[offset + in.token.size()] = '\0';
    }
    if (std::strcmp(buffer, "Tolvanev10ShapeNumber") == 0) return true;
    return in.Fail(first, "not a scene file: it must begin with \"Tolvane v1.0\" and \"ShapeNumber:\"");
}
}  // namespace

namespace {
bool ParseScene(PvnParser& in, PvnScene& scene) {
    if (!HeaderMatches(in)) return false;
    in.keyword = "ShapeNumber";
    int shapecount = 0;
    bool atend = false;
    if (!in.Count(shapecount, 11) || !in.Next()) return false;
    if (in.token != "Folders") return in.Fail(in.TokenAt(), "\"Folders:\" was expected after the shape count");
    in.keyword = "Folders";
    if (NextOrEnd(in, atend) && !atend) ReadFolders(in, scene, atend);
    if (in.failed) return false;
    // With no shapes, the folder lines end the file; otherwise a shape block follows them.
    if (shapecount > 0 && atend) return in.Fail(in.reader.size, "the file ends before its first shape");
    if (shapecount == 0 && !atend)
        return in.Fail(in.TokenAt(), "more than folder lines in a scene of no shapes (\"ShapeNumber: 0\")");
    auto index = std::make_unique<FolderIndex>();
    index->Build(scene);
    scene.shapes.resize(shapecount);
    for (int s = 0; s < shapecount; s++) {
        if (!ReadShapeBlock(in, *index, scene, s) || !in.Step()) return false;
        if (s + 1 < shapecount && !in.Next()) return false;
    }
    // Only comments and white space may follow the last shape.
    if (shapecount > 0 && (!NextOrEnd(in, atend) || !atend))
        return in.Fail(in.TokenAt(), "more after the last of the " + std::to_string(shapecount) +
                                         " shapes that \"ShapeNumber:\" gives");
    return true;
}
}  // namespace

bool ParsePvn(std::string_view text, PvnScene& scene, PvnError* error, WorkProgress* progress) {
    scene = PvnScene{};
    PvnParser in;
    in.reader = TokenReader{text.data(), text.size(), 0};
    in.progress = progress;
    if (!ParseScene(in, scene)) {
        if (error) {
            // Counted only now: the reading itself keeps no line numbers.
            const auto end = text.begin() + static_cast<std::ptrdiff_t>(in.failedat);
            error->line = 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
            error->message = in.reason;
        }
        return false;
    }
    // The flat arrays grew as the shapes came; they keep only what they hold.
    scene.sides.shrink_to_fit();
    scene.corners.shrink_to_fit();
    scene.keywordsdiffered = in.keywordsdiffered;
    return true;
}

std::string DescribePvnError(const PvnError& error) {
    if (error.line <= 0) return error.message;
    return "Line " + std::to_string(error.line) + ": " + error.message;
}

namespace {
// Builds the Side records of shape `index` from the flat sides from `next` on, which are its
// own; returns the first flat side after them.
size_t SetSidesOfPvnShape(PvnScene& scene, size_t index, size_t next) {
    Shape& shape = *scene.shapes[index].shape;
    size_t end = next;
    while (end < scene.sides.size() && scene.sides[end].shape == static_cast<int>(index)) end++;
    if (end == next) return next;
    shape.sides.resize(end - next);
    size_t begin = next == 0 ? 0 : scene.sides[next - 1].cornerend;
    for (size_t s = next; s < end; s++) {
        const PvnSide& from = scene.sides[s];
        Side& side = shape.sides[s - next];
        side.visibility = from.visibility;
        side.colors = from.colors;
        side.points.assign(scene.corners.begin() + static_cast<std::ptrdiff_t>(begin),
                           scene.corners.begin() + static_cast<std::ptrdiff_t>(from.cornerend));
        side.triangles.resize(from.cornerend - begin - 2);
        side.owner = &shape;
        begin = from.cornerend;
    }
    return end;
}

void ReleaseFlatSides(PvnScene& scene) {
    std::vector<PvnSide>().swap(scene.sides);
    std::vector<int>().swap(scene.corners);
}
}  // namespace

void SetSidesOfPvnShapes(PvnScene& scene) {
    size_t next = 0;
    for (size_t r = 0; r < scene.shapes.size(); r++) next = SetSidesOfPvnShape(scene, r, next);
    ReleaseFlatSides(scene);
}

bool CompletePvnShapes(PvnScene& scene, WorkProgress* progress) {
    // Shape by shape, each derived while its new records are still in the cache.
    size_t next = 0;
    for (size_t r = 0; r < scene.shapes.size(); r++) {
        if (!StepProgress(progress, r, scene.shapes.size())) return false;
        next = SetSidesOfPvnShape(scene, r, next);
        DeriveShape(*scene.shapes[r].shape, CHANGE_TOPOLOGY);
    }
    ReleaseFlatSides(scene);
    return StepProgress(progress, scene.shapes.size(), scene.shapes.size());
}

void InstallPvnScene(PvnScene& scene, RoundedCopies rounded) {
    NewPvn();
    // Every entry in one batch, folders in file order then shapes in file order, so that the
    // children are sorted once whatever the order of the names.
    const int first = treeiternumber();
    std::vector<NewTreeIter> batch;
    batch.reserve(scene.folders.size() + scene.shapes.size());
    std::vector<int> folderentry(scene.folders.size(), -1);
    for (size_t k = 0; k < scene.folders.size(); k++) {
        const PvnFolder& line = scene.folders[k];
        if (!line.filed()) continue;
        const int parent = line.depth == 1 ? 0 : folderentry[line.parentline];
        folderentry[k] = first + static_cast<int>(batch.size());
        batch.push_back(NewTreeIter{parent, TREE_FOLDER, std::string(FolderName(scene, line)), -1});
    }
    SetSidesOfPvnShapes(scene);
    for (PvnShape& r : scene.shapes) {
        const int kind = r.shape->sidenumber() == 1 ? TREE_SIDE : TREE_SHAPE;
        const int parent = r.folderline < 0 ? 0 : folderentry[r.folderline];
        batch.push_back(NewTreeIter{parent, kind, std::string(ShapeName(scene, r)), shapenumber()});
        AddShape(std::move(r.shape), rounded);
    }
    scene = PvnScene{};
    AddTreeIters(std::move(batch));
    RebuildScene(CHANGE_COMPLETE);
    if (scenereleased) scenereleased();   // the load's records and scratch are free now
}

// [SECTION] Opening

namespace {
// The parts of an open's progress, in thousandths: reading the file, reading the scene,
// completing its shapes (as measured on the million-triangle torus).
constexpr int readingends = 150, parsingends = 650;

bool ParsePvnLoaded(std::string_view text, PvnLoad& load) {
    return ParsePvn(text, load.scene, &load.error, &load.progress);
}

// The two stages of ReadLoadText; the scene holds nothing of the text between them.
void ParseLoaded(std::string_view text, PvnLoad& load, LoadParser parse) {
    BeginStage(&load.progress, PVN_PARSING, readingends, parsingends);
    load.read = parse(text, load);
    if (!load.read) load.scene = PvnScene{};
}
void CompleteLoaded(PvnLoad& load) {
    if (!load.read) return;
    BeginStage(&load.progress, PVN_COMPLETING, parsingends, 1000);
    load.read = CompletePvnShapes(load.scene, &load.progress);
    if (!load.read) load.scene = PvnScene{};
}
}  // namespace

bool InstallLoad(PvnLoad& load, const char* failure, RoundedCopies rounded) {
    if (load.progress.cancel.load()) return false;
    if (!load.read) {
        ReportError(failure, DescribePvnError(load.error).c_str());
        return false;
    }
    // Complete and consistent: from here nothing can fail, and the current scene may go.
    InstallPvnScene(load.scene, rounded);
    return true;
}

void ReadLoadText(std::string_view text, PvnLoad& load, LoadParser parse) {
    ParseLoaded(text, load, parse);
    CompleteLoaded(load);
}

void ReadLoadFile(PvnLoad& load, LoadParser parse) {
    try {
        std::string text;
        std::string reason;
        BeginStage(&load.progress, PVN_READING, 0, readingends);
        if (ReadWholeFile(load.path.c_str(), text, &reason, &load.progress)) {
            ParseLoaded(text, load, parse);
            // The text goes before the shapes are completed, whose tables then take its memory
            // (the programs' heap keeps it) instead of memory new to the process.
            std::string().swap(text);
            CompleteLoaded(load);
        } else {
            load.read = false;
            load.error = PvnError{0, reason};
        }
    } catch (const std::bad_alloc&) {
        load.read = false;
        load.scene = PvnScene{};
        load.error = PvnError{0, "Not enough memory to read the scene"};
    }
    load.finished.store(true);
}

void RunLoadWatched(PvnLoad& load, void (*read)(PvnLoad&), const std::function<void(PvnLoad&)>& wait) {
    // Joined on every way out, a throw from `wait` included; the worker is told to stop first
    // unless it is done.
    std::jthread worker([&load, read] { read(load); });
    struct StopUnlessFinished {
        PvnLoad& load;
        ~StopUnlessFinished() {
            if (!load.finished.load()) load.progress.cancel.store(true);
        }
    } stop{load};
    wait(load);
}

void ReadPvnText(std::string_view text, PvnLoad& load) { ReadLoadText(text, load, ParsePvnLoaded); }

void ReadPvnFile(PvnLoad& load) { ReadLoadFile(load, ParsePvnLoaded); }

bool OpenPvnFromMemory(std::string_view text) {
    PvnLoad load;
    ReadPvnText(text, load);
    return InstallLoad(load, openerror);
}

bool OpenPvn(const char* path, RoundedCopies rounded) {
    PvnLoad load;
    load.path = path;
    ReadPvnFile(load);
    if (!InstallLoad(load, openerror, rounded)) return false;
    MarkSceneSaved(path);
    return true;
}

bool OpenPvnWatched(const char* path, const std::function<void(PvnLoad&)>& wait, RoundedCopies rounded) {
    PvnLoad load;
    load.path = path;
    RunLoadWatched(load, ReadPvnFile, wait);
    if (!InstallLoad(load, openerror, rounded)) return false;
    MarkSceneSaved(path);
    return true;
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
    std::vector<std::pair<int, std::string>> blocks;
    ListShapeBlocks(node, blocks);
    for (const auto& [shape, path] : blocks) AppendShapeBlock(out, *shapes[shape], path);
}

std::string ScenePvnHead(const std::string& comment) {
    if (treeiters.empty()) ResetTree();
    std::string out;
    out += "Tolvane v1.0\n\n";
    out += "#Created by Pavrin v1.0\n\n";
    if (!comment.empty() && comment.find('\n') == std::string::npos) {
        out += '#';
        out += comment;
        out += "\n\n";
    }
    out += longseparator;
    out += "ShapeNumber: ";
    AppendInt(out, shapenumber());
    out += "\n\n";
    out += "Folders:\n\n";
    FolderSave(out, 0, 1);
    out += '\n';
    return out;
}

void ListShapeBlocks(int node, std::vector<std::pair<int, std::string>>& blocks) {
    for (int child : treeiters[node].children) {
        const TreeIter& entry = treeiters[child];
        if (entry.kind == TREE_FOLDER) ListShapeBlocks(child, blocks);
        else if (entry.shape >= 0 && entry.shape < shapenumber()) blocks.emplace_back(entry.shape, GetTreePath(child));
    }
}

void AppendShapeBlockText(std::string& out, const Shape& shape, const std::string& path) {
    AppendShapeBlock(out, shape, path);
}

std::string ScenePvnText() {
    std::string out = ScenePvnHead("");
    out.reserve(EstimateSize());
    ShapeSave(out, 0);
    return out;
}

namespace {
// What a tree name may hold to be written and read back as it is: at most MAXTOKEN token
// characters and no '/', which would change a folder line's depth or path, or the folder a
// shape is filed under. The empty name reads back too.
bool IsTokenName(std::string_view name) {
    if (name.size() > MAXTOKEN) return false;
    for (char c : name)
        if (c == '/' || !IsTokenChar(c)) return false;
    return true;
}

bool IsFinite(float value) { return std::isfinite(value); }

// What the reader checks of a shape block, as the writer would write it.
bool CanWriteShape(const Shape& shape) {
    const int pointcount = shape.pointnumber();
    const auto inside = [pointcount](int p) { return p >= 0 && p < pointcount; };
    for (const Vec3& p : shape.points)
        if (!IsFinite(p.x) || !IsFinite(p.y) || !IsFinite(p.z)) return false;
    if (!std::all_of(shape.vertexes.begin(), shape.vertexes.end(), inside)) return false;
    for (const Triangle& t : shape.triangles)
        if (!std::all_of(t.points, t.points + 3, inside)) return false;
    for (const Side& side : shape.sides) {
        if (side.pointnumber() < 3 || side.trianglenumber() != side.pointnumber() - 2) return false;
        if (!std::all_of(side.points.begin(), side.points.end(), inside)) return false;
        if (side.visibility < 0 || side.visibility > 3) return false;
        const float* c = &side.colors.frontlight[0];
        static_assert(sizeof(ColorBlock) == 18 * sizeof(float), "the colour block is eighteen floats");
        if (!std::all_of(c, c + 18, IsFinite)) return false;
    }
    return true;
}
}  // namespace

bool CanWriteShapeBlock(const Shape& shape) { return CanWriteShape(shape); }

bool CanWriteSceneTree() {
    if (treeiters.empty()) return shapenumber() == 0;
    if (SubtreeTooLong(treeiters, 0, 0, 0)) return false;
    // The entries ShapeSave reaches from the root: names it can write, one entry per shape.
    std::vector<int> written(static_cast<size_t>(shapenumber()), 0);
    std::vector<int> stack = {0};
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        for (int child : treeiters[at].children) {
            const TreeIter& entry = treeiters[child];
            if (!IsTokenName(entry.name)) return false;
            if (entry.kind == TREE_FOLDER)
                stack.push_back(child);
            else if (entry.shape >= 0 && entry.shape < shapenumber())
                written[static_cast<size_t>(entry.shape)]++;
        }
    }
    for (int s = 0; s < shapenumber(); s++)
        if (written[static_cast<size_t>(s)] != 1) return false;
    return true;
}

bool CanWriteScene() {
    if (!CanWriteSceneTree()) return false;
    for (int s = 0; s < shapenumber(); s++)
        if (!CanWriteShape(*shapes[s])) return false;
    return true;
}

bool IsSceneName(std::string_view name) { return !name.empty() && IsTokenName(name); }

bool SavePvn(const char* path) {
    if (!CanWriteScene()) {
        ReportError(saveerror, "The scene holds a name or a value that a scene file cannot hold");
        return false;
    }
    std::string reason;
    if (!WriteFileAtomically(path, ScenePvnText(), &reason)) {
        ReportError(saveerror, reason.c_str());
        return false;
    }
    MarkSceneSaved(path);
    ReportStatus((std::string("Saved ") + path).c_str());
    return true;
}

// [SECTION] Menu-level operations

bool NewPvn() {
    DelPuffer();
    DelScene();
    MarkSceneSaved("");
    RebuildScene(CHANGE_COMPLETE);   // the empty scene's tables; the point move's tables go
    if (scenereleased) scenereleased();   // those tables too
    return false;
}
