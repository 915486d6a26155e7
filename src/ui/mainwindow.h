// The main window: the notebook of the File, Edit and View toolbars, the scene tree, the
// OpenGL view, the status bar, and the six context menus the tree and the view pop up.
#pragma once

#include <gtk/gtk.h>

// Widgets other parts of the program reach. All null until GetMainWindow has run.
extern GtkWidget* mainwindow;    // the top-level window; parent of every dialog
extern GtkWidget* drawingarea;   // the OpenGL drawing area of the view
extern GtkWidget* notebook;      // pages 0 File, 1 Edit, 2 View toolbar
extern GtkWidget* treeview;      // the scene tree, on `store`
extern GtkTreeStore* store;      // columns: 0 picture (GdkPixbuf), 1 name (string), 2 entry index (int)
extern GtkWidget* statusbar;
extern GtkWidget* labelfile;     // the notebook's tab labels (Pango markup)
extern GtkWidget* labeledit;
extern GtkWidget* labelview;

extern GtkWidget* toolbutton_news;      // toggle "New shape... Key: N"
extern GtkWidget* toolbutton_undo;      // button "Undo"; sensitive while an undo step exists
extern GtkWidget* toolbutton_gradient;  // toggle "Gradient"
extern GtkWidget* toolbutton_full;      // radio "Show shape and wire"
extern GtkWidget* toolbutton_wire;      // radio "Show only wire"

extern GtkWidget* treemenu;     // popup of the tree
extern GtkWidget* sidemenu;     // popups of the view: over a side,
extern GtkWidget* pointmenu;    // a point,
extern GtkWidget* stripemenu;   // a stripe,
extern GtkWidget* bgmenu;       // empty space in an empty scene,
extern GtkWidget* bgmenu2;      // empty space while the scene has shapes
extern GtkWidget* menucopys;    // items of treemenu the tree shows or hides
extern GtkWidget* menupastes;
extern GtkWidget* menurename;
extern GtkWidget* menudels;
extern GtkWidget* menucolor;
extern GtkWidget* menuborder;     // check items of sidemenu, pointmenu, stripemenu
extern GtkWidget* menuvertex;
extern GtkWidget* menuedge;
extern GtkWidget* menuduplicate;  // "Duplicate side", "Delete point", "Delete stripe"
extern GtkWidget* menupointdel;
extern GtkWidget* menustripedel;

// Pictures of the tree rows: closed folder, open folder, one-side shape, shape. nullptr when
// the file could not be read.
extern GdkPixbuf* pbfolderc;
extern GdkPixbuf* pbfoldero;
extern GdkPixbuf* pbside;
extern GdkPixbuf* pbshape;

extern guint frametimer;   // source id of the 32 ms frame timer; 0 before GetMainWindow

// Builds the main window "Lunesk" and returns it, not yet shown (the notebook and its pages
// are). Creates the tree's root entry, connects the handlers, gives the drawing area its
// OpenGL configuration and starts the 32 ms frame timer; rdstate becomes 0. Destroying the
// window or pressing Escape in it ends the main loop. Needs gtk_init and gtk_gl_init; reads
// its pictures from "icons/" in the working directory or else an installed data folder
// (FindDataFile; a missing one is named on standard error and otherwise ignored). The window
// is built once: later calls return the same window.
GtkWidget* GetMainWindow();

// "switch-page" of the notebook: the new page's tab label black, the other two grey.
// Page numbers other than 0, 1, 2 change nothing.
void ChangeMenuTab(GtkNotebook* book, gpointer page, guint pagenumber, gpointer data);

// "activate" of the "Delete Shape" items, code 1 side menu, 2 point menu, 3 stripe menu
// (GINT_TO_POINTER). Does nothing: a shape is removed with the middle button or the tree's
// Delete.
void DelShape(GtkMenuItem* item, gpointer code);

// "clicked" of the Undo button: one undo request.
void UndoClicked(GtkToolButton* button, gpointer data);

// Puts the toolbars back to their start (toggles and radios as at start, their handlers
// running), releases the background picture, and shows the File page. For tests between
// cases, before the view state is reset.
void ResetMainWindow();
