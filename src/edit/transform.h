// Moving, rotating and scaling a side, a shape or the selected shapes, in view space, and
// fitting the view to the selected shapes.
//
// Every transformation carries the points into view space, changes them there and carries them
// back (StepPoints), so X, Y and Z are the view's axes (X right, Y up, Z towards the viewer) and
// with perspective on the operations act on the perspective picture. A move adds the pointer's
// step to the view x and y of each point and keeps its depth. Turns and moves of whole shapes
// step the rounded copy with the shape (RebuildShapeStepped); a changed form (a side moved,
// turned or scaled, any scaling) gets its normals and its rounded copy anew.
#pragma once

// The action codes of mainview.action (0: none), chosen from the view's context menus.
enum TransformAction {
    ACTION_NONE = 0,
    ACTION_MOVESIDE = 1,
    ACTION_ROTATESIDE = 2,
    ACTION_SCALESIDE = 3,
    ACTION_MOVESHAPE = 4,
    ACTION_ROTATESHAPE = 5,
    ACTION_SCALESHAPE = 6,
    ACTION_MOVESELECTED = 7,
    ACTION_ROTATESELECTED = 8,
    ACTION_SCALESELECTED = 9,
};

// Target of the current action: shape index and side index within it; srshapenumber -1 means
// the selected shapes.
extern int srshapenumber, srsidenumber;

// Glides the view (ChangeCamera, no direction) to the selected shapes (every shape when the tree
// selection holds none): position the mean of their centres, scale 0.6 / (r + d) with r the
// largest radius and d the largest distance between two of the centres (0 for one shape).
// Does nothing with an empty scene.
void SelectedFit();

// Turns by `angle` degrees about view axis `axis` (0 X, 1 Y, 2 Z): every selected shape about
// the view centre, shape `shape` about its view-space centre, or the corner points of side
// `side` of it about the side's centre in the view copy.
void SelectedRotate(float angle, int axis);
void ShapeRotate(int shape, float angle, int axis);
void SideRotate(int shape, int side, float angle, int axis);

// Scales by `factor` along every view axis (axis 0) or along X, Y or Z (1, 2, 3), about the same
// pivots as the turns.
void SelectedScale(float factor, int axis);
void ShapeScale(int shape, float factor, int axis);
void SideScale(int shape, int side, float factor, int axis);

// Moves by the view-space pointer step (x1, y1) -> (x2, y2), the depth kept: every selected shape,
// shape `shape`, or the corner points of side `side` of it (the neighbouring sides follow their
// shared corners). Targets outside the scene are ignored.
void SelectedMove(float x1, float y1, float x2, float y2);
void ShapeMove(int shape, float x1, float y1, float x2, float y2);
void SideMove(int shape, int side, float x1, float y1, float x2, float y2);

// Starts action `code` (1..9) on side `side` of shape `shape` (side actions), on the shape (shape
// actions) or on the selection (7, 8, 9: srshapenumber -1): sets mainview.action and the target
// and makes every active element unpickable. A move records its undo step here (PushScene for
// the selection, else PushShape); the next left drag carries it out and EndMoveAction ends it.
// False, with nothing started, for another code or a target outside the scene.
bool BeginTransformAction(int code, int shape, int side);

// The end of the left drag of a move action: no action, and the active tables rebuilt.
void EndMoveAction();

// The rotate and scale dialogs' edits, for the action begun (2, 3, 5, 6, 8, 9).
// BeginTransformEdit keeps a copy of each target shape and resets the remembered slider values;
// false when no such action is under way. ApplySliderValue is a slider's report: code 1..21 as
// the dialogs give them (rotate side X Y Z 1-3, shape 4-6, selected 7-9; scale side A X Y Z
// 10-13, shape 14-17, selected 18-21), v its value, clamped to the slider's range (-180..180
// degrees, -4..4 powers of two). It applies the change since that slot's last value (a turn of
// v - L, a scaling by 2^(v - L)) and remembers v; a report of the slot's own value does
// nothing. Code 0 resets the four remembered values.
// EndTransformEdit: the kept shapes are put back. With `apply`, one undo step records them
// (PushScene for the selection, else PushShape) and the changed shapes come back in place of
// them, as they were shown; without, the changed shapes are dropped and the kept ones rebuilt.
// Then no action, the active tables rebuilt, a frame requested.
bool BeginTransformEdit();
void ApplySliderValue(int code, float v);
void EndTransformEdit(bool apply);
bool TransformEditRunning();

// Forgets an action or a dialog edit in progress, restoring nothing (the reset path; the scene
// goes with it).
void ResetTransform();
