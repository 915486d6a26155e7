// Drawing new shapes and sides click by click: the machine that places points in space, the
// one-side shape it closes into, and the split of a side along a path between two of its points.
//
// One machine serves two gestures. New shape: while the "New shape" toggle is down (newsign
// armed), each click places a point; a click on an earlier point closes the polygon into a new
// shape of one side. New side: a click on a point of a shape starts a path there; a click on
// another point of a side through the start ends it, and the side is split along the path.
//
// Placed points live in newpoints (model space) and rotated (view space), each with an active
// point record appended after the scene's (shape DRAWING_POINT, index = its place), which
// picking finds only when the rules below make it pickable.
#pragma once

#include <vector>

#include "scene/records.h"

struct Active;
struct ViewState;

// State of one drawing between clicks; read only while points are placed (newpointnumber() > 0).
extern int newshapesign;    // 1 new shape gesture, 0 new side gesture
extern int shapei;          // new side: the shape that holds the start point
extern int pstart;          // new side: the start point's index within that shape
extern float zbasic;        // view depth at which free points are placed
extern int zindex;          // the placed point that anchors the current depth
extern int coordsign;       // orientation fingerprint of the view when the anchor was set

// What the machine asks of the window. Unset (no window), EndNewShape ends the drawing itself
// (DelNewPoints, SetActives) and makes the selection in the tree table (ApplyTreeSelection):
// the new shape's entry added to treeselected.
struct DrawingHooks {
    // Puts the "New shape" toggle up; its handler ends the drawing (SetNewShapeMode(false)).
    void (*popnewshape)() = nullptr;
    // Adds the tree row of the shape's entry to the view's selection (SetSelection).
    void (*selectshape)(int shape) = nullptr;
};
extern DrawingHooks drawinghooks;

// The status bar's note when a split is refused.
extern const char* const splitrefusal;

// Puts the state above back to its start values; the hooks are the window's and stay.
void ResetNewShape();

// The orientation fingerprint of the view: the integer part, truncated toward zero, of
// 1024 r00 + 2048 r01 + 4096 r02 + 8192 r10 + 16384 r11 + 32768 r12 over the first two rows of
// view.rotation, summed in double precision. A different value at a later click means the
// view was turned in between.
int GetOrientationFingerprint(const ViewState& view);

// Tilts the depths of points[anchor + 1 .. end - 1] (view space) along the line from
// points[anchor] (A) to points[end] (E): with both x and y of A and E at least 1e-5 apart, by
// the foot of each point's perpendicular on that line; with only x (or y) apart, by x (or y);
// with neither, evenly by index. Only z changes; the points up to the anchor and from the end
// keep theirs. Pre: 0 <= anchor < end < points.size() (nothing happens otherwise).
void InterpolateDepths(std::vector<Vec3>& points, int anchor, int end);

// The steps of placing points that the drawing and the side duplication share, in mainview.
// GrowDrawing refreshes rotated from newpoints and grows both and the point records by one
// entry (its record unpickable); when the view was turned since the anchor was set (another
// fingerprint), the last placed point becomes the anchor (zindex, zbasic, coordsign). The new
// entry is then either a free point at (gmouse.x, gmouse.y, zbasic), converted into newpoints
// (PlaceFreeDrawingPoint), or the closing point at the record's view position
// (CloseDrawingAt): zbasic takes its depth, the points after the anchor are tilted towards it
// (InterpolateDepths) and every entry is converted into newpoints anew. DropLastDrawingPoint
// drops the last entry and its record (rotated refreshed first); an anchor beyond the last
// point moves to it. Pre: at least one point placed (two for DropLastDrawingPoint).
void GrowDrawing();
void PlaceFreeDrawingPoint();
void CloseDrawingAt(const Active& record);
void DropLastDrawingPoint();

// The "New shape" toggle's core. Down: a drawing or duplication in progress is cancelled first
// (DelNewPoints, SetActives); then every record becomes unpickable, newsign = 1, and the pick
// is searched again (nothing is pickable, so nothing stays picked). Up: the drawing ends
// (DelNewPoints) and the active tables are rebuilt. Requests a frame either way.
void SetNewShapeMode(bool down);

// One step of the machine, reading activepointer and gmouse: mode 0 places a point (the
// first click of a drawing records the undo step: PushScene for a new shape, PushShape for a
// new side), 1 takes the last one back, 2 cancels (DelNewPoints, SetActives; the toggle keeps
// its state). A take-back with one point placed cancels; with none it does nothing. A closing
// click in the new shape gesture calls CreateOneSideShape and EndNewShape, in the new side
// gesture CreateNewSide and DelNewPoints.
// rotated is refreshed from newpoints in mainview at every later click and take-back, as a
// frame would. A drawing whose records or shape were replaced since its last click (the active
// tables rebuilt by another command, or shapes[shapei] replaced or edited) is cancelled by the
// next step, which does nothing else. Callers request the frame.
void PutNewPoints(int mode);

// Builds the shape of one side from newpoints[first .. newpointnumber() - 2] (the last entry
// is the closing copy of newpoints[first]): its points, the closed stripe 0, 1, .., m - 1, 0,
// one side of both faces (visibility 3) with the default colours, triangulated, with normals;
// adds it as the last shape (AddShape: selected, fading in) and ends with the rebuild of the
// scene. Pre: at least three points in that range.
void CreateOneSideShape(int first);

// Files the last shape in the tree as "shape" (kind one-side shape) at the insertion place
// (CreateTreeIter), ends the drawing through the toggle (drawinghooks; itself when the toggle
// did not end it) and selects the shape. The name fits the string's own buffer, so filing it
// allocates no name and cannot fail for want of memory.
void EndNewShape();

// Splits shape s along the path newpoints (ends included, n >= 2 of them) between its points a
// and b (SplitSideAlongPath on the side SideToSplit picks): the interior points newpoints[1 ..
// n - 2] become new points at the end. Ends with the normals and the rebuild chain. The tree is
// not touched. Returns false, changing nothing, when no side of s holds both a and b (or
// a == b, or an index is out of range; the machine never offers such ends), and when a part of
// the side would keep fewer than three corners (a path without interior points between two
// neighbouring corners), which is also noted in the status bar (splitrefusal).
bool CreateNewSide(int s, int a, int b);

// Ends a drawing in progress or armed, as a cancel does: DelNewPoints, SetActives. Nothing
// when no drawing or duplication is under way. For commands that replace what a drawing
// refers to (a side duplication that starts, say).
void CancelDrawing();

// Undo and redo replace shapes and rebuild the active tables under a drawing. Before one, a
// drawing with points placed is cancelled (CancelDrawing); after one, an armed drawing (newsign
// with no point) makes the scene unpickable again, so that it stays armed.
void CancelDrawingBeforeUndo();
void RearmAfterUndo();
