// A small reader of the OBJ files the export writes, independent of the writer: the vertex
// and face lines, and whether the file has the export's layout.
#pragma once

#include <array>
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

struct ObjFile {
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<long long, 3>> faces;   // as written, 1-based
    bool layout = false;   // the two header lines, the vertices, "usemtl (null)", "s off", the faces
    bool facesfit = false; // every face index within 1..vertices.size()
};

inline ObjFile ReadObj(const std::string& text) {
    ObjFile obj;
    std::istringstream in(text);
    std::string line;
    // 0 header 1, 1 header 2, 2 vertices, 3 "s off" next, 4 faces
    int stage = 0;
    bool ok = text.empty() || text.back() == '\n';
    auto numbers = [](const std::string& rest, auto& values) {
        const char* p = rest.data();
        const char* const end = p + rest.size();
        for (auto& value : values) {
            if (p == end || *p != ' ') return false;
            const auto result = std::from_chars(p + 1, end, value);
            if (result.ec != std::errc()) return false;
            p = result.ptr;
        }
        return p == end;
    };
    while (ok && std::getline(in, line)) {
        if (stage == 0) ok = line == "#Created by Tolvane v1.0", stage = 1;
        else if (stage == 1) ok = line == "mtllib untitled.mtl", stage = 2;
        else if (stage == 2 && line.starts_with("v ")) {
            std::array<double, 3> v{};
            ok = numbers(line.substr(1), v);
            obj.vertices.push_back(v);
        } else if (stage == 2) ok = line == "usemtl (null)", stage = 3;
        else if (stage == 3) ok = line == "s off", stage = 4;
        else {
            std::array<long long, 3> f{};
            ok = line.starts_with("f ") && numbers(line.substr(1), f);
            obj.faces.push_back(f);
        }
    }
    obj.layout = ok && stage == 4;
    obj.facesfit = true;
    for (const auto& f : obj.faces)
        for (long long k : f) obj.facesfit = obj.facesfit && k >= 1 && k <= static_cast<long long>(obj.vertices.size());
    return obj;
}
