// The questions about unsaved work.
#include "ui/unsaved.h"

#include <gtk/gtk.h>

#include <ctime>
#include <string>
#include <vector>

#include "scene/recovery.h"
#include "scene/session.h"
#include "ui/dialogs.h"
#include "ui/filecommands.h"
#include "ui/mainwindow.h"

namespace {
// Positive values, since GTK's own responses, such as GTK_RESPONSE_CANCEL, are negative and so
// cannot be mistaken for one of these.
enum Answer { ANSWER_SAVE = 1, ANSWER_DISCARD = 2, ANSWER_RESTORE = 3 };

// Without a main window the dialogs get no parent.
GtkWindow* Parent() { return mainwindow ? GTK_WINDOW(mainwindow) : nullptr; }

// An empty path stands for a scene without a file: "The changes to a new scene are not saved."
std::string SceneName(const std::string& file) { return file.empty() ? "a new scene" : "the scene " + file; }
}  // namespace

bool ProceedOverChanges() {
    if (!SceneHasChanges()) return true;
    GtkWidget* dialog = gtk_message_dialog_new(Parent(), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                               "Save the changes first?");
    gtk_window_set_title(GTK_WINDOW(dialog), "Unsaved changes");
    const std::string detail = "The changes to " + SceneName(scenefile) + " are not saved.";
    // The text goes through "%s" so that a percent sign in a file name is not read as a format.
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "Save", ANSWER_SAVE, "Discard", ANSWER_DISCARD, "Cancel",
                           GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), ANSWER_SAVE);
    const gint answer = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    if (answer == ANSWER_DISCARD) return true;
    // Cancel and closing the dialog both end here, and the caller must not go on.
    if (answer != ANSWER_SAVE) return false;
    // A save that reports success is not enough: changes still pending afterwards also hold the
    // caller back.
    return SaveScene() && !SceneHasChanges();
}

bool OfferRecovery() {
    const std::vector<OrphanRecovery> orphans = FindOrphanRecoveries();
    if (orphans.empty()) return false;
    // Only the first copy in the list is offered; this call leaves the others as they are.
    const OrphanRecovery& newest = orphans.front();
    char when[64] = "";
    const std::time_t written = static_cast<std::time_t>(newest.written);
    std::tm local{};
    // The formatted time takes 19 characters for a four-digit year, well within the buffer. If the
    // conversion fails, when stays empty.
    if (localtime_r(&written, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    GtkWidget* dialog = gtk_message_dialog_new(Parent(), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                               "Restore the unsaved work of an earlier run?");
    gtk_window_set_title(GTK_WINDOW(dialog), "Recovery");
    const std::string detail = "A recovery copy of " + SceneName(newest.scene) + " was written at " + when +
                               " by a program that is no longer running.";
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "Discard", ANSWER_DISCARD, "Restore", ANSWER_RESTORE, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), ANSWER_RESTORE);
    const gint answer = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Removes this one copy and reports false, as nothing was restored.
    if (answer == ANSWER_DISCARD) {
        DiscardRecovery(newest);
        return false;
    }
    if (answer != ANSWER_RESTORE) return false;   // closed: the copy stays for the next start
    // true is returned only after a successful restore; a failed one leaves the scene path unset
    // here.
    if (!RestoreRecovery(newest)) return false;
    // Save writes it where it belongs.
    if (!newest.scene.empty()) RememberScenePath(newest.scene);
    return true;
}
