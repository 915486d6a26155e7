// The rebuild chain every edit of the scene ends with: the master copy's derived arrays, its
// rounded and view copies, the view transfer, the active-element tables and a redraw request.
//
// Loading a file, restoring an undo step and every editing tool end here, so that the order
// (derived arrays, copies, transfer, active tables, pick) lives in one place.
#pragma once

#include <vector>

struct Shape;

// What changed in a master copy since its copies were made.
enum ShapeChange {
    CHANGE_COMPLETE = 0,   // nothing to derive: the master copy arrived complete (a stored or parsed shape)
    CHANGE_POINTS = 1,     // points moved: the sides are triangulated again and the normals rebuilt
    CHANGE_TOPOLOGY = 2,   // points, sides or sharp points added or removed: the stripes are rebuilt too
};

// The derived arrays of a master copy that `change` asks for: triangles and normals after
// CHANGE_POINTS, the stripes too after CHANGE_TOPOLOGY, nothing after CHANGE_COMPLETE. For a
// shape that is not in the tables yet (a parsed or newly drawn one) before AddShape.
void DeriveShape(Shape& shape, ShapeChange change);

// After an edit of shapes[i] in place (0 <= i < shapenumber()): derives what `change` asks
// for, rebuilds the rounded and view copies (ChangeShape, which gives the shape a new
// revision), transfers the shape to view space and requests a frame. The active tables are
// rebuilt (SetActives) when the topology changed or the shape arrived complete (its counts
// may differ from the old ones); after CHANGE_POINTS the records stay and only their
// pickable flags follow the new display level. Costs the one shape, plus the active tables
// when they are rebuilt.
void RebuildShape(int i, ShapeChange change);

// After a change of the whole scene (a load, a scene undo step, an edit of many shapes):
// derives what `change` asks for and rebuilds the copies of every shape (none for
// CHANGE_COMPLETE, whose shapes went through AddShape), then one view transfer of all shapes,
// the active tables and a pick under the pointer, and requests a frame. The transfer runs
// before the tables are built, since only shapes drawn in detail are pickable.
void RebuildScene(ShapeChange change);

// After the caller moved shapes[i]'s points at the indexes in `moved` (0 <= i < shapenumber(),
// indexes in range, repeats allowed), nothing else of the shape changed: bit for bit what
// RebuildShape(i, CHANGE_POINTS) gives (points, triangles, normals, edges, the rounded copy,
// the view copies, showtable, the active tables), but recomputing only what reads the moved
// points: the sides holding them are cut again, and the triangle and corner normals, rounded
// points and normals and view-copy entries within two rings of them are recomputed from
// scratch in the full computation's order. Centre and radius are recomputed over all points
// (a mean and a maximum, the radius without a root per point: linear, about 1 ms at 1M
// triangles, most of a drag step there). The shape gets a new revision and copystamps[i] a
// new stamp, as after ChangeShape.
//
// A re-cut side that gives other triangles than it had (an ear choice flipped, as in the
// quads of the generated torus, isosceles trapezoids whose two smallest angles tie, where
// nearly every drag flips a cut) is followed locally (FollowNewCutOfSide): its block's edges
// are renumbered within the run they hold, and the rounded copy's blocks, edges and stripes
// along them follow.
// A sharp corner with one normal per corner that gains or loses corners shifts the normals of
// the points after it; shifts that cancel within the side's corners are followed by numbering
// the points between them anew.
// It falls back to RebuildShape(i, CHANGE_POINTS) when such a change is not confined (shifts
// of corner-flat corners that do not cancel, which renumber every later point's normals; a
// pairing reaching past the side; two edges on one pair of points), when a re-cut nudges a
// degenerate side's point, when the shape is not the one the tables were built for (the first
// move of a shape, or any edit since the last move), and always for a shape whose rounded
// copy is not the plain one or whose triangle blocks are not in side order (SetPointMoveTables).
// Of 200 random drags of the 100k torus (up to a tenth of the grid spacing) none falls back,
// nor of 200 beside the sharp equator of the sharp torus.
// The tables for the last shape moved are kept between calls: for 1M triangles about 160 MB
// (see PointMoveTables), built in the fall-back step.
void RebuildShapePoints(int i, const std::vector<int>& moved);

// Counts the calls of RebuildShapePoints that fell back to the full rebuild, and the re-cut
// sides whose new triangles it followed locally, for measuring.
extern unsigned long long pointmovefallbacks;
extern unsigned long long pointmoverecuts;
// false: a changed cut always falls back, as before cuts were followed (for measuring).
extern bool pointmovefollowscuts;
