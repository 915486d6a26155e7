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
        for (int p : side.points) corners += " " + std::to_string(p);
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

// Whether the file format can tell the tree's folders apart by path: no folder name holds a
// '/' and no two sibling folders share a name. Otherwise shapes may be filed elsewhere on
// reading, as the format allows.
inline bool FoldersHaveDistinctPaths() {
    for (const TreeIter& entry : treeiters) {
        if (entry.kind == TREE_FOLDER && entry.name.find('/') != std::string::npos) return false;
        std::vector<const std::string*> names;
        for (int child : entry.children)
            if (treeiters[child].kind == TREE_FOLDER) names.push_back(&treeiters[child].name);
        for (size_t a = 0; a < names.size(); a++)
            for (size_t b = a + 1; b < names.size() && CompareNames(*names[a], *names[b]) == 0; b++)
                if (*names[a] == *names[b]) return false;
    }
    return true;
}

// The tree in display order, each shape entry with its shape's points, sharp points, sides,
// visibility and colours, one field to a line.
inline std::vector<std::string> DescribeScene(bool withshapes) {
    std::vector<std::string> lines;
    Add(lines, "shapes: " + std::to_string(shapenumber()));
    std::vector<std::pair<int, std::string>> stack = {{0, ""}};
    while (!stack.empty()) {
        const auto [entry, path] = stack.back();
        stack.pop_back();
        const std::vector<int>& children = treeiters[entry].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const TreeIter& child = treeiters[*it];
            const std::string at = path + "/" + child.name;
            if (child.kind == TREE_FOLDER) stack.push_back({*it, at});
        }
        for (int c : children) {
            const TreeIter& child = treeiters[c];
            const std::string at = path + "/" + child.name;
            Add(lines, at + " kind " + std::to_string(child.kind));
            if (child.kind != TREE_FOLDER && withshapes && child.shape >= 0 && child.shape < shapenumber())
                DescribeShape(lines, at, *shapes[child.shape]);
        }
    }
    return lines;
}

// Reads `text` into the scene; when the reader accepts it, writes the scene, reads the text
// written and compares the two scenes field by field. Returns "" when they agree or the text
// is refused, else the first difference. Replaces the scene, tree and undo history.
inline std::string Fault(std::string_view text) {
    if (!OpenPvnFromMemory(text)) return "";
    const bool withshapes = FoldersHaveDistinctPaths();
    const std::vector<std::string> first = DescribeScene(withshapes);
    if (!CanWriteScene()) return "the writer refuses a scene the reader accepted";
    const std::string written = ScenePvnText();
    if (!OpenPvnFromMemory(written)) return "the reader refuses what the writer wrote:\n" + written;
    const std::vector<std::string> second = DescribeScene(withshapes);
    for (size_t k = 0; k < first.size() || k < second.size(); k++) {
        const std::string a = k < first.size() ? first[k] : "(nothing)";
        const std::string b = k < second.size() ? second[k] : "(nothing)";
        if (a != b) return "read: " + a + "\nread back: " + b;
    }
    return "";
}

}  // namespace pvnroundtrip
