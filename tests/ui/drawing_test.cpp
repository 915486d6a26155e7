// Drawing through real events in the window: the key N, clicks that place and close, the
// right click that ends the mode, a side split by two clicks, and the Undo button and the z and
// y keys during and after a drawing.
#include "ui/drawing.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "edit/newshape.h"
#include "edit/rebuild.h"
#include "edit/sceneedit.h"
#include "support/builders.h"
#include "support/events.h"
#include "support/gui_fixture.h"
#include "ui/sceneedit.h"
#include "ui/tree.h"

namespace {

class DrawingTest : public GuiTest {
protected:
    void TearDown() override {
        SetNewShape(false);
        ResetInput();
    }
    static bool NewShapeDown() { return gtk_toggle_tool_button_get_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_news)); }
    static void SetNewShape(bool down) {
        gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_news), down);
    }
    // A click of `button` at view (x, y), the pointer moved there first; a frame after it.
    static void ClickAt(float x, float y, guint button = 1) {
        const Place p = PixelOf(x, y);
        Motion(p.x, p.y);
        Press(button, p.x, p.y);
        Release(button, p.x, p.y);
        Ticks(1);
    }
    static void ClickUndo() { g_signal_emit_by_name(toolbutton_undo, "clicked"); }
    static bool UndoSensitive() { return GTK_WIDGET_SENSITIVE(toolbutton_undo); }
};

TEST_F(DrawingTest, NAndClicksMakeASelectedShapeAndUndoTakesItBack) {
    EXPECT_TRUE(KeyDown(GDK_n));
    EXPECT_TRUE(NewShapeDown());
    EXPECT_EQ(newsign, 1);
    const float corners[][2] = {{0, 0}, {0.2f, 0}, {0.2f, 0.2f}, {0, 0.2f}, {0, 0}};
    for (const auto& c : corners) ClickAt(c[0], c[1]);
    ASSERT_EQ(shapenumber(), 1);
    EXPECT_EQ(shapes[0]->pointnumber(), 4);
    EXPECT_FALSE(NewShapeDown());
    EXPECT_EQ(newsign, 0);
    ASSERT_EQ(treeiternumber(), 2);
    EXPECT_EQ(treeiters[1].name, "shape");
    EXPECT_EQ(treeselected, std::vector<int>{1});
    EXPECT_EQ(selected[0] & 64, 64);
    EXPECT_TRUE(UndoSensitive());
    ClickUndo();
    EXPECT_EQ(shapenumber(), 0);
    EXPECT_FALSE(UndoSensitive());
    EXPECT_TRUE(KeyDown(GDK_y));
    EXPECT_EQ(shapenumber(), 1);
}

TEST_F(DrawingTest, UndoDuringADrawingCancelsItFirstAndAnArmedDrawingStaysArmed) {
    AddShape(MakeSquare());
    RebuildScene(CHANGE_COMPLETE);
    PushShape(0);   // something to undo while armed
    SetNewShape(true);
    ClickUndo();
    EXPECT_EQ(newsign, 1);
    EXPECT_TRUE(NewShapeDown());
    EXPECT_EQ(activepointnumber(), 4);
    EXPECT_TRUE(std::none_of(activepoints.begin(), activepoints.end(), [](const Active& a) { return a.pickable; }));

    ClickAt(-0.3f, -0.3f);
    ClickAt(-0.2f, -0.3f);
    ASSERT_EQ(newpointnumber(), 2);
    EXPECT_TRUE(KeyDown(GDK_z));
    EXPECT_EQ(newsign, 0);
    EXPECT_EQ(newpointnumber(), 0);
    EXPECT_EQ(activepointnumber(), 4);
    EXPECT_EQ(shapenumber(), 1);
}

TEST_F(DrawingTest, AMiddleClickOnTheOnlyPointEndsTheDrawingAndPutsTheToggleUp) {
    KeyDown(GDK_n);
    ClickAt(0, 0);
    ClickAt(0.1f, 0.1f, 2);
    EXPECT_FALSE(NewShapeDown());
    EXPECT_EQ(newsign, 0);
    EXPECT_EQ(newpointnumber(), 0);
    ClickAt(0.1f, 0);   // not armed: the click draws nothing
    EXPECT_EQ(newpointnumber(), 0);
}

// Every command that replaces shapes or rebuilds the pick tables under a drawing, from the keys,
// the toolbars and the tree menu: the "New shape" toggle is down exactly while a drawing is
// armed. A drawing with points placed is cancelled first and the toggle goes up; an armed one
// with none stays armed, the scene unpickable, the toggle down.
TEST_F(DrawingTest, TheToggleStaysDownExactlyWhileADrawingIsArmed) {
    const std::string scene = (std::filesystem::current_path() / "examples/cube.pvn").string();
    const auto clickbutton = [](GtkToolItem* item) { gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(item)))); };
    const struct {
        const char* what;
        std::function<void()> command;
        bool ends = true;   // ends a drawing with points placed
    } cases[] = {
        {"the Undo button", [] { ClickUndo(); }},
        {"the z key", [] { KeyDown(GDK_z); }},
        // The drawing's first point was an undo step: nothing is left to redo, and y does nothing.
        {"the y key", [] { KeyDown(GDK_y); }, false},
        {"the v key", [] { KeyDown(GDK_v); }},
        {"the x key", [] { KeyDown(GDK_x); }},
        {"the Delete key", [] { KeyDown(GDK_Delete); }},
        {"the Delete button", [&] { clickbutton(ToolItem(1, 2)); }},
        {"the tree menu's Paste", [] { gtk_menu_item_activate(GTK_MENU_ITEM(menupastes)); }},
        // The scene has changes: both ask first, and Discard lets them go on.
        {"New", [&] {
             Script({Click("Unsaved changes", "Discard")});
             clickbutton(ToolItem(0, 0));
         }},
        {"Open", [&] {
             Script(Then({Click("Unsaved changes", "Discard")}, Choose("Open scene", scene)));
             clickbutton(ToolItem(0, 1));
             EXPECT_TRUE(steps.empty()) << "the scene was chosen";
         }},
    };
    for (const auto& c : cases) {
        for (const int placed : {0, 2}) {
            SCOPED_TRACE(std::string(c.what) + (placed ? ", points placed" : ", armed"));
            SetNewShape(false);
            GuiTest::SetUp();
            // A selected square on the clipboard, an undo step and a redo step.
            AddShape(MakeSquare());
            AddTreeIter(0, TREE_SIDE, "square");
            RebuildScene(CHANGE_COMPLETE);
            PushScene();
            PushScene();
            PopUndo();
            ApplyTreeSelection({1}, false);
            CopySelection();
            SetNewShape(true);
            for (int k = 0; k < placed; k++) ClickAt(-0.3f + 0.1f * k, -0.3f);
            ASSERT_EQ(newpointnumber(), placed);
            c.command();
            EXPECT_EQ(NewShapeDown(), newsign != 0);
            const bool ended = placed && c.ends;
            EXPECT_EQ(newsign, ended ? 0 : 1);
            EXPECT_EQ(newpointnumber(), ended ? 0 : placed);
            if (newsign && newpointnumber() == 0) {
                EXPECT_TRUE(std::none_of(activepoints.begin(), activepoints.end(), [](const Active& a) { return a.pickable; }))
                    << "an armed drawing leaves the scene unpickable";
            }
        }
    }
}

// The item of `menu` with this label.
GtkMenuItem* ItemOf(GtkWidget* menu, const char* label) {
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkMenuItem* found = nullptr;
    for (GList* at = items; at && !found; at = at->next)
        if (GTK_IS_MENU_ITEM(at->data) && !GTK_IS_SEPARATOR_MENU_ITEM(at->data)) {
            const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(at->data));
            if (text && std::string(text) == label) found = GTK_MENU_ITEM(at->data);
        }
    g_list_free(items);
    return found;
}

TEST_F(DrawingTest, TheMenusItemsPutTheToggleDownAndLeaveItDown) {
    struct Case {
        GtkWidget* menu;
        const char* label;
    };
    for (const Case& c : {Case{treemenu, "New shape..."}, Case{bgmenu, "New Shape"}, Case{bgmenu2, "New Shape"}}) {
        GtkMenuItem* item = ItemOf(c.menu, c.label);
        ASSERT_NE(item, nullptr) << c.label;
        SetNewShape(false);
        gtk_menu_item_activate(item);
        EXPECT_TRUE(NewShapeDown()) << c.label;
        EXPECT_EQ(newsign, 1) << c.label;
        gtk_menu_item_activate(item);
        EXPECT_TRUE(NewShapeDown()) << c.label;
    }
}

TEST_F(DrawingTest, ARightClickWhileDrawingPutsTheToggleUpAndEndsTheDrawing) {
    KeyDown(GDK_n);
    ClickAt(0, 0);
    ClickAt(0.1f, 0);
    ClickAt(0.1f, 0.1f, 3);
    EXPECT_FALSE(NewShapeDown());
    EXPECT_EQ(newsign, 0);
    EXPECT_EQ(newpointnumber(), 0);
    EXPECT_EQ(shapenumber(), 0);
}

// The darkest brightness within a few pixels of the view point, up and down.
float DarkestNear(const Frame& frame, float x, float y) {
    float darkest = 255;
    for (float dy = -0.005f; dy <= 0.005f; dy += 0.001f) darkest = std::min(darkest, frame.Brightness(x, y + dy));
    return darkest;
}

TEST_F(DrawingTest, ThePathTheRubberBandAndThePointerMarkerFollowTheDrawing) {
    mainview.bgshape = 2;
    Ticks(16);
    const float background = ReadFrame().Brightness(0, 0.2f);
    KeyDown(GDK_n);
    ClickAt(-0.3f, 0);
    ClickAt(0.3f, 0);
    const Place pointer = PixelOf(0.3f, 0.3f);
    Motion(pointer.x, pointer.y);
    Ticks(1);
    Frame frame = ReadFrame();
    EXPECT_LT(DarkestNear(frame, 0, 0), background - 30);       // the path between the points
    EXPECT_LT(DarkestNear(frame, 0.3f, 0.15f), background - 6);  // the band up to the pointer
    const unsigned char* marker = frame.AtView(0.3f, 0.3f);
    EXPECT_TRUE(marker[0] > 180 && marker[1] > 180 && marker[2] < 150);
    // The space bar hides the band and the marker; the path stays.
    KeyDown(GDK_space);
    Ticks(1);
    frame = ReadFrame();
    EXPECT_LT(DarkestNear(frame, 0, 0), background - 30);
    EXPECT_GT(DarkestNear(frame, 0.3f, 0.15f), background - 6);
    marker = frame.AtView(0.3f, 0.3f);
    EXPECT_FALSE(marker[0] > 180 && marker[1] > 180 && marker[2] < 150);
    Key(GDK_KEY_RELEASE, GDK_space);
}

TEST_F(DrawingTest, TwoClicksOnOppositeCornersSplitASquareIntoThreeSides) {
    AddShape(MakeShape({{0, 0, 0}, {0.4f, 0, 0}, {0.4f, 0.4f, 0}, {0, 0.4f, 0}}, {{0, 1, 2, 3}}));
    AddTreeIter(0, TREE_SIDE, "square");
    Ticks(16);
    SetActives();
    ClickAt(0, 0);
    EXPECT_EQ(newsign, 1);
    EXPECT_FALSE(NewShapeDown());
    ClickAt(0.4f, 0.4f);
    EXPECT_EQ(newsign, 0);
    EXPECT_EQ(shapes[0]->sidenumber(), 3);
    EXPECT_EQ(shapes[0]->pointnumber(), 4);
    EXPECT_EQ(treeiters[1].kind, TREE_SIDE);
}

}  // namespace
