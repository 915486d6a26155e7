// The rebuild chain every edit of the scene ends with: the master copy's derived arrays, its
// rounded and view copies, the view transfer, the active-element tables and a redraw request.
//
// Loading a file, restoring an undo step and every editing tool end here, so that the order
// (derived arrays, copies, transfer, active tables, pick) lives in one place.
#pragma once

#include <vector>

#include "scene/records.h"
#include "view/view.h"   // ViewStep

// After an edit of shapes[i] in place (0 <= i < shapenumber()), told what changed; brings every
// copy, cache and table of the shape up to date and requests a frame:
// - CHANGE_LOOK (sides' colours or visibility, edited in shapes[i] only): the rounded copy's
//   sides take the same looks, the shape gets a new revision (the undo history then keeps its
//   old state apart) and picking searches again; nothing is derived or transferred.
// - CHANGE_POINTS with `moved` naming the moved points (indexes in range, repeats allowed),
//   nothing else of the shape changed: the partial path below, bit for bit what the full
//   rebuild gives.
// - CHANGE_POINTS without `moved`, CHANGE_TOPOLOGY, CHANGE_COMPLETE: the full rebuild: derives
//   what `change` asks for (DeriveShape), rebuilds the rounded and view copies (ChangeShape:
//   new revision and copy stamp), transfers the shape to view space (TransferOneShape, which
//   drops its pick boxes), and the active tables: rebuilt (SetActives) after CHANGE_TOPOLOGY and
//   CHANGE_COMPLETE (the counts may differ), only their pickable flags after CHANGE_POINTS
//   (ChangeActives). The point move's tables of the shape are freed.
// Debug builds check the shape's invariants (CheckShape) at the end.
//
// The partial path recomputes only what reads the moved points: the sides holding them are
// cut again, and the triangle and corner normals, rounded points and normals and view-copy
// entries within two rings of them are recomputed from scratch in the full computation's
// order; the view copies get only those entries when they held the current camera's transfer,
// and picking re-boxes only the blocks the move rewrote (TransferOneShape with the moved
// entries). Centre and radius are recomputed over all points (a mean and a maximum, linear).
// A re-cut side that gives other triangles than it had (an ear choice flipped, as in the quads
// of the generated torus, isosceles trapezoids whose two smallest angles tie) is followed
// locally (FollowNewCutOfSide), and a sharp corner with one normal per corner that gains or
// loses corners is followed where the shifts cancel within the side's corners. It falls back
// to the full rebuild when such a change is not confined (shifts that do not cancel, a pairing
// reaching past the side, two edges on one pair of points), when a re-cut nudges a degenerate
// side's point, when the shape is not the one the tables were built for (the first move of a
// shape, or any edit since the last move), and always for a shape whose rounded copy is not the
// plain one or whose triangle blocks are not in side order (SetPointMoveTables). The tables for
// the last shape moved are kept between calls (built in the fall-back step; their memory is
// PointMoveTables') until that shape is rebuilt in full or the scene changes.
void RebuildShape(int i, ShapeChange change, const std::vector<int>& moved = {});

// After an edit that laid out the sides' triangle runs and the stripes itself, as it defines
// them (a split, a point inserted into a stripe or removed from one, sharp points changed):
// the normals and edges are derived (SetNormalsOfShape), then as RebuildShape(i,
// CHANGE_COMPLETE). Deriving the topology afresh would cut every side in side order and find
// the stripes again, which is not the layout such an edit leaves.
void RebuildShapeLaidOut(int i);

// After shapes[i] was turned or moved as a whole by `step` in view space (a turn or a move, not
// a scaling): its points stepped with StepPoints, its corner and triangle normals with
// StepVectors, nothing else changed. The rounded copy takes the same step in place instead of
// being rounded again (its form is the same), and so do the view copies that held the current
// camera's transfer (CurrentViewCopies), which are kept; the rounded copy's points and normals
// are then made from its stepped view copy, which gives what stepping them directly would when
// that copy was a fresh transfer. The other view copies are transferred anew. Then, as after
// any edit: a new revision, centre and radius (taken by the rounded copy), a new copy stamp,
// the shape's pick boxes forgotten, the pickable flags (ChangeActives) and a frame. The point
// move's tables of the shape are freed. Costs one pass over each copy's points and normals,
// and for a turn over the triangle normals.
void RebuildShapeStepped(int i, const ViewStep& step);

// After a change of the whole scene (a load, a scene undo step, shapes added, removed or
// edited together): derives what `change` asks for and rebuilds the copies of every shape (none
// for CHANGE_COMPLETE, whose shapes came through AddShape or are unchanged), then one view
// transfer of all shapes (only those with new copies when the camera stayed), the active
// tables and a pick under the pointer, and requests a frame. The transfer runs before the
// tables are built, since only shapes drawn in detail are pickable. The point move's tables are
// freed. Debug builds check every shape's invariants.
void RebuildScene(ShapeChange change);

// Frees the point move's tables (the reset path for tests and tools).
void ResetRebuild();
