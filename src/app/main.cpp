// The program's entry: tracker, toolkit, main window, the scene named on the command line,
// then the main loop.
#include <gtk/gtk.h>
#include <gtk/gtkgl.h>
#include <glib-unix.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>

#include "app/args.h"
#include "app/memtrack.h"
#include "scene/recovery.h"
#include "scene/report.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "ui/openscene.h"
#include "ui/unsaved.h"

int main(int argc, char** argv) {
    InitMemTrack();
    gtk_init(&argc, &argv);
    gtk_gl_init(&argc, &argv);

    // Before the window is shown: realizing the view sets up OpenGL, whose failure is reported.
    SetErrorReporter(ErrorDialog);
    GtkWidget* window = GetMainWindow();
    gtk_window_maximize(GTK_WINDOW(window));
    gtk_widget_show_all(window);

    // Unsaved work of an earlier run comes first; restored, it is the scene, whatever was named.
    StartRecovery();
    const bool restored = OfferRecovery();

    // The window is already on screen here, so a rejected argument ends a visible program.
    if (argc > 1 && !restored) {
        if (!IsScenePath(argv[1])) {
            std::printf("Usage: tolvane [path/]filename\n");
            std::fflush(stdout);
            std::exit(0);
        }
        if (!CanOpenForReading(argv[1])) {
            std::printf("Can't open the file\n");
            std::fflush(stdout);
            std::exit(1);
        }
        OpenSceneWithProgress(argv[1]);
    }

    // Ended by the system (a logout, kill): the main loop ends as at Escape.
    const GSourceFunc quit = [](gpointer) -> gboolean {
        gtk_main_quit();
        return FALSE;
    };
    g_unix_signal_add(SIGTERM, quit, nullptr);
    g_unix_signal_add(SIGHUP, quit, nullptr);
    gtk_main();
    // Escape, the window closed or the end asked for: unsaved work stays in the recovery copy.
    FinishRecovery();
    return 0;
}
