// The point and stripe items of the view's context menus: "Delete point", "Delete stripe" and
// the three sharpness check items, each acting on the element under the pointer when the menu
// was opened (buttonpresspointactive, buttonpressstripeactive, buttonpresssideactive).
#pragma once

#include <gtk/gtk.h>

// "activate" of "Delete point" and "Delete stripe": RemovePoint or RemoveStripe on the record,
// then a frame request. Without such a record nothing happens.
void DelPoint(GtkMenuItem* item, gpointer data);
void DelStripe(GtkMenuItem* item, gpointer data);

// "toggled" of "Set vertex", "Set edge" and "Border of side set edge": while toolsign is set
// (the program set the check itself) only toolsign is cleared; otherwise the point, every point
// of the stripe or every point of the side becomes sharp (check on) or smooth (off).
void SetVertex(GtkCheckMenuItem* item, gpointer data);
void SetEdge(GtkCheckMenuItem* item, gpointer data);
void SetBorder(GtkCheckMenuItem* item, gpointer data);
