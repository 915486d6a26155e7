// The scene tree's store kept in step with the tree-entry table.
#include "ui/tree.h"

#include <bit>
#include <type_traits>

#include "ui/mainwindow.h"

int insertiter = 0;

// The row handle is copied bit for bit; both are plain records of an int and three pointers.
static_assert(sizeof(TreeRow) == sizeof(GtkTreeIter), "TreeRow must hold a GtkTreeIter");
static_assert(std::is_trivially_copyable_v<TreeRow> && std::is_trivially_copyable_v<GtkTreeIter>);

GtkTreeIter GetGtkIter(const TreeRow& row) { return std::bit_cast<GtkTreeIter>(row); }
TreeRow GetTreeRow(const GtkTreeIter& iter) { return std::bit_cast<TreeRow>(iter); }

GdkPixbuf* GetTreePicture(int kind) {
    switch (kind) {
    case TREE_FOLDER: return pbfolderc;
    case TREE_SIDE: return pbside;
    default: return pbshape;
    }
}

namespace {

void InsertTreeRow(int parent, int position, int entry) {
    GtkTreeIter parentiter, iter;
    if (parent > 0) parentiter = GetGtkIter(treeiters[parent].iter);
    const TreeIter& node = treeiters[entry];
    insertiter = 1;
    // Filled as it goes in: one "row-inserted" per row and no "row-changed", which the view
    // would answer as well.
    gtk_tree_store_insert_with_values(store, &iter, parent > 0 ? &parentiter : nullptr, position, TREECOLUMN_PICTURE,
                                      GetTreePicture(node.kind), TREECOLUMN_NAME, node.name.c_str(),
                                      TREECOLUMN_ENTRY, entry, -1);
    insertiter = 0;
    treeiters[entry].iter = GetTreeRow(iter);
}

void ClearTreeRows() { gtk_tree_store_clear(store); }

}  // namespace

void ConnectTreeMirror() {
    treemirror.insert = InsertTreeRow;
    treemirror.clear = ClearTreeRows;
}

void PrintStatusBar(const char* text) {
    static guint context = 0;
    if (!context) {
        context = gtk_statusbar_get_context_id(GTK_STATUSBAR(statusbar), "Statusbar");
        gtk_statusbar_push(GTK_STATUSBAR(statusbar), context, " ");
    }
    gtk_statusbar_pop(GTK_STATUSBAR(statusbar), context);
    gtk_statusbar_push(GTK_STATUSBAR(statusbar), context, text);
}
