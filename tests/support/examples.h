// The example scenes shipped in examples/, built in code so that the files are always what
// the writer makes of them (tools/make_examples.cpp writes them, a test compares).
#pragma once

#include <string>

#include "support/builders.h"
#include "scene/scene.h"
#include "scene/tree.h"

inline std::unique_ptr<Shape> MoveShape(std::unique_ptr<Shape> shape, Vec3 by, Vec3 scale = {1, 1, 1}) {
    for (Vec3& p : shape->points) p = {p.x * scale.x + by.x, p.y * scale.y + by.y, p.z * scale.z + by.z};
    SetNormalsOfShape(*shape);
    return shape;
}

inline void BuildCubeScene() {
    AddShape(MakeCube());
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
    AddShape(MoveShape(MakeShape(p, sides, {2, 3, 6, 7, 8, 9, 10, 11}), {-1.5f, 0, 0}));
    AddTreeIter(0, TREE_SHAPE, "rimmed");

    const std::vector<Vec3> q = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {0, 1, 0}};
    AddShape(MoveShape(MakeShape(q, {{0, 1, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}}, {4}), {1.5f, 0, 0}));
    AddTreeIter(0, TREE_SHAPE, "pyramid");
}

// Folders two levels deep, shapes in several of them and one at the root.
inline void BuildNestedScene() {
    const int buildings = AddTreeIter(0, TREE_FOLDER, "Buildings");
    const int houses = AddTreeIter(buildings, TREE_FOLDER, "Houses");
    const int towers = AddTreeIter(buildings, TREE_FOLDER, "Towers");
    const int props = AddTreeIter(0, TREE_FOLDER, "Props");
    AddTreeIter(props, TREE_FOLDER, "Spare");
    AddShape(MoveShape(MakeCube(), {-2, 0.5f, 0}, {0.5f, 0.5f, 0.5f}));
    AddTreeIter(houses, TREE_SHAPE, "house1");
    AddShape(MoveShape(MakeCube(), {-0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f}));
    AddTreeIter(houses, TREE_SHAPE, "house2");
    AddShape(MoveShape(MakeCube({0, 1, 4, 5}), {1.5f, 1.5f, -1}, {0.4f, 1.5f, 0.4f}));
    AddTreeIter(towers, TREE_SHAPE, "tower");
    AddShape(MoveShape(MakeOneSide({{0, 0, 0}, {0.6f, 0, 0}, {0.3f, 0.6f, 0}}), {1, 0, 1.5f}));
    AddTreeIter(props, TREE_SIDE, "sign");
    AddShape(MoveShape(MakeLShape(), {-1, 0, -2}, {0.5f, 0.5f, 0.5f}));
    AddTreeIter(props, TREE_SIDE, "floor");
    auto ground = MakeOneSide({{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}});
    AddShape(MoveShape(std::move(ground), {0, 0, 0}));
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
