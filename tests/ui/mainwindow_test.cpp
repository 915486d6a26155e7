// The main window: toolbars and their start states, tab labels, the View toolbar's handlers,
// the tree store as a mirror of the tree table, and the context menus.
#include "ui/mainwindow.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/builders.h"
#include "support/gui_fixture.h"
#include "support/tree_rows.h"
#include "ui/dialogs.h"
#include "ui/filecommands.h"
#include "ui/input.h"
#include "ui/tree.h"
#include "ui/viewtoolbar.h"

namespace {

using MainWindowTest = GuiTest;

bool IsActive(GtkToolItem* item) { return gtk_toggle_tool_button_get_active(GTK_TOGGLE_TOOL_BUTTON(item)); }
// GTK emits "toggled" only when the state really changes, so asking for the state a button already
// has runs no handler. Tests that need the handler to run put the button in the other state first.
void SetActive(GtkToolItem* item, bool on) { gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(item), on); }

// Matches on function and user data together, since several items share one handler and differ
// only in the data (BgShape with 0, 1 and 2). The signal is not part of the mask, so a connection
// to any signal of the instance counts. The search gives 0 when nothing matches.
bool IsConnected(gpointer instance, GCallback handler, int data) {
    return g_signal_handler_find(instance, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_FUNC | G_SIGNAL_MATCH_DATA), 0,
                                 0, nullptr, reinterpret_cast<gpointer>(handler), GINT_TO_POINTER(data)) != 0;
}

// Counts the "toggled" emissions of the buttons it is connected to.
void CountToggle(GtkToggleToolButton*, gpointer count) { ++*static_cast<int*>(count); }

// [SECTION] Toolbars

using StartState = std::function<bool(const ViewState&)>;   // from the start view state

// What one toolbar item must look like. A row holds no position: the test counts the rows of each
// page, so the order of the rows within a page is the expected order of the items.
struct ToolCase {
    int page;
    GType type;
    const char* picture;          // stock id or file, nullptr for a separator
    const char* tooltip;
    GCallback handler;            // connected now, or nullptr
    int data;
    StartState active;            // toggles and radios: active at start
};

// G_OBJECT_TYPE gives the exact type of an item, so although a radio button is also a toggle and a
// button, a row of one kind does not match an item of another.
const GType BUTTON = GTK_TYPE_TOOL_BUTTON, TOGGLE = GTK_TYPE_TOGGLE_TOOL_BUTTON, RADIO = GTK_TYPE_RADIO_TOOL_BUTTON,
            SEPARATOR = GTK_TYPE_SEPARATOR_TOOL_ITEM;

// Separators take up an index like any other item. On page 2 the three background radios are 0 to
// 2, the separator is 3 and "Gradient" is 4. The tests below name items by these numbers, so a row
// put in or taken out shifts them there too.
std::vector<ToolCase> ToolCases() {
    // In the fading fields bit 16 is the switch and the four bits below it the fade level, so only
    // bit 16 says whether the button should be down. The field comes as a member pointer, so that
    // one lambda serves them all.
    const auto on = [](signed char ViewState::*field) {
        return [field](const ViewState& v) { return (v.*field & 16) != 0; };
    };
    const auto bg = [](int kind) { return [kind](const ViewState& v) { return v.bgshape == kind; }; };
    // The toolbar order is not the order of the modes: items 9, 10 and 11 stand for showmode 2, 0
    // and 1.
    const auto show = [](int mode) { return [mode](const ViewState& v) { return v.showmode == mode; }; };
    // For a toggle with no ViewState field behind it: it must start up, whatever the view holds.
    const StartState off = [](const ViewState&) { return false; };
    return {
        {0, BUTTON, "gtk-new", "New", nullptr, 0, nullptr},
        {0, BUTTON, "gtk-open", "Open", nullptr, 0, nullptr},
        {0, BUTTON, "gtk-save", "Save", nullptr, 0, nullptr},
        {0, BUTTON, "gtk-save-as", "Save as...", nullptr, 0, nullptr},
        {0, SEPARATOR, nullptr, nullptr, nullptr, 0, nullptr},
        {0, BUTTON, "icons/image2.png", "Create image...", nullptr, 0, nullptr},
        {0, BUTTON, "gtk-convert", "Export selected wavefront obj format...", G_CALLBACK(SaveObj), 0, nullptr},
        {1, TOGGLE, "gtk-new", "New shape... Key: N", nullptr, 0, off},
        {1, BUTTON, "gtk-directory", "New folder...", nullptr, 0, nullptr},
        {1, BUTTON, "gtk-delete", "Delete selected Key: Del", nullptr, 0, nullptr},
        {1, SEPARATOR, nullptr, nullptr, nullptr, 0, nullptr},
        {1, BUTTON, "gtk-undo", "Undo", G_CALLBACK(UndoClicked), 0, nullptr},
        {2, RADIO, "icons/cube.png", "Background cube", G_CALLBACK(BgShape), 0, bg(0)},
        {2, RADIO, "icons/plane.png", "Background plane", G_CALLBACK(BgShape), 1, bg(1)},
        {2, RADIO, "icons/empty.png", "Background empty", G_CALLBACK(BgShape), 2, bg(2)},
        {2, SEPARATOR, nullptr, nullptr, nullptr, 0, nullptr},
        {2, TOGGLE, "icons/gradient.png", "Gradient", G_CALLBACK(Gradient), 0, on(&ViewState::gradient)},
        {2, TOGGLE, "icons/image.png", "Background image...", G_CALLBACK(ImageBg), 0, on(&ViewState::imagebg)},
        {2, TOGGLE, "icons/smallcube.png", "Show small cube", G_CALLBACK(SmallCube), 0, on(&ViewState::smallcube)},
        {2, TOGGLE, "icons/centerlines.png", "Show centerlines", G_CALLBACK(CenterLines), 0,
         on(&ViewState::centerlines)},
        {2, SEPARATOR, nullptr, nullptr, nullptr, 0, nullptr},
        {2, RADIO, "icons/shapeandwire.png", "Show shape and wire", G_CALLBACK(ShowShape), 2, show(2)},
        {2, RADIO, "icons/shape.png", "Show only shape", G_CALLBACK(ShowShape), 0, show(0)},
        {2, RADIO, "icons/wire.png", "Show only wire", G_CALLBACK(ShowShape), 1, show(1)},
        {2, SEPARATOR, nullptr, nullptr, nullptr, 0, nullptr},
        {2, TOGGLE, "icons/selected.png", "Show only selected shape", G_CALLBACK(OnlySelected), 0,
         [](const ViewState& v) { return v.onlyselected == 1; }},
        {2, TOGGLE, "icons/perspective.png", "Perspective", G_CALLBACK(Perspective), 0, on(&ViewState::perspective)},
        {2, SEPARATOR, nullptr, nullptr, nullptr, 0, nullptr},
        {2, BUTTON, "icons/zoomfit.png", "Zoom fit", G_CALLBACK(ZoomFit), 0, nullptr},
        {2, BUTTON, "icons/startposition.png", "Set start position", G_CALLBACK(SetStart), 0, nullptr},
    };
}

TEST_F(MainWindowTest, ToolbarsHoldTheirButtonsInTheStartStateOfTheView) {
    // A default-built state is the reference for the buttons, so a changed default in ViewState
    // must come with a changed button in the toolbar.
    const ViewState start;
    int index[3] = {0, 0, 0};
    for (const ToolCase& c : ToolCases()) {
        GtkToolItem* item = ToolItem(c.page, index[c.page]);
        // The count moves on inside the trace message, after the item was fetched with the old
        // value. The trace thus names the current item, while index already points at the next one
        // for the rest of the round.
        SCOPED_TRACE(testing::Message() << "page " << c.page << " item " << index[c.page]++);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(G_OBJECT_TYPE(item), c.type);
        // A separator has no child button, label or icon, so the checks below would have nothing
        // to read.
        if (c.type == SEPARATOR) continue;
        // GTK puts a tool item's tooltip on the button inside it, not on the item itself. The text
        // comes back as a copy, which must be freed.
        gchar* tip = gtk_widget_get_tooltip_text(gtk_bin_get_child(GTK_BIN(item)));
        EXPECT_STREQ(tip, c.tooltip);
        g_free(tip);
        GtkImage* image = GTK_IMAGE(gtk_tool_button_get_icon_widget(GTK_TOOL_BUTTON(item)));
        // The prefix tells the two kinds of picture apart: stock ids begin with "gtk-", files with
        // their folder.
        if (std::string(c.picture).starts_with("gtk-")) {
            ASSERT_EQ(gtk_image_get_storage_type(image), GTK_IMAGE_STOCK);
            // The id still belongs to the image and must not be freed, unlike the tooltip text
            // above.
            gchar* stock = nullptr;
            GtkIconSize size;
            gtk_image_get_stock(image, &stock, &size);
            EXPECT_STREQ(stock, c.picture);
            EXPECT_EQ(size, GTK_ICON_SIZE_LARGE_TOOLBAR);
        } else {
            // GTK does not fail on an image file it can't read but shows its missing-image icon,
            // so the storage type is what tells a loaded picture from a lost one.
            ASSERT_EQ(gtk_image_get_storage_type(image), GTK_IMAGE_PIXBUF) << c.picture << " was not read";
            GdkPixbuf* pixbuf = gtk_image_get_pixbuf(image);
            EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 24);
            EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), 24);
            EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
        }
        // A row without a handler only leaves the connection unchecked; it does not claim that
        // nothing is connected.
        if (c.handler) {
            EXPECT_TRUE(IsConnected(item, c.handler, c.data));
        }
        if (c.active) {
            EXPECT_EQ(IsActive(item), c.active(start));
        }
    }
    // After the loop index holds the number of rows of each page (7, 5 and 18), which is the
    // position just past the last expected item.
    for (int page = 0; page < 3; page++) {
        EXPECT_EQ(ToolItem(page, index[page]), nullptr) << "more items on page " << page;
    }

    // The rest of the program reaches these buttons through the globals, so each must be the very
    // widget at its place in the table. Undo is item 4 and not 3, as the separator before it
    // counts.
    EXPECT_EQ(toolbutton_news, GTK_WIDGET(ToolItem(1, 0)));
    EXPECT_EQ(toolbutton_undo, GTK_WIDGET(ToolItem(1, 4)));
    EXPECT_EQ(toolbutton_gradient, GTK_WIDGET(ToolItem(2, 4)));
    EXPECT_EQ(toolbutton_full, GTK_WIDGET(ToolItem(2, 9)));
    EXPECT_EQ(toolbutton_wire, GTK_WIDGET(ToolItem(2, 11)));
    EXPECT_FALSE(GTK_WIDGET_SENSITIVE(toolbutton_undo));
}

TEST_F(MainWindowTest, UndoButtonFollowsTheHistoryAndUndoes) {
    EXPECT_FALSE(GTK_WIDGET_SENSITIVE(toolbutton_undo));
    // The step is recorded before the cube is added, so undoing it leads back to a scene without
    // shapes.
    PushScene();
    AddShape(MakeCube());
    EXPECT_TRUE(GTK_WIDGET_SENSITIVE(toolbutton_undo));
    g_signal_emit_by_name(toolbutton_undo, "clicked");
    EXPECT_EQ(shapenumber(), 0);
    // The only step is used up, so the button must go grey again by itself.
    EXPECT_FALSE(GTK_WIDGET_SENSITIVE(toolbutton_undo));
}

TEST_F(MainWindowTest, CurrentTabLabelIsBlackAndTheOthersGrey) {
    const char* const names[3] = {" File ", " Edit ", " View "};
    GtkWidget* const labels[3] = {labelfile, labeledit, labelview};
    // Each step goes to another page than the one before, because GTK reports a page switch only
    // when the page changes. The walk ends on page 0, so the File label is the black one
    // afterwards.
    for (int page : {2, 1, 0}) {
        gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), page);
        for (int k = 0; k < 3; k++) {
            // The label is compared with its markup, character for character, so the odd spacing
            // in the span tag has to match as well.
            const std::string want = std::string("<span font='Courier New Bold 12' foreground ='") +
                                     (k == page ? "#000000" : "#909090") + "'>" + names[k] + "</span>";
            EXPECT_EQ(gtk_label_get_label(GTK_LABEL(labels[k])), want) << "page " << page;
            GtkWidget* toolbar = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), k);
            EXPECT_EQ(gtk_notebook_get_tab_label(GTK_NOTEBOOK(notebook), toolbar), labels[k]);
        }
    }
    const std::string before = gtk_label_get_label(GTK_LABEL(labelfile));
    // There are pages 0 to 2 only. The handler, called directly with 3, must leave the File label
    // as it was instead of greying it.
    ChangeMenuTab(GTK_NOTEBOOK(notebook), nullptr, 3, nullptr);
    EXPECT_EQ(gtk_label_get_label(GTK_LABEL(labelfile)), before);
}

// [SECTION] View toolbar handlers

TEST_F(MainWindowTest, RadioSwitchCallsBothHandlersAndOnlyTheNewOneSets) {
    struct Case {
        int first, count;   // the group's items on the View toolbar
        int pick;           // the item switched on
        int ViewState::*field;
        int want;
    };
    // The items 0 and 9 are not picked: they are on after the reset, so switching them on would
    // emit nothing.
    const Case cases[] = {
        {0, 3, 1, &ViewState::bgshape, 1},
        {0, 3, 2, &ViewState::bgshape, 2},
        {9, 3, 10, &ViewState::showmode, 0},
        {9, 3, 11, &ViewState::showmode, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        // Both resets come before the counters are connected, so that any toggles they cause are
        // not counted.
        ResetMainWindow();
        ResetView();
        int toggles = 0;
        std::vector<gulong> counters;
        for (int k = c.first; k < c.first + c.count; k++)
            counters.push_back(g_signal_connect(ToolItem(2, k), "toggled", G_CALLBACK(CountToggle), &toggles));
        SetActive(ToolItem(2, c.pick), true);
        // A radio switch emits twice, once for the button going off and once for the one going on.
        // Both calls reach the handler, so it has to look at the button's state before it writes
        // its value.
        EXPECT_EQ(toggles, 2);
        EXPECT_EQ(mainview.*c.field, c.want);
        // The counters hold the address of toggles, which ends with this round; a later emission
        // would write through a dead pointer.
        for (int k = 0; k < c.count; k++) g_signal_handler_disconnect(ToolItem(2, c.first + k), counters[k]);
    }
    // The button that went off leaves the setting alone.
    ASSERT_FALSE(IsActive(ToolItem(2, 1)));
    BgShape(GTK_TOGGLE_TOOL_BUTTON(ToolItem(2, 1)), GINT_TO_POINTER(1));
    // The last round reset the view and then changed showmode only, so bgshape is still at its
    // start value. A handler that ignored the button's state would have written 1.
    EXPECT_EQ(mainview.bgshape, 0);
}

TEST_F(MainWindowTest, FadeSwitchesSetTheOnBitKeepTheLevelAndTheTimerFades) {
    const std::pair<int, signed char ViewState::*> cases[] = {
        {4, &ViewState::gradient}, {6, &ViewState::smallcube}, {7, &ViewState::centerlines},
        {14, &ViewState::perspective}};
    for (const auto& [index, field] : cases) {
        SCOPED_TRACE(index);
        GtkToolItem* item = ToolItem(2, index);
        const bool was = IsActive(item);
        // Level 5 is neither end of the fade, so a switch that cleared or filled the level would
        // show. A button that was off goes 5, 21 when switched on, 31 after the ticks, 15 when
        // switched off, and 0 after the ticks. One that was on goes 21, 5, 0, 16, 31.
        mainview.*field = static_cast<signed char>((was ? 16 : 0) | 5);   // halfway through a fade
        SetActive(item, !was);
        EXPECT_EQ(mainview.*field, (was ? 0 : 16) | 5);
        // From level 5 this is more time than the fade needs, so it also shows that the level
        // stops at 0 or 15 and does not run over into the switch bit.
        Ticks(15);
        EXPECT_EQ(mainview.*field, was ? 0 : 31);
        SetActive(item, was);
        EXPECT_EQ(mainview.*field, was ? 16 : 15);
        Ticks(15);
        EXPECT_EQ(mainview.*field, was ? 31 : 0);
    }
}

// "Background image..." asks for the picture in the file dialog's "Open image" mode; Cancel, or
// a file that holds no picture the loader reads, turn the button off again.
TEST_F(MainWindowTest, BackgroundImageNeedsALoadedPicture) {
    gchar* made = g_dir_make_tmp("tolvane-bg-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    const std::string folder = made;
    g_free(made);
    const std::string rgb = folder + "/rgb.png", broken = folder + "/broken.png";
    // Eight bits per sample, 8 pixels wide and 6 high, without alpha. The width tells this picture
    // from the 24 pixel icon in the cases below.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 6);
    gdk_pixbuf_fill(pixbuf, 0x40a0ffff);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, rgb.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    // The name says PNG but the content does not, so the file can be chosen and opened and only
    // the decoding fails.
    ASSERT_TRUE(g_file_set_contents(broken.c_str(), "not a picture\n", -1, nullptr));

    struct Case {
        const char* what;
        std::string file;   // the picture chosen, "": Cancel
        bool shown;
        int width;          // of the stored picture; 0: no widget stored, -1: one without a picture
    };
    // The two failures end differently: Cancel stores no widget at all, while the broken file
    // leaves an image widget without a pixbuf. The icon's path is built from the working
    // directory, so the test has to run where icons/ is found.
    const Case cases[] = {
        {"Cancel", "", false, 0},
        {"a picture with alpha", (std::filesystem::current_path() / "icons/image.png").string(), true, 24},
        {"a picture without alpha", rgb, true, 8},
        {"a file that holds no picture", broken, false, -1},
    };
    GtkToolItem* item = ToolItem(2, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts without a stored picture and with the button up; otherwise the picture
        // of the round before could pass for the result of this one.
        ReleaseBackgroundImage();
        SetActive(item, false);
        // Set to another state after the button went up, so that MOUSE_CLEARED below can only come
        // from the switch under test.
        mstate = MOUSE_LEFTUP;
        // The answers have to be queued before the button is switched on: the dialog runs inside
        // that call, which returns only once the dialog is closed.
        Script(c.file.empty() ? std::vector<std::function<bool()>>{Answer("Open image", GTK_RESPONSE_CANCEL)}
                              : Choose("Open image", c.file));
        SetActive(item, true);
        EXPECT_TRUE(steps.empty()) << "no \"Open image\" dialog was answered";
        EXPECT_EQ(mstate, MOUSE_CLEARED);
        // After a failure the button is already up again when SetActive returns, as the handler
        // turns it back itself.
        EXPECT_EQ(IsActive(item), c.shown);
        EXPECT_EQ(mainview.imagebg, c.shown ? 16 : 0);
        ASSERT_EQ(mainview.bgimage != nullptr, c.width != 0);
        if (c.width != 0) {
            ASSERT_TRUE(GTK_IS_IMAGE(mainview.bgimage));
            GtkImage* image = GTK_IMAGE(mainview.bgimage);
            const bool picture = gtk_image_get_storage_type(image) == GTK_IMAGE_PIXBUF;
            EXPECT_EQ(picture ? gdk_pixbuf_get_width(gtk_image_get_pixbuf(image)) : -1, c.width);
        }
        if (!c.file.empty()) {
            // The chosen path is remembered even when the file turned out to hold no picture.
            EXPECT_EQ(filepaths.image, c.file);
        }
    }
    SetActive(item, false);
    ReleaseBackgroundImage();
    std::filesystem::remove_all(folder);
}

TEST_F(MainWindowTest, OnlySelectedShowsAllOrTheTreeSelection) {
    // Shapes 0 and 1 lie in the folder and shape 2 outside it, so selecting the folder must stand
    // for both shapes in it and leave the third alone.
    const int folder = AddTreeIter(0, TREE_FOLDER, "f");
    AddShape(MakeCube());
    AddTreeIter(folder, TREE_SHAPE, "a");
    AddShape(MakeCube());
    AddTreeIter(folder, TREE_SHAPE, "b");
    AddShape(MakeCube());
    const int loose = AddTreeIter(0, TREE_SHAPE, "c");

    struct Case {
        bool on;
        std::vector<int> selection;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {false, {}, {true, true, true}},
        {true, {}, {false, false, false}},
        {true, {folder}, {true, true, false}},
        {true, {loose}, {false, false, true}},
        {true, {folder, loose}, {true, true, true}},
        {false, {loose}, {true, true, true}},
    };
    GtkToolItem* item = ToolItem(2, 13);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.on << ", " << c.selection.size() << " selected");
        treeselected = c.selection;
        // Going through the opposite state first makes the second SetActive a real change, so the
        // handler runs with this round's selection even where the button already stood right.
        SetActive(item, !c.on);
        // With bit 16 clear and level 7, a shape to be shown must end at 23 and a hidden one stay
        // at 7.
        for (unsigned char& s : selected) s = 7;   // mid-fade, neither shown nor selected
        // Cleared after the first switch, so the redraw request checked at the end comes from the
        // second one.
        rdstate = 0;
        SetActive(item, c.on);
        EXPECT_EQ(mainview.onlyselected, c.on ? 1 : 0);
        for (int s = 0; s < shapenumber(); s++) {
            EXPECT_EQ((selected[s] & 16) != 0, c.shown[s]) << "shape " << s;
            EXPECT_EQ(selected[s] & 15, 7) << "the fade level is kept";
        }
        EXPECT_EQ(rdstate & 1, 1);
    }
}

TEST_F(MainWindowTest, SetStartGlidesBackToTheStartView) {
    // A quarter turn about the y axis, together with a shifted position and double scale, so every
    // part of the view has a way to go.
    mainview.rotation = mainview.freerotation = Matrix3{{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    mainview.position = {1, 2, 3};
    mainview.scale = 2;
    SetStart(nullptr, nullptr);
    Ticks(17);
    // A default-built Matrix3 is the identity, the rotation of the start view.
    const Matrix3 identity;
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) EXPECT_NEAR(mainview.rotation.rows[r][k], identity.rows[r][k], 1e-5) << r << k;
    for (int k = 0; k < 3; k++) EXPECT_NEAR(mainview.position[k], 0, 1e-6);
    EXPECT_NEAR(mainview.scale, 1, 1e-6);
}

// [SECTION] Tree store

TEST_F(MainWindowTest, EveryTreeEntryGetsItsRowInSortedPlace) {
    std::vector<int> flags;
    const gulong watch = g_signal_connect(store, "row-inserted", G_CALLBACK(NoteInsertFlag), &flags);
    // Added out of order on purpose: neither appending nor prepending each row would give the
    // sorted list expected below.
    AddTreeIter(0, TREE_FOLDER, "b");
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "z");
    const int a = AddTreeIter(0, TREE_FOLDER, "A");
    AddShape(MakeSquare());
    AddTreeIter(a, TREE_SIDE, "s");
    AddShape(MakeSquare());
    AddTreeIter(0, TREE_SIDE, "a");
    AddTreeIter(a, TREE_FOLDER, "inner");
    g_signal_handler_disconnect(store, watch);

    // One entry for each of the six AddTreeIter calls, the two inside folder "A" included.
    EXPECT_EQ(flags, std::vector<int>(6, 1));
    EXPECT_EQ(insertiter, 0);
    std::vector<std::string> top;
    GtkTreeIter row;
    for (bool more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(store), &row); more;
         more = gtk_tree_model_iter_next(GTK_TREE_MODEL(store), &row)) {
        gchar* name = nullptr;
        gtk_tree_model_get(GTK_TREE_MODEL(store), &row, TREECOLUMN_NAME, &name, -1);
        top.push_back(name);
        g_free(name);
    }
    // Folders come first, so "b" stands before "a". Shapes and sides are then sorted together by
    // name, not grouped by kind.
    EXPECT_EQ(top, (std::vector<std::string>{"A", "b", "a", "z"}));
    // The list above covers the top level only; this compares the rows from the root down, with
    // those inside "A".
    ExpectRowsMirror(0, nullptr);

    DelScene();
    EXPECT_EQ(gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), nullptr), 0);
}

// [SECTION] Context menus

struct MenuCase {
    GType type;
    const char* label;     // nullptr for a separator
    const char* stock;     // image items
    GtkWidget** global;
    int delcode;           // "Delete Shape": the code DelShape gets
};

const GType IMAGE = GTK_TYPE_IMAGE_MENU_ITEM, CHECK = GTK_TYPE_CHECK_MENU_ITEM, SEP = GTK_TYPE_SEPARATOR_MENU_ITEM;
const char* const NOIMAGE = "gtk-missing_image";

// Joins the blocks in the order given, which is the order the items must have in the menu.
std::vector<MenuCase> Concat(std::vector<std::vector<MenuCase>> parts) {
    std::vector<MenuCase> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The block begins with its own separator, so it can follow any menu's first items. The code tells
// DelShape which menu it was called from: 1 for the side menu, 2 for the point menu, 3 for the
// stripe menu.
std::vector<MenuCase> ShapeItems(int code) {
    return {{SEP, nullptr, nullptr, nullptr, 0},
            {IMAGE, "Set color of shape", "gtk-select-color", nullptr, 0},
            {IMAGE, "Move shape", NOIMAGE, nullptr, 0},
            {IMAGE, "Rotate shape", NOIMAGE, nullptr, 0},
            {IMAGE, "Scale shape", NOIMAGE, nullptr, 0},
            {IMAGE, "Delete Shape", "gtk-delete", nullptr, code}};
}

std::vector<MenuCase> SelectionItems() {
    return {{SEP, nullptr, nullptr, nullptr, 0},
            {IMAGE, "Set color of selected", "gtk-select-color", nullptr, 0},
            {IMAGE, "Move selected", NOIMAGE, nullptr, 0},
            {IMAGE, "Rotate selected", NOIMAGE, nullptr, 0},
            {IMAGE, "Scale selected", NOIMAGE, nullptr, 0}};
}

TEST_F(MainWindowTest, ContextMenusHoldTheirItemsInOrder) {
    const std::pair<GtkWidget*, std::vector<MenuCase>> menus[] = {
        {treemenu,
         {{IMAGE, "New shape...", "gtk-new", nullptr, 0},
          {IMAGE, "New folder...", "gtk-directory", nullptr, 0},
          {IMAGE, "Copy", "gtk-copy", &menucopys, 0},
          {IMAGE, "Paste", "gtk-paste", &menupastes, 0},
          {IMAGE, "Rename", "gtk-refresh", &menurename, 0},
          {IMAGE, "Delete", "gtk-delete", &menudels, 0},
          {IMAGE, "Set color", "gtk-select-color", &menucolor, 0}}},
        {sidemenu, Concat({{{CHECK, "Border of side set edge", nullptr, &menuborder, 0},
                            {IMAGE, "Duplicate side", "gtk-copy", &menuduplicate, 0},
                            {SEP, nullptr, nullptr, nullptr, 0},
                            {IMAGE, "Set color of side", "gtk-select-color", nullptr, 0},
                            {IMAGE, "Move side", NOIMAGE, nullptr, 0},
                            {IMAGE, "Rotate side", NOIMAGE, nullptr, 0},
                            {IMAGE, "Scale side", NOIMAGE, nullptr, 0}},
                           ShapeItems(1), SelectionItems()})},
        {pointmenu, Concat({{{CHECK, "Set vertex", nullptr, &menuvertex, 0},
                             {IMAGE, "Delete point", "gtk-delete", &menupointdel, 0}},
                            ShapeItems(2), SelectionItems()})},
        {stripemenu, Concat({{{CHECK, "Set edge", nullptr, &menuedge, 0},
                              {IMAGE, "Delete stripe", "gtk-delete", &menustripedel, 0}},
                             ShapeItems(3), SelectionItems()})},
        {bgmenu, {{IMAGE, "New Shape", "gtk-new", nullptr, 0}}},
        {bgmenu2, Concat({{{IMAGE, "New Shape", "gtk-new", nullptr, 0}}, SelectionItems()})},
    };
    // A widget can have one parent only, so menus with the same block still need items of their
    // own. A widget met twice makes the insert below report false.
    std::set<GtkWidget*> seen;
    for (const auto& [menu, items] : menus) {
        ASSERT_TRUE(GTK_IS_MENU(menu));
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        EXPECT_EQ(g_list_length(children), items.size());
        GList* l = children;
        // Bounded by both the table and the list: a wrong item count is reported above without
        // ending the test, and the items that do exist are still compared.
        for (size_t k = 0; k < items.size() && l; k++, l = l->next) {
            const MenuCase& want = items[k];
            GtkWidget* item = GTK_WIDGET(l->data);
            SCOPED_TRACE(testing::Message() << "item " << k << " " << (want.label ? want.label : "separator"));
            EXPECT_EQ(G_OBJECT_TYPE(item), want.type);
            EXPECT_TRUE(GTK_WIDGET_VISIBLE(item));
            EXPECT_TRUE(seen.insert(item).second);
            if (want.global) {
                EXPECT_EQ(*want.global, item);
            }
            // The visibility, uniqueness and global checks above hold for separators too; a label
            // or picture they do not have.
            if (want.type == SEP) continue;
            EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(item)), want.label);
            EXPECT_TRUE(gtk_menu_item_get_use_underline(GTK_MENU_ITEM(item)));
            if (want.type == IMAGE) {
                GtkWidget* image = gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(item));
                ASSERT_TRUE(GTK_IS_IMAGE(image));
                gchar* stock = nullptr;
                GtkIconSize size;
                gtk_image_get_stock(GTK_IMAGE(image), &stock, &size);
                EXPECT_STREQ(stock, want.stock);
                EXPECT_EQ(size, GTK_ICON_SIZE_MENU);
            }
            // Zero means that the row asks for no check, which is why the real codes start at 1.
            if (want.delcode) {
                EXPECT_TRUE(IsConnected(item, G_CALLBACK(DelShape), want.delcode));
            }
        }
        // Frees only the list made for this call; the items in it belong to the menu.
        g_list_free(children);
    }
}

}  // namespace
