// The window's gestures without a window: each helper makes the edit-level calls that the
// window's handlers make for a click, a menu item or a dialog, on the global tables, so that
// scenes can be built in code the way a user builds them (the example scenes,
// tests/support/examples.h). Positions are given in model space and clicked where the current
// view shows them; a free point of a drawing or a duplication takes the drawing's depth
// (zbasic), not the depth of the position given, as a click does.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "edit/active.h"
#include "edit/coloredit.h"
#include "edit/duplicate.h"
#include "edit/newshape.h"
#include "edit/pointedit.h"
#include "edit/sceneedit.h"
#include "edit/transform.h"
#include "geometry/rotation.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "view/grid.h"
#include "view/view.h"

// What went otherwise than a user would see it (a polygon that did not close, a target that
// was not offered), in order; a builder's result is trusted only while this stays empty.
inline std::vector<std::string>& GestureFailures() {
    static std::vector<std::string> failures;
    return failures;
}
inline void ExpectGesture(bool held, const char* what) {
    if (!held) GestureFailures().push_back(what);
}

// [SECTION] The view

// The camera turned, panned and zoomed as the view's drags and keys leave it, and the view
// copies and picking brought up to date (RebuildView).
inline void LookFrom(const Matrix3& rotation, Vec3 position = {}, float scale = 1) {
    mainview.rotation = rotation;
    mainview.freerotation = rotation;
    mainview.position = position;
    mainview.scale = scale;
    RebuildView();
}

// Looking along -z (the start view), down from +y (model z towards the bottom of the view),
// and from +x (model z towards the left).
inline Matrix3 FrontView() { return Matrix3{}; }
inline Matrix3 TopView() {
    Matrix3 m;
    m.rows[0] = {1, 0, 0};
    m.rows[1] = {0, 0, 1};
    m.rows[2] = {0, -1, 0};
    return m;
}
// Turned by `degrees` about the view's upright axis from the start view, model +z towards the
// right.
inline Matrix3 TurnedView(double degrees) {
    const double a = degrees / 180 * 3.14159265358979323846;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    Matrix3 m;
    m.rows[0] = {c, 0, -s};
    m.rows[1] = {0, 1, 0};
    m.rows[2] = {s, 0, c};
    return m;
}
inline Matrix3 SideView() {
    Matrix3 m;
    m.rows[0] = {0, 0, 1};
    m.rows[1] = {0, 1, 0};
    m.rows[2] = {-1, 0, 0};
    return m;
}

// [SECTION] The pointer

// The pointer over model point p: picked and snapped as a motion does.
inline void PointAt(Vec3 p) {
    TransferPoints(mainview, &p, 1);
    mouse = {p.x, p.y, 0};
    SearchActive();
    SetGradientMouse();
}

// A left click at p while a drawing is armed or under way (PutNewPoints(0)), or on a point of
// a shape, which starts a new side there (newsign, then PutNewPoints(0)).
inline void ClickDrawing(Vec3 p) {
    PointAt(p);
    if (!newsign) {
        ExpectGesture(activepointer && activepointer->kind == ACTIVE_POINT, "a new side starts on a point");
        newsign = 1;
    }
    PutNewPoints(0);
}

// [SECTION] Drawing

// The tree entry of shape `shape` (-1 for none).
inline int EntryOfShape(int shape) {
    for (int e = 0; e < treeiternumber(); e++)
        if (treeiters[e].kind != TREE_FOLDER && treeiters[e].shape == shape) return e;
    return -1;
}

// Key n, a left click at each corner and one on the first: a new shape of one side, filed as
// "shape", renamed `name` unless that is empty ("Rename" in the tree's menu). Returns the
// shape's index.
inline int DrawPolygon(const std::vector<Vec3>& corners, const std::string& name) {
    SetNewShapeMode(true);
    for (const Vec3& p : corners) ClickDrawing(p);
    ClickDrawing(corners[0]);
    ExpectGesture(!newsign, "the polygon closed");
    const int shape = shapenumber() - 1;
    if (!name.empty()) RenameEntry(EntryOfShape(shape), name);
    return shape;
}

// A left click on a point of a shape, on each free point and on the end point: the side that
// holds both ends is split along the path.
inline void DrawSide(Vec3 from, const std::vector<Vec3>& free, Vec3 to) {
    ClickDrawing(from);
    for (const Vec3& p : free) ClickDrawing(p);
    ClickDrawing(to);
    ExpectGesture(!newsign, "the path ended on the shape");
}

// [SECTION] Duplication

// "Duplicate side" in the side's menu (the path starts at the side's centre), a left click on
// a path point, the right click that sweeps the side along the open path, and a left click on
// `target`, which closes it: the centre of another side of as many corners (a tube between the
// two) or, for a shape of one side, the path's start (a ring).
inline void ClickPath(int shape, int side, Vec3 p) {
    PointAt(p);
    PutDPoints(shape, side, 0);
}
inline void EndPathOpen(int shape, int side) {
    PutDPoints(shape, side, 2);
    ExpectGesture(!duplicatesign, "the sweep ended");
}
inline void EndPathOnto(int shape, int side, Vec3 target) {
    PointAt(target);
    ExpectGesture(activepointer && activepointer->pickable, "the target is offered");
    PutDPoints(shape, side, 0);
    ExpectGesture(!duplicatesign, "the sweep closed");
}

// The whole gesture in one view: "Duplicate side", the free points, and the end.
inline void DuplicateSide(int shape, int side, const std::vector<Vec3>& free) {
    Duplicate(shape, side);
    for (const Vec3& p : free) ClickPath(shape, side, p);
    EndPathOpen(shape, side);
}
inline void DuplicateSideOnto(int shape, int side, const std::vector<Vec3>& free, Vec3 target) {
    Duplicate(shape, side);
    for (const Vec3& p : free) ClickPath(shape, side, p);
    EndPathOnto(shape, side, target);
}

// [SECTION] Points, sides and shapes

// The side of shape `shape` whose centre lies nearest to model point p (the side a user means
// by the place).
inline int SideNear(int shape, Vec3 p) {
    int best = -1;
    float distance = 0;
    for (int d = 0; d < shapes[shape]->sidenumber(); d++) {
        const Vec3 c = GetCenterOfSide(shapes[shape]->sides[d]);
        const float e = GetDistanceOfTwoPoints(c, p);
        if (best < 0 || e < distance) best = d, distance = e;
    }
    return best;
}

// "Move side" or "Move shape", then a left drag by the view step (dx, dy).
inline void MoveSide(int shape, int side, float dx, float dy) {
    BeginTransformAction(ACTION_MOVESIDE, shape, side);
    SideMove(shape, side, 0, 0, dx, dy);
    EndMoveAction();
}
inline void MoveShape(int shape, float dx, float dy) {
    BeginTransformAction(ACTION_MOVESHAPE, shape, 0);
    ShapeMove(shape, 0, 0, dx, dy);
    EndMoveAction();
}

// "Scale side" or "Scale shape", the slider "A" (all axes; for a side also "X", "Y" or "Z":
// axis 1, 2, 3) at `power` (a factor of 2^power), OK.
inline void ScaleSide(int shape, int side, float power, int axis = 0) {
    BeginTransformAction(ACTION_SCALESIDE, shape, side);
    BeginTransformEdit();
    ApplySliderValue(10 + axis, power);
    EndTransformEdit(true);
}
inline void ScaleShape(int shape, float power) {
    BeginTransformAction(ACTION_SCALESHAPE, shape, 0);
    BeginTransformEdit();
    ApplySliderValue(14, power);
    EndTransformEdit(true);
}

// "Rotate shape", the slider of view axis `axis` (0 X, 1 Y, 2 Z) at `degrees`, OK.
inline void RotateShape(int shape, int axis, float degrees) {
    BeginTransformAction(ACTION_ROTATESHAPE, shape, 0);
    BeginTransformEdit();
    ApplySliderValue(4 + axis, degrees);
    EndTransformEdit(true);
}

// The shape's row selected alone in the tree, then "Copy" and "Paste" in the tree's menu (keys
// c and v): the copy is pasted where the shape is shown and selected with it. Returns the
// copy's index.
inline int CopyAndPasteShape(int shape) {
    ApplyTreeSelection({EntryOfShape(shape)}, mainview.onlyselected != 0);
    CopySelection();
    ExpectGesture(PasteClipboard() == 1, "the copy was pasted");
    return shapenumber() - 1;
}

// "Rotate selected" (every shape while nothing is selected), the slider of view axis `axis` at
// `degrees`, OK: the shapes turned about the view centre.
inline void RotateSelected(int axis, float degrees) {
    BeginTransformAction(ACTION_ROTATESELECTED, -1, 0);
    BeginTransformEdit();
    ApplySliderValue(7 + axis, degrees);
    EndTransformEdit(true);
}

// "Border of side set edge", "Set edge" and "Set vertex" checked: every corner of the side,
// every point of the stripe, or the point made sharp.
inline void SetBorderSharp(int shape, int side) { SetSharpPoints(shape, shapes[shape]->sides[side].points, true); }
inline void SetEdgeSharp(int shape, int stripe) { SetSharpPoints(shape, shapes[shape]->stripes[stripe].points, true); }
inline void SetVertexSharp(int shape, int point) { SetSharpPoints(shape, {point}, true); }

// "Set color of side" (or, for side -1, "Set color of shape") answered with OK after the
// dialog showed `colors` on the faces of `visibility`.
inline void SetColors(int shape, int side, const ColorBlock& colors, int visibility) {
    if (!BeginColorEdit(shape, side)) return;
    csides[0]->colors = colors;
    csides[0]->visibility = visibility;
    PreviewColorEdit();
    EndColorEdit(true);
}

// A colour block from two colours (RGB 0..1), lit and in shadow each a shade of them.
inline ColorBlock TwoColors(Vec3 front, Vec3 back, float acuity = 0.6f) {
    ColorBlock c;
    const auto fill = [](float* light, float* shadow, Vec3 rgb) {
        light[0] = rgb.x, light[1] = rgb.y, light[2] = rgb.z, light[3] = 1;
        shadow[0] = rgb.x * 0.25f, shadow[1] = rgb.y * 0.25f, shadow[2] = rgb.z * 0.25f, shadow[3] = 1;
    };
    fill(c.frontlight, c.frontshadow, front);
    fill(c.backlight, c.backshadow, back);
    c.frontacuity = acuity;
    c.backacuity = acuity;
    return c;
}
