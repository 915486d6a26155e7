// Small shapes for the tests: built from points and corner lists, then completed with
// triangles, stripes and normals as the reader completes them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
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
// Closed shapes with sides of several kinds. Cube with two faces split (one by a path
// through a face point, so some chains have three points), and a triangular prism.
inline std::unique_ptr<Shape> MakeSplitCube() {
    std::vector<Vec3> p = CubePoints();
    p.insert(p.end(), {{0, -1, 1}, {0, 1, 1}, {1, 0, -1}, {1, 0, 0}, {1, 0, 1}});
    return MakeRawShape(p, {{4, 8, 9, 6}, {8, 5, 12, 7, 9}, {0, 2, 3, 10, 1}, {1, 10, 11, 12, 5},
                            {10, 3, 7, 12, 11}, {0, 4, 6, 2}, {2, 6, 9, 7, 3}, {0, 1, 5, 8, 4}});
}
inline std::unique_ptr<Shape> MakePrism() {
    return MakeRawShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                        {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}});
}

// A cube of k x k grid faces in which each face's quads are merged into strips (rows or
// columns), so that the points inside a face lie on two sides and the chains between the
// cube's edges run across the face.
inline std::unique_ptr<Shape> MakeStripCube(int k) {
    std::vector<Vec3> points;
    std::map<std::array<int, 3>, int> index;
    auto at = [&](std::array<int, 3> g) {
        auto [it, added] = index.try_emplace(g, static_cast<int>(points.size()));
        if (added) points.push_back({float(g[0]), float(g[1]), float(g[2])});
        return it->second;
    };
    std::vector<std::vector<int>> sides;
    for (int axis = 0; axis < 3; axis++)
        for (int high = 0; high < 2; high++) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (!high) std::swap(u, v);  // keep u x v pointing outwards
            const bool rows = (axis + high) % 2 == 0;
            auto grid = [&](int i, int j) {
                std::array<int, 3> g{};
                g[axis] = high ? k : 0;
                g[rows ? u : v] = i;
                g[rows ? v : u] = j;
                return at(g);
            };
            for (int j = 0; j < k; j++) {
                std::vector<int> side;
                for (int i = 0; i <= k; i++) side.push_back(grid(i, j));
                for (int i = k; i >= 0; i--) side.push_back(grid(i, j + 1));
                if (!rows) std::reverse(side.begin(), side.end());
                sides.push_back(side);
            }
        }
    return MakeRawShape(points, sides);
}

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

// Points shared by many triangles. A double cone over a ring of n points (n >= 3) in the
// x-y plane: point 0 is the tip above, point 1 the tip below, 2..n+1 the ring; 2n triangle
// sides facing outwards, so each tip is a corner of n triangles and every edge is shared by
// two sides running opposite ways.
inline std::unique_ptr<Shape> MakeDoubleCone(int n, const std::vector<int>& vertexes = {}) {
    const double pi = 3.14159265358979323846;
    std::vector<Vec3> points = {{0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < n; i++)
        points.push_back({static_cast<float>(std::cos(2 * pi * i / n)),
                          static_cast<float>(std::sin(2 * pi * i / n)), 0});
    std::vector<std::vector<int>> sides;
    for (int i = 0; i < n; i++) {
        const int a = 2 + i, b = 2 + (i + 1) % n;
        sides.push_back({0, a, b});
        sides.push_back({1, b, a});
    }
    return MakeShape(points, sides, vertexes);
}

// A cone over a ring of n points (n >= 3) in the x-y plane: point 0 is the tip, 1..n the
// ring; n triangle sides around the tip and one flat base side of n corners, all facing
// outwards, so the tip is a corner of n triangles.
inline std::unique_ptr<Shape> MakeCone(int n, const std::vector<int>& vertexes = {}) {
    const double pi = 3.14159265358979323846;
    std::vector<Vec3> points = {{0, 0, 1}};
    for (int i = 0; i < n; i++)
        points.push_back({static_cast<float>(std::cos(2 * pi * i / n)),
                          static_cast<float>(std::sin(2 * pi * i / n)), 0});
    std::vector<std::vector<int>> sides;
    for (int i = 0; i < n; i++) sides.push_back({0, 1 + i, 1 + (i + 1) % n});
    std::vector<int> base;
    for (int i = n - 1; i >= 0; i--) base.push_back(1 + i);
    sides.push_back(base);
    return MakeShape(points, sides, vertexes);
}

// n triangle sides on the same three points (a shape that breaks the closed-surface rule):
// all running the same way round, or every second one turned over.
inline std::unique_ptr<Shape> MakeStackedSides(int n, bool alternate, const std::vector<int>& vertexes = {}) {
    std::vector<std::vector<int>> sides;
    for (int i = 0; i < n; i++)
        sides.push_back(alternate && i % 2 ? std::vector<int>{0, 2, 1} : std::vector<int>{0, 1, 2});
    return MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, sides, vertexes);
}

// Six times the signed volume: positive for a closed shape whose triangles run counter-
// clockwise seen from outside.
inline double Volume6(const Shape& shape) {
    double v = 0;
    for (const Triangle& t : shape.triangles) {
        const Vec3 &a = shape.points[t.points[0]], &b = shape.points[t.points[1]], &c = shape.points[t.points[2]];
        v += a.x * (double(b.y) * c.z - double(b.z) * c.y) - a.y * (double(b.x) * c.z - double(b.z) * c.x) +
             a.z * (double(b.x) * c.y - double(b.y) * c.x);
    }
    return v;
}

