// The rebuild chain every edit of the scene ends with: the master copy's derived arrays, its
// rounded and view copies, the view transfer, the active-element tables and a redraw request.
//
// Loading a file, restoring an undo step and every editing tool end here, so that the order
// (derived arrays, copies, transfer, active tables, pick) lives in one place.
#pragma once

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
