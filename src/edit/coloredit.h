// The colour dialog's edits: the sides being coloured, the preview of the edited look on all of
// them, and the restore and the apply (with its undo step) when the dialog answers. The dialog
// only changes the editing record and calls these; the rotate and scale dialogs follow the same
// shape: begin (copies kept), preview, end with restore and, on OK, apply.
#pragma once

#include <vector>

#include "scene/records.h"

// The sides being coloured: per side its records in shapes and round1, in that order (the view
// copies draw the sides of these). csides[0] is the editing record, which the dialog changes;
// only SetVisibilityAndColor copies it to the others. Empty outside a colour edit.
extern std::vector<Side*> csides;
inline int csidenumber() { return static_cast<int>(csides.size()); }

// Begins a colour edit of side `side` of shape `shape`, of all its sides for side -1, or of
// every side of every selected shape (GetSelectedShapes, each shape once) for shape -1: fills
// csides, keeps each side's look, gives the editing record the mean colour block of the sides
// (component by component, summed in double precision) and the visibility of the first side,
// and previews it on every side. False, with nothing changed, when there is no such side (an
// index outside the scene, an empty scene).
bool BeginColorEdit(int shape, int side);

// Gives every entry of csides after the first the visibility and the colour block of csides[0].
void SetVisibilityAndColor();

// After the editing record changed: every side shows it (SetVisibilityAndColor); requests a
// frame.
void PreviewColorEdit();

// Ends the edit: every side gets its kept look back. With `apply`, one undo step records that
// restored state (PushScene for an edit of the selection, else PushShape of the shape), then the
// edited look goes onto every side and each coloured shape ends with the rebuild chain
// (CHANGE_LOOK). Without, nothing is recorded and the sides look as before the edit. Empties
// csides and requests a frame. Nothing happens outside an edit.
void EndColorEdit(bool apply);

// Forgets an edit in progress, restoring nothing (the reset path for tests, whose scene goes).
void ResetColorEdit();
