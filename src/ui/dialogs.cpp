// The program's dialogs.
#include "ui/dialogs.h"

#include <gtk/gtk.h>

#include "ui/mainwindow.h"

void ErrorDialog(const char* message) {
    GtkWidget* dialog = gtk_message_dialog_new(mainwindow ? GTK_WINDOW(mainwindow) : nullptr,
                                               GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_CLOSE, "%s", message);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}
