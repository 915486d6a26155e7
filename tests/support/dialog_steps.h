// Answering the program's modal dialogs in the window tests as a user would, from inside the
// dialogs' own loops, and the watch that ends a dialog nobody answers, failing its test.
#pragma once

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What a user does while a dialog runs: steps tried one at a time every 20 ms by the watch; a
// step returns false to be tried again (its dialog not up yet, the chooser still loading its
// folder). A step that has not succeeded after stepseconds fails the test and ends the open
// dialogs; so does a dialog that stays up for unansweredseconds while no step is left.
inline std::deque<std::function<bool()>> steps;
inline constexpr int stepseconds = 10;
inline constexpr int unansweredseconds = 5;

// Answers every visible dialog as closing its window would.
inline void CloseAllDialogs() {
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next)
        if (GTK_IS_DIALOG(l->data) && GTK_WIDGET_VISIBLE(l->data))
            gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_DELETE_EVENT);
    g_list_free(windows);
}

// The title of the first visible dialog (a message box without one: its text), or nullptr
// when none is up. The string is the caller's.
inline gchar* VisibleDialog() {
    gchar* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l && !found; l = l->next) {
        if (!GTK_IS_DIALOG(l->data) || !GTK_WIDGET_VISIBLE(l->data)) continue;
        const gchar* title = gtk_window_get_title(GTK_WINDOW(l->data));
        if (title && *title) found = g_strdup(title);
        else if (GTK_IS_MESSAGE_DIALOG(l->data)) g_object_get(l->data, "text", &found, nullptr);
        if (!found) found = g_strdup("(untitled)");
    }
    g_list_free(windows);
    return found;
}

// When the step in front, or the dialog nobody answers, was first seen by the watch; 0: not yet.
inline gint64 watchsince = 0;

// One beat of the watch: the next step, or the check for a dialog nobody answers.
inline gboolean WatchStep(gpointer) {
    const gint64 now = g_get_monotonic_time();
    if (watchsince == 0) watchsince = now;
    if (!steps.empty()) {
        if (steps.front()()) {
            steps.pop_front();
            watchsince = 0;
        } else if (now - watchsince > stepseconds * G_USEC_PER_SEC) {
            ADD_FAILURE() << "a step never succeeded";
            steps.clear();
            CloseAllDialogs();
            watchsince = 0;
        }
        return TRUE;
    }
    gchar* dialog = VisibleDialog();
    if (!dialog) {
        watchsince = 0;
    } else if (now - watchsince > unansweredseconds * G_USEC_PER_SEC) {
        ADD_FAILURE() << "a dialog nobody answers: " << dialog;
        CloseAllDialogs();
        watchsince = 0;
    }
    g_free(dialog);
    return TRUE;
}

// Starts the watch for the rest of the test program (once; later calls do nothing).
inline void WatchDialogs() {
    static guint source = 0;
    if (!source) source = g_timeout_add(20, WatchStep, nullptr);
}

// The steps of the dialogs to come, in order, in place of any left over.
inline void Script(std::vector<std::function<bool()>> list) {
    steps.assign(list.begin(), list.end());
    watchsince = 0;
}

inline std::vector<std::function<bool()>> Then(std::vector<std::function<bool()>> a,
                                               std::vector<std::function<bool()>> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The visible dialog of that title, or nullptr.
inline GtkWidget* Dialog(const char* title) {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        GtkWindow* window = GTK_WINDOW(l->data);
        const gchar* t = gtk_window_get_title(window);
        if (GTK_IS_DIALOG(window) && GTK_WIDGET_VISIBLE(window) && t && std::strcmp(t, title) == 0)
            found = GTK_WIDGET(window);
    }
    g_list_free(windows);
    return found;
}

// The widgets below `widget` of the given type, in tree order (notebook tabs included), not
// looking inside colour selections.
inline void Collect(GtkWidget* widget, GType type, std::vector<GtkWidget*>& out) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) out.push_back(widget);
    if (!GTK_IS_CONTAINER(widget) || GTK_IS_COLOR_SELECTION(widget)) return;
    struct Walk {
        GType type;
        std::vector<GtkWidget*>* out;
    } walk = {type, &out};
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            auto* w = static_cast<Walk*>(data);
            Collect(child, w->type, *w->out);
        },
        &walk);
}
inline std::vector<GtkWidget*> Find(GtkWidget* widget, GType type) {
    std::vector<GtkWidget*> out;
    Collect(widget, type, out);
    return out;
}

// Clicks the button labelled `label` of the dialog titled `title` once it is up.
inline std::function<bool()> Click(const char* title, const char* label) {
    return [=] {
        GtkWidget* dialog = Dialog(title);
        if (!dialog) return false;
        for (GtkWidget* button : Find(dialog, GTK_TYPE_BUTTON)) {
            const gchar* text = gtk_button_get_label(GTK_BUTTON(button));
            if (text && std::strcmp(text, label) == 0) {
                gtk_button_clicked(GTK_BUTTON(button));
                return true;
            }
        }
        ADD_FAILURE() << "no button " << label;
        return true;
    };
}

// Answers the dialog of that title with `response` once it is up.
inline std::function<bool()> Answer(const char* title, int response) {
    return [=] {
        GtkWidget* dialog = Dialog(title);
        if (dialog) gtk_dialog_response(GTK_DIALOG(dialog), response);
        return dialog != nullptr;
    };
}

// The file chooser of the dialog of that title, or nullptr.
inline GtkFileChooser* Chooser(const char* title) {
    GtkWidget* dialog = Dialog(title);
    if (!dialog) return nullptr;
    const auto choosers = Find(dialog, GTK_TYPE_FILE_CHOOSER_WIDGET);
    return choosers.empty() ? nullptr : GTK_FILE_CHOOSER(choosers[0]);
}

// Picks `path` (an existing file in an open dialog, a folder and a typed name in a save
// dialog), then answers OK once the chooser has taken it.
inline std::vector<std::function<bool()>> Choose(const char* title, std::string path) {
    return {
        [=] {
            GtkFileChooser* chooser = Chooser(title);
            if (!chooser) return false;
            if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
                const std::filesystem::path p(path);
                gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
                gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
            } else {
                gtk_file_chooser_set_filename(chooser, path.c_str());
            }
            return true;
        },
        [=] {
            GtkFileChooser* chooser = Chooser(title);
            gchar* name = chooser ? gtk_file_chooser_get_filename(chooser) : nullptr;
            const bool ready = name && path == name;
            g_free(name);
            if (ready) gtk_dialog_response(GTK_DIALOG(Dialog(title)), GTK_RESPONSE_OK);
            return ready;
        },
    };
}
