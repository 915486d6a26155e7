// Mouse and keyboard input of the view and the window: the one button state machine that tells
// clicks from drags, the click and drag actions, the wheel, the key table and the status bar
// line of the pointer's model coordinates.
#pragma once

#include <gtk/gtk.h>

#include "edit/active.h"

// State of the mouse buttons, shared by the three buttons; a press of another button while one
// is held replaces the state.
enum MouseState {
    MOUSE_CLEARED = 0,       // set after a file dialog: the next release is ignored
    MOUSE_LEFTDOWN = 1,      // left button down, not yet a drag
    MOUSE_LEFTUP = 2,        // left button released (the start state)
    MOUSE_LEFTDRAG = 3,      // left drag in progress
    MOUSE_RIGHTDOWN = 4,
    MOUSE_RIGHTUP = 5,
    MOUSE_RIGHTDRAG = 6,
    MOUSE_MIDDLEDOWN = 7,
    MOUSE_MIDDLEUP = 8,
    MOUSE_MIDDLEDRAG = 9,
};

// A press turns into a drag at the first motion farther than this from the press, or at the
// first motion more than this many timer ticks (32 ms each) after it.
constexpr float DRAGDISTANCE = 6.0f;   // pixels
constexpr int DRAGTICKS = 32;

extern int mstate;                   // a MouseState; starts at MOUSE_LEFTUP
extern float buttonpressx, buttonpressy;     // pointer in window pixels at the last press
extern float buttonpressgx, buttonpressgy;   // gmouse x and y at the last press
extern int presstime;                // runtime at the last press
// Indexes into activepoints, activestripes and activesides of the element under the pointer
// at the last press while no transformation was under way (mainview.action 0), or -1. The
// context menus' handlers act on these.
extern int buttonpresspointactive;
extern int buttonpressstripeactive;
extern int buttonpresssideactive;
extern int duplicateshape, duplicateside;   // shape, and side within it, of the last right-clicked side
// 1 while the input code sets the check state of "Set edge", "Set vertex" or "Border of side
// set edge" itself; their "toggled" handlers then only clear it.
extern unsigned char toolsign;


// Puts the input globals and the drag start points back to their start values (mstate
// MOUSE_LEFTUP, indexes -1).
void ResetInput();

// Signal handlers of the drawing area.
// "motion_notify_event": sets mouse from the event, picks (SearchActive), snaps (gmouse),
// shows in the status bar the model coordinates of the point under the pointer, or else of
// gmouse, as " X: %8.4f\t Y: %8.4f\t Z: %8.4f", and steps the state machine. Returns FALSE.
gboolean MouseMov(GtkWidget* widget, GdkEventMotion* event, gpointer data);
// "scroll-event": one zoom step about the pointer, up in and down out; requests a frame.
gboolean MouseScroll(GtkWidget* widget, GdkEventScroll* event, gpointer data);
// "button_press_event": notes the press (position, gmouse, runtime, the element under the
// pointer while no action is set) and enters the button's down state. Returns TRUE.
gboolean ButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data);
// "button_release_event": a click action when no drag began (the left button ends its drag
// with LeftDraw(-1)), then the button's released state. Ignored while mstate is 0. TRUE.
// After a click, as after a key of the table, the "New shape" toggle follows the drawing
// (NewShapeFollowsDrawing): a click or key that ended the drawing puts it up.
gboolean ButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer data);

// Signal handlers of the window. Keys are told apart by key value only (modifiers ignored,
// either case of a letter alike; the keypad's keys are other values and pass on). TRUE for a
// key of the table, which is consumed; FALSE passes the key on to the focused widget.
gboolean KeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data);
// The space bar (keyspace = 0) is consumed; other keys pass on.
gboolean KeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer data);

// Click actions (press and release without a drag).
void LeftPressed();
void MiddlePressed();
// Pops up the context menu that fits the element under the pointer (with the event's button
// and time), or acts on a drawing or duplication in progress instead.
void RightPressed(GdkEventButton* event);

// Drag steps: phase 1 first step, 0 following steps, -1 end (LeftDraw only). LeftDraw goes
// on only while no frame is pending (rdstate 0) or at the end, so a drag takes one step per
// drawn frame. RightDraw does nothing.
void LeftDraw(int phase);
void MiddleDraw(int phase);
void RightDraw(int phase);
// Motion with no button held: a frame while a drawing or duplication follows the pointer.
void MouseMove();
