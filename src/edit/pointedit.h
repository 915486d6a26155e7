// Editing the points and stripes of a shape: a point dragged in the view plane, a point
// inserted into a stripe near the pointer, points and stripes removed (the sides beside a
// removed stripe merged into one), and points marked sharp.
//
// Each operation names its target by an active record (its shape and index within it), records
// its shape step before it changes anything, changes the master copy through the shape edits
// (geometry/shapeedit.h) and ends with the rebuild chain. An edit whose result would break the
// shape's invariants or leave a side of fewer than three corners is refused with a note in the
// status bar (ReportStatus), and the shape stays as it was; an edit refused before anything
// changed records no step.
#pragma once

#include <vector>

struct Active;

// A drag step of a point record to view (x, y): phase 1 is the first step of a drag (it records
// the shape step), 0 a later one, -1 the release. A scene point keeps its view depth (from the
// shape's view copy), takes (x, y) and goes back to model space; the rebuild chain is told that
// this point moved, so the step costs what the point touches. A drawing's placed point (shape
// DRAWING_POINT) takes (x, y) in `rotated` at its depth and its model position in `newpoints`;
// no step is recorded. Other records change nothing.
void PointMove(const Active& point, float x, float y, int phase);

// Inserts a point into the stripe of the record near the pointer: records the shape step, then
// takes the segment of the stripe (view positions) whose diameter circle holds the pointer
// (`mouse`) strictly inside and whose distance from it is smallest (below 100 view units); the
// new point (index pointnumber) goes at the snapped pointer (`gmouse`, at the depth picking
// found) between the segment's ends, in the stripe and in the first two sides that have them as
// neighbouring corners, each of which gains one triangle at the end of its run and is cut again.
// Returns the new point's record, or nullptr when no segment qualifies (the step stays
// recorded, the shape unchanged) or the record is not a stripe of the scene.
Active* AddPoint(const Active& stripe);

// Removes the point of the record: nothing for a shape of three points or fewer. A junction of
// several sides (the first or last entry of its first stripe) merges the sides around it stripe
// by stripe (RemoveStripe, one step each) until it lies inside one stripe, which then goes with
// it; the only inner point of a stripe of three entries goes with its stripe; any other point
// leaves its stripe and its two sides, whose runs shrink by one triangle. Refused, with a note,
// where a side would keep fewer than three corners.
void RemovePoint(const Active& point);

// Removes the stripe of the record and merges the two sides that hold all its entries into the
// lower one (a shape of three sides becomes the third side alone, shown on both faces); the
// stripe's inner points go, the stripes and every side's cut are derived anew. Nothing (no
// step) unless exactly two sides hold the stripe; refused, with a note, when the merged side
// would hold a point twice or fewer than three corners.
void RemoveStripe(const Active& stripe);

// Point removal and stripe removal by shape and index (what the records name); the same rules.
// RemoveStripeOfShapeAt tells whether the stripe went.
void RemovePointOfShapeAt(int shape, int point);
bool RemoveStripeOfShapeAt(int shape, int stripe);

// Marks the points of shape `shape` sharp (on) or smooth (off): records the shape step; each
// listed point is removed from vertexes and, when on, appended once; vertexes is sorted; the
// normals and the copies follow. Indexes outside the shape are skipped; an index outside the
// scene changes nothing.
void SetSharpPoints(int shape, const std::vector<int>& points, bool on);

// The status bar's notes when an edit is refused.
extern const char* const pointrefusal;
extern const char* const striperefusal;
