// The edge pairing as a plain scan over the edges made so far: the reference that the
// bucketed pairing and the rounded copy's derived edges are checked and timed against, and
// the shapes they are compared on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../../bench/generate.h"
#include "geometry/normals.h"
#include "geometry/round.h"
#include "geometry/stripes.h"
#include "geometry/triangulate.h"
#include "scene/records.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "support/builders.h"
#include "support/examples.h"

// The edges SetEdgesOfShape makes, found by looking through all edges made so far for the
// first one that runs the other way with its two triangles still equal. Cost: edges times
// directed edges.
inline std::vector<Edge> SearchEdges(const Shape& shape) {
    std::vector<Edge> edges;
    for (int s = 0; s < shape.sidenumber(); s++)
        for (int t : shape.sides[s].triangles)
            for (int j = 0; j < 3; j++) {
                const int from = shape.triangles[t].points[j];
                const int to = shape.triangles[t].points[(j + 1) % 3];
                bool paired = false;
                for (Edge& e : edges)
                    if (e.points[0] == to && e.points[1] == from && e.triangles[0] == e.triangles[1]) {
                        e.triangles[1] = t;
                        e.sides[1] = s;
                        paired = true;
                        break;
                    }
                if (!paired) edges.push_back(Edge{{from, to}, {t, t}, {s, s}});
            }
    return edges;
}

// Named shapes to compare on, all completed as the reader completes them (triangles,
// stripes, normals, edges): closed shapes of every builder, shapes of one side, tori, the
// example scenes' shapes, points shared by many triangles, and shapes that break the
// closed-surface rule (stacked, doubled and turned-over sides).
struct NamedShape {
    std::string name;
    std::unique_ptr<Shape> shape;
};
inline std::vector<NamedShape> MakeComparisonShapes() {
    auto complete = [](std::unique_ptr<Shape> shape, const std::vector<int>& vertexes = {}) {
        shape->vertexes = vertexes;
        SetTrianglesOfShape(*shape);
        SetStripesOfShape(*shape);
        SetNormalsOfShape(*shape);
        return shape;
    };
    std::vector<NamedShape> list;
    auto add = [&](std::string name, std::unique_ptr<Shape> shape) {
        list.push_back({std::move(name), std::move(shape)});
    };
    add("triangle", MakeOneSide({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}));
    add("square", MakeSquare());
    add("L", MakeLShape());
    add("cube", MakeCube());
    add("sharp cube", MakeCube({0, 1, 2, 3, 4, 5, 6, 7}));
    add("cube with two sharp points", MakeCube({0, 7}));
    std::vector<Vec3> points = CubePoints();
    points.push_back({0, -1, 1});
    std::vector<std::vector<int>> sides = CubeSides();
    sides[0] = {4, 8, 5, 7, 6};
    sides[5] = {0, 1, 5, 8, 4};
    add("creased cube", MakeShape(points, sides, {4, 5, 8}));
    add("split cube", complete(MakeSplitCube()));
    add("sharp split cube", complete(MakeSplitCube(), {4, 5, 6, 7, 8, 9}));
    add("prism", complete(MakePrism()));
    add("sharp prism", complete(MakePrism(), {0, 1, 2}));
    add("strip cube", complete(MakeStripCube(3)));
    add("torus", MakeTorusOfTriangles(600));
    add("sharp torus", MakeTorus(7, 3, TORUS_SHARP));
    for (const ExampleScene& example : examplescenes) {
        ResetScene();
        ResetTree();
        example.build();
        for (int i = 0; i < shapenumber(); i++)
            add(std::string(example.file) + " shape " + std::to_string(i), CopyShape(*shapes[i]));
    }
    ResetScene();
    ResetTree();
    add("cone of 40", MakeCone(40));
    add("cone of 40, sharp tip and base", MakeCone(40, {0, 1, 2, 3, 4, 5}));
    add("double cone of 3", MakeDoubleCone(3));
    add("double cone of 40", MakeDoubleCone(40));
    add("double cone of 40, sharp tips", MakeDoubleCone(40, {0, 1}));
    add("double cone of 40, sharp ring", MakeDoubleCone(40, {2, 3, 4, 5, 6}));
    add("40 stacked sides", MakeStackedSides(40, false));
    add("40 stacked sides, every second turned", MakeStackedSides(40, true));
    add("41 stacked sides, sharp", MakeStackedSides(41, true, {0, 1, 2}));
    sides = CubeSides();
    sides.push_back(sides[0]);
    sides[1] = {1, 3, 2, 0};
    add("doubled and turned-over sides", MakeShape(CubePoints(), sides));
    add("rounded cube", RoundShape(*MakeCube({0, 1})));
    return list;
}
