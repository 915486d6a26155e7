// The example scenes shipped in examples/, built in code so that the files are always what
// the writer makes of them (tools/make_examples.cpp writes them, a test compares).
#pragma once

#include <string>

#include "support/builders.h"
#include "support/gestures.h"
#include "scene/pvn.h"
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

// [SECTION] Scenes built through the operations
// The scenes below are made as a user makes them, click by click through the edit calls of
// tests/support/gestures.h, in a window of 1280 x 1024 pixels; each ends in the start view.

// Runs a builder of the drawn scenes in a view of the window's size and leaves the start view
// behind, whatever the builder turned.
inline void InDrawingWindow(void (*build)()) {
    const int w = width, h = height;
    width = 1280;
    height = 1024;
    build();
    LookFrom(FrontView());
    width = w;
    height = h;
}

// The corners of a regular polygon of n corners and radius r about `center` in the horizontal
// plane, the first at angle `start` (radians, from +x towards -z).
inline std::vector<Vec3> Circle(int n, float r, Vec3 center, float start) {
    std::vector<Vec3> corners;
    for (int k = 0; k < n; k++) {
        const double a = start + 2 * 3.14159265358979323846 * k / n;
        corners.push_back({center.x + r * static_cast<float>(std::cos(a)), center.y,
                           center.z - r * static_cast<float>(std::sin(a))});
    }
    return corners;
}

// A mug: a disc of sixteen corners drawn from above, swept up into a body of five rings, a
// handle swept from a side of the wall round to a lower one (a tube), a rim swept up and scaled
// in, and the opening made by a short sweep whose cap is moved down. Sharp bottom edge; blue
// outside, cream inside, the backs of the clay colour.
inline void BuildMugScene() {
    const float bottom = -0.22f, height = 0.4f, r = 0.2f;
    LookFrom(TopView(), {0, bottom, 0});
    const int mug = DrawPolygon(Circle(16, r, {0, bottom, 0}, 3.14159265f / 16), "mug");

    LookFrom(FrontView());
    std::vector<Vec3> path;
    for (int i = 1; i <= 5; i++) path.push_back({0, bottom + height * i / 5, 0});
    DuplicateSide(mug, 0, path);
    const int base = SideNear(mug, {0, bottom, 0});

    // The handle, from the wall facing +x near the top to the one near the bottom.
    const float wall = r * std::cos(3.14159265f / 16);
    const float level = height / 5;
    DuplicateSideOnto(mug, SideNear(mug, {wall, bottom + 4.5f * level, 0}),
                      {{wall + 0.07f, bottom + 4.6f * level, 0},
                       {wall + 0.13f, bottom + 3.9f * level, 0},
                       {wall + 0.14f, bottom + 2.8f * level, 0},
                       {wall + 0.11f, bottom + 1.8f * level, 0},
                       {wall + 0.05f, bottom + 1.4f * level, 0}},
                      GetCenterOfSide(shapes[mug]->sides[SideNear(mug, {wall, bottom + 1.5f * level, 0})]));

    // The rim and the opening: the top swept up a little and scaled in (a sharp lip), then
    // twice swept up by a hair and that cap moved down into the body, so that the inside wall
    // has a ring halfway down and its upright stripes stay round.
    const float top = bottom + height;
    const int cap = SideNear(mug, {0, top, 0});
    DuplicateSide(mug, cap, {{0, top + 0.012f, 0}});
    ScaleSide(mug, cap, -0.2f);
    SetBorderSharp(mug, cap);
    for (int step = 0; step < 2; step++) {
        const Vec3 c = GetCenterOfSide(shapes[mug]->sides[cap]);
        DuplicateSide(mug, cap, {{c.x, c.y + 0.004f, c.z}});
        MoveSide(mug, cap, 0, -0.17f);
    }
    SetBorderSharp(mug, cap);

    SetBorderSharp(mug, base);
    const Vec3 blue = {0.16f, 0.36f, 0.72f}, cream = {0.93f, 0.89f, 0.8f}, clay = {0.72f, 0.45f, 0.3f};
    SetColors(mug, -1, TwoColors(blue, clay), 1);
    // The inside: every side below the rim within the opening's radius.
    for (int d = 0; d < shapes[mug]->sidenumber(); d++) {
        const Vec3 c = GetCenterOfSide(shapes[mug]->sides[d]);
        if (c.y > bottom + 0.05f && c.y < top + 0.011f && std::hypot(c.x, c.z) < 0.9f * r)
            SetColors(mug, d, TwoColors(cream, clay), 1);
    }
    RotateShape(mug, 1, -35);
    RotateShape(mug, 0, 25);
}

// Two chess pawns: a disc drawn from above, swept up step by step with the cap scaled after
// each step (rings of points that follow the pawn's outline), and a collar round the neck from
// a ring sweep: a small flat profile swept round a closed path of twelve points. The second
// pawn is a copy moved aside and coloured dark. Sharp bottom edges.
inline void BuildPawnScene() {
    const float bottom = -0.36f;
    LookFrom(TopView(), {0, bottom, 0}, 2);
    const int pawn = DrawPolygon(Circle(16, 0.17f, {0, bottom, 0}, 0), "pawn");
    LookFrom(FrontView());
    // Per step: the rise of the cap and the radius it is scaled to.
    struct Ring {
        float rise, radius;
    };
    const Ring rings[] = {{0.04f, 0.17f},  {0.03f, 0.15f},  {0.025f, 0.12f}, {0.03f, 0.095f}, {0.08f, 0.075f},
                          {0.1f, 0.06f},   {0.08f, 0.055f}, {0.02f, 0.055f}, {0.02f, 0.065f}, {0.03f, 0.088f},
                          {0.04f, 0.092f}, {0.04f, 0.075f}, {0.03f, 0.045f}, {0.012f, 0.015f}};
    DuplicateSide(pawn, 0, {{0, bottom + rings[0].rise, 0}});
    const int base = SideNear(pawn, {0, bottom, 0});
    const int cap = SideNear(pawn, {0, bottom + rings[0].rise, 0});
    float radius = rings[0].radius;
    float neck = 0;
    for (const Ring& ring : rings) {
        if (&ring == &rings[0]) continue;
        const Vec3 c = GetCenterOfSide(shapes[pawn]->sides[cap]);
        DuplicateSide(pawn, cap, {{c.x, c.y + ring.rise, c.z}});
        ScaleSide(pawn, cap, static_cast<float>(std::log2(ring.radius / radius)));
        radius = ring.radius;
        if (&ring == &rings[7]) neck = c.y + ring.rise;
    }
    SetBorderSharp(pawn, base);

    // The collar: a flat profile drawn from above at the neck's height, swept round the neck.
    const float around = 0.07f;
    LookFrom(TopView(), {0, neck, 0}, 2);
    const int collar = DrawPolygon({{around - 0.03f, neck, 0.012f},
                                    {around + 0.03f, neck, 0.012f},
                                    {around + 0.03f, neck, -0.012f},
                                    {around - 0.03f, neck, -0.012f}},
                                   "collar");
    const Vec3 start = GetCenterOfSide(shapes[collar]->sides[0]);
    std::vector<Vec3> path = Circle(12, around, {0, neck, 0}, 0);
    path.erase(path.begin());
    DuplicateSideOnto(collar, 0, path, start);

    const Vec3 ivory = {0.92f, 0.88f, 0.76f}, ebony = {0.24f, 0.19f, 0.17f}, felt = {0.1f, 0.45f, 0.25f};
    SetColors(pawn, -1, TwoColors(ivory, felt), 1);
    SetColors(collar, -1, TwoColors(ivory, felt), 1);

    // The dark pair: both copied, moved aside and coloured.
    LookFrom(FrontView());
    for (const int shape : {pawn, collar}) {
        const int copy = CopyAndPasteShape(shape);
        MoveShape(copy, 0.2f, 0);
        SetColors(copy, -1, TwoColors(ebony, felt), 1);
        RenameEntry(EntryOfShape(copy), std::string(treeiters[EntryOfShape(shape)].name) + "2");
    }
    for (const int shape : {pawn, collar}) MoveShape(shape, -0.2f, 0.02f);
    ApplyTreeSelection({}, true);
    RotateSelected(0, 12);
}

// A gear: a disc of 24 corners drawn face on and swept back into a wheel (seen from the side),
// twelve teeth swept out of every other side of the rim with their tops scaled in and made
// sharp, on each face a hub (the face swept out a hair and scaled in, swept out again, and
// scaled in once more) and a tube between the two hubs for the axle. Brass, steel at the back.
inline void BuildGearScene() {
    const float r = 0.24f, thick = 0.08f, tooth = 0.06f;
    const double pi = 3.14159265358979323846;
    std::vector<Vec3> corners;
    for (int k = 0; k < 24; k++)
        corners.push_back({r * static_cast<float>(std::cos(pi * k / 12)), r * static_cast<float>(std::sin(pi * k / 12)), 0});
    LookFrom(FrontView(), {}, 1.5f);
    const int gear = DrawPolygon(corners, "gear");
    LookFrom(SideView(), {}, 1.5f);
    DuplicateSide(gear, 0, {{0, 0, -thick}});

    LookFrom(FrontView(), {}, 1.5f);
    for (int k = 0; k < 24; k += 2) {
        const double a = pi * (k + 0.5) / 12;
        const Vec3 out = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0};
        const float at = r * static_cast<float>(std::cos(pi / 24));
        const int side = SideNear(gear, {out.x * at, out.y * at, -thick / 2});
        DuplicateSide(gear, side, {{out.x * (at + tooth), out.y * (at + tooth), -thick / 2}});
        ScaleSide(gear, side, -0.45f);
        SetBorderSharp(gear, side);
    }

    // The hubs and the axle, each face in turn (seen from the side, its depth is the model's
    // x): the face swept out a hair and scaled in, the hub swept out, its top scaled in, and the
    // axle swept out of it; every ring sharp but the one halfway along the axle.
    LookFrom(SideView(), {}, 1.5f);
    std::vector<int> axle;
    for (const float face : {1.0f, -1.0f}) {
        const float z0 = face > 0 ? 0 : -thick;
        const int cap = SideNear(gear, {0, 0, z0});
        SetBorderSharp(gear, cap);
        DuplicateSide(gear, cap, {{0, 0, z0 + face * 0.008f}});
        ScaleSide(gear, cap, -1.3f);
        SetBorderSharp(gear, cap);
        DuplicateSide(gear, cap, {{0, 0, z0 + face * 0.035f}});
        SetBorderSharp(gear, cap);
        DuplicateSide(gear, cap, {{0, 0, z0 + face * 0.036f}});
        ScaleSide(gear, cap, -1.1f);
        SetBorderSharp(gear, cap);
        const int before = shapes[gear]->sidenumber();
        DuplicateSide(gear, cap, {{0, 0, z0 + face * 0.07f}, {0, 0, z0 + face * 0.11f}});
        SetBorderSharp(gear, cap);
        for (int d = before; d < shapes[gear]->sidenumber(); d++) axle.push_back(d);
        axle.push_back(cap);
    }

    const Vec3 brass = {0.85f, 0.64f, 0.26f}, steel = {0.55f, 0.58f, 0.62f}, rust = {0.45f, 0.2f, 0.1f};
    SetColors(gear, -1, TwoColors(brass, rust), 1);
    for (const int d : axle) SetColors(gear, d, TwoColors(steel, rust), 1);
    LookFrom(FrontView());
    RotateShape(gear, 1, -35);
    RotateShape(gear, 0, -20);
}

// [SECTION] The first-model guide
// The steps of README.md's guide, each scene the one before it plus the step. Each builder ends
// by turning every shape a little about the view centre ("Rotate selected") so that the
// picture of the start view shows its depth.

inline void PoseForPicture() {
    LookFrom(FrontView());
    ApplyTreeSelection({}, true);
    RotateSelected(1, -30);
    RotateSelected(0, 20);
}

// 1. n, four clicks in the start view and a click on the first: a flat square "shape".
inline void GuidePolygon() {
    LookFrom(FrontView());
    DrawPolygon({{-0.2f, -0.25f, 0}, {0.2f, -0.25f, 0}, {0.2f, 0.15f, 0}, {-0.2f, 0.15f, 0}}, "");
}

// 2. The view turned, a click on a corner, one on empty space (a point off the square's
// plane) and one on the opposite corner: the square split into a closed shape of three sides.
inline void GuideSplit() {
    GuidePolygon();
    LookFrom(TurnedView(60));
    // The free point goes to the depth of the corner it started from, here 0.4 in front of the
    // square.
    DrawSide({-0.2f, -0.25f, 0}, {{0.03f, -0.05f, 0.4f}}, {0.2f, 0.15f, 0});
}

// 3. From the square of step 1: "Duplicate side", the view turned to look from the side, a
// click beside the square and a right click: a box.
inline void GuideBox() {
    GuidePolygon();
    Duplicate(0, 0);
    LookFrom(SideView());
    ClickPath(0, 0, {0, -0.05f, 0.3f});
    EndPathOpen(0, 0);
}

// 4. The box's top swept up ("Duplicate side", a click above it, right click), squeezed into
// a ridge ("Scale side", the X slider at -4) and the ridge lifted ("Move side", a drag up).
inline void GuideRoof() {
    GuideBox();
    LookFrom(FrontView());
    const int top = SideNear(0, {0, 0.15f, 0.15f});
    DuplicateSide(0, top, {{0, 0.2f, 0}});
    ScaleSide(0, top, -4, 1);
    MoveSide(0, top, 0, 0.15f);
}

// 5. "Border of side set edge" on the bottom and on the two roof sides (every corner of the
// house sharp), then "Set color of shape" and "Set color of side" on the roof sides.
inline void GuideSharpAndColors() {
    GuideRoof();
    const int roof[] = {SideNear(0, {-0.1f, 0.25f, 0.15f}), SideNear(0, {0.1f, 0.25f, 0.15f})};
    SetBorderSharp(0, SideNear(0, {0, -0.25f, 0.15f}));
    for (const int side : roof) SetBorderSharp(0, side);
    const Vec3 back = {0.3f, 0.5f, 0.9f};
    SetColors(0, -1, TwoColors({0.93f, 0.83f, 0.62f}, back), 1);
    for (const int side : roof) SetColors(0, side, TwoColors({0.72f, 0.22f, 0.15f}, back), 1);
}

struct ExampleScene {
    const char* file;
    void (*build)();
};
inline const ExampleScene examplescenes[] = {
    {"cube.pvn", BuildCubeScene},
    {"sharp.pvn", BuildSharpScene},
    {"nested.pvn", BuildNestedScene},
    {"mug.pvn", [] { InDrawingWindow(BuildMugScene); }},
    {"pawns.pvn", [] { InDrawingWindow(BuildPawnScene); }},
    {"gear.pvn", [] { InDrawingWindow(BuildGearScene); }},
    {"guide-1-polygon.pvn", [] { InDrawingWindow([] { GuidePolygon(); PoseForPicture(); }); }},
    {"guide-2-split.pvn", [] { InDrawingWindow([] { GuideSplit(); PoseForPicture(); }); }},
    {"guide-3-box.pvn", [] { InDrawingWindow([] { GuideBox(); PoseForPicture(); }); }},
    {"guide-4-roof.pvn", [] { InDrawingWindow([] { GuideRoof(); PoseForPicture(); }); }},
    {"guide-5-sharp-colors.pvn", [] { InDrawingWindow([] { GuideSharpAndColors(); PoseForPicture(); }); }},
};

// The file text of an example as the tool writes it: the scene built, written, read back and
// written again. A shape turned or moved as a whole keeps the cut of its sides, which the reader
// makes afresh in the new place; once read, the text reads back exactly as it is. Empty when a
// gesture failed (GestureFailures says which) or the text did not read back.
inline std::string ExampleText(const ExampleScene& example) {
    GestureFailures().clear();
    example.build();
    if (!GestureFailures().empty() || !OpenPvnFromMemory(ScenePvnText())) return {};
    return ScenePvnText();
}
