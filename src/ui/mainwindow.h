// The main window.
#pragma once

#include <gtk/gtk.h>

// The top-level window; parent of every dialog. Null until GetMainWindow has run.
extern GtkWidget* mainwindow;

// Builds the main window "Lunesk" and returns it, not yet shown. Destroying it or pressing
// Escape in it ends the main loop. Needs gtk_init; reads "icons/icon.png" from the working
// directory for the window icon (a missing picture is ignored).
GtkWidget* GetMainWindow();
