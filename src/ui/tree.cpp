// The scene tree's store kept in step with the tree-entry table, and the tree view's handlers.
#include "ui/tree.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "edit/transform.h"
#include "ui/mainwindow.h"
#include "view/view.h"

// TreeInserted skips rows that come in while this is 1; otherwise every row mirrored from the
// table would be taken for a drop.
int insertiter = 0;
GtkTreeSelection* tselection = nullptr;
// Set by TreeInserted and cleared by the next "row-deleted", so it spans one insert and delete
// pair of the view.
bool movepending = false;
GtkTreeIter movediter;

// The row handle is copied bit for bit; both are plain records of an int and three pointers.
static_assert(sizeof(TreeRow) == sizeof(GtkTreeIter), "TreeRow must hold a GtkTreeIter");
static_assert(std::is_trivially_copyable_v<TreeRow> && std::is_trivially_copyable_v<GtkTreeIter>);

// A kept handle stays usable because a GtkTreeStore's iters persist as long as their row exists.
// Callers get a copy, which GTK functions may change without touching the table.
GtkTreeIter GetGtkIter(const TreeRow& row) { return std::bit_cast<GtkTreeIter>(row); }
TreeRow GetTreeRow(const GtkTreeIter& iter) { return std::bit_cast<TreeRow>(iter); }

// Folders start with the closed picture since a new row comes in collapsed; a kind that is neither
// folder nor side gets the shape picture.
GdkPixbuf* GetTreePicture(int kind) {
    switch (kind) {
    case TREE_FOLDER: return pbfolderc;
    case TREE_SIDE: return pbside;
    default: return pbshape;
    }
}

// [SECTION] Store mirror

namespace {

// Parent 0 is the root, which has no row, so its children go in at top level. Any other parent
// must already have its row, because its kept handle is used here.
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
    // The handle exists only after the insertion; children inserted later reach their parent row
    // through it.
    treeiters[entry].iter = GetTreeRow(iter);
}

void ClearTreeRows() { gtk_tree_store_clear(store); }

// The entry's row and the rows of everything below it, the entry's at `position` under its
// parent's row. Children go in from the last to the first at position 0, the cheap place.
void InsertTreeRows(int parent, int position, int entry) {
    // The entry goes first, since the rows below need its handle. Children 5, 8, 9 are inserted as
    // 9, 8, 5, each at position 0, and so end up in table order.
    InsertTreeRow(parent, position, entry);
    const std::vector<int>& children = treeiters[entry].children;
    for (auto child = children.rbegin(); child != children.rend(); ++child) InsertTreeRows(entry, 0, *child);
}

// Column 2 of the row, or -1 when it names no entry of the table.
int EntryOfRow(GtkTreeModel* model, GtkTreeIter* row) {
    int entry = -1;
    gtk_tree_model_get(model, row, TREECOLUMN_ENTRY, &entry, -1);
    // 0 is refused as well: it is the root, which has no row, and also what an integer column
    // reads before it is set.
    return entry > 0 && entry < treeiternumber() ? entry : -1;
}

void SetPicture(GtkTreeIter* row, GdkPixbuf* picture) {
    gtk_tree_store_set(store, row, TREECOLUMN_PICTURE, picture, -1);
}

// The closed folder picture on the row, if a folder's, and on every folder row below it.
void CloseFolderPictures(GtkTreeModel* model, GtkTreeIter* row) {
    // The recursion stops at a row that is no folder, so rows below a shape are not visited.
    const int entry = EntryOfRow(model, row);
    if (entry < 0 || treeiters[entry].kind != TREE_FOLDER) return;
    SetPicture(row, pbfolderc);
    GtkTreeIter child;
    for (bool more = gtk_tree_model_iter_children(model, &child, row); more;
         more = gtk_tree_model_iter_next(model, &child))
        CloseFolderPictures(model, &child);
}

// The row handles of the entries below `entry`, from the row `first` (the first under the
// entry's row) on, walking siblings and children as the table's lists go.
void ReadRowHandles(GtkTreeModel* model, int entry, GtkTreeIter* first) {
    // Rows and children are paired by position, not by column 2, so this also works while that
    // column still holds old indexes after a renumbering.
    GtkTreeIter row = *first;
    bool there = true;
    for (const int child : treeiters[entry].children) {
        TreeIter& node = treeiters[child];
        // Once the rows run out, each remaining child keeps its former handle and prints the
        // marker.
        if (!there) {
            std::printf("óóóóóóóóó\n");
            continue;
        }
        gchar* name = nullptr;
        gtk_tree_model_get(model, &row, TREECOLUMN_NAME, &name, -1);
        // A differing name is only reported; the handle is still taken from this position.
        if (node.name != (name ? name : "")) {
            std::printf("Jjjjjjaaaaaaj: %s, %s\n", name ? name : "", node.name.c_str());
            PrintAllTree(0, 0);
        }
        // gtk_tree_model_get hands out a copy of the string, which the caller must free.
        g_free(name);
        node.iter = GetTreeRow(row);
        GtkTreeIter below;
        if (!node.children.empty()) {
            if (gtk_tree_model_iter_children(model, &below, &row)) ReadRowHandles(model, child, &below);
            else std::printf("óóóóóóóóó\n");
        }
        there = gtk_tree_model_iter_next(model, &row);
    }
}

}  // namespace

namespace {
void RemoveTreeRow(int entry) {
    // A local copy, because gtk_tree_store_remove changes the iter it is given. The removal emits
    // "row-deleted", which TreeDeleted ignores while no drop is pending.
    GtkTreeIter row = GetGtkIter(treeiters[entry].iter);
    gtk_tree_store_remove(store, &row);
}

void RenumberTreeRows() {
    GtkTreePath* first = gtk_tree_path_new_first();
    SetAllIter(0, first);
    gtk_tree_path_free(first);
}

// The table must already have the new name and order. With siblings 4, 7, 9, entry 7 is moved
// before the row of 9, while 9 has no successor and goes to the end. The parent has to be
// unchanged, as gtk_tree_store_move_before works only within one level.
void RefileTreeRow(int entry) {
    const TreeIter& node = treeiters[entry];
    GtkTreeIter row = GetGtkIter(node.iter);
    gtk_tree_store_set(store, &row, TREECOLUMN_NAME, node.name.c_str(), -1);
    const std::vector<int>& siblings = treeiters[node.parent].children;
    const auto at = std::find(siblings.begin(), siblings.end(), entry);
    if (at != siblings.end() && at + 1 != siblings.end()) {
        GtkTreeIter next = GetGtkIter(treeiters[*(at + 1)].iter);
        gtk_tree_store_move_before(store, &row, &next);
    } else {
        gtk_tree_store_move_before(store, &row, nullptr);   // to the end
    }
}

// Adding the row emits "changed", so a connected TreeSelectedChange runs before this returns.
void SelectTreeRow(int entry) {
    GtkTreeIter row = GetGtkIter(treeiters[entry].iter);
    gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(treeview)), &row);
}
}  // namespace

void ConnectTreeMirror() {
    treemirror.insert = InsertTreeRow;
    treemirror.clear = ClearTreeRows;
    treemirror.remove = RemoveTreeRow;
    treemirror.renumber = RenumberTreeRows;
    treemirror.refile = RefileTreeRow;
    treemirror.select = SelectTreeRow;
}

// [SECTION] Tree helpers

void PrintStatusBar(const char* text) {
    static guint context = 0;
    // GTK's context ids start at 1, so 0 means not fetched yet. The blank pushed here gives the
    // first pop something to remove; after that each call replaces one message, and the stack does
    // not grow.
    if (!context) {
        context = gtk_statusbar_get_context_id(GTK_STATUSBAR(statusbar), "Statusbar");
        gtk_statusbar_push(GTK_STATUSBAR(statusbar), context, " ");
    }
    gtk_statusbar_pop(GTK_STATUSBAR(statusbar), context);
    gtk_statusbar_push(GTK_STATUSBAR(statusbar), context, text);
}

void SetAllIter(int entry, GtkTreePath* path) {
    GtkTreeModel* model = GTK_TREE_MODEL(store);
    GtkTreeIter first;
    if (treeiters[entry].children.empty()) return;
    if (!gtk_tree_model_get_iter(model, &first, path)) {
        std::printf("óóóóóóóóó\n");
        return;
    }
    ReadRowHandles(model, entry, &first);
    if (entry != 0) return;
    // Must follow ReadRowHandles: the column is written through the handles just read, and an old
    // handle could put an index on another entry's row.
    for (int e = 1; e < treeiternumber(); e++) {
        GtkTreeIter row = GetGtkIter(treeiters[e].iter);
        gtk_tree_store_set(store, &row, TREECOLUMN_ENTRY, e, -1);
    }
}

void SetSelection(int shape) {
    int entry = -1;
    for (int e = 1; e < treeiternumber() && entry < 0; e++)
        if (treeiters[e].kind != TREE_FOLDER && treeiters[e].shape == shape) entry = e;
    if (entry < 0) return;
    // Climbs from the entry through its parents and stops before the root, entry 0, so a selected
    // folder at any level above already covers the shape.
    for (int e = entry; e > 0; e = treeiters[e].parent)
        if (std::find(treeselected.begin(), treeselected.end(), e) != treeselected.end()) return;
    GtkTreeIter row = GetGtkIter(treeiters[entry].iter);
    gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(treeview)), &row);
}

void PrintAllTree(int entry, int depth) {
    for (const int child : treeiters[entry].children) {
        // The width 2 * depth pads an empty string: depth 2 prints four spaces before the name.
        std::printf("%*s%s\n", 2 * depth, "", treeiters[child].name.c_str());
        PrintAllTree(child, depth + 1);
    }
}

// [SECTION] Signal handlers

void TreeSelectedChange(GtkTreeSelection* selection, gpointer) {
    tselection = selection;
    GtkTreeModel* model = nullptr;
    // The list and the paths in it belong to the caller: each path is freed in the loop, the list
    // after it.
    GList* rows = gtk_tree_selection_get_selected_rows(selection, &model);
    std::vector<int> entries;
    for (GList* at = rows; at; at = at->next) {
        GtkTreeIter row;
        if (gtk_tree_model_get_iter(model, &row, static_cast<GtkTreePath*>(at->data)))
            entries.push_back(EntryOfRow(model, &row));
        gtk_tree_path_free(static_cast<GtkTreePath*>(at->data));
    }
    g_list_free(rows);
    ApplyTreeSelection(entries, mainview.onlyselected != 0);
    rdstate |= 1;
}

namespace {
// The folders open when the pending drop came in, parents first: a refused drop opens them
// again, since the rows it makes anew come in closed and the view closes a folder whose last row
// is away meanwhile.
std::vector<int> openfolders;

// Entry indexes are kept rather than paths, since paths shift as rows come and go during the drop.
void NoteOpenFolder(GtkTreeView*, GtkTreePath* path, gpointer) {
    GtkTreeIter row;
    if (!gtk_tree_model_get_iter(GTK_TREE_MODEL(store), &row, path)) return;
    const int entry = EntryOfRow(GTK_TREE_MODEL(store), &row);
    if (entry > 0) openfolders.push_back(entry);
}

// gtk_tree_view_expand_row opens a row only when its parents are open, hence the parents-first
// order. FALSE leaves the folders below closed unless they were noted themselves.
void ReopenFolders() {
    for (const int entry : openfolders) {
        if (entry >= treeiternumber() || treeiters[entry].kind != TREE_FOLDER) continue;
        GtkTreeIter row = GetGtkIter(treeiters[entry].iter);
        GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(store), &row);
        gtk_tree_view_expand_row(GTK_TREE_VIEW(treeview), path, FALSE);
        gtk_tree_path_free(path);
    }
    openfolders.clear();
}
}  // namespace

void TreeInserted(GtkTreeModel*, GtkTreePath*, GtkTreeIter* iter, gpointer) {
    if (insertiter || movepending) return;
    // Only the handle can be noted now: the view fills the columns of the row after inserting it,
    // so TreeDeleted reads the entry later.
    movediter = *iter;
    movepending = true;
    openfolders.clear();
    gtk_tree_view_map_expanded_rows(GTK_TREE_VIEW(treeview), NoteOpenFolder, nullptr);
}

void TreeDeleted(GtkTreeModel* model, GtkTreePath*, gpointer) {
    if (!movepending) return;
    // Cleared before any work, because removing the dropped row below emits "row-deleted" again
    // and that nested call must return at once.
    movepending = false;
    GtkTreeIter row = movediter;
    const int entry = EntryOfRow(model, &row);
    if (entry < 0) return;
    GtkTreeIter parentrow;
    // No parent row means top level, so the root, 0. A parent row that names no entry gives -1,
    // which is refused without asking MoveRefusal.
    const int parent = gtk_tree_model_iter_parent(model, &parentrow, &row) ? EntryOfRow(model, &parentrow) : 0;
    if (const char* refusal = parent < 0 ? notintofolder : MoveRefusal(entry, parent)) {
        // The dropped rows go; the entry's rows come back where the table has it.
        gtk_tree_store_remove(store, &row);
        // The view has already deleted the original row, so the old place comes from the table,
        // which is still unchanged: among children 3, 6, 8, entry 6 goes back to position 1.
        const std::vector<int>& siblings = treeiters[treeiters[entry].parent].children;
        const int position = static_cast<int>(std::find(siblings.begin(), siblings.end(), entry) - siblings.begin());
        InsertTreeRows(treeiters[entry].parent, position, entry);
        ReopenFolders();
        PrintStatusBar(refusal);
        return;
    }
    openfolders.clear();
    // Changes the table first; the children read next are already in the new order. At position 1
    // of three children the row goes before that of children[2]; at position 2 it goes to the end.
    const int position = MoveTreeIter(entry, parent);
    const std::vector<int>& children = treeiters[parent].children;
    if (position + 1 < static_cast<int>(children.size())) {
        GtkTreeIter next = GetGtkIter(treeiters[children[position + 1]].iter);
        gtk_tree_store_move_before(store, &row, &next);
    } else {
        gtk_tree_store_move_before(store, &row, nullptr);
    }
    // The entry's former handle belonged to the deleted row. The rows below are copies too, so
    // their handles are read again after this one.
    treeiters[entry].iter = GetTreeRow(row);
    GtkTreeIter first;
    if (gtk_tree_model_iter_children(model, &first, &row)) ReadRowHandles(model, entry, &first);
    CloseFolderPictures(model, &row);
}

void TreeRowHasChild(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* iter, gpointer) {
    const int entry = EntryOfRow(model, iter);
    // The signal comes both when a row gains its first child and when it loses its last, so the
    // child test singles out the second case.
    if (entry >= 0 && treeiters[entry].kind == TREE_FOLDER && !gtk_tree_model_iter_has_child(model, iter))
        SetPicture(iter, pbfolderc);
}

void TreeExpanded(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer) {
    const int entry = EntryOfRow(GTK_TREE_MODEL(store), iter);
    if (entry >= 0 && treeiters[entry].kind == TREE_FOLDER) SetPicture(iter, pbfoldero);
}

void TreeCollapsed(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer) {
    CloseFolderPictures(GTK_TREE_MODEL(store), iter);
}

void TreeActivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer) {
    if (gtk_tree_view_row_expanded(view, path)) {
        gtk_tree_view_collapse_row(view, path);
        return;
    }
    gtk_tree_view_expand_row(view, path, FALSE);
    // Expanding a row without children does nothing, so a row that is still closed here has
    // nothing to open.
    if (!gtk_tree_view_row_expanded(view, path)) SelectedFit();   // a shape or an empty folder
}

gboolean TreeButtonRelease(GtkWidget*, GdkEventButton* event, gpointer) {
    if (event->button != 3) return FALSE;
    const bool any = treeselectednumber() > 0;
    for (GtkWidget* item : {menucopys, menudels, menucolor}) {
        if (any) gtk_widget_show(item);
        else gtk_widget_hide(item);
    }
    // Same condition as in RenameSelected, which returns unless exactly one entry is selected.
    if (treeselectednumber() == 1) gtk_widget_show(menurename);
    else gtk_widget_hide(menurename);
    gtk_menu_popup(GTK_MENU(treemenu), nullptr, nullptr, nullptr, nullptr, event->button, event->time);
    return TRUE;
}
