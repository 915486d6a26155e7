// Checking the window's tree store against the tree-entry table.
#pragma once

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <vector>

#include "scene/tree.h"
#include "ui/mainwindow.h"
#include "ui/tree.h"

// A "row-inserted" handler that notes insertiter at each insertion; user data: a
// std::vector<int>.
inline void NoteInsertFlag(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer flags) {
    static_cast<std::vector<int>*>(flags)->push_back(insertiter);
}

// The rows under `parent` (nullptr: top level) are entry's children, recursively: name,
// index, picture, and each entry's kept handle names its row.
inline void ExpectRowsMirror(int entry, GtkTreeIter* parent) {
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
        EXPECT_NE(picture, nullptr);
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
