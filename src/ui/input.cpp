// Mouse and keyboard input: the button state machine, click and drag actions, wheel and keys.
#include "ui/input.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "edit/duplicate.h"
#include "edit/newshape.h"
#include "edit/pointedit.h"
#include "edit/sceneedit.h"
#include "render/framelog.h"
#include "edit/transform.h"
#include "scene/scene.h"
#include "scene/undo.h"
#include "ui/drawing.h"
#include "ui/mainwindow.h"
#include "ui/sceneedit.h"
#include "ui/tree.h"
#include "view/camera.h"
#include "view/grid.h"
#include "view/timer.h"
#include "view/view.h"

// Turns the drawing area's mouse events and the window's key events into edits, view changes and
// context menus. A press stores the pointer position, the tick count and the element under the
// pointer; motion moves mouse, picks again and decides through mstate whether the press has become
// a drag; a release without a drag runs the click action. While newsign or duplicatesign is set,
// clicks go to the drawing or the duplication before they reach the scene. Frames are requested by
// setting bits of rdstate, which LeftDraw also reads to hold back drag steps while a frame is
// pending.
int mstate = MOUSE_LEFTUP;
float buttonpressx = 0, buttonpressy = 0;
float buttonpressgx = 0, buttonpressgy = 0;
int presstime = 0;
int buttonpresspointactive = -1;
int buttonpressstripeactive = -1;
int buttonpresssideactive = -1;
// Both outlive the side menu, because StepDuplication passes them again at each step of a
// duplication. RightPressed leaves them alone meanwhile: with duplicatesign set it returns before
// it chooses a menu.
int duplicateshape = 0, duplicateside = 0;
unsigned char toolsign = 0;


namespace {

// The previous drag step's pointer position of the left and the middle drag.
float leftstartx = 0, leftstarty = 0;
float middlestartx = 0, middlestarty = 0;
// The kind of element under the pointer that the frame log last noted; -2 none noted yet.
int loggedpointerkind = -2;

// The bit is or-ed in, so that requests already pending in rdstate, such as the markframe of
// MouseMove, are kept.
void RequestFrame() { rdstate |= 1; }

// The record's index in its table (a global element index for the scene's records), from the
// shape and index the record carries; -1 when the record is not where the tables put it.
int IndexOfRecord(const Active& record) {
    // Points of a drawing carry a special shape value and are handled before the scene's tables
    // are asked. Their indexes follow the scene's points, centers first: with 8 scene points and 1
    // center, center 0 gets 8 and drawing point 2 gets 8 + 2 + 1 = 11.
    if (record.kind == ACTIVE_POINT && (record.shape == DRAWING_POINT || record.shape == DRAWING_CENTER)) {
        if (RecordOfDrawingPoint(record.shape, record.index) != &record) return -1;
        return ActiveScenePointNumber() + record.index + (record.shape == DRAWING_POINT ? centernumber() : 0);
    }
    const TableStart* start = RecordsOf(record.shape);
    // Comparing addresses catches a record whose shape and index now lead to a different place in
    // the tables; the caller then gets -1, the same as for no element.
    if (!start || RecordOfElement(record.kind, record.shape, record.index) != &record) return -1;
    const int first = record.kind == ACTIVE_POINT ? start->points
                      : record.kind == ACTIVE_STRIPE ? start->stripes
                                                     : start->sides;
    // If the shape's points start at 8 in the table, its point 3 has the global index 11.
    return first + record.index;
}

// The index was noted at the press and is used by later drag steps, when the table may have become
// shorter, so its range is checked at each use. LeftDraw skips the move on nullptr.
Active* PointRecord(int k) { return k >= 0 && k < activepointnumber() ? &activepoints[k] : nullptr; }
Active* StripeRecord(int k) { return k >= 0 && k < activestripenumber() ? &activestripes[k] : nullptr; }

// The scene shape a record refers to, or nullptr (a drawing record, a stale record).
const Shape* ShapeOfRecord(const Active& record) {
    return record.shape >= 0 && record.shape < shapenumber() ? shapes[record.shape].get() : nullptr;
}

// Every point is a sharp point of the shape (vertexes is ascending).
bool AllSharp(const Shape& shape, const std::vector<int>& points) {
    // An empty list of points counts as sharp, since all_of is true for it.
    return std::all_of(points.begin(), points.end(), [&shape](int p) {
        return std::binary_search(shape.vertexes.begin(), shape.vertexes.end(), p);
    });
}

// Sets a check item as the program, so that its "toggled" handler ignores the change.
void SetCheck(GtkWidget* item, bool on) {
    // GTK emits "toggled" inside the call below, but not when the item already has the wanted
    // state. No handler would clear the flag then, so it is cleared here as well; left at 1, it
    // would swallow the user's next click on the item.
    toolsign = 1;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), on);
    toolsign = 0;
}

// Changing the button's state emits its "toggled" signal, so a key runs the same handler as a
// click on the button.
void FlipToggle(GtkWidget* button) {
    GtkToggleToolButton* toggle = GTK_TOGGLE_TOOL_BUTTON(button);
    gtk_toggle_tool_button_set_active(toggle, !gtk_toggle_tool_button_get_active(toggle));
}

// The mode tells which button clicked: LeftPressed passes 0, MiddlePressed 1 and RightPressed 2.
// StepDuplication uses the same numbers.
void StepDrawing(int mode) { PutNewPoints(mode); }

void StepDuplication(int mode) { PutDPoints(duplicateshape, duplicateside, mode); }

// Notes in the frame log what kind of element the pointer is over when that changes, so that a
// script driving the window can find a point to drag.
void LogPointerKind() {
    if (!FrameLogOn()) return;
    // Nothing under the pointer gives -1, which differs from the start value -2, so even a first
    // "over nothing" is logged.
    const int kind = activepointer ? activepointer->kind : -1;
    if (kind == loggedpointerkind) return;
    loggedpointerkind = kind;
    const char* name = kind == ACTIVE_POINT    ? "over point"
                       : kind == ACTIVE_STRIPE ? "over stripe"
                       : kind == ACTIVE_SIDE   ? "over side"
                       : kind == ACTIVE_CUBE   ? "over cube"
                                               : "over nothing";
    LogFrameEvent(name);
}

void ShowPointerCoordinates() {
    // A copy, because ReTransferPoints converts the point in place; gmouse and the record's hit
    // must keep their view coordinates for the drag steps.
    Vec3 p = activepointer && activepointer->kind == ACTIVE_POINT ? activepointer->hit : gmouse;
    ReTransferPoints(mainview, &p, 1);
    char text[128];
    std::snprintf(text, sizeof text, " X: %8.4f\t Y: %8.4f\t Z: %8.4f", p.x, p.y, p.z);
    PrintStatusBar(text);
}

}  // namespace

void ResetInput() {
    mstate = MOUSE_LEFTUP;
    buttonpressx = buttonpressy = buttonpressgx = buttonpressgy = 0;
    presstime = 0;
    buttonpresspointactive = buttonpressstripeactive = buttonpresssideactive = -1;
    duplicateshape = duplicateside = 0;
    toolsign = 0;
    leftstartx = leftstarty = middlestartx = middlestarty = 0;
    loggedpointerkind = -2;
}

// [SECTION] Pointer

gboolean MouseMov(GtkWidget*, GdkEventMotion* event, gpointer) {
    const float x = static_cast<float>(event->x), y = static_cast<float>(event->y);
    const float d = std::hypot(x - buttonpressx, y - buttonpressy);
    // Twice the shorter side of the view, and at least 1 so that a view of no size does not divide
    // by zero. The shorter side then spans -0.5 to 0.5 around the center, with y pointing up. In a
    // view of 800 x 600 s is 1200: the right edge gives x = 800 / 1200 = 0.667, the top edge y =
    // 600 / 1200 = 0.5.
    const float s = std::max(2.0f * static_cast<float>(std::min(width, height)), 1.0f);
    mouse = {(2 * x - static_cast<float>(width)) / s, (static_cast<float>(height) - 2 * y) / s, 0};
    // Picking works from the mouse position just set, and the log, the status bar and the drag
    // steps below read activepointer and gmouse, so these calls must come before them.
    SearchActive();
    LogPointerKind();
    SetGradientMouse();
    ShowPointerCoordinates();

    // From a press at (100, 100), motion to (104, 104) is 5.66 pixels and still a click, while
    // (105, 104) is 6.40 and a drag. The time is tested on motion alone: a button held still for
    // longer than 32 ticks, about a second, is still a click when released.
    const bool drag = d > DRAGDISTANCE || runtime - presstime > DRAGTICKS;
    switch (mstate) {
    case MOUSE_LEFTDOWN:
        if (drag) {
            mstate = MOUSE_LEFTDRAG;
            // Phase 1 makes the step start at the press position, so the distance covered before
            // the drag was recognised is not lost.
            LeftDraw(1);
        }
        break;
    case MOUSE_LEFTDRAG: LeftDraw(0); break;
    case MOUSE_RIGHTDOWN:
        if (drag) {
            mstate = MOUSE_RIGHTDRAG;
            RightDraw(1);
        }
        break;
    case MOUSE_RIGHTDRAG: RightDraw(0); break;
    case MOUSE_MIDDLEDOWN:
        if (drag) {
            mstate = MOUSE_MIDDLEDRAG;
            MiddleDraw(1);
        }
        break;
    case MOUSE_MIDDLEDRAG: MiddleDraw(0); break;
    default: MouseMove(); break;
    }
    return FALSE;
}

gboolean MouseScroll(GtkWidget*, GdkEventScroll* event, gpointer) {
    if (event->direction == GDK_SCROLL_UP) ChangeScale(1);
    else if (event->direction == GDK_SCROLL_DOWN) ChangeScale(0);
    RequestFrame();
    return TRUE;
}

gboolean ButtonPress(GtkWidget*, GdkEventButton* event, gpointer) {
    buttonpressx = static_cast<float>(event->x);
    buttonpressy = static_cast<float>(event->y);
    buttonpressgx = gmouse.x;
    buttonpressgy = gmouse.y;
    presstime = runtime;
    // While a move action waits for its drag, the element it was chosen over stays noted.
    if (mainview.action == 0) {
        // At most one of the three is set afterwards. With a cube or nothing under the pointer
        // they stay at -1, and a left drag turns the view. It does so from a side too, because
        // LeftDraw looks at the point and stripe indexes alone.
        buttonpresspointactive = buttonpressstripeactive = buttonpresssideactive = -1;
        if (activepointer) {
            switch (activepointer->kind) {
            case ACTIVE_POINT: buttonpresspointactive = IndexOfRecord(*activepointer); break;
            case ACTIVE_STRIPE: buttonpressstripeactive = IndexOfRecord(*activepointer); break;
            case ACTIVE_SIDE: buttonpresssideactive = IndexOfRecord(*activepointer); break;
            default: break;
            }
        }
    }
    if (event->button == 1) mstate = MOUSE_LEFTDOWN;
    else if (event->button == 2) mstate = MOUSE_MIDDLEDOWN;
    else if (event->button == 3) mstate = MOUSE_RIGHTDOWN;
    return TRUE;
}

gboolean ButtonRelease(GtkWidget*, GdkEventButton* event, gpointer) {
    // The state is left cleared here, so releases go on being ignored until the next press sets a
    // down state.
    if (mstate == MOUSE_CLEARED) return TRUE;
    if (event->button == 1) {
        // LeftDraw leaves out steps while a frame is pending, so the drag needs a closing step to
        // reach the release position. Phase -1 passes that gate.
        if (mstate == MOUSE_LEFTDOWN) LeftPressed();
        else LeftDraw(-1);
        mstate = MOUSE_LEFTUP;
    } else if (event->button == 2) {
        // A middle drag needs no closing step: MiddleDraw does not wait for frames, so its motions
        // have already been applied.
        if (mstate == MOUSE_MIDDLEDOWN) MiddlePressed();
        mstate = MOUSE_MIDDLEUP;
    } else if (event->button == 3) {
        if (mstate == MOUSE_RIGHTDOWN) RightPressed(event);
        mstate = MOUSE_RIGHTUP;
    }
    NewShapeFollowsDrawing();
    return TRUE;
}

// [SECTION] Clicks

void LeftPressed() {
    // Holding the space bar lets a click reach the scene while a drawing is in progress.
    if (newsign && !keyspace) {
        StepDrawing(0);
        RequestFrame();
        return;
    }
    if (duplicatesign && !keyspace) {
        StepDuplication(0);
        RequestFrame();
        return;
    }
    if (!activepointer) return;
    switch (activepointer->kind) {
    case ACTIVE_POINT:
        // With duplicatesign set this is reached only while the space bar is held; the click then
        // goes to the duplication instead of starting a side.
        if (duplicatesign) StepDuplication(0);
        else {
            // A new side starts from this point.
            newsign = 1;
            StepDrawing(0);
        }
        RequestFrame();
        break;
    case ACTIVE_CUBE: CubeRotate(activepointer->index); break;
    case ACTIVE_STRIPE:
        AddPoint(*activepointer);
        RequestFrame();
        break;
    case ACTIVE_SIDE: JumpSurface(activepointer->shape); break;
    default: break;
    }
}

void MiddlePressed() {
    // Unlike the left click, a middle click goes to the drawing or duplication even while the
    // space bar is held.
    if (newsign) {
        StepDrawing(1);
        RequestFrame();
        return;
    }
    if (duplicatesign) {
        StepDuplication(1);
        RequestFrame();
        return;
    }
    if (!activepointer) return;
    void (*remove)(const Active&) = nullptr;
    switch (activepointer->kind) {
    case ACTIVE_POINT: remove = RemovePoint; break;
    case ACTIVE_STRIPE: remove = RemoveStripe; break;
    case ACTIVE_SIDE: remove = RemoveShapeOfSide; break;
    default: return;
    }
    remove(*activepointer);
    RequestFrame();
}

void RightPressed(GdkEventButton* event) {
    // Putting the toggle up runs its "toggled" handler, which ends the drawing, so no step is
    // taken here. A drawing begun from a point has the toggle up and goes on to the step with mode
    // 2 below.
    if (newsign && gtk_toggle_tool_button_get_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_news))) {
        gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_news), FALSE);
        return;
    }
    if (newsign) {
        StepDrawing(2);
        RequestFrame();
        return;
    }
    if (duplicatesign) {
        StepDuplication(2);
        RequestFrame();
        return;
    }
    // The menu for empty background, replaced below when a scene element is under the pointer.
    // With no shapes in the scene, the one without the items for the selection is used.
    GtkWidget* menu = shapenumber() == 0 ? bgmenu : bgmenu2;
    const Active* record = activepointer;
    const Shape* shape = record ? ShapeOfRecord(*record) : nullptr;
    // The index is checked because the stripe's points are read from the shape two lines on. The
    // point branch needs no such check, as AllSharp merely searches for the point's number.
    if (shape && record->kind == ACTIVE_STRIPE && record->index < shape->stripenumber()) {
        // Noted again here, since ButtonPress leaves the indexes unchanged while an action is set.
        buttonpressstripeactive = IndexOfRecord(*record);
        SetCheck(menuedge, AllSharp(*shape, shape->stripes[record->index].points));
        menu = stripemenu;
    } else if (shape && record->kind == ACTIVE_POINT) {
        buttonpresspointactive = IndexOfRecord(*record);
        SetCheck(menuvertex, AllSharp(*shape, {record->index}));
        menu = pointmenu;
    } else if (shape && record->kind == ACTIVE_SIDE && record->index < shape->sidenumber()) {
        duplicateshape = record->shape;
        duplicateside = record->index;
        SetCheck(menuborder, AllSharp(*shape, shape->sides[record->index].points));
        menu = sidemenu;
    }
    gtk_menu_popup(GTK_MENU(menu), nullptr, nullptr, nullptr, nullptr, event->button, event->time);
}

// [SECTION] Drags

void LeftDraw(int phase) {
    if (phase == 1) {
        leftstartx = buttonpressgx;
        leftstarty = buttonpressgy;
    }
    const bool moved = std::hypot(gmouse.x - leftstartx, gmouse.y - leftstarty) > 0.001f;
    // A step left out does not advance the start point, so the next one covers the whole way. If
    // the pointer goes from 0.10 to 0.12 while a frame is pending and then to 0.15, one step runs
    // from 0.10 to 0.15.
    if (!((moved && rdstate == 0) || phase == -1)) return;
    if (mainview.action == 0) {
        if (buttonpresspointactive != -1) {
            Active* point = PointRecord(buttonpresspointactive);
            if (point) PointMove(*point, gmouse.x, gmouse.y, phase);
        } else if (buttonpressstripeactive != -1) {
            // The drag moves the point it inserts; with none inserted it turns the view.
            Active* stripe = StripeRecord(buttonpressstripeactive);
            // This step inserts the point without moving it. Its index then takes the place of the
            // stripe's, so the following steps go through PointMove above.
            Active* added = stripe ? AddPoint(*stripe) : nullptr;
            buttonpresspointactive = added ? IndexOfRecord(*added) : -1;
            buttonpressstripeactive = -1;
        } else {
            MouseRotate(leftstartx, leftstarty, mouse.x, mouse.y);
        }
    } else {
        // The numbers equal the data of the menus' "Move side", "Move shape" and "Move selected"
        // items; with another action a left drag moves nothing here.
        switch (mainview.action) {
        case 1: SideMove(srshapenumber, srsidenumber, leftstartx, leftstarty, gmouse.x, gmouse.y); break;
        case 4: ShapeMove(srshapenumber, leftstartx, leftstarty, gmouse.x, gmouse.y); break;
        case 7: SelectedMove(leftstartx, leftstarty, gmouse.x, gmouse.y); break;
        default: break;
        }
        // A click without a drag does not come here, so the chosen move goes on waiting for its
        // drag.
        if (phase == -1) EndMoveAction();
    }
    RequestFrame();
    leftstartx = gmouse.x;
    leftstarty = gmouse.y;
}

void MiddleDraw(int phase) {
    if (phase == 1) {
        middlestartx = buttonpressgx;
        middlestarty = buttonpressgy;
    }
    if (std::hypot(gmouse.x - middlestartx, gmouse.y - middlestarty) > 0.001f || phase == -1) {
        ChangePosition(middlestartx, middlestarty, 0, gmouse.x, gmouse.y, 0);
        middlestartx = gmouse.x;
        middlestarty = gmouse.y;
    }
}

void RightDraw(int) {}

// The rubber band and the pointer marker follow the pointer.
void MouseMove() {
    if (newsign || duplicatesign) rdstate |= markframe;
}

// [SECTION] Keys

gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
    switch (gdk_keyval_to_lower(event->keyval)) {
    case GDK_c: CopySelection(); break;
    case GDK_x:
        // The copy has to come first, while the selected shapes still exist.
        CopySelection();
        DeleteFromScene();
        break;
    case GDK_v: PasteIntoScene(); break;
    case GDK_z:
    case GDK_BackSpace:
        // The position is tested again after the cancel, so that Undo is called only if there is
        // still a step to go back. Together with NewShapeFollowsDrawing at the end, this is the
        // same sequence as AroundDrawing.
        if (pindex != 0) {
            CancelDrawingBeforeUndo();
            if (pindex != 0) Undo();
            RearmAfterUndo();
        }
        break;
    case GDK_y:
        // With 5 entries in the history, pindex 4 is the last and there is nothing to redo, while
        // pindex 3 allows one step.
        if (pindex + 1 < pnumber()) {
            CancelDrawingBeforeUndo();
            if (pindex + 1 < pnumber()) Redo();
            RearmAfterUndo();
        }
        break;
    case GDK_Delete: DeleteFromScene(); break;
    case GDK_n: FlipToggle(toolbutton_news); break;
    case GDK_g: FlipToggle(toolbutton_gradient); break;
    // The button belongs to a radio group, so it is set rather than flipped; pressing the key
    // again changes nothing and runs no handler.
    case GDK_w: gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_wire), TRUE); break;
    case GDK_s: gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(toolbutton_full), TRUE); break;
    case GDK_plus:
        ChangeScaleFromOrigo(1);
        RequestFrame();
        break;
    case GDK_minus:
        ChangeScaleFromOrigo(0);
        RequestFrame();
        break;
    case GDK_space: keyspace = 1; break;
    // The first three numbers are the start and the last three the end of a shift, as in
    // MiddleDraw. The keys start at zero, so the end is the size of the step.
    case GDK_b: ChangePosition(0, 0, 0, 0, 0, -0.02f); break;
    case GDK_f: ChangePosition(0, 0, 0, 0, 0, 0.02f); break;
    case GDK_Left: ChangePosition(0, 0, 0, 0.5f, 0, 0); break;
    case GDK_Right: ChangePosition(0, 0, 0, -0.5f, 0, 0); break;
    case GDK_Up: ChangePosition(0, 0, 0, 0, -0.5f, 0); break;
    case GDK_Down: ChangePosition(0, 0, 0, 0, 0.5f, 0); break;
    case GDK_Escape:
        // Ends the program at once, without asking to save.
        if (gtk_main_level() > 0) gtk_main_quit();
        break;
    default: return FALSE;
    }
    NewShapeFollowsDrawing();
    return TRUE;
}

gboolean KeyRelease(GtkWidget*, GdkEventKey* event, gpointer) {
    if (event->keyval != GDK_space) return FALSE;
    keyspace = 0;
    return TRUE;
}
