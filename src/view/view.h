// The view state and view space: moving points between model and view space, trackball
// rotation with snapping, zoom and pan, and the rebuilding of the shapes' view-space copies.
//
// View space: the shorter side of the drawing area spans -0.5..0.5, x to the right, y up, z
// towards the viewer. A rotation matrix is three rows r0, r1, r2; (x, y, z) turns to
// x r0 + y r1 + z r2.
#pragma once

#include <vector>

#include "geometry/pointmove.h"   // MovedEntries
#include "geometry/rotation.h"    // Matrix3, VectorRotate, TurnVector
#include "scene/records.h"


// Fade level: a byte 0..15 moved one step per tick towards 0 or 15 by its mode.
// Fade switch: a byte whose 16 means on and whose low four bits are its level.
struct ViewState {
    int bgshape = 0;                  // background: 0 cube, 1 plane, 2 empty
    signed char bgcube = 15;          // fade level of the background cube
    signed char bgplane = 0;          // fade level of the background plane
    signed char gradient = 0;         // fade switch: snap grid
    signed char imagebg = 0;          // fade switch: background picture
    void* bgimage = nullptr;          // image widget holding the background picture
    signed char smallcube = 31;       // fade switch: small orientation cube
    signed char centerlines = 0;      // fade switch: centre lines
    int showmode = 2;                 // 0 surfaces, 1 wire, 2 both
    signed char showshape = 15;       // fade level of the surfaces
    signed char showwire = 15;        // fade level of the wire
    signed char onlyselected = 1;     // 1: only shapes selected in the tree are shown
    signed char perspective = 0;      // fade switch: perspective projection
    int action = 0;                   // transformation in progress, 0 none
    Vec3 position;                    // model point shown at the view centre
    Matrix3 rotation;                 // the rotation used for projection, kept snapped to the axes
    Matrix3 freerotation;             // the unsnapped rotation the trackball accumulates
    float scale = 1.0f;               // view units per model unit
};

extern ViewState mainview;
extern int width, height;            // drawing area in pixels
// Frame requests: bit 0 a whole frame, bit 1 set while a frame is drawn, bit 2 a frame in
// which only the pointer's marks changed (hover highlights and their fades, the rubber band
// and pointer marker of a drawing): it may draw those over the kept rest.
extern int rdstate;
constexpr int markframe = 4;
extern int cisign;                   // 1 while an image is rendered (every shown shape is transferred)

// Puts mainview and the view globals back to their start values.
void ResetView();

// 0.5 - 0.5 cos(pi (byte & 15) / 15): 0 at level 0, 1 at level 15.
float GetCosRate(int fade);

// The half extents of the visible area in view units (0.5 along the shorter side).
void GetViewExtents(float& x, float& y);

// The perspective distance for a fade level (1.5 at full strength).
float PerspectiveDistance(int fade);

void Rotate(const ViewState& view, Vec3* points, int count);     // applies rotation
void ReRotate(const ViewState& view, Vec3* points, int count);   // applies its inverse

void TransferPoints(const ViewState& view, Vec3* points, int count);    // model -> view
void ReTransferPoints(const ViewState& view, Vec3* points, int count);  // view -> model

// A step of whole shapes in view space, as the transformations take it: a turn about a pivot
// (axis 0 X, 1 Y, 2 Z: y' = y c - z s, z' = z c + y s about X; x' = z s + x c, z' = z c - x s
// about Y; x' = x c - y s, y' = y c + x s about Z, relative to the pivot), a scaling about a
// pivot (every axis for axis 0, else X, Y or Z for 1, 2, 3: p' = (p - pivot) f + pivot), or a
// move in the screen plane by (dx, dy) with the depth kept.
enum ViewStepKind { STEP_TURN, STEP_SCALE, STEP_MOVE };
struct ViewStep {
    ViewStepKind kind = STEP_MOVE;
    int axis = 0;
    float s = 0, c = 1;      // a turn's sine and cosine
    float factor = 1;        // a scaling's factor
    Vec3 pivot;              // of a turn or a scaling, in view space
    float dx = 0, dy = 0;    // of a move
};

// A turn by `degrees` (a = degrees / 180 pi in double precision; s = sin a and c = cos a, as
// floats), a scaling and a move from (x1, y1) to (x2, y2).
ViewStep TurnStep(float degrees, int axis, const Vec3& pivot);
ViewStep ScaleStep(float factor, int axis, const Vec3& pivot);
ViewStep MoveStep(float x1, float y1, float x2, float y2);

// View-space points or vectors stepped in place: a vector is turned without the pivot; a
// scaling or a move leaves vectors as they are.
void StepViewPoints(const ViewStep& step, Vec3* points, int count);
void StepViewVectors(const ViewStep& step, Vec3* vectors, int count);

// Model-space points stepped in view space: carried there (TransferPoints), stepped and carried
// back (ReTransferPoints), point by point in one pass. The entries listed in `only` alone when
// given.
void StepPoints(const ViewState& view, const ViewStep& step, Vec3* points, int count);
void StepPointsAt(const ViewState& view, const ViewStep& step, Vec3* points, const std::vector<int>& only);
// Model-space vectors (corner and triangle normals) turned in view space: Rotate, the turn,
// ReRotate. Nothing for a scaling or a move.
void StepVectors(const ViewState& view, const ViewStep& step, Vec3* vectors, int count);

// Model-space vectors turned as StepVectors turns them, by the one matrix of its three turns:
// the same up to rounding, for the triangle normals, which only the normals of the corners and
// the drawing's own copies are made from.
void TurnVectorsAtOnce(const ViewState& view, const ViewStep& step, Vec3* vectors, int count);


// A shape's points and normals in the view space of `view`: `to` gets the points of `from`
// moved by TransferPoints, its corner normals turned by Rotate, and one triangle normal per
// triangle of `from`, the unit normal of its moved corners (GetNormalOfCorners, as
// SetTriangleNormalsOfShape computes it). The rest of `to` is left as it is; `to` may be
// `from` itself. What the view transfer writes into a view copy (`to` shapest[i] or
// round1t[i]), and what the clipboard keeps of a copied shape (without the perspective).
// Without `trianglenormals` `to` holds none (and no room for them): the rounded view copy,
// whose readers compute the few they draw (DrawnTriangleNormal), 12 bytes of nine triangles
// per source triangle saved.
void ShapeToViewSpace(const ViewState& view, const Shape& from, Shape& to, bool trianglenormals = true);

// Applies the perspective divide of the given strength (no change for 0), then rebuilds every
// shape's view copies and re-evaluates the active elements (RebuildView).
void SetPerspective(Vec3* points, int count, int strength);

// The divide alone: step 4 of TransferPoints with the given fade level.
void PerspectiveDivide(Vec3* points, int count, int strength);

// Trackball rotation between two pointer positions (view space), snapping rows within about
// 8.1 degrees of an axis; rebuilds the view copies.
void MouseRotate(float x0, float y0, float x1, float y1);

// Whether the camera may take this position and scale: every coordinate finite, the scale
// finite and above 0. Zoom, pan and the camera glides leave the camera as it is rather than
// take one that is not (a view copy, an undo step or a paste made from it would not be either).
bool CameraFits(const Vec3& position, float scale);

// One zoom step (2^(1/4) in, 2^(-1/4) out) about the point under the pointer (a picked point,
// else gmouse), or about the view centre. A step that would leave the camera unfit
// (CameraFits) is not taken.
void ChangeScale(int zoomin);
void ChangeScaleFromOrigo(int zoomin);

// Pans so that the model content at `from` moves to `to` (view space); not when the new
// position would not be finite.
void ChangePosition(float fx, float fy, float fz, float tx, float ty, float tz);

// Rebuilds the view copies and showtable of every shape, then picks again. When the camera,
// the perspective level, the view size and image rendering are those of the last transfer,
// only the shapes whose copies were made anew since their last transfer (copystamps) or whose
// fading out began or ended are carried over: after an edit of one shape and its
// TransferOneShape, nothing. Code that writes the view copies itself calls ForgetViewTransfer
// first.
void TransferAllShape();
void ForgetViewTransfer();
// After a change of the camera or the projection: the cube wall records for the new camera
// (RefreshCubeWalls), TransferAllShape and the view copies of a drawing's points
// (TransferDrawingPoints), then the active records' pickable flags follow the new display
// levels and the pointer is picked again (ChangeActives), once.
void RebuildView();

// What a move of points rewrote of a shape and its rounded copy in place (the partial rebuild):
// the copy stamp the shape had before (ChangeMovedShape gave it a new one) and the rewritten
// entries of each.
// After a step of the whole shape (RebuildShapeStepped), `stepped` names the view copies (bit
// 0 shapest, bit 1 round1t) that were stepped with it in place and are kept, and `roundbehind`
// says that round1[i] was left behind its stepped view copy (see SettleRoundedCopy); no
// entries are listed then.
struct MovedCopies {
    unsigned long long oldstamp = 0;
    const MovedEntries* source = nullptr;    // of shapes[i]
    const MovedEntries* rounded = nullptr;   // of round1[i]
    int stepped = 0;
    bool roundbehind = false;
};

// A turn or move of a whole shape steps the rounded copy's view copy in place and leaves the
// rounded copy itself behind, so that a drag or a slider step of a large shape touches only
// what is drawn. SettleRoundedCopy brings round1[i] up to date: its points and normals carried
// back from round1t[i] (ReTransferPoints, ReRotate, with the camera that copy was made for),
// its triangle normals computed again from the points; nothing when it is not behind. Every
// transfer that remakes or empties round1t[i] and ForgetViewTransfer settle first, and so do
// the rebuild chain's steps and the ends of the transformations; other code that reads
// round1[i] itself (not through a transfer) while a move or a dialog is under way settles it
// first.
void SettleRoundedCopy(int i);
void SettleRoundedCopies();

// The view copies of shape i that hold the transfer for the current camera: bit 0 shapest, bit 1
// round1t, each only when its sizes fit its copy.
int CurrentViewCopies(int i);

// The transfer of one shape, without the exceptions for image rendering and without picking:
// showtable, the view centre and radius as TransferAllShape decides them, the shown copies
// rebuilt in view space and picking told (ForgetPickBoxes). With `moved`, after a move of
// points: what the transfer after ChangeShape would leave, bit for bit: a view copy that held
// the transfer of the old shape for the current camera gets only the listed entries (its pick
// boxes re-made for them alone, MovePickBoxes), any other shown copy is made anew, and a copy
// the transfer leaves out is emptied. Costs the listed entries when the copies were known.
void TransferOneShape(int i, const MovedCopies* moved = nullptr);
