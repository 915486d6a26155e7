// Small shapes for the tests: built from points and corner lists, then completed with
// triangles, stripes and normals as the reader completes them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/normals.h"
#include "geometry/triangulate.h"
#include "scene/records.h"
#include "scene/scene.h"
#include "scene/tree.h"

// Points and sides only; owners set, triangle arrays sized but not filled.
inline std::unique_ptr<Shape> MakeRawShape(const std::vector<Vec3>& points,
                                           const std::vector<std::vector<int>>& sides) {
    auto shape = std::make_unique<Shape>();
    shape->points = points;
    for (const auto& corners : sides) {
        Side side;
        side.points = corners;
        side.owner = shape.get();
        shape->sides.push_back(std::move(side));
    }
    return shape;
}

// A complete shape: triangulated, with stripes, normals and edges.
inline std::unique_ptr<Shape> MakeShape(const std::vector<Vec3>& points,
                                        const std::vector<std::vector<int>>& sides,
                                        const std::vector<int>& vertexes = {}) {
    auto shape = MakeRawShape(points, sides);
    shape->vertexes = vertexes;
    SetTrianglesOfShape(*shape);
    SetStripesOfShape(*shape);
    SetNormalsOfShape(*shape);
    return shape;
}

// Corners at +-1; point index = (x > 0) + 2 (y > 0) + 4 (z > 0); sides run counter-clockwise
// seen from outside.
inline std::vector<Vec3> CubePoints() {
    std::vector<Vec3> p;
    for (int i = 0; i < 8; i++)
        p.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    return p;
}
inline std::vector<std::vector<int>> CubeSides() {
    return {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
}
inline std::unique_ptr<Shape> MakeCube(const std::vector<int>& vertexes = {}) {
    return MakeShape(CubePoints(), CubeSides(), vertexes);
}

// One side in the x-y plane, counter-clockwise seen from +z.
inline std::unique_ptr<Shape> MakeOneSide(const std::vector<Vec3>& points) {
    std::vector<int> corners;
    for (int i = 0; i < static_cast<int>(points.size()); i++) corners.push_back(i);
    return MakeShape(points, {corners});
}
inline std::unique_ptr<Shape> MakeSquare() {
    return MakeOneSide({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
}
// An L of six corners with the reflex corner at (1, 1).
inline std::unique_ptr<Shape> MakeLShape() {
    return MakeOneSide({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
}

// A one-side square filed under `parent` as `name`; returns its entry.
inline int AddSquareEntry(const std::string& name, int parent) {
    AddShape(MakeSquare());
    return AddTreeIter(parent, TREE_SIDE, name);
}

// The tree the tree tests share, entries in brackets:
// root: A (1) { B (3) { s1 (4, shape 1) }, s0 (2, shape 0) }, C (5, empty), s2 (6, shape 2).
struct SampleTree {
    static constexpr int A = 1, s0 = 2, B = 3, s1 = 4, C = 5, s2 = 6;
    static void Build() {
        AddTreeIter(0, TREE_FOLDER, "A");
        AddSquareEntry("s0", A);
        AddTreeIter(A, TREE_FOLDER, "B");
        AddSquareEntry("s1", B);
        AddTreeIter(0, TREE_FOLDER, "C");
        AddSquareEntry("s2", 0);
    }
};
