// The error box: its kind, its one button, its parent and the literal message.
#include "ui/dialogs.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>

#include "ui/mainwindow.h"

namespace {

struct Seen {
    bool found = false;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    bool transient = false;
    bool destroyparent = false;
    bool modal = false;
    std::string text;
    int buttons = 0;
    int closebuttons = 0;
};

void CountButton(GtkWidget* widget, gpointer data) {
    auto* seen = static_cast<Seen*>(data);
    if (!GTK_IS_BUTTON(widget)) return;
    seen->buttons++;
    const gchar* label = gtk_button_get_label(GTK_BUTTON(widget));
    if (label && std::string(label) == GTK_STOCK_CLOSE) seen->closebuttons++;
}

// Runs inside the dialog's own loop: records what is on screen and answers with Close.
gboolean InspectAndClose(gpointer data) {
    auto* seen = static_cast<Seen*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        if (!GTK_IS_MESSAGE_DIALOG(l->data)) continue;
        GtkWidget* dialog = GTK_WIDGET(l->data);
        seen->found = true;
        GValue value = G_VALUE_INIT;
        g_value_init(&value, GTK_TYPE_MESSAGE_TYPE);
        g_object_get_property(G_OBJECT(dialog), "message-type", &value);
        seen->type = static_cast<GtkMessageType>(g_value_get_enum(&value));
        g_value_unset(&value);
        gchar* text = nullptr;
        g_object_get(dialog, "text", &text, nullptr);
        seen->text = text ? text : "";
        g_free(text);
        seen->transient = gtk_window_get_transient_for(GTK_WINDOW(dialog)) == GTK_WINDOW(mainwindow);
        seen->destroyparent = gtk_window_get_destroy_with_parent(GTK_WINDOW(dialog));
        seen->modal = gtk_window_get_modal(GTK_WINDOW(dialog));
        gtk_container_foreach(GTK_CONTAINER(gtk_dialog_get_action_area(GTK_DIALOG(dialog))), CountButton, seen);
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
    }
    g_list_free(windows);
    return FALSE;
}

int MessageDialogsOpen() {
    int n = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data)) n++;
    g_list_free(windows);
    return n;
}

TEST(ErrorDialog, ShowsTheMessageLiterallyInAClosableErrorBoxOverTheWindow) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
    GetMainWindow();
    Seen seen;
    g_timeout_add(50, InspectAndClose, &seen);
    ErrorDialog("Can't open the scene! %s %d %n");

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.type, GTK_MESSAGE_ERROR);
    EXPECT_EQ(seen.text, "Can't open the scene! %s %d %n");
    EXPECT_TRUE(seen.transient);
    EXPECT_TRUE(seen.destroyparent);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(seen.closebuttons, 1);
    while (gtk_events_pending()) gtk_main_iteration();
    EXPECT_EQ(MessageDialogsOpen(), 0);
}

}  // namespace
