// The Move, Rotate and Scale items of the view's context menus and the rotate and scale
// dialogs: one slider per axis, each with a spin button beside it for typing an exact value.
#pragma once

#include <gtk/gtk.h>

// "activate" of the nine Move, Rotate and Scale items, the action code (1..9) as user data: the
// target comes from the element under the pointer at the last press (a side for the side
// actions; a side, stripe or point, in that order, for the shape actions); the action begins
// (BeginTransformAction), and a rotation or scaling runs its dialog at once.
void ActionType(GtkMenuItem* item, gpointer code);

// The modal dialogs for the current action ("Rotate side", "Scale shape", ...): every slider or
// spin button change is applied at once; OK keeps the result as one undo step, Cancel or closing
// the window restores the shapes (EndTransformEdit).
void RotateDialog();
void ScaleDialog();

// "change-value" of a dialog slider, the slider code (1..21) as user data: applies the value
// (ApplySliderValue) and shows it in the slider's spin button. Returns FALSE, so that the slider
// takes the value.
gboolean ScaleChangeValue(GtkRange* range, GtkScrollType scroll, gdouble value, gpointer code);
