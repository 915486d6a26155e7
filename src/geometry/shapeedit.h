// The edits the tools make of a shape's records: points added and removed, points inserted into
// stripes, sides added, split and swept along a path, triangle runs moved; the derivation of what a shape's sides
// fix; and the check of the invariants every edit keeps.
//
// Every function here works on the shape it is given and on nothing else: no global is read or
// written. An edit keeps the invariants that CheckShape names, except where its contract says
// that the caller still has to derive something (triangles or stripes).
#pragma once

#include <string>
#include <vector>

#include "scene/records.h"

// The derived arrays of a shape that `change` asks for: triangles and normals after
// CHANGE_POINTS, the stripes too after CHANGE_TOPOLOGY, nothing after CHANGE_COMPLETE or
// CHANGE_LOOK. The sides' triangle lists are sized here (SetTrianglesOfShape).
void DeriveShape(Shape& shape, ShapeChange change);

// The centre: the mean of the points, the origin for a shape without points.
void SetCenterPointOfShape(Shape& shape);

// The largest distance of a point from the centre, distances that are not a number left out,
// without a root per point: the root of the largest squared distance, bit for bit the largest
// of the roots. Needs shape.center. Cost: one pass over the points.
float GetRadiusOfShape(const Shape& shape);
void SetRadiusOfShape(Shape& shape);   // radius = GetRadiusOfShape(shape); needs center

// The first invariant the shape breaks, as a sentence, or an empty string when it keeps them all:
// - every index in range: sharp points, stripe entries, side corners and triangle corners
//   name points; triangle normals name normals; triangle lists, edges' triangles and sides name
//   triangles and sides; one triangle normal per triangle once normals were set;
// - `vertexes` ascending without repeats;
// - the triangle runs: each side's triangles one contiguous ascending run, the runs covering
//   the triangle array once each; a side of three or more corners cut into corners - 2
//   triangles, one of fewer into none; every side's owner reference the shape;
// - every stripe of at least two entries, each pair of neighbouring entries two neighbouring
//   corners of some side;
// - every edge's points two neighbouring corners of its first triangle, in its direction, each
//   of its sides the side whose run holds the triangle beside it.
// Cost: linear in the records (a hash of the sides' corner pairs for the stripes).
std::string CheckShape(const Shape& shape);

// [SECTION] Points

// Appends the points; returns the index of the first one (the old pointnumber).
int AddPointsToShape(Shape& shape, const std::vector<Vec3>& points);

// Removes point q, which no side, stripe or triangle may refer to any more: the later points
// move down and every triangle corner, stripe entry and side corner above q is lowered by one;
// in vertexes an entry q is removed and those above it are lowered by one. Normals and edges
// are left to the derivation. Pre: 0 <= q < pointnumber().
void RemovePointOfShape(Shape& shape, int q);

// Inserts point `point` into stripe `stripe` at entry `position` (between entries position - 1
// and position, 0 < position < the stripe's pointnumber), and into each of the first two sides
// (in side order) that have those two entries as neighbouring corners (in either order, the
// last and first corners counting as neighbours), right after the first corner of the pair
// found in the side's corner order. Each such side's run grows by one triangle at its end
// (ResizeRunOfSide) and the side is cut again in it. Returns the number of sides that took the
// point (0, 1 or 2). The normals are left to the caller.
int InsertPointIntoStripe(Shape& shape, int stripe, int position, int point);

// Removes point p from the first stripe (in stripe order) that holds it (a closed border that
// starts and ends at p then starts and ends at the point after it) and from the first two
// sides that have it as a corner; each such side's run shrinks by one triangle at its end and
// the side is cut again; then the point itself goes (RemovePointOfShape). False, changing
// nothing, when a side would be left with fewer than three corners, p is out of range, or a
// side holds p more than once. The normals are left to the caller.
bool RemoveInnerPoint(Shape& shape, int p);

// Whether RemoveInnerPoint(shape, p) would remove the point (and not refuse). Cost: the sides.
bool InnerPointRemovable(const Shape& shape, int p);

// [SECTION] Sides and triangle runs

// Empties the stripes, the triangles and every side's triangle list, keeping their memory, so
// that points can be removed and sides rewritten before the derivation makes them anew
// (DeriveShape with CHANGE_TOPOLOGY).
void DiscardDerived(Shape& shape);

// Gives side s a run of `count` triangles in place of its old one, which keeps its start: the
// run grows or shrinks at its end, the triangles after it move up or down, and every side
// whose run lies after it has its indexes moved with them. New triangle slots hold the shape
// as owner and corners 0; the caller cuts the side again. A side without a run gets its new
// one at the end of the array. Pre: count >= 0; the runs follow the invariants.
void ResizeRunOfSide(Shape& shape, int s, int count);

// Removes side s's run from the triangle array (the later runs move down) and gives it a run of
// max(corners - 2, 0) slots at the end of the array, cut anew there.
void MoveRunOfSideToEnd(Shape& shape, int s);

// Appends the side with the shape as owner and a run of max(corners - 2, 0) triangles at the
// end of the triangle array, cut there; returns its index. Its corners must be points of the
// shape.
int AddSideToShape(Shape& shape, Side side);

// The side to split along a path from corner a to corner b through `path` (the path's points
// from a to b, ends included, at least two): among the sides that hold both a and b, the one
// with the triangle nearest to the path's middle (the middle of the ends for a path of two
// points, else the mean of its points), the first in side and triangle order on a tie; -1 when
// no side holds both.
int SideToSplit(const Shape& shape, int a, int b, const std::vector<Vec3>& path);

// Whether splitting side d between its corners a and b through `inner` new points leaves two
// sides of at least three corners each: false when a and b are neighbouring corners of d and
// the path has no inner point (one half would be the edge between them alone), or when d does
// not hold both.
bool SplitKeepsSides(const Shape& shape, int d, int a, int b, int inner);

// Splits side d of the shape along a path from corner a to corner b whose inner points `inner`
// become new points at the end. A shape of one side becomes three sides: the old one shown on
// its front only, turned away from the centre, the two halves beside it turned the other way,
// with the three stripes of the new topology. In a shape of several sides d keeps one half and
// the other half is appended, both with d's look; the stripes through an end are split there,
// the path becomes a new stripe, and the two halves' runs are cut anew at the end of the
// triangle array. Normals and edges are left to the caller. False, changing nothing, when d
// does not hold both ends, a == b, or a half would have fewer than three corners
// (SplitKeepsSides).
bool SplitSideAlongPath(Shape& shape, int d, int a, int b, const std::vector<Vec3>& inner);

// [SECTION] Sweeping a side along a path

// Sweeps side d of the shape along `path` (model space; path[0] the side's centre, then the
// clicked points), with a frame that starts as the identity and is turned (VectorRotate) from
// one path direction to the next. Directions are unit differences of path points (the plain
// difference where dividing by its length gives a value that is not a number); the profile of
// a side is its corners minus its centre (GetCenterOfSide). New sides are quads shown on their
// front (visibility 1) with d's colours. The four sweeps:
// - open, shape of one side (path of at least 2): d faces away from the path's first step
//   (reversed if needed) and is turned across it as the start cap; a ring of m new points per
//   later path point, (N - 1) m quads between the rings, and an end cap of the last ring taken
//   backwards: m N points, (N - 1) m + 2 sides.
// - closed, shape of one side (path of at least 4 whose last point is path[0] again): a ring at
//   every path point but the last, joined all round; d itself goes: the points are replaced by
//   the m (N - 1) of the rings, and the sides by as many quads.
// - open, shape of several sides (path of at least 2): a ring per later path point, (N - 1) m
//   quads up from d's corners, and d moved to the last ring; d's old corners stay as the base.
// - closed on side `target` of as many corners (shape of several sides, path of at least 3
//   ending at target's centre): target's outline is turned into d's frame along the path
//   backwards and matched to d's by the cyclic shift of least summed distance; a blended ring
//   per inner path point, (N - 1) m quads from d to target, and both sides removed (the higher
//   index first).
// The stripes and triangles are discarded and, with the normals and edges, left to the
// derivation (DeriveShape with CHANGE_TOPOLOGY, which cuts every side in side order). For a shape of one
// side its corners must be its points. False, changing nothing, for a side out of range, a
// path too short for its case, or a target that is d, out of range or not of d's corner count.
bool SweepSide(Shape& shape, int d, const std::vector<Vec3>& path, bool closed, int target = -1);
