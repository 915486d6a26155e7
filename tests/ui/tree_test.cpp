// The window's store after a batch of tree entries: the same rows as the table, in place.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gui_fixture.h"
#include "ui/tree.h"

namespace {

class TreeStoreTest : public GuiTest {};

void NoteInsertFlag(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer flags) {
    static_cast<std::vector<int>*>(flags)->push_back(insertiter);
}

// The rows under `parent` (nullptr: top level) are entry's children, recursively: name,
// index, picture, and each entry's kept handle names its row.
void ExpectRowsMirror(int entry, GtkTreeIter* parent) {
    GtkTreeModel* model = GTK_TREE_MODEL(store);
    const std::vector<int>& children = treeiters[entry].children;
    ASSERT_EQ(gtk_tree_model_iter_n_children(model, parent), static_cast<int>(children.size()))
        << treeiters[entry].name;
    for (int k = 0; k < static_cast<int>(children.size()); k++) {
        const TreeIter& child = treeiters[children[k]];
        GtkTreeIter row;
        ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &row, parent, k));
        GdkPixbuf* picture = nullptr;
        gchar* name = nullptr;
        int index = -1;
        gtk_tree_model_get(model, &row, TREECOLUMN_PICTURE, &picture, TREECOLUMN_NAME, &name, TREECOLUMN_ENTRY, &index,
                           -1);
        EXPECT_EQ(picture, GetTreePicture(child.kind)) << child.name;
        EXPECT_STREQ(name, child.name.c_str());
        EXPECT_EQ(index, children[k]);
        if (picture) g_object_unref(picture);
        g_free(name);
        GtkTreeIter kept = GetGtkIter(child.iter);
        gchar* keptpath = gtk_tree_model_get_string_from_iter(model, &kept);
        gchar* rowpath = gtk_tree_model_get_string_from_iter(model, &row);
        EXPECT_STREQ(keptpath, rowpath) << child.name;
        g_free(keptpath);
        g_free(rowpath);
        ExpectRowsMirror(children[k], &row);
    }
}

TEST_F(TreeStoreTest, ABatchGetsItsRowsNestedAndInPlaceAmongExistingRows) {
    const int b = AddTreeIter(0, TREE_FOLDER, "b");
    AddTreeIter(b, TREE_SHAPE, "m");
    AddTreeIter(0, TREE_SIDE, "k");
    std::vector<int> flags;
    const gulong watch = g_signal_connect(store, "row-inserted", G_CALLBACK(NoteInsertFlag), &flags);
    const int first = treeiternumber();
    EXPECT_EQ(AddTreeIters({{0, TREE_SHAPE, "z", 0},
                            {0, TREE_FOLDER, "B", -1},
                            {b, TREE_SHAPE, "M", 1},
                            {b, TREE_FOLDER, "a", -1},
                            {first + 3, TREE_FOLDER, "inner", -1},
                            {first + 4, TREE_SIDE, "x", 2},
                            {first + 3, TREE_SHAPE, "y", 3},
                            {0, TREE_SIDE, "K", 4}}),
              first);
    g_signal_handler_disconnect(store, watch);
    EXPECT_EQ(flags, std::vector<int>(8, 1));
    EXPECT_EQ(insertiter, 0);
    ExpectRowsMirror(0, nullptr);
}

}  // namespace
