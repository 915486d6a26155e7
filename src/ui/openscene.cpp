// The progress dialog of a scene being opened.
#include "ui/openscene.h"

#include <gtk/gtk.h>

#include "render/framelog.h"
#include "scene/obj.h"
#include "scene/pvn.h"
#include "ui/mainwindow.h"

// Compared with g_get_monotonic_time, which counts microseconds: 500 * 1000 is half a second. At
// zero or below the quiet wait is skipped, and an unfinished load gets its dialog at once.
long long openprogressdelay = 500 * 1000;

namespace {
constexpr guint refreshmilliseconds = 50;

// Lives on the stack of WaitShowingProgress while the timeout holds its address, so the timeout
// must be gone before that function returns.
struct OpenProgress {
    GtkWidget* dialog = nullptr;
    GtkWidget* bar = nullptr;
    PvnLoad* load = nullptr;
};

const char* StageText(int stage) {
    switch (stage) {
    case PVN_READING: return "Reading the file";
    case PVN_PARSING: return "Reading the shapes";
    default: return "Completing the shapes";
    }
}

// The bar's refresh while the worker runs, and the dialog's OK once it is done; a timeout of
// the dialog's loop, removed by the dialog.
gboolean StepOpenProgress(gpointer data) {
    const OpenProgress& progress = *static_cast<const OpenProgress*>(data);
    const PvnLoad& load = *progress.load;
    if (load.finished.load()) {
        // TRUE keeps the source alive, so the later g_source_remove still finds its id. It also
        // repeats the response at the next tick if the work ended before gtk_dialog_run was
        // listening.
        gtk_dialog_response(GTK_DIALOG(progress.dialog), GTK_RESPONSE_OK);
        return TRUE;
    }
    // Relaxed order is enough, since these values are only displayed. A permille of 250 gives the
    // fraction 0.25.
    const int permille = load.progress.permille.load(std::memory_order_relaxed);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress.bar), permille / 1000.0);
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(progress.bar),
                              StageText(load.progress.stage.load(std::memory_order_relaxed)));
    return TRUE;
}

// Runs on the main thread as the callback of the watched open and import. It first polls every 2
// ms without running the main loop, then hands over to the dialog's own loop. After a cancel it
// returns without waiting for `finished`.
void WaitShowingProgress(PvnLoad& load) {
    // Work that ends sooner opens as if at once.
    const gint64 quietend = g_get_monotonic_time() + openprogressdelay;
    while (!load.finished.load() && g_get_monotonic_time() < quietend) g_usleep(2000);
    if (load.finished.load()) return;

    OpenProgress progress;
    progress.load = &load;
    progress.dialog = gtk_dialog_new_with_buttons(
        "Opening scene", mainwindow ? GTK_WINDOW(mainwindow) : nullptr,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(progress.dialog), FALSE);
    progress.bar = gtk_progress_bar_new();
    gtk_widget_set_size_request(progress.bar, 360, -1);
    GtkWidget* box = gtk_vbox_new(FALSE, 5);
    gtk_container_set_border_width(GTK_CONTAINER(box), 10);
    gtk_box_pack_start(GTK_BOX(box), progress.bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(progress.dialog)->vbox), box, TRUE, TRUE, 0);
    // Called once by hand so that the bar has its stage and share when first drawn, not 50 ms
    // later.
    StepOpenProgress(&progress);
    gtk_widget_show_all(progress.dialog);

    const guint source = g_timeout_add(refreshmilliseconds, StepOpenProgress, &progress);
    const gint response = gtk_dialog_run(GTK_DIALOG(progress.dialog));
    // Must come before the destroy, because the callback uses the dialog and the bar.
    g_source_remove(source);
    // Cancel, Escape or the window closed: the worker stops at its next step.
    if (response != GTK_RESPONSE_OK) load.progress.cancel.store(true);
    gtk_widget_destroy(progress.dialog);
}
}  // namespace

bool OpenSceneWithProgress(const char* path) {
    const bool opened = OpenPvnWatched(path, WaitShowingProgress);
    // A cancelled open is logged as "not opened" too, like a failed one.
    LogFrameEvent(opened ? "opened" : "not opened");
    return opened;
}

bool ImportObjWithProgress(const char* path) {
    const bool imported = ImportObjWatched(path, WaitShowingProgress);
    LogFrameEvent(imported ? "opened" : "not opened");
    return imported;
}
