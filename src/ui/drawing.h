// Drawing new shapes and sides from the window: the "New shape" toggle and menu items, and the
// drawing machine installed as the left-click operation of the view.
#pragma once

#include <gtk/gtk.h>

#include <functional>

// "toggled" handler of toolbutton_news. Down: every active record becomes unpickable and a
// drawing is armed (newsign 1). Up: the drawing ends and the active tables are rebuilt.
// Requests a redraw either way.
void NewShape(GtkToggleToolButton* button, gpointer data);

// "activate" of the tree menu's "New shape...": puts toolbutton_news down if it is up.
void NewShapeFromMenu(GtkMenuItem* item, gpointer data);

// "activate" of the view menus' "New Shape": puts toolbutton_news down.
void MenuNewShape(GtkMenuItem* item, gpointer data);

// "activate" of the side menu's "Duplicate side": starts the duplication of the side last
// right-clicked (Duplicate(duplicateshape, duplicateside)); a drawing armed by the toggle ends
// and the toggle follows.
void DuplicateSide(GtkMenuItem* item, gpointer data);

// Keeps the "New shape" toggle in step with the drawing, so that it is down exactly while a
// drawing is armed: a toggle left down after a command ended the drawing (newsign 0) is put
// up, and its handler rebuilds the active tables. A drawing the toggle did not start (a new side
// from a point) leaves the toggle up. The window calls it after each key, each click in the
// view and each command below.
void NewShapeFollowsDrawing();

// Runs a command that replaces shapes or rebuilds the active tables under a drawing (undo,
// redo, paste, cut, delete, New, Open): a drawing with points placed is cancelled before it
// (CancelDrawingBeforeUndo), an armed one without points is armed again after it
// (RearmAfterUndo), and the toggle follows (NewShapeFollowsDrawing).
void AroundDrawing(const std::function<void()>& command);

// Installs the window's side of
// drawinghooks (the toggle, the tree selection), and puts the Undo button's clicks between
// CancelDrawingBeforeUndo and RearmAfterUndo, followed by NewShapeFollowsDrawing. Call it
// before the toolbars' handlers are connected.
void InstallDrawingOperations();
