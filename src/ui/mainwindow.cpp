// The main window: the top-level window and its signals.
#include "ui/mainwindow.h"

#include <gdk/gdkkeysyms.h>

GtkWidget* mainwindow = nullptr;

namespace {
gboolean KeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
    if (event->keyval == GDK_Escape) {
        gtk_main_quit();
        return TRUE;
    }
    return FALSE;
}
}  // namespace

GtkWidget* GetMainWindow() {
    GError* error = nullptr;
    if (!gtk_window_set_default_icon_from_file("icons/icon.png", &error)) g_clear_error(&error);

    mainwindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_size_request(mainwindow, 640, 480);
    gtk_window_set_default_size(GTK_WINDOW(mainwindow), 900, 600);
    g_signal_connect(mainwindow, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_window_set_title(GTK_WINDOW(mainwindow), "Lunesk");
    gtk_container_set_border_width(GTK_CONTAINER(mainwindow), 2);

    g_signal_connect(mainwindow, "key_press_event", G_CALLBACK(KeyPress), nullptr);
    return mainwindow;
}
