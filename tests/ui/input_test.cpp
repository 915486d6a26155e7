// Mouse and keyboard input through real events: the button state machine, drags and the wheel,
// the context menus, the key table and the status bar line.
#include "ui/input.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "edit/transform.h"
#include "edit/newshape.h"
#include "edit/sceneedit.h"
#include "support/builders.h"
#include "support/events.h"
#include "support/gui_fixture.h"
#include "ui/tree.h"
#include "view/background.h"
#include "view/grid.h"
#include "view/timer.h"

namespace {


// Either flag is enough, so a menu that has been told to show but is not mapped yet already counts
// as shown.
bool IsShown(GtkWidget* menu) { return GTK_WIDGET_MAPPED(menu) || GTK_WIDGET_VISIBLE(menu); }


class InputTest : public GuiTest {
protected:
    void SetUp() override {
        Fresh();
        Ticks(16);
    }
    void TearDown() override {
        for (GtkWidget* menu : {treemenu, sidemenu, pointmenu, stripemenu, bgmenu, bgmenu2})
            gtk_menu_popdown(GTK_MENU(menu));
        ResetInput();
    }
    // The window's state as at start, without the ticks of a full set-up.
    static void Fresh() { ResetWindowState(); }
    // A shown, pickable square of side 0.4 with a corner at the view centre (the start view
    // shows model space as view space), sharp at the given corners.
    static void AddSquare(const std::vector<int>& vertexes) {
        AddShape(MakeShape({{0, 0, 0}, {0.4f, 0, 0}, {0.4f, 0.4f, 0}, {0, 0.4f, 0}}, {{0, 1, 2, 3}}, vertexes));
        Ticks(16);
        SetActives();
    }
};

// [SECTION] State machine

TEST_F(InputTest, PressTurnsIntoADragByDistanceOrTimeOnly) {
    // The rows sit on both sides of each limit. With no time passed, 6 pixels is still a press and
    // 7 is a drag; with 1 pixel moved, 32 ticks is still a press and 33 is a drag. The right
    // button has drag rows only, because the loop also checks that no menu opens.
    struct Case {
        guint button;
        double dx;     // motion after the press, pixels
        int ticks;     // timer ticks between press and motion
        int held;      // mstate after the motion
        int released;  // mstate after the release
    };
    const Case cases[] = {
        {1, 6, 0, MOUSE_LEFTDOWN, MOUSE_LEFTUP},     {1, 7, 0, MOUSE_LEFTDRAG, MOUSE_LEFTUP},
        {1, 1, 32, MOUSE_LEFTDOWN, MOUSE_LEFTUP},    {1, 1, 33, MOUSE_LEFTDRAG, MOUSE_LEFTUP},
        {2, 6, 0, MOUSE_MIDDLEDOWN, MOUSE_MIDDLEUP}, {2, 7, 0, MOUSE_MIDDLEDRAG, MOUSE_MIDDLEUP},
        {3, 7, 0, MOUSE_RIGHTDRAG, MOUSE_RIGHTUP},   {3, 1, 33, MOUSE_RIGHTDRAG, MOUSE_RIGHTUP},
    };
    const Place c = Centre();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "button " << k.button << " dx " << k.dx << " ticks " << k.ticks);
        Motion(c.x, c.y);
        Press(k.button, c.x, c.y);
        // The clock is moved by hand, so time passes for the state machine without running the
        // timer.
        runtime += k.ticks;
        // The time rows also move by 1 pixel, as the state is read after a motion event and not
        // after the wait alone.
        Motion(c.x + k.dx, c.y);
        EXPECT_EQ(mstate, k.held);
        // Press and drag both end in the same released state of their button, so mstate alone no
        // longer tells which it was.
        Release(k.button, c.x + k.dx, c.y);
        EXPECT_EQ(mstate, k.released);
        // A right drag opens no menu.
        EXPECT_FALSE(IsShown(bgmenu));
        EXPECT_FALSE(IsShown(bgmenu2));
    }
}

TEST_F(InputTest, ClearedStateIgnoresOneReleaseOnly) {
    newsign = 1;   // a left click then places a point
    const Place c = Centre();
    Motion(c.x, c.y);
    mstate = MOUSE_CLEARED;   // as a file dialog leaves it
    Release(1, c.x, c.y);
    EXPECT_EQ(mstate, MOUSE_CLEARED);
    EXPECT_EQ(newpointnumber(), 0);
    Press(1, c.x, c.y);
    Release(1, c.x, c.y);
    EXPECT_EQ(mstate, MOUSE_LEFTUP);
    EXPECT_EQ(newpointnumber(), 1);
}

// [SECTION] Drags and wheel

bool SameRotation(const Matrix3& a, const Matrix3& b) {
    // The comparison is exact on purpose: a matrix that no step has touched keeps its very values,
    // so the smallest turn counts as a difference.
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++)
            if (a.rows[r][k] != b.rows[r][k]) return false;
    return true;
}

TEST_F(InputTest, LeftDragOnEmptySpaceTurnsTheViewOneStepPerFrame) {
    const Place c = Centre();
    Motion(c.x, c.y);
    Press(1, c.x, c.y);
    Ticks(1);
    // 40 pixels is past the 7 pixel limit, so this one motion both turns the press into a drag and
    // makes the first turn.
    Motion(c.x + 40, c.y);
    EXPECT_EQ(mstate, MOUSE_LEFTDRAG);
    const Matrix3 first = mainview.freerotation;
    EXPECT_FALSE(SameRotation(first, Matrix3{}));
    // A frame is pending: the next step waits for it.
    rdstate = 1;
    Motion(c.x + 80, c.y + 20);
    EXPECT_TRUE(SameRotation(mainview.freerotation, first));
    // Drawing the pending frame lets the drag go on.
    Ticks(1);
    // The pointer is where the held back motion left it, yet the view turns. A step is therefore
    // measured from the last place that was used, and movement during a pending frame is not lost.
    Motion(c.x + 80, c.y + 20);
    EXPECT_FALSE(SameRotation(mainview.freerotation, first));
    Release(1, c.x + 80, c.y + 20);
}

TEST_F(InputTest, MiddleDragPans) {
    const Place c = Centre();
    Motion(c.x, c.y);
    Press(2, c.x, c.y);
    // This motion starts the drag, and its 60 pixels count in full towards the pan checked below.
    Motion(c.x + 60, c.y);
    Motion(c.x + 120, c.y - 60);
    Release(2, c.x + 120, c.y - 60);
    // The content under the press follows the pointer: the view centre now shows a point down
    // and to the left of where it was.
    const int m = std::min(width, height);
    // One view unit is the shorter window side. With a side of 600 pixels, 120 to the right gives
    // x = -0.2, and 60 up gives y = -0.1, as pixel y grows downwards.
    EXPECT_NEAR(mainview.position.x, -120.0 / m, 1e-4);
    EXPECT_NEAR(mainview.position.y, -60.0 / m, 1e-4);
    EXPECT_TRUE(SameRotation(mainview.freerotation, Matrix3{}));
}

TEST_F(InputTest, WheelStepZooms) {
    const Place c = Centre();
    Motion(c.x, c.y);
    Scroll(GDK_SCROLL_UP, c.x, c.y);
    // One wheel step is a factor of 2 to the power 1/4, about 1.189, so four steps double the
    // scale.
    EXPECT_NEAR(mainview.scale, std::pow(2.0, 0.25), 1e-5);
    Scroll(GDK_SCROLL_DOWN, c.x, c.y);
    Scroll(GDK_SCROLL_DOWN, c.x, c.y);
    // Steps multiply, so the first step down cancels the step up and the second leaves 2 to the
    // power -1/4, about 0.841.
    EXPECT_NEAR(mainview.scale, std::pow(2.0, -0.25), 1e-5);
    // Bit 0 of rdstate marks a pending frame; without it the new scale would not be drawn.
    EXPECT_EQ(rdstate & 1, 1);
}

// [SECTION] Edit operations

// Each branch reaches the edit it names. The moves are not built yet: their branches must leave
// the shape and the view as they were (a move action ends after its drag).
TEST_F(InputTest, ClicksAndDragsCallTheEditOperationOfTheirBranch) {
    struct Case {
        const char* name;
        std::function<void()> before;   // after a fresh start
        guint button;
        std::vector<Place> path;        // press at the first place, a drag step at each next one, release at the last
        std::function<void()> after;
    };
    const auto squarekept = [] {
        ASSERT_EQ(shapenumber(), 1);
        EXPECT_EQ(shapes[0]->pointnumber(), 4);
        EXPECT_EQ(mainview.position.x, 0);
        EXPECT_EQ(mainview.position.y, 0);
    };
    const auto square = [] { AddSquare({}); };
    // A move action chosen over the square, with the press indexes of the element the menu
    // was opened on: pressing over the side must not replace them.
    const auto action = [](int code) {
        return [code] {
            AddSquare({});
            mainview.action = code;
            srshapenumber = 3;
            srsidenumber = 5;
            buttonpresspointactive = 7;
            buttonpressstripeactive = 8;
            buttonpresssideactive = 9;
        };
    };
    const auto actionended = [squarekept] {
        squarekept();
        EXPECT_EQ(mainview.action, 0);
        EXPECT_EQ(activepointer, nullptr);
        EXPECT_EQ(buttonpresspointactive, 7);
        EXPECT_EQ(buttonpressstripeactive, 8);
        EXPECT_EQ(buttonpresssideactive, 9);
    };
    const std::vector<Place> sidedrag = {PixelOf(0.2f, 0.2f), PixelOf(0.3f, 0.2f), PixelOf(0.3f, 0.3f)};
    const Place empty = PixelOf(-0.3f, -0.3f);
    const std::vector<Case> cases = {
        {"middle click on a point", square, 2, {PixelOf(0.4f, 0.4f)},
         [] {
             ASSERT_EQ(shapenumber(), 1);
             EXPECT_EQ(shapes[0]->pointnumber(), 3);
             EXPECT_EQ(pnumber(), 1);
         }},
        // The border of a one-side shape is held by one side only: it stays, nothing recorded.
        {"middle click on a stripe", square, 2, {PixelOf(0.2f, 0.4f)},
         [squarekept] {
             squarekept();
             EXPECT_EQ(pnumber(), 0);
         }},
        {"middle click on a side", square, 2, {PixelOf(0.2f, 0.2f)}, [] { EXPECT_EQ(shapenumber(), 0); }},
        {"drag with the side move action", action(1), 1, sidedrag, actionended},
        {"drag with the shape move action", action(4), 1, sidedrag, actionended},
        {"drag with the selection move action", action(7), 1, sidedrag, actionended},
        // The press inserts a point into the top stripe, the drag moves it to the release.
        {"drag from a stripe", square, 1, {PixelOf(0.2f, 0.4f), PixelOf(0.25f, 0.45f), PixelOf(0.3f, 0.5f)},
         [] {
             ASSERT_EQ(shapenumber(), 1);
             ASSERT_EQ(shapes[0]->pointnumber(), 5);
             EXPECT_EQ(buttonpresspointactive, 4);
             EXPECT_EQ(buttonpressstripeactive, -1);
             EXPECT_NEAR(shapes[0]->points[4].x, 0.3f, 0.01f);
             EXPECT_NEAR(shapes[0]->points[4].y, 0.5f, 0.01f);
             EXPECT_EQ(shapes[0]->sides[0].points, (std::vector<int>{0, 1, 2, 4, 3}));
             EXPECT_EQ(pnumber(), 1);   // the insertion's step covers the drag that follows it
         }},
        {"click on a cube wall while drawing with the space bar held",
         [] {
             SetCubeWalls();   // as a drawn frame does: the walls facing the viewer become pickable
             newsign = 1;
             KeyDown(GDK_space);
         },
         1, {empty}, [] {
             EXPECT_LT(camposition, 16);
             EXPECT_EQ(newpointnumber(), 0);
         }},
        {"right click while drawing with the tool on",
         [] {
             newsign = 1;
             gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_news), TRUE);
         },
         3, {empty},
         [] { EXPECT_FALSE(gtk_toggle_tool_button_get_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_news))); }},
        {"right click while drawing a side from a point", [] { newsign = 1; }, 3, {empty},
         [] { EXPECT_EQ(newsign, 0); }},
        {"left click on a point starts a side there", square, 1, {PixelOf(0.4f, 0.4f)},
         [] {
             EXPECT_EQ(newsign, 1);
             ASSERT_EQ(newpointnumber(), 1);
             EXPECT_EQ(shapei, 0);
             EXPECT_EQ(pstart, 2);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        k.before();
        ASSERT_EQ(camposition, 16);
        Motion(k.path[0].x, k.path[0].y);
        Press(k.button, k.path[0].x, k.path[0].y);
        // One drawn frame before each step, as a drag goes on only once the last one is drawn.
        for (size_t s = 1; s < k.path.size(); s++) {
            Ticks(1);
            Motion(k.path[s].x, k.path[s].y);
        }
        Release(k.button, k.path.back().x, k.path.back().y);
        EXPECT_FALSE(IsShown(bgmenu));
        EXPECT_FALSE(IsShown(bgmenu2));
        k.after();
    }
}

// [SECTION] Context menus

void RightClick(Place p) {
    // Press and release at one place with no time between stay below both drag limits, so this
    // counts as a click and may open a menu.
    Motion(p.x, p.y);
    Press(3, p.x, p.y);
    Release(3, p.x, p.y);
}

// bgmenu belongs to a scene without shapes and bgmenu2 to one with at least one shape; the same
// place is clicked both times.
TEST_F(InputTest, RightClickOnEmptySpaceOpensTheMenuOfTheScene) {
    const Place empty = PixelOf(-0.3f, -0.3f);
    RightClick(empty);
    EXPECT_TRUE(IsShown(bgmenu));
    EXPECT_FALSE(IsShown(bgmenu2));
    // Closed by hand, so that the later check on bgmenu tells whether the second click opened it.
    gtk_menu_popdown(GTK_MENU(bgmenu));
    AddSquare({});
    RightClick(empty);
    EXPECT_FALSE(IsShown(bgmenu));
    EXPECT_TRUE(IsShown(bgmenu2));
}

// The menu items of the element under the pointer act on it: "Delete point" removes the point,
// "Set vertex", "Set edge" and "Border of side set edge" turned by the user make its points
// sharp and, turned back, smooth again; "Delete stripe" on the border of a one-side shape keeps
// it. Each edit is one undo step.
TEST_F(InputTest, TheElementMenusItemsEditWhatWasUnderThePointer) {
    struct Case {
        const char* name;
        float vx, vy;
        GtkWidget* menu;
        GtkWidget* item;
        std::vector<int> sharp;   // after the check is turned on; empty for the delete items
        int points, steps;        // after the item
    };
    const std::vector<Case> cases = {
        {"Delete point", 0.4f, 0.4f, pointmenu, menupointdel, {}, 3, 1},
        {"Delete stripe", 0.2f, 0.4f, stripemenu, menustripedel, {}, 4, 0},
        {"Set vertex", 0.4f, 0.4f, pointmenu, menuvertex, {2}, 4, 2},
        {"Set edge", 0.2f, 0.4f, stripemenu, menuedge, {0, 1, 2, 3}, 4, 2},
        {"Border of side set edge", 0.2f, 0.2f, sidemenu, menuborder, {0, 1, 2, 3}, 4, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        AddSquare({});
        RightClick(PixelOf(k.vx, k.vy));
        ASSERT_TRUE(IsShown(k.menu));
        gtk_menu_popdown(GTK_MENU(k.menu));
        if (GTK_IS_CHECK_MENU_ITEM(k.item)) {
            ASSERT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(k.item)));
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(k.item), TRUE);
            EXPECT_EQ(shapes[0]->vertexes, k.sharp);
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(k.item), FALSE);
            EXPECT_TRUE(shapes[0]->vertexes.empty());
        } else {
            gtk_menu_item_activate(GTK_MENU_ITEM(k.item));
        }
        EXPECT_EQ(shapes[0]->pointnumber(), k.points);
        EXPECT_EQ(pnumber(), k.steps);
    }
}

TEST_F(InputTest, RightClickOnAnElementOpensItsMenuWithTheSharpCheckSetByTheProgram) {
    struct Case {
        float vx, vy;         // where, view space
        std::vector<int> vertexes;
        GtkWidget* menu;
        GtkWidget* check;
        bool on;
    };
    const std::vector<Case> cases = {
        {0.4f, 0.4f, {2}, pointmenu, menuvertex, true},
        {0.4f, 0.4f, {1, 3}, pointmenu, menuvertex, false},
        {0.2f, 0.2f, {0, 1, 2, 3}, sidemenu, menuborder, true},
        {0.2f, 0.2f, {0, 1, 2}, sidemenu, menuborder, false},
        {0.2f, 0.4f, {0, 1, 2, 3}, stripemenu, menuedge, true},
        {0.2f, 0.4f, {0, 2, 3}, stripemenu, menuedge, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "at " << k.vx << ", " << k.vy << " sharp " << k.vertexes.size());
        Fresh();
        AddSquare(k.vertexes);
        // From the other state, so that the program has to change it (set as the program sets
        // it, so that the item's own handler leaves the shape alone).
        if (gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(k.check)) != !k.on) {
            toolsign = 1;
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(k.check), !k.on);
        }
        ASSERT_EQ(toolsign, 0);
        RightClick(PixelOf(k.vx, k.vy));
        EXPECT_TRUE(IsShown(k.menu));
        gtk_menu_popdown(GTK_MENU(k.menu));
        EXPECT_EQ(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(k.check)), k.on);
        // The program's own setting reached the item's handler with toolsign up: no edit.
        EXPECT_EQ(toolsign, 0);
        EXPECT_EQ(shapes[0]->vertexes, k.vertexes);
        EXPECT_EQ(pnumber(), 0);
        if (k.menu == sidemenu) {
            EXPECT_EQ(duplicateshape, 0);
            EXPECT_EQ(duplicateside, 0);
            EXPECT_EQ(buttonpresssideactive, 0);
        }
        if (k.menu == pointmenu) {
            EXPECT_EQ(buttonpresspointactive, 2);
        }
        if (k.menu == stripemenu) {
            EXPECT_EQ(buttonpressstripeactive, 0);
        }
    }
}

// [SECTION] Status bar

std::string StatusText() { return gtk_label_get_text(GTK_LABEL(GTK_STATUSBAR(statusbar)->label)); }

TEST_F(InputTest, StatusBarShowsThePointUnderThePointerElseTheSnappedPointer) {
    AddSquare({});
    // Next to corner 2: the corner's own coordinates, not the pointer's.
    const Place p = PixelOf(0.4f, 0.4f);
    // One pixel off the corner, so the pointer's own coordinates would differ from the corner's in
    // the four decimals shown.
    Motion(p.x + 1, p.y);
    // Stops here if the corner was not picked, as the text would then be about something else.
    ASSERT_TRUE(activepointer && activepointer->kind == ACTIVE_POINT);
    EXPECT_EQ(StatusText(), " X:   0.4000\t Y:   0.4000\t Z:   0.0000");

    // Away from the square, with the grid on: the pointer snapped to sixtieths of a unit.
    gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_gradient), TRUE);
    // Neither value is near a grid line: -0.2113 * 60 is about -12.68 and -0.1237 * 60 about
    // -7.42, so coordinates that were not snapped fail the check.
    const Place q = PixelOf(-0.2113f, -0.1237f);
    Motion(q.x, q.y);
    float x = 0, y = 0, z = 0;
    // All three numbers have to be read, because the zeros they start from would pass as multiples
    // of a sixtieth.
    ASSERT_EQ(std::sscanf(StatusText().c_str(), " X: %f\t Y: %f\t Z: %f", &x, &y, &z), 3) << StatusText();
    EXPECT_NEAR(x * 60, std::round(x * 60), 2e-3);
    EXPECT_NEAR(y * 60, std::round(y * 60), 2e-3);
    // One whole grid step is allowed, so the test does not depend on which neighbouring grid line
    // is chosen.
    EXPECT_NEAR(x, -0.2113f, 1 / 60.0f);
    EXPECT_NEAR(y, -0.1237f, 1 / 60.0f);
}

// [SECTION] Keys

TEST_F(InputTest, KeyTable) {
    using Check = std::function<bool()>;
    const auto active = [](GtkWidget* button) {
        return gtk_toggle_tool_button_get_active(GTK_TOGGLE_TOOL_BUTTON(button)) != 0;
    };
    const auto position = [](float x, float y, float z) {
        return [=] {
            return std::abs(mainview.position.x - x) < 1e-5f && std::abs(mainview.position.y - y) < 1e-5f &&
                   std::abs(mainview.position.z - z) < 1e-5f;
        };
    };
    const auto unchanged = [] {
        return mainview.scale == 1 && mainview.position.x == 0 && copyiternumber() == 0 && shapenumber() == 0;
    };
    // One shape filed and selected, for the copy, cut, paste and delete keys.
    const auto oneselected = [] {
        AddSquareEntry("a", 0);
        SetSelection(0);
    };
    const auto copied = [] { return copyiternumber() == 1 && shapenumber() == 1 && treeiternumber() == 2; };
    const auto cut = [] { return copyiternumber() == 1 && shapenumber() == 0 && treeiternumber() == 1; };
    const auto pasted = [] { return shapenumber() == 2 && treeiternumber() == 3; };
    const auto deleted = [] { return copyiternumber() == 0 && shapenumber() == 0 && treeiternumber() == 1; };
    struct Case {
        guint keyval;
        guint state;
        bool consumed;
        Check effect;
        std::function<void()> before = nullptr;
    };
    const std::vector<Case> cases = {
        {GDK_w, 0, true, [&] { return active(toolbutton_wire) && mainview.showmode == 1; }},
        {GDK_S, GDK_SHIFT_MASK, true, [&] { return active(toolbutton_full) && mainview.showmode == 2; },
         [] { gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_wire), TRUE); }},
        {GDK_n, 0, true, [&] { return active(toolbutton_news); }},
        {GDK_N, GDK_CONTROL_MASK, true, [&] { return !active(toolbutton_news); },
         [] { gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_news), TRUE); }},
        {GDK_g, 0, true, [&] { return active(toolbutton_gradient) && (mainview.gradient & 16); }},
        {GDK_plus, 0, true, [] { return std::abs(mainview.scale - std::pow(2.0f, 0.25f)) < 1e-5f; }},
        {GDK_minus, 0, true, [] { return std::abs(mainview.scale - std::pow(2.0f, -0.25f)) < 1e-5f; }},
        {GDK_KP_Add, 0, false, unchanged},
        {GDK_KP_Subtract, 0, false, unchanged},
        {GDK_Left, 0, true, position(-0.5f, 0, 0)},
        {GDK_Right, 0, true, position(0.5f, 0, 0)},
        {GDK_Up, 0, true, position(0, 0.5f, 0)},
        {GDK_Down, 0, true, position(0, -0.5f, 0)},
        {GDK_b, 0, true, position(0, 0, 0.02f)},
        {GDK_F, 0, true, position(0, 0, -0.02f)},
        {GDK_space, 0, true, [] { return keyspace == 1; }},
        {GDK_c, 0, true, copied, oneselected},
        {GDK_X, GDK_CONTROL_MASK, true, cut, oneselected},
        {GDK_V, 0, true, pasted,
         [=] {
             oneselected();
             CopySelection();
         }},
        {GDK_Delete, 0, true, deleted, oneselected},
        {GDK_z, GDK_CONTROL_MASK, true, [] { return pindex == 0 && pnumber() == 0; }},
        {GDK_BackSpace, 0, true, [] { return pindex == 0 && pnumber() == 0; }},
        {GDK_y, 0, true, [] { return pindex == 0 && pnumber() == 0; }},
        {GDK_q, 0, false, unchanged},
        {GDK_KP_Delete, 0, false, unchanged},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(gdk_keyval_name(k.keyval));
        Fresh();
        if (k.before) k.before();
        EXPECT_EQ(KeyDown(k.keyval, k.state), k.consumed);
        EXPECT_TRUE(k.effect());
    }
}

TEST_F(InputTest, SpaceBarReleaseIsConsumedOtherReleasesPassOn) {
    KeyDown(GDK_space);
    // Releasing another key while the space bar is held must not end the space bar's mode.
    EXPECT_FALSE(Key(GDK_KEY_RELEASE, GDK_w));
    EXPECT_EQ(keyspace, 1);
    EXPECT_TRUE(Key(GDK_KEY_RELEASE, GDK_space));
    EXPECT_EQ(keyspace, 0);
}

TEST_F(InputTest, UndoAndRedoKeysWalkTheHistory) {
    // Saves the empty scene before the cube is added, which gives the undo below a state to return
    // to.
    PushScene();
    AddShape(MakeCube());
    EXPECT_TRUE(KeyDown(GDK_Z));
    EXPECT_EQ(shapenumber(), 0);
    // Redo brings the cube back although only the empty scene was pushed, so the undo must have
    // kept the scene it left.
    EXPECT_TRUE(KeyDown(GDK_y, GDK_CONTROL_MASK));
    EXPECT_EQ(shapenumber(), 1);
    // Back at the top: nothing to redo, and the key is still consumed.
    const int steps = pnumber();
    EXPECT_TRUE(KeyDown(GDK_Y));
    EXPECT_EQ(shapenumber(), 1);
    EXPECT_EQ(pnumber(), steps);
    // Undo still works at once, which shows that the redo without effect did not move the place in
    // the history.
    EXPECT_TRUE(KeyDown(GDK_BackSpace));
    EXPECT_EQ(shapenumber(), 0);
}

// Run from an idle callback, so the key arrives while the main loop is running and there is a loop
// to end. Returning FALSE makes it run once.
gboolean SendEscape(gpointer) {
    KeyDown(GDK_Escape);
    return FALSE;
}
// Ends the loop if Escape did not, so a failure shows up as a failed check and not as a test that
// hangs.
gboolean GiveUp(gpointer timedout) {
    *static_cast<bool*>(timedout) = true;
    gtk_main_quit();
    return FALSE;
}

TEST_F(InputTest, EscapeEndsTheMainLoop) {
    bool timedout = false;
    g_idle_add(SendEscape, nullptr);
    const guint guard = g_timeout_add(5000, GiveUp, &timedout);
    gtk_main();
    // After a timeout the source is already gone, because GiveUp returned FALSE, and its id must
    // not be removed again. Otherwise it has to be removed here, as it still points to the local
    // timedout.
    if (!timedout) g_source_remove(guard);
    EXPECT_FALSE(timedout);
}

}  // namespace
