// The scene tree in the window: the store as a mirror of the tree-entry table (every entry but
// the root has one row, nested and ordered as the entries' children, with the entry's picture,
// name and index), and the handlers of the tree view and its store.
#pragma once

#include <gtk/gtk.h>

#include "scene/tree.h"

// The store's columns.
enum { TREECOLUMN_PICTURE = 0, TREECOLUMN_NAME = 1, TREECOLUMN_ENTRY = 2 };

extern int insertiter;   // 1 while the program itself inserts a row into the store

// The toolkit's row handle kept in a TreeRow, and back.
GtkTreeIter GetGtkIter(const TreeRow& row);
TreeRow GetTreeRow(const GtkTreeIter& iter);

// The picture of a new row of this kind: pbfolderc, pbside or pbshape (may be nullptr).
GdkPixbuf* GetTreePicture(int kind);

// Sets the hooks of treemirror: each AddTreeIter (and each entry of an AddTreeIters batch)
// inserts the entry's row under its parent's row (at top level for the root's children) at the
// position the table gives and keeps the row handle in the entry's iter; ResetTree empties the
// store. The store walks its sibling list to reach a position, so position 0 is the cheap
// one, which is where a batch puts most of its rows. A removal takes the entry's row (and those
// below it) out of the store, a renumbering re-reads every handle and rewrites column 2
// (SetAllIter), a refile shows the new name and moves the row among its siblings, and a
// selection adds the row to the view's selection. Needs `store`.
void ConnectTreeMirror();

// [SECTION] Tree helpers

// Shows the text in the status bar, in place of the text shown before. Needs `statusbar`.
void PrintStatusBar(const char* text);

// Re-reads the row handles of every entry below `entry` from the store, starting at the row
// `path` names (the first row under the entry's row; "0" for the root) and walking the rows
// as the children lists go. A missing row prints "óóóóóóóóó", a row whose name is not the
// entry's "Jjjjjjaaaaaaj: row name, entry name" and the whole tree (PrintAllTree), on standard
// output; nothing else changes. For the root, column 2 of every row is then
// rewritten with its entry's index. Cost linear in the rows below the entry.
void SetAllIter(int entry, GtkTreePath* path);

// Adds the row of the first entry of `shape` to the view's selection (which runs the selection
// handler), unless it or a folder above it is in treeselected. Cost: the entries, then the
// entry's depth times the selected entries.
void SetSelection(int shape);

// Prints the names below `entry` to standard output, one a line, two spaces per level from
// `depth`.
void PrintAllTree(int entry, int depth);

// [SECTION] Signal handlers of the tree view and its store

extern GtkTreeSelection* tselection;   // the view's selection, as its handler last saw it
// The row the view inserted for a drop while it waits to be filed: the view moves a row by
// inserting a copy and then deleting the original.
extern bool movepending;
extern GtkTreeIter movediter;

// "changed" of the view's selection: ApplyTreeSelection of the selected rows' entries (with
// mainview.onlyselected), then a frame is requested.
void TreeSelectedChange(GtkTreeSelection* selection, gpointer data);

// "row-inserted" of the store: a row the program did not insert (insertiter 0), while no drop
// is pending, is a drop; it is remembered in movediter, with the folders open in the view at
// that moment. Its children's rows follow and are ignored.
void TreeInserted(GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* iter, gpointer data);

// "row-deleted" of the store: files a pending drop. The dropped row names the entry (column
// 2) and its parent row the new parent (top level: the root). When MoveRefusal allows it,
// the entry is re-filed (MoveTreeIter), the row moved among its siblings to the entry's
// sorted place and the handles below it re-read; the moved row and the folders below it get
// the closed folder picture, as they come in collapsed. Otherwise the table stays as it is:
// the dropped rows are removed, the entry's rows made anew at its old place, the folders that
// were open when the drop came in (TreeInserted notes them) open again, and the status bar
// shows the refusal's reason. Other deletions change nothing.
void TreeDeleted(GtkTreeModel* model, GtkTreePath* path, gpointer data);

// "row-has-child-toggled" of the store: a folder's row that has lost its last child row gets
// the closed folder picture.
void TreeRowHasChild(GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* iter, gpointer data);

// "row-expanded" of the view: a folder's row gets the open folder picture.
void TreeExpanded(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath* path, gpointer data);

// "row-collapsed" of the view: the row and every folder row below it get the closed folder
// picture. Cost linear in the rows below.
void TreeCollapsed(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath* path, gpointer data);

// "row-activated" of the view (double click, Enter): an expanded row is collapsed, another
// expanded; if it still is not expanded (a shape, an empty folder) the view zooms to the
// selection.
void TreeActivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* column, gpointer data);

// "button_release_event" of the view: on button 3 shows treemenu's Copy, Delete and Set color
// while something is selected (hides them otherwise) and Rename while exactly one entry is,
// pops the menu up and takes the event; other buttons pass.
gboolean TreeButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer data);
