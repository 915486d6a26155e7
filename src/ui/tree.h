// The scene tree's store as a mirror of the tree-entry table: every entry but the root has one
// row, nested and ordered as the entries' children, with the entry's picture, name and index.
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
// one, which is where a batch puts most of its rows. Needs `store`.
void ConnectTreeMirror();

// Shows the text in the status bar, in place of the text shown before. Needs `statusbar`.
void PrintStatusBar(const char* text);
