// The scene tree in the window: the store after a batch, selection through the view, drops
// re-filed or refused, folder pictures, the tree menu and the status bar.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "edit/sceneedit.h"
#include "scene/pvn.h"
#include "support/builders.h"
#include "support/events.h"
#include "support/gui_fixture.h"
#include "ui/input.h"
#include "ui/sceneedit.h"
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

// [SECTION] The tree handlers

// On the sample tree of the test builders.
class TreeViewTest : public GuiTest, public SampleTree {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Build();
    }
    void TearDown() override {
        gtk_tree_selection_unselect_all(Selection());
        GuiTest::TearDown();
    }
    static int Shape(const std::string& name, int parent) { return AddSquareEntry(name, parent); }
    static GtkTreeSelection* Selection() { return gtk_tree_view_get_selection(GTK_TREE_VIEW(treeview)); }
    // The selection of exactly these rows, with every folder expanded: rows inside collapsed
    // folders cannot be selected.
    static void Select(const std::vector<int>& entries) {
        gtk_tree_view_expand_all(GTK_TREE_VIEW(treeview));
        gtk_tree_selection_unselect_all(Selection());
        for (const int entry : entries) {
            GtkTreeIter row = Row(entry);
            gtk_tree_selection_select_iter(Selection(), &row);
        }
    }
    static GtkTreeIter Row(int entry) { return GetGtkIter(treeiters[entry].iter); }
    static GtkTreePath* PathOf(int entry) {
        GtkTreeIter row = Row(entry);
        return gtk_tree_model_get_path(GTK_TREE_MODEL(store), &row);
    }
    static GdkPixbuf* Picture(int entry) {
        GtkTreeIter row = Row(entry);
        GdkPixbuf* picture = nullptr;
        gtk_tree_model_get(GTK_TREE_MODEL(store), &row, TREECOLUMN_PICTURE, &picture, -1);
        if (picture) g_object_unref(picture);
        return picture;
    }
    // The rows under `parent` as text: "name(entry){children}" one after the other.
    static std::string Rows(GtkTreeIter* parent = nullptr) {
        GtkTreeModel* model = GTK_TREE_MODEL(store);
        std::string text;
        GtkTreeIter row;
        for (bool more = gtk_tree_model_iter_children(model, &row, parent); more;
             more = gtk_tree_model_iter_next(model, &row)) {
            gchar* name = nullptr;
            int entry = -1;
            gtk_tree_model_get(model, &row, TREECOLUMN_NAME, &name, TREECOLUMN_ENTRY, &entry, -1);
            text += std::string(name) + "(" + std::to_string(entry) + "){" + Rows(&row) + "}";
            g_free(name);
        }
        return text;
    }
    // A drop as the view makes it, through the store's own drag and drop: a copy of the
    // entry's rows inserted under `parent`'s row (the top level for 0) at `position`, then the
    // original deleted.
    static void Drop(int entry, int parent, int position) {
        GtkTreeModel* model = GTK_TREE_MODEL(store);
        GtkSelectionData data = {};
        data.target = gdk_atom_intern_static_string("GTK_TREE_MODEL_ROW");
        GtkTreePath* source = PathOf(entry);
        ASSERT_TRUE(gtk_tree_set_row_drag_data(&data, model, source));
        gtk_tree_path_free(source);
        GtkTreePath* dest = parent ? PathOf(parent) : gtk_tree_path_new();
        gtk_tree_path_append_index(dest, position);
        EXPECT_TRUE(gtk_tree_drag_dest_drag_data_received(GTK_TREE_DRAG_DEST(store), dest, &data));
        gtk_tree_path_free(dest);
        g_free(data.data);
        source = PathOf(entry);   // the original's row, moved down should the copy stand before it
        EXPECT_TRUE(gtk_tree_drag_source_drag_data_delete(GTK_TREE_DRAG_SOURCE(store), source));
        gtk_tree_path_free(source);
    }
};

TEST_F(TreeViewTest, SelectingRowsSetsTheSelectedAndShownBitsOfTheShapes) {
    const struct {
        std::vector<int> rows;
        int onlyselected;
        std::vector<int> listed;
        std::vector<int> bits;     // selected & 80 by shape
        std::vector<int> shapes;   // GetSelectedShapes
    } cases[] = {
        {{}, 1, {}, {0, 0, 0}, {0, 1, 2}},
        {{A, s1}, 1, {A}, {80, 80, 0}, {1, 0}},
        {{s2, B}, 1, {B, s2}, {0, 80, 80}, {1, 2}},
        {{C}, 1, {C}, {0, 0, 0}, {0, 1, 2}},
        {{C}, 0, {C}, {16, 16, 16}, {0, 1, 2}},
        {{s0}, 0, {s0}, {80, 16, 16}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rows) + " onlyselected " + std::to_string(c.onlyselected));
        mainview.onlyselected = static_cast<signed char>(c.onlyselected);
        // Everything first, so that the handler runs even for an empty case.
        gtk_tree_selection_select_all(Selection());
        Select(c.rows);
        EXPECT_EQ(treeselected, c.listed);
        std::vector<int> bits;
        for (const unsigned char b : selected) bits.push_back(b & 80);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(GetSelectedShapes(), c.shapes);
    }
}

TEST_F(TreeViewTest, SetSelectionAddsAShapeNotYetSelectedThroughAFolder) {
    Select({B});
    SetSelection(1);   // s1, inside B
    EXPECT_EQ(gtk_tree_selection_count_selected_rows(Selection()), 1);
    SetSelection(2);
    EXPECT_EQ(treeselected, (std::vector<int>{B, s2}));
}

TEST_F(TreeViewTest, ADropIsFiledAtItsSortedPlaceWhereverItLands) {
    const struct {
        const char* what;
        int entry, parent, position;
        std::vector<int> children;
    } cases[] = {
        {"a shape into a folder, first", s2, A, 0, {B, s0, s2}},
        {"a folder with rows below it to the top level, last", B, 0, 3, {A, B, C, s2}},
        {"a shape back among its siblings", s2, 0, 0, {A, C, s2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Drop(c.entry, c.parent, c.position);
        EXPECT_FALSE(movepending);
        EXPECT_EQ(treeiters[c.entry].parent, c.parent);
        EXPECT_EQ(treeiters[c.parent].children, c.children);
        ExpectRowsMirror(0, nullptr);
    }
}

TEST_F(TreeViewTest, ARefusedDropPutsTheRowsBackAndLeavesTheTable) {
    const int deep = AddTreeIter(0, TREE_FOLDER, std::string(MAXTOKEN - 3, 'd'));   // "/ddd.../s0": 2,048
    const std::string rows = Rows();
    const std::vector<TreeIter> before = treeiters;
    const struct {
        const char* what;
        int entry, parent;
    } cases[] = {{"a folder onto a shape row", B, s2}, {"a path past the limit", s0, deep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Drop(c.entry, c.parent, 0);
        EXPECT_FALSE(movepending);
        EXPECT_EQ(Rows(), rows);
        for (int e = 0; e < treeiternumber(); e++) {
            EXPECT_EQ(treeiters[e].parent, before[e].parent);
            EXPECT_EQ(treeiters[e].children, before[e].children);
        }
        ExpectRowsMirror(0, nullptr);
    }
}

// A drop refused for a folder of the same name or for a path too long says so in the status bar
// and leaves every folder that was open open, the dropped folder and the one it left included
// (the view closes a folder while its last row is away).
TEST_F(TreeViewTest, ARefusedDropSaysWhyAndKeepsTheOpenFoldersOpen) {
    const int D = AddTreeIter(0, TREE_FOLDER, "D");
    const int E = AddTreeIter(D, TREE_FOLDER, "E");
    AddSquareEntry("e", E);
    AddTreeIter(0, TREE_FOLDER, "E");
    AddTreeIter(0, TREE_FOLDER, "B");
    const int deep = AddTreeIter(0, TREE_FOLDER, std::string(MAXTOKEN - 3, 'd'));   // "/ddd.../s0": 2,048
    AddSquareEntry("x", deep);
    const struct {
        const char* what;
        int entry, parent;
        const char* reason;
    } cases[] = {
        {"the only folder of a folder beside one of its name", E, 0, samefolder},
        {"an open folder beside one of its name", B, 0, samefolder},
        {"a shape to a path past the limit", s0, deep, pathtoolong},
    };
    GtkTreeView* view = GTK_TREE_VIEW(treeview);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gtk_tree_view_expand_all(view);
        PrintStatusBar("");
        const std::string rows = Rows();
        Drop(c.entry, c.parent, 0);
        EXPECT_EQ(Rows(), rows);
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(GTK_STATUSBAR(statusbar)->label)), c.reason);
        for (const int folder : {A, B, D, E, deep}) {
            GtkTreePath* path = PathOf(folder);
            EXPECT_TRUE(gtk_tree_view_row_expanded(view, path)) << treeiters[folder].name.substr(0, 8);
            EXPECT_EQ(Picture(folder), pbfoldero) << treeiters[folder].name.substr(0, 8);
            gtk_tree_path_free(path);
        }
        EXPECT_FALSE(movepending);
        gtk_tree_view_collapse_all(view);
        ExpectRowsMirror(0, nullptr);
    }
}

TEST_F(TreeViewTest, FoldersShowOpenWhileExpandedAndActivationTogglesThem) {
    GtkTreeView* view = GTK_TREE_VIEW(treeview);
    GtkTreePath* a = PathOf(A);
    GtkTreePath* b = PathOf(B);
    gtk_tree_view_row_activated(view, a, gtk_tree_view_get_column(view, 0));
    EXPECT_TRUE(gtk_tree_view_row_expanded(view, a));
    gtk_tree_view_expand_row(view, b, FALSE);
    EXPECT_EQ(Picture(A), pbfoldero);
    EXPECT_EQ(Picture(B), pbfoldero);
    EXPECT_EQ(Picture(s0), GetTreePicture(TREE_SIDE));
    gtk_tree_view_row_activated(view, a, gtk_tree_view_get_column(view, 0));
    EXPECT_FALSE(gtk_tree_view_row_expanded(view, a));
    EXPECT_EQ(Picture(A), pbfolderc);
    EXPECT_EQ(Picture(B), pbfolderc);
    // A shape row does not expand and keeps its picture.
    GtkTreePath* s = PathOf(s2);
    gtk_tree_view_row_activated(view, s, gtk_tree_view_get_column(view, 0));
    EXPECT_EQ(Picture(s2), GetTreePicture(TREE_SIDE));
    // A folder whose last row is dropped elsewhere is closed again.
    gtk_tree_view_expand_all(view);
    ASSERT_EQ(Picture(B), pbfoldero);
    Drop(s1, 0, 0);
    EXPECT_EQ(Picture(B), pbfolderc);
    gtk_tree_path_free(s);
    gtk_tree_path_free(a);
    gtk_tree_path_free(b);
}

TEST_F(TreeViewTest, TheTreeMenuShowsItsItemsByTheNumberSelected) {
    const struct {
        std::vector<int> rows;
        bool copy, rename;
    } cases[] = {{{}, false, false}, {{s0}, true, true}, {{C, s2}, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rows));
        Select(c.rows);
        GdkEvent* event = gdk_event_new(GDK_BUTTON_RELEASE);
        event->button.window = GDK_WINDOW(g_object_ref(gtk_tree_view_get_bin_window(GTK_TREE_VIEW(treeview))));
        event->button.button = 3;
        event->button.time = GDK_CURRENT_TIME;
        gtk_widget_event(treeview, event);
        EXPECT_TRUE(GTK_WIDGET_VISIBLE(treemenu));
        EXPECT_EQ(GTK_WIDGET_VISIBLE(menucopys) != 0, c.copy);
        EXPECT_EQ(GTK_WIDGET_VISIBLE(menudels) != 0, c.copy);
        EXPECT_EQ(GTK_WIDGET_VISIBLE(menucolor) != 0, c.copy);
        EXPECT_EQ(GTK_WIDGET_VISIBLE(menurename) != 0, c.rename);
        EXPECT_TRUE(GTK_WIDGET_VISIBLE(menupastes));
        gtk_menu_popdown(GTK_MENU(treemenu));
        event->button.button = 1;
        EXPECT_FALSE(TreeButtonRelease(treeview, &event->button, nullptr));
        gdk_event_free(event);
    }
}

TEST_F(TreeViewTest, TheStatusBarShowsTheLatestTextOnly) {
    PrintStatusBar("first");
    PrintStatusBar("second");
    GtkStatusbar* bar = GTK_STATUSBAR(statusbar);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(bar->label)), "second");
    EXPECT_EQ(g_slist_length(bar->messages), 1u);
}

// Paste, rename, delete and the middle-click removal as the window calls them: the store
// stays a mirror of the table (rows, names, indexes, kept handles) and the view's selection is
// the table's.
TEST_F(TreeViewTest, TheEditCommandsKeepTheStoreAMirrorOfTheTable) {
    // Folders show the closed picture while collapsed, as the mirror check expects.
    const auto ExpectMirror = [] {
        gtk_tree_view_collapse_all(GTK_TREE_VIEW(treeview));
        ExpectRowsMirror(0, nullptr);
    };
    Select({s0});
    CopySelection();
    PasteIntoScene();
    const std::vector<int> copies = {s0, treeiternumber() - 1};
    EXPECT_EQ(treeselected, copies) << "the copy is selected beside the original";
    EXPECT_EQ(gtk_tree_selection_count_selected_rows(Selection()), 2);
    ExpectMirror();

    RenameEntry(treeiternumber() - 1, "a");
    ExpectMirror();

    Select({B, C});
    DeleteFromScene();
    ExpectMirror();
    EXPECT_EQ(Rows(), "A(1){a(4){}s0(2){}}s2(3){}");
    EXPECT_EQ(shapenumber(), 3);

    TransferAllShape();
    SetActives();
    RemoveShapeOfSide(activesides[0]);   // shape 0, s0
    ExpectMirror();
    EXPECT_EQ(Rows(), "A(1){a(3){}}s2(2){}");
}

// Delete by the key and by the toolbar button with three entries selected: removing their rows
// changes the view's selection, whose handler rewrites treeselected while the removal walks
// the entries it was given. Each row goes once, and the rest stays a mirror of the table.
TEST_F(TreeViewTest, DeleteRemovesEachOfThreeSelectedEntriesOnce) {
    const struct {
        const char* what;
        std::function<void()> press;
    } cases[] = {
        {"the Delete key", [] { EXPECT_TRUE(KeyDown(GDK_Delete)); }},
        {"the toolbar button", [] { gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(ToolItem(1, 2))))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int extra = AddSquareEntry("s3", 0);
        Select({s0, C, s2, extra});
        ASSERT_EQ(treeselected, (std::vector<int>{s0, C, s2, extra}));
        c.press();
        EXPECT_EQ(Rows(), "A(1){B(2){s1(3){}}}");
        EXPECT_EQ(shapenumber(), 1);
        EXPECT_EQ(treeiters[3].shape, 0);
        EXPECT_TRUE(treeselected.empty());
        EXPECT_EQ(gtk_tree_selection_count_selected_rows(Selection()), 0);
        gtk_tree_view_collapse_all(GTK_TREE_VIEW(treeview));
        ExpectRowsMirror(0, nullptr);
    }
}

}  // namespace
