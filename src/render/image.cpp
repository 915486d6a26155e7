// "Create image...": progress, preview and saving.
#include "render/image.h"

#include <string>
#include <vector>

#include "render/picturegl.h"
#include "scene/report.h"
#include "ui/dialogs.h"
#include "ui/mainwindow.h"
#include "view/picture.h"
#include "view/view.h"

// Runs a picture rendering under a modal progress dialog, then offers the result for saving.
// CreateImage puts ShowProgress and RenderingFinished into picturehooks, sets cisign and waits in
// gtk_dialog_run, whose nested main loop lets the timer and the expose handler step the renderer.
// The wait ends with the user's response or with RenderingFinished destroying the dialog; a null
// cidialog marks the second case. The pixels arrive in finishedpicture, which DrawImage and
// SavePicture read before CreateImage releases it.
GtkWidget* cidialog = nullptr;
GtkWidget* ciprogress = nullptr;

namespace {
// The hooks stay set after a run, so the bar may be gone by the time of a call. A percent of 40
// becomes the fraction 0.4, and values over 100 are held at 1.0.
void ShowProgress(double percent) {
    if (ciprogress) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(ciprogress), std::min(percent, 100.0) / 100.0);
}

// The renderer is done: the progress dialog goes, which ends its run with a response other
// than cancel.
void RenderingFinished() {
    if (!cidialog) return;
    GtkWidget* dialog = cidialog;
    // Cleared before the destroy, so CreateImage finds cidialog null once its gtk_dialog_run
    // returns GTK_RESPONSE_NONE.
    cidialog = ciprogress = nullptr;
    gtk_widget_destroy(dialog);
}

GtkWidget* NewDialog(const char* title, bool splash) {
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), title);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(dialog), splash ? GDK_WINDOW_TYPE_HINT_SPLASHSCREEN : GDK_WINDOW_TYPE_HINT_NORMAL);
    return dialog;
}

void SavePicture() {
    const std::optional<std::string> path = FileDialog(FILE_SAVEPNG);
    if (!path) return;
    std::string error;
    if (!SavePicturePng(path->c_str(), finishedpicture, error)) ReportError(error.c_str());
}
}  // namespace

gboolean DrawImage(GtkWidget* widget, GdkEventExpose*, gpointer) {
    const std::vector<unsigned char> rgb = PreviewPixels(finishedpicture);
    gdk_draw_rgb_image(widget->window, widget->style->fg_gc[GTK_STATE_NORMAL], 0, 0, PICTUREWIDTH / 2,
                       PICTUREHEIGHT / 2, GDK_RGB_DITHER_NORMAL, rgb.data(), PICTUREWIDTH / 2 * 3);
    return TRUE;
}

void CreateImage(GtkToolButton*, gpointer) {
    // A second start would put the running renderer back to state 0 and overwrite its dialog
    // pointers.
    if (cisign) return;
    picturehooks.progress = ShowProgress;
    picturehooks.finished = RenderingFinished;

    cidialog = NewDialog("Progress", true);
    if (mainwindow) gtk_window_set_transient_for(GTK_WINDOW(cidialog), GTK_WINDOW(mainwindow));
    gtk_window_set_position(GTK_WINDOW(cidialog), GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_widget_set_size_request(cidialog, 300, -1);
    gtk_dialog_add_button(GTK_DIALOG(cidialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
    GtkWidget* box = gtk_vbox_new(TRUE, 10);
    gtk_container_set_border_width(GTK_CONTAINER(box), 10);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(cidialog)->vbox), box, TRUE, TRUE, 0);
    ciprogress = gtk_progress_bar_new();
    gtk_box_pack_start(GTK_BOX(box), ciprogress, FALSE, FALSE, 0);

    // These must be set before gtk_dialog_run blocks: cisign turns exposes into renderer steps,
    // state 0 selects the first step, and rdstate bit 0 makes the timer invalidate the area.
    cisign = 1;
    picturework.state = 0;
    rdstate |= 1;
    gtk_widget_show_all(cidialog);
    const gint answer = gtk_dialog_run(GTK_DIALOG(cidialog));
    if (answer != GTK_RESPONSE_NONE && cidialog) {
        // Cancelled or closed before the end: stop and release everything.
        gtk_widget_destroy(cidialog);
        cidialog = ciprogress = nullptr;
        // With cisign at 0, CreateImageProgress frees the partial work and resets the state
        // instead of running another step.
        cisign = 0;
        CreateImageProgress();
        ReleasePicture();
        rdstate |= 1;
        return;
    }
    cidialog = ciprogress = nullptr;
    if (finishedpicture.empty()) return;

    GtkWidget* preview = NewDialog("Image preview", false);
    gtk_dialog_add_button(GTK_DIALOG(preview), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(preview), GTK_STOCK_SAVE, GTK_RESPONSE_OK);
    GtkWidget* previewbox = gtk_vbox_new(TRUE, 5);
    gtk_container_set_border_width(GTK_CONTAINER(previewbox), 5);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(preview)->vbox), previewbox, TRUE, TRUE, 0);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, PICTUREWIDTH / 2, PICTUREHEIGHT / 2);
    g_signal_connect(area, "expose_event", G_CALLBACK(DrawImage), nullptr);
    gtk_box_pack_start(GTK_BOX(previewbox), area, TRUE, TRUE, 0);
    gtk_widget_show_all(preview);
    // The picture is released whatever the answer, so after a cancelled or failed save it has to
    // be rendered again.
    if (gtk_dialog_run(GTK_DIALOG(preview)) == GTK_RESPONSE_OK) SavePicture();
    ReleasePicture();
    gtk_widget_destroy(preview);
    rdstate |= 1;
}
