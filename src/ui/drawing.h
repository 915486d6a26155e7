// Drawing new shapes and sides from the window: the "New shape" toggle and menu items, and the
// drawing machine installed as the left-click operation of the view.
#pragma once

#include <gtk/gtk.h>

// "toggled" handler of toolbutton_news. Down: every active record becomes unpickable and a
// drawing is armed (newsign 1). Up: the drawing ends and the active tables are rebuilt.
// Requests a redraw either way.
void NewShape(GtkToggleToolButton* button, gpointer data);

// "activate" of the tree menu's "New shape...": puts toolbutton_news down if it is up.
void NewShapeFromMenu(GtkMenuItem* item, gpointer data);

// "activate" of the view menus' "New Shape": puts toolbutton_news down.
void MenuNewShape(GtkMenuItem* item, gpointer data);

// Installs the drawing machine in editoperations (PutNewPoints) and the window's side of
// drawinghooks (the toggle, the tree selection), and puts the Undo button's clicks between
// CancelDrawingBeforeUndo and RearmAfterUndo. Call it before the toolbars' handlers are connected.
void InstallDrawingOperations();
