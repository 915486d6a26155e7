// Closed shapes of any size for the benchmarks: tori of quad sides, completed as the reader does.
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/reset.h"
#include "edit/active.h"
#include "edit/rebuild.h"
#include "geometry/normals.h"
#include "geometry/threads.h"
#include "geometry/triangulate.h"
#include "scene/pvn.h"
#include "scene/records.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "view/grid.h"
#include "view/timer.h"
#include "view/view.h"

enum TorusSharpness {
    TORUS_SMOOTH = 0,  // no sharp points
    TORUS_SHARP = 1,   // the outer equator is a chain of sharp points (a crease when rounded)
                       // and eight points of the inner equator are single sharp points
};

// The grid of a torus of about `triangles` triangles: u x v quads of two triangles each,
// u around the main axis, v around the tube, v the largest divisor of triangles / 2 that
// keeps u >= 2v. 10,000 gives 100 x 50, 100,000 gives 400 x 125, 1,000,000 gives 1000 x 500.
// Pre: triangles >= 18 (a 3 x 3 grid).
inline void GetTorusGrid(int triangles, int& u, int& v) {
    assert(triangles >= 18 && "a torus needs at least a 3 x 3 grid");
    const int half = triangles / 2;
    v = static_cast<int>(std::sqrt(half / 2.0));
    while (v > 3 && half % v != 0) v--;
    u = half / v;
}

// A torus of u x v quad sides around the z axis (main radius 2, tube radius 0.75), point
// i * v + j at angle i around the axis and j around the tube. Each side runs counter-clockwise
// seen from outside, so every edge is shared by exactly two sides running opposite ways, and
// every point is a junction of four sides: 2uv stripes of two points each, 2uv triangles and
// 3uv edges. Completed as the reader completes a shape: owners, triangles, stripes, normals
// and edges; centre and radius are left to AddShape.
// Pre: u >= 3 and v >= 3.
inline std::unique_ptr<Shape> MakeTorus(int u, int v, TorusSharpness sharpness = TORUS_SMOOTH) {
    assert(u >= 3 && v >= 3 && "a torus needs at least a 3 x 3 grid");
    const double pi = 3.14159265358979323846;
    const double major = 2.0, minor = 0.75;
    auto shape = std::make_unique<Shape>();
    shape->points.resize(static_cast<size_t>(u) * v);
    for (int i = 0; i < u; i++) {
        const double a = 2 * pi * i / u;
        for (int j = 0; j < v; j++) {
            const double b = 2 * pi * j / v;
            const double ring = major + minor * std::cos(b);
            shape->points[static_cast<size_t>(i) * v + j] = {static_cast<float>(ring * std::cos(a)),
                                                             static_cast<float>(ring * std::sin(a)),
                                                             static_cast<float>(minor * std::sin(b))};
        }
    }
    auto index = [&](int i, int j) { return (i % u) * v + (j % v); };
    shape->sides.resize(static_cast<size_t>(u) * v);
    for (int i = 0; i < u; i++)
        for (int j = 0; j < v; j++)
            shape->sides[static_cast<size_t>(i) * v + j].points = {index(i, j), index(i + 1, j),
                                                                   index(i + 1, j + 1), index(i, j + 1)};
    if (sharpness == TORUS_SHARP) {
        for (int i = 0; i < u; i++) shape->vertexes.push_back(index(i, 0));
        for (int k = 0; k < 8; k++) shape->vertexes.push_back(index(k * u / 8, v / 2));
        std::sort(shape->vertexes.begin(), shape->vertexes.end());
        shape->vertexes.erase(std::unique(shape->vertexes.begin(), shape->vertexes.end()),
                              shape->vertexes.end());
    }
    SetOwners(*shape);
    SetTrianglesOfShape(*shape);
    SetStripesOfShape(*shape);
    SetNormalsOfShape(*shape);
    return shape;
}

// A torus of about `triangles` triangles (see GetTorusGrid).
inline std::unique_ptr<Shape> MakeTorusOfTriangles(int triangles, TorusSharpness sharpness = TORUS_SMOOTH) {
    int u = 0, v = 0;
    GetTorusGrid(triangles, u, v);
    return MakeTorus(u, v, sharpness);
}

// Replaces the scene and the tree with one shape, the torus, filed as "torus" under the root,
// and returns the scene's file text. The scene stays in place for writing benchmarks.
inline std::string MakeTorusScene(int triangles, TorusSharpness sharpness = TORUS_SMOOTH) {
    ResetScene();
    ResetTree();
    AddShape(MakeTorusOfTriangles(triangles, sharpness));
    AddTreeIter(0, TREE_SHAPE, "torus");
    return ScenePvnText();
}

// The scale at which a torus's view shows both view copies drawn and every element pickable.
inline float CloseUpScale(const Shape& shape) {
    return 2 * std::sqrt(1e-4f * static_cast<float>(shape.trianglenumber())) / shape.radius;
}

// A fresh scene of the torus of `triangles` triangles filed as "torus" under the root, in a view
// of w x h pixels, with the geometry kernel on `threads` threads (0: the program's default);
// the view copies and the tables are left to the caller.
inline void StartTorusScene(int triangles, int threads, int w, int h) {
    ResetCoreGlobals();
    SetGeometryThreads(threads);
    width = w;
    height = h;
    AddShape(MakeTorusOfTriangles(triangles));
    AddTreeIter(0, TREE_SHAPE, "torus");
}

// A fresh scene of the torus of `triangles` triangles shown close up in an 800 x 600 view, as a
// user editing it sees it: point u/3 of the outer equator at the view centre, at a scale where
// both view copies are drawn and every element is pickable; the geometry kernel on `threads`
// threads (0: the program's default). Returns that point.
inline int ShowTorusCloseUp(int triangles, int threads) {
    StartTorusScene(triangles, threads, 800, 600);
    const Shape& shape = *shapes[0];
    mainview.scale = CloseUpScale(shape);
    const int p = shape.pointnumber() / 3;
    mainview.position = shape.points[p];
    RebuildScene(CHANGE_COMPLETE);
    return p;
}

// The ticks of the 32 ms timer until every fade has settled (a fade takes 15 ticks), as the
// window runs them while the user waits; no frame is left requested.
inline void SettleFades() {
    for (int k = 0; k < 40; k++) TimeStep();
    rdstate = 0;
}

// The camera a user reaches on the torus of `triangles` source triangles (shape 0, the camera
// looking down the z axis, as after opening): four arrow-key pans of half a view at scale 1 put
// the view centre over the tube at (-2, 0); wheel steps about the pointer held there zoom in
// until the rounded copy is drawn (view radius squared above 1e-4 per source triangle: scale
// 4.0 at 1M, 1.19 at 100k); a click on the side there glides onto the top of the tube (z 0.75),
// so that its surface lies in the view's depth (-2 .. 2 view units). Then the view is rebuilt
// as a zoom rebuilds it (RebuildView) and the fades settle.
inline void LookAtTorusInDetail(int triangles) {
    const float need = std::sqrt(1e-4f * static_cast<float>(triangles)) / shapes[0]->radius;
    float scale = 1;
    while (scale <= need * 1.02f) scale *= 1.1892071f;
    mainview.rotation = mainview.freerotation = Matrix3{};
    mainview.position = {-2, 0, 0.75f};
    mainview.scale = scale;
    RebuildView();
    SettleFades();
}

// Puts the pointer over an element of `kind` (ACTIVE_POINT, ACTIVE_STRIPE or ACTIVE_SIDE) near
// the view centre, as the motion handler does (mouse, SearchActive, the grid snap), trying a
// grid of places 0.004 view units apart; false when none of them is over one.
inline bool PointerOver(int kind) {
    for (int k = 0; k < 400; k++) {
        mouse = {0.004f * static_cast<float>(k % 20 - 10), 0.004f * static_cast<float>(k / 20 - 10), 0};
        SearchActive();
        SetGradientMouse();
        if (activepointer && activepointer->kind == kind) return true;
    }
    return false;
}

// A fresh scene of the torus of `triangles` triangles as a user sees it in a 1024 x 768 view:
// opened as the reader installs a scene (filed as "torus", selected, its tables built), then
// LookAtTorusInDetail; the geometry kernel on `threads` threads (0: the program's default).
// Every element is pickable (the rounded copy is drawn) and the wire shows (the shape is
// selected); the pointer is left where the reader leaves it.
inline void ShowTorusInDetail(int triangles, int threads) {
    StartTorusScene(triangles, threads, 1024, 768);
    RebuildScene(CHANGE_COMPLETE);
    SettleFades();
    LookAtTorusInDetail(triangles);
}

// The sizes of the scene a benchmark ran on, as counters: its source triangles and the
// triangles its frames draw (those of the copies showtable names). Counters: a benchmark's
// state.counters.
template <class Counters>
void CountSceneSizes(Counters& counters) {
    double source = 0, drawn = 0;
    for (int i = 0; i < shapenumber(); i++) {
        source += shapes[i]->trianglenumber();
        if (showtable[i] != 0) drawn += ShownCopy(i).triangles.size();
    }
    counters["source"] = source;
    counters["drawn"] = drawn;
}
