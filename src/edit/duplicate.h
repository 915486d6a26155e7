// Duplicating a side along a clicked path: extrusions, tubes, boxes and rings.
//
// The path starts at the side's centre; each free click adds a point at the depth the new-shape
// drawing uses (zbasic, zindex, coordsign of edit/newshape.h; free points start at the view
// depth of the side's centre); a right click sweeps the side along the open path, a click on a
// pickable target closes it: the centre of another side of as many corners (a tube between the
// two sides), or, in a shape of one side, the path's own start (a ring). The path lives in
// newpoints and rotated, the candidate targets in centerpoints and rcenterpoints, each point
// with its record after the scene's point records (the centres first).
#pragma once

#include <vector>

#include "scene/records.h"

// State of one duplication between clicks; read only while duplicatesign is set.
extern int oneside;                    // 1 when the duplicated side's shape has one side
extern std::vector<int> sideindexes;   // the side index of each candidate target, as centerpoints

// Puts the state above back to its start values.
void ResetDuplicate();

// "Duplicate side": a drawing or duplication in progress is cancelled first (CancelDrawing);
// then duplicatesign is set and the start is placed (PutDPoints(shape, side, 0)). Nothing
// starts for a shape or side out of range. Requests a frame.
void Duplicate(int shape, int side);

// One step of the duplication of side `side` of shape `shape`, reading activepointer and
// gmouse: mode 0 places a point, 1 takes the last one back, 2 finishes an open sweep. The
// first step (no point placed, duplicatesign set) records the undo step (PushShape), makes
// every record unpickable, collects the candidate targets (the other sides of as many corners,
// in side order; none in a shape of one side) with one unpickable record each, and places the
// start at the side's centre. A free point makes the candidates pickable (in a shape of one
// side: the start, once the path holds two points besides it); a click on a pickable target
// closes the sweep. A take-back or finish with only the start placed cancels (DelNewPoints,
// SetActives). A duplication whose records or shape were replaced since its last step (the
// tables rebuilt by another command, the shape edited or gone) is cancelled by the next step,
// which does nothing else. Every sweep ends with one rebuild of the shape. Callers request the
// frame.
void PutDPoints(int shape, int side, int mode);

// Sweeps side d of shape s along `path` (model space, path[0] the side's centre; SweepSide of
// geometry/shapeedit.h), closed on side t of a shape of several sides or on the path's start
// in a shape of one side, and rebuilds the shape (RebuildShape(s, CHANGE_TOPOLOGY): triangles
// in side order, stripes, normals, copies, transfer, active tables). A sweep SweepSide refuses
// changes nothing; the active tables are rebuilt all the same.
void CreateDuplicate(int s, int d, int t, bool closed, const std::vector<Vec3>& path);
