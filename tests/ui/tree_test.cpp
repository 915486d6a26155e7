// The window's store after a batch of tree entries: the same rows as the table, in place.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gui_fixture.h"
#include "support/tree_rows.h"
#include "ui/tree.h"

namespace {

class TreeStoreTest : public GuiTest {};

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
