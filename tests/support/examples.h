// The example scenes shipped in examples/, built in code so that the files are always what
// the writer makes of them (tools/make_examples.cpp writes them, a test compares).
#pragma once

#include <string>

#include "support/builders.h"
#include "scene/scene.h"
#include "scene/tree.h"

inline std::unique_ptr<Shape> MoveShape(std::unique_ptr<Shape> shape, Vec3 by, Vec3 scale = {1, 1, 1}) {
    for (Vec3& p : shape->points) p = {p.x * scale.x + by.x, p.y * scale.y + by.y, p.z * scale.z + by.z};
    // Completed again from the moved points, as the reader will.
    SetTrianglesOfShape(*shape);
    SetStripesOfShape(*shape);
    SetNormalsOfShape(*shape);
    return shape;
}

// The examples are sized for the start view, whose shorter side spans one unit.
inline void BuildCubeScene() {
    AddShape(MoveShape(MakeCube(), {0, 0, 0}, {0.25f, 0.25f, 0.25f}));
    AddTreeIter(0, TREE_SHAPE, "cube");
}

// A cube whose top rim carries a point in the middle of each edge, all sharp: the rim is a
// chain of creases. Beside it a pyramid with a sharp apex.
inline void BuildSharpScene() {
    std::vector<Vec3> p = CubePoints();
    p.push_back({0, 1, -1});   // 8: middle of the top edge 2-3
    p.push_back({1, 1, 0});    // 9: middle of 3-7
    p.push_back({0, 1, 1});    // 10: middle of 7-6
    p.push_back({-1, 1, 0});   // 11: middle of 6-2
    const std::vector<std::vector<int>> sides = {
        {4, 5, 7, 10, 6}, {0, 2, 8, 3, 1}, {1, 3, 9, 7, 5}, {0, 4, 6, 11, 2},
        {2, 11, 6, 10, 7, 9, 3, 8}, {0, 1, 5, 4}};
    AddShape(MoveShape(MakeShape(p, sides, {2, 3, 6, 7, 8, 9, 10, 11}), {-0.3f, 0, 0}, {0.15f, 0.15f, 0.15f}));
    AddTreeIter(0, TREE_SHAPE, "rimmed");

    const std::vector<Vec3> q = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {0, 1, 0}};
    AddShape(MoveShape(MakeShape(q, {{0, 1, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}}, {4}), {0.3f, 0, 0},
                       {0.15f, 0.15f, 0.15f}));
    AddTreeIter(0, TREE_SHAPE, "pyramid");
}

// Folders two levels deep, shapes in several of them and one at the root.
inline void BuildNestedScene() {
    // Laid out in units of 1/8 so that the whole scene fits the start view.
    const float k = 0.125f;
    auto place = [k](std::unique_ptr<Shape> shape, Vec3 by, Vec3 scale) {
        return MoveShape(std::move(shape), {by.x * k, by.y * k, by.z * k}, {scale.x * k, scale.y * k, scale.z * k});
    };
    const int buildings = AddTreeIter(0, TREE_FOLDER, "Buildings");
    const int houses = AddTreeIter(buildings, TREE_FOLDER, "Houses");
    const int towers = AddTreeIter(buildings, TREE_FOLDER, "Towers");
    const int props = AddTreeIter(0, TREE_FOLDER, "Props");
    AddTreeIter(props, TREE_FOLDER, "Spare");
    AddShape(place(MakeCube(), {-2, 0.5f, 0}, {0.5f, 0.5f, 0.5f}));
    AddTreeIter(houses, TREE_SHAPE, "house1");
    AddShape(place(MakeCube(), {-0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f}));
    AddTreeIter(houses, TREE_SHAPE, "house2");
    AddShape(place(MakeCube({0, 1, 4, 5}), {1.5f, 1.5f, -1}, {0.4f, 1.5f, 0.4f}));
    AddTreeIter(towers, TREE_SHAPE, "tower");
    AddShape(place(MakeOneSide({{0, 0, 0}, {0.6f, 0, 0}, {0.3f, 0.6f, 0}}), {1, 0, 1.5f}, {1, 1, 1}));
    AddTreeIter(props, TREE_SIDE, "sign");
    AddShape(place(MakeLShape(), {-1, 0, -2}, {0.5f, 0.5f, 0.5f}));
    AddTreeIter(props, TREE_SIDE, "floor");
    AddShape(place(MakeOneSide({{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}}), {0, 0, 0}, {1, 1, 1}));
    AddTreeIter(0, TREE_SIDE, "ground");
}

struct ExampleScene {
    const char* file;
    void (*build)();
};
inline const ExampleScene examplescenes[] = {
    {"cube.pvn", BuildCubeScene},
    {"sharp.pvn", BuildSharpScene},
    {"nested.pvn", BuildNestedScene},
};
