// The scene file's round trip as a property: what the reader accepted, the writer writes and
// the reader reads back as it was. Shared by the tests and the fuzz target (no test library).
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/tree.h"

namespace pvnroundtrip {

inline void Add(std::vector<std::string>& lines, std::string line) { lines.push_back(std::move(line)); }

inline std::string Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return std::to_string(bits);
}

// A colour as the writer writes it (six decimals): what must survive a round trip.
inline std::string Fixed(float value) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

inline void DescribeShape(std::vector<std::string>& lines, const std::string& at, const Shape& shape) {
    for (size_t i = 0; i < shape.points.size(); i++) {
        const Vec3& p = shape.points[i];
        Add(lines, at + " point " + std::to_string(i) + ": " + Bits(p.x) + " " + Bits(p.y) + " " + Bits(p.z));
    }
    std::string vertexes = at + " vertexes:";
    for (int v : shape.vertexes) vertexes += " " + std::to_string(v);
    Add(lines, vertexes);
    for (size_t s = 0; s < shape.sides.size(); s++) {
        const Side& side = shape.sides[s];
        const std::string here = at + " side " + std::to_string(s);
        std::string corners = here + " corners:";
        for (int p : side.points) {
            corners += ' ';
            corners += std::to_string(p);
        }
        Add(lines, corners);
        Add(lines, here + " visibility: " + std::to_string(side.visibility));
        const ColorBlock& c = side.colors;
        const auto colour = [&](const char* what, const float* v, int n) {
            std::string line = here + " " + what + ":";
            for (int k = 0; k < n; k++) line += " " + Fixed(v[k]);
            Add(lines, line);
        };
        colour("frontlight", c.frontlight, 4);
        colour("frontshadow", c.frontshadow, 4);
        colour("frontacuity", &c.frontacuity, 1);
        colour("backlight", c.backlight, 4);
        colour("backshadow", c.backshadow, 4);
        colour("backacuity", &c.backacuity, 1);
    }
}

// The installed scene as the writer walks it: the folder lines (depth, name) in tree order,
// then each shape entry's path and folder line with its shape's points, sharp points, sides, visibility and
// colours, one field to a line.
inline std::vector<std::string> DescribeScene() {
    std::vector<std::string> lines;
    // Each folder's place among the folder lines (0 for the root), so that a shape is told by
    // the folder it is filed under, not only by a path two folders may share.
    std::vector<int> ordinal(treeiters.size(), 0);
    int folderlines = 0;
    std::vector<std::pair<int, int>> folders = {{0, 0}};   // entry, depth
    while (!folders.empty()) {
        const auto [entry, depth] = folders.back();
        folders.pop_back();
        if (entry > 0) {
            ordinal[entry] = ++folderlines;
            Add(lines, "folder " + std::to_string(depth) + " " + treeiters[entry].name);
        }
        const std::vector<int>& children = treeiters[entry].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (treeiters[*it].kind == TREE_FOLDER) folders.push_back({*it, depth + 1});
    }
    std::vector<int> entries = {0};
    while (!entries.empty()) {
        const int entry = entries.back();
        entries.pop_back();
        const TreeIter& e = treeiters[entry];
        if (e.kind == TREE_FOLDER) {
            for (auto it = e.children.rbegin(); it != e.children.rend(); ++it) entries.push_back(*it);
        } else if (e.shape >= 0 && e.shape < shapenumber()) {
            const std::string path = GetTreePath(entry);
            Add(lines, "shape " + path + " in folder line " + std::to_string(ordinal[e.parent]));
            DescribeShape(lines, path, *shapes[e.shape]);
        }
    }
    return lines;
}

// Parsed records in the same form, in file order; a shape's path is its folder line's path,
// "/" and its name, and its folder is that line (counted from 1; 0 for the root).
inline std::vector<std::string> DescribeParsed(const PvnScene& scene) {
    std::vector<std::string> lines;
    for (const PvnFolder& line : scene.folders)
        Add(lines, "folder " + std::to_string(line.depth) + " " + std::string(FolderName(scene, line)) +
                       (line.filed() ? "" : " (not filed)"));
    for (const PvnShape& r : scene.shapes) {
        std::string folder;
        for (int k = r.folderline; k >= 0; k = scene.folders[k].parentline) {
            std::string above(1, '/');
            above += FolderName(scene, scene.folders[k]);
            folder.insert(0, above);
        }
        const std::string path = folder + "/" + std::string(ShapeName(scene, r));
        Add(lines, "shape " + path + " in folder line " + std::to_string(r.folderline + 1));
        DescribeShape(lines, path, *r.shape);
    }
    return lines;
}

// Reads `text` into the scene; when the reader accepts it, writes the scene, parses the text
// written and compares the records with the scene field by field (the parsed records, since
// completing a shape may nudge a point of a degenerate side). Returns "" when they agree or
// the text is refused, else the first difference. Replaces the scene, tree and undo history.
inline std::string Fault(std::string_view text) {
    if (!OpenPvnFromMemory(text)) return "";
    const std::vector<std::string> first = DescribeScene();
    if (!CanWriteScene()) return "the writer refuses a scene the reader accepted";
    const std::string written = ScenePvnText();
    PvnScene scene;
    if (!ParsePvn(written, scene)) return "the reader refuses what the writer wrote:\n" + written;
    SetSidesOfPvnShapes(scene);
    const std::vector<std::string> second = DescribeParsed(scene);
    for (size_t k = 0; k < first.size() || k < second.size(); k++) {
        const std::string a = k < first.size() ? first[k] : "(nothing)";
        const std::string b = k < second.size() ? second[k] : "(nothing)";
        if (a != b) return "read: " + a + "\nread back: " + b;
    }
    return "";
}

}  // namespace pvnroundtrip
