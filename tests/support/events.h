// Real GDK events for the window tests: pointer motion, buttons, the wheel and keys sent to
// the drawing area or the window through gtk_widget_event, and the pixel of a view-space point.
#pragma once

#include <gtk/gtk.h>

#include <algorithm>

#include "ui/mainwindow.h"
#include "view/view.h"

inline GdkEvent* NewEvent(GdkEventType type, GtkWidget* widget) {
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(widget->window));
    event->any.send_event = TRUE;
    return event;
}

inline void Send(GtkWidget* widget, GdkEvent* event) {
    gtk_widget_event(widget, event);
    gdk_event_free(event);
}

inline void Motion(double x, double y) {
    GdkEvent* event = NewEvent(GDK_MOTION_NOTIFY, drawingarea);
    event->motion.x = x;
    event->motion.y = y;
    Send(drawingarea, event);
}

inline void Button(GdkEventType type, guint button, double x, double y) {
    GdkEvent* event = NewEvent(type, drawingarea);
    event->button.button = button;
    event->button.x = x;
    event->button.y = y;
    event->button.time = GDK_CURRENT_TIME;
    Send(drawingarea, event);
}
inline void Press(guint button, double x, double y) { Button(GDK_BUTTON_PRESS, button, x, y); }
inline void Release(guint button, double x, double y) { Button(GDK_BUTTON_RELEASE, button, x, y); }

inline void Scroll(GdkScrollDirection direction, double x, double y) {
    GdkEvent* event = NewEvent(GDK_SCROLL, drawingarea);
    event->scroll.direction = direction;
    event->scroll.x = x;
    event->scroll.y = y;
    Send(drawingarea, event);
}

// Set by a handler connected after the input's key handlers: a key that reaches it was passed
// on. It stops the key there, so that no other widget answers it.
inline bool keypassed = false;
inline gboolean NoteKeyPassed(GtkWidget*, GdkEventKey*, gpointer) {
    keypassed = true;
    return TRUE;
}

// Sends a key event to the window; true when the input consumed it.
inline bool Key(GdkEventType type, guint keyval, guint state = 0) {
    const char* signal = type == GDK_KEY_PRESS ? "key_press_event" : "key_release_event";
    const gulong probe = g_signal_connect(mainwindow, signal, G_CALLBACK(NoteKeyPassed), nullptr);
    keypassed = false;
    GdkEvent* event = NewEvent(type, mainwindow);
    event->key.keyval = keyval;
    event->key.state = state;
    Send(mainwindow, event);
    g_signal_handler_disconnect(mainwindow, probe);
    return !keypassed;
}
inline bool KeyDown(guint keyval, guint state = 0) { return Key(GDK_KEY_PRESS, keyval, state); }

// The pixel of a view-space point, as MouseMov reads it back.
struct Place {
    double x, y;
};
inline Place PixelOf(float vx, float vy) {
    const int m = std::min(width, height);
    return {width / 2.0 + vx * m, height / 2.0 - vy * m};
}
inline Place Centre() { return PixelOf(0, 0); }
