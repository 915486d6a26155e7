// The View toolbar's handlers.
#include "ui/viewtoolbar.h"

#include <string>

#include "edit/transform.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "ui/dialogs.h"
#include "view/camera.h"
#include "view/view.h"

namespace {

// Turns toolbar signals into changes of mainview. Each toggle handler reads the button's new
// state, and the radio handlers act only for the button that came on, because changing a radio
// also signals the one that went off. The fade handlers and ImageBg go through SwitchFade, which
// changes the on bit and leaves the current level alone. ImageBg also holds a reference to the
// widget in bgimage, which ReleaseBackgroundImage gives up. SetStart changes no setting itself but
// starts a camera glide.
bool IsActive(GtkToggleToolButton* button) { return gtk_toggle_tool_button_get_active(button); }

void SwitchFade(signed char& fade, bool on) { fade = static_cast<signed char>(on ? (fade | 16) : (fade & 15)); }

}  // namespace

void ReleaseBackgroundImage() {
    if (!mainview.bgimage) return;
    gtk_widget_destroy(GTK_WIDGET(mainview.bgimage));
    // Destroying the widget does not drop the reference taken in ImageBg. The unref comes second
    // because it may free the object.
    g_object_unref(mainview.bgimage);
    mainview.bgimage = nullptr;
}

void BgShape(GtkToggleToolButton* button, gpointer kind) {
    if (IsActive(button)) mainview.bgshape = GPOINTER_TO_INT(kind);
}

void Gradient(GtkToggleToolButton* button, gpointer) { SwitchFade(mainview.gradient, IsActive(button)); }
void SmallCube(GtkToggleToolButton* button, gpointer) { SwitchFade(mainview.smallcube, IsActive(button)); }
void CenterLines(GtkToggleToolButton* button, gpointer) { SwitchFade(mainview.centerlines, IsActive(button)); }
void Perspective(GtkToggleToolButton* button, gpointer) { SwitchFade(mainview.perspective, IsActive(button)); }

void ImageBg(GtkToggleToolButton* button, gpointer) {
    if (!IsActive(button)) {
        SwitchFade(mainview.imagebg, false);
        return;
    }
    const std::optional<std::string> file = FileDialog(FILE_OPENIMAGE);
    if (!file) {
        gtk_toggle_tool_button_set_active(button, FALSE);   // runs the off branch above
        return;
    }
    // Reached only with a file chosen, so a cancelled dialog leaves the earlier widget in bgimage.
    ReleaseBackgroundImage();
    // The view state holds its own reference: the image widget never gets a parent.
    GtkWidget* image = gtk_image_new_from_file(file->c_str());
    g_object_ref_sink(image);
    mainview.bgimage = image;
    // An unreadable file gives a widget with the broken-image stock picture instead of a pixbuf.
    if (gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF) {
        const int channels = gdk_pixbuf_get_n_channels(gtk_image_get_pixbuf(GTK_IMAGE(image)));
        if (channels == 3 || channels == 4) {
            SwitchFade(mainview.imagebg, true);
            return;
        }
    }
    gtk_toggle_tool_button_set_active(button, FALSE);
}

void ShowShape(GtkToggleToolButton* button, gpointer mode) {
    if (IsActive(button)) mainview.showmode = GPOINTER_TO_INT(mode);
}

void OnlySelected(GtkToggleToolButton* button, gpointer) {
    mainview.onlyselected = IsActive(button) ? 1 : 0;
    ShowSelectedOnly(IsActive(button));
    rdstate |= 1;
}

void ZoomFit(GtkToolButton*, gpointer) { SelectedFit(); }

void SetStart(GtkToolButton*, gpointer) {
    Vec3 depth{0, 0, 1}, up{0, 1, 0};
    // Both axes are turned by the current view, which is also what ChangeCamera's default
    // `measured` stands for, so directions and starting orientation agree.
    Rotate(mainview, &depth, 1);
    Rotate(mainview, &up, 1);
    ChangeCamera(&depth, &up, Vec3{}, 1.0f);
}
