// The program's dialogs.
//
// Index:
// [SECTION] Error box
// [SECTION] File dialog
// [SECTION] Name dialog
// [SECTION] Colour dialog
// [SECTION] Reset
#include "ui/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <gdk/gdkkeysyms.h>

#include "edit/active.h"
#include "scene/datafiles.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "ui/input.h"
#include "ui/mainwindow.h"
#include "view/view.h"

// Builds and runs the modal GTK boxes through which the program reports errors and asks for a
// file, a tree entry's name or the look of sides. The file dialog is driven by a table with one
// row per mode and reads and updates the remembered paths in filepaths; the name dialog keeps
// asking until a name is accepted or the user gives up. The colour dialog returns nothing: its
// handlers write straight into the editing record csides[0] while it runs, between BeginColorEdit
// and EndColorEdit. The two page pointers below are valid only during that run. Callers save a
// scene path with RememberScenePath after the file work is done, since FileDialog itself stores
// only the folder for scenes.
FilePaths filepaths;
GtkWidget* getcvbox1 = nullptr;
GtkWidget* getcvbox2 = nullptr;

namespace {
// Gives nullptr before the main window exists, which GTK accepts as a dialog without a parent.
GtkWindow* Parent() { return mainwindow ? GTK_WINDOW(mainwindow) : nullptr; }
}  // namespace

// [SECTION] Error box

void ErrorDialog(const char* message, const char* detail) {
    GtkWidget* dialog = gtk_message_dialog_new(Parent(), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_CLOSE, "%s", message);
    if (detail && *detail) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail);
    gtk_dialog_run(GTK_DIALOG(dialog));
    // gtk_dialog_run only waits for the answer and leaves the box on screen, so it has to be
    // destroyed here.
    gtk_widget_destroy(dialog);
}

// [SECTION] File dialog

namespace {

// One row describes one mode of FileDialog. The fields with defaults are filled in only by a row
// that offers a second filter.
struct FileMode {
    const char* title;
    GtkFileChooserAction action;
    const char* okbutton;
    const char* pattern;   // nullptr: every picture format
    // A pointer to member rather than a path, so that rows can share one remembered path: opening
    // and both ways of saving a scene all name FilePaths::scene.
    std::string FilePaths::*remembered;
    const char* suffix;    // nullptr: none added
    // A second filter the chooser offers beside the first, by name: its pattern, and the suffix
    // a name gets that ends in it or was chosen under it. nullptr: the first filter alone, which
    // has no name.
    const char* filtername = nullptr;
    const char* othername = nullptr;
    const char* otherpattern = nullptr;
    // Must be set whenever otherpattern is, because FileDialog passes it to EndsIn, which takes
    // its length without a null check.
    const char* othersuffix = nullptr;
};

// The rows stand in the order of the FileDialogMode values, because FileDialog uses the mode as
// the index. A new mode needs a row here, a larger array and a wider range check there.
const FileMode filemodes[6] = {
    {"Open scene", GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_OPEN, "*.pvn", &FilePaths::scene, ".pvn",
     "Scenes (*.pvn)", "Wavefront OBJ meshes (*.obj)", "*.obj", ".obj"},
    {"Open image", GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_OPEN, nullptr, &FilePaths::image, nullptr},
    {"Save scene", GTK_FILE_CHOOSER_ACTION_SAVE, GTK_STOCK_SAVE, "*.pvn", &FilePaths::scene, ".pvn"},
    {"Save scene", GTK_FILE_CHOOSER_ACTION_SAVE, GTK_STOCK_SAVE, "*.pvn", &FilePaths::scene, ".pvn"},
    {"Export wavefront obj", GTK_FILE_CHOOSER_ACTION_SAVE, GTK_STOCK_SAVE, "*.obj", &FilePaths::obj, ".obj"},
    {"Save image", GTK_FILE_CHOOSER_ACTION_SAVE, GTK_STOCK_SAVE, "*.png", &FilePaths::png, ".png"},
};

}  // namespace

namespace {
// The folder of a path up to its last separator; "" for none.
std::string FolderOf(const std::string& path) {
    if (path.empty()) return "";
    // "/a/b.pvn" gives "/a", and a bare "b.pvn" gives ".", so only an empty path leads to an empty
    // folder. GLib allocates the result, which is copied and then freed.
    gchar* folder = g_path_get_dirname(path.c_str());
    std::string result = folder;
    g_free(folder);
    return result;
}
}  // namespace

// Sets the path and its folder together, because FileDialog takes the start folder of scene
// dialogs from scenefolder and does not derive it from the path.
void RememberScenePath(const std::string& path) {
    filepaths.scene = path;
    filepaths.scenefolder = FolderOf(path);
}

namespace {
bool EndsIn(const std::string& path, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The length test must come first: the sizes are unsigned, so for a path shorter than the
    // suffix the subtraction would wrap to a huge position. For "a.pvn" and ".pvn" the comparison
    // starts at 5 - 4 = 1.
    return path.size() >= n && path.compare(path.size() - n, n, suffix) == 0;
}
}  // namespace

std::string WithSuffix(const std::string& path, const char* suffix) {
    return EndsIn(path, suffix) ? path : path + suffix;
}

// Ends the gtk_dialog_run in FileDialog with the same answer as the second button, so an activated
// file passes through the same folder test and suffix rule.
void ChooserSignalFromFileDialog(GtkFileChooser*, gpointer dialog) {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
}

// Works in three stages: it picks a start folder, builds the dialog from the mode's table row,
// then loops until an answer yields a path or ends the dialog. A mode outside the table returns
// nothing before the table is read.
std::optional<std::string> FileDialog(int mode) {
    if (mode < 0 || mode > 5) return std::nullopt;
    const FileMode& m = filemodes[mode];
    // A reference into filepaths, so the assignment after a successful choice updates the
    // remembered path itself.
    std::string& remembered = filepaths.*m.remembered;
    if (mode == FILE_SAVE && !remembered.empty()) return remembered;
    // A scene path is remembered once its file was opened or saved (RememberScenePath); the
    // folder where a scene was last chosen is remembered at once, so that the next scene dialog
    // starts where the user was, even after a failed save.
    const bool scenemode = m.remembered == &FilePaths::scene;
    const std::string startfolder = scenemode ? filepaths.scenefolder : FolderOf(remembered);

    GtkWidget* dialog = gtk_dialog_new_with_buttons(m.title, Parent(),
                                                    static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL |
                                                                                GTK_DIALOG_DESTROY_WITH_PARENT),
                                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, m.okbutton,
                                                    GTK_RESPONSE_OK, nullptr);
    // The bare chooser widget sits in an ordinary dialog, so activating a file answers nothing by
    // itself; the signal connected further down does that.
    GtkWidget* chooser = gtk_file_chooser_widget_new(m.action);
    gtk_widget_set_size_request(chooser, 640, 400);
    // The filters are not released in this function, because the chooser takes over their floating
    // references.
    GtkFileFilter* filter = gtk_file_filter_new();
    if (m.pattern) gtk_file_filter_add_pattern(filter, m.pattern);
    else gtk_file_filter_add_pixbuf_formats(filter);
    GtkFileFilter* other = nullptr;
    // With two filters both are added to the chooser, which lists them by name for the user to
    // pick. A lone filter is only set as the current one, so it needs no name.
    if (m.otherpattern) {
        gtk_file_filter_set_name(filter, m.filtername);
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
        other = gtk_file_filter_new();
        gtk_file_filter_set_name(other, m.othername);
        gtk_file_filter_add_pattern(other, m.otherpattern);
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), other);
    }
    // Makes the first filter the one in force when the dialog opens, whether or not a second was
    // added.
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), filter);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), chooser, TRUE, TRUE, 0);

    if (!startfolder.empty()) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), startfolder.c_str());
    } else if (mode == FILE_OPENSCENE && filepaths.examplesfirst) {
        // "examples" of the working folder, else the installed examples.
        const std::string found = FindDataFolder("examples");
        gchar* here = g_get_current_dir();
        // Both branches allocate a new string, so the single g_free below fits either. The local
        // folder is joined to the working directory to make a full path.
        gchar* folder = found.empty() || found == "examples" ? g_build_filename(here, "examples", nullptr)
                                                              : g_strdup(found.c_str());
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder);
        g_free(folder);
        g_free(here);
        // Cleared as soon as the folder was proposed, even if the user then cancels; the next
        // scene dialog without a remembered folder starts in the chooser's default.
        filepaths.examplesfirst = false;
    }
    g_signal_connect(chooser, "file-activated", G_CALLBACK(ChooserSignalFromFileDialog), dialog);
    // Return in the name or location entry answers as the second button does: the chooser's
    // entries activate the dialog's default.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    gtk_widget_show_all(dialog);
    std::optional<std::string> path;
    // Only a folder name leads to another round. Cancel or closing the window ends the loop with
    // path still empty, which the caller receives as no choice.
    while (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        // The string belongs to this function and is freed on both the folder and the file path. A
        // null result means that nothing was named and ends the dialog like a cancel.
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        if (!name) break;
        // A folder named in the entry is gone into, as a double click on it would, rather than
        // taken for a file.
        if (g_file_test(name, G_FILE_TEST_IS_DIR)) {
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), name);
            g_free(name);
            continue;
        }
        // Either the typed ending or the filter in force selects the second suffix. "box.obj"
        // under the first filter stays as it is, "box" under the second becomes "box.obj", and
        // "box" under the first becomes "box.pvn".
        const bool othersuffix =
            other && (EndsIn(name, m.othersuffix) || gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser)) == other);
        const char* const suffix = othersuffix ? m.othersuffix : m.suffix;
        // Image opening has no suffix in its row, so its name is returned unchanged.
        path = suffix ? WithSuffix(name, suffix) : std::string(name);
        if (scenemode) filepaths.scenefolder = FolderOf(*path);
        else remembered = *path;
        g_free(name);
        break;
    }
    gtk_widget_destroy(dialog);
    // Reached after OK and Cancel alike; the early return for FILE_SAVE leaves mstate as it was.
    mstate = MOUSE_CLEARED;
    return path;
}

// [SECTION] Name dialog

gboolean EntrySignalFromGetName(GtkWidget*, GdkEventKey* event, gpointer dialog) {
    // Answering with OK sends Return through the loop in GetName, so a name entered this way meets
    // the same checks as one confirmed with the button.
    if (event->keyval != GDK_Return) return FALSE;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    return TRUE;
}

// Builds the dialog once and runs it repeatedly, so a refused name stays in the entry for
// correction. parent, entry and kind serve only the check by NameRefusal.
std::optional<std::string> GetName(const char* title, const char* prompt, const char* text, int parent, int entry,
                                   int kind) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title, Parent(),
                                                    static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL |
                                                                                GTK_DIALOG_DESTROY_WITH_PARENT),
                                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_OK,
                                                    GTK_RESPONSE_OK, nullptr);
    GtkWidget* vbox = gtk_vbox_new(FALSE, 5);
    gtk_container_set_border_width(GTK_CONTAINER(vbox), 5);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), vbox, TRUE, TRUE, 0);
    // The box is homogeneous, so the blank second label takes as much width as the prompt and
    // keeps the prompt in the left half.
    GtkWidget* hbox = gtk_hbox_new(TRUE, 0);
    gtk_box_pack_start(GTK_BOX(hbox), gtk_label_new(prompt), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(hbox), gtk_label_new(" "), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(vbox), hbox, FALSE, FALSE, 0);
    GtkWidget* field = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(field), text);
    gtk_box_pack_start(GTK_BOX(vbox), field, FALSE, FALSE, 0);
    // Empty until a name is refused; then the rule the name broke.
    GtkWidget* reason = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(reason), TRUE);
    gtk_box_pack_start(GTK_BOX(vbox), reason, FALSE, FALSE, 0);
    g_signal_connect(field, "key-release-event", G_CALLBACK(EntrySignalFromGetName), dialog);
    gtk_widget_show_all(dialog);
    gtk_editable_select_region(GTK_EDITABLE(field), 0, -1);

    std::optional<std::string> name;
    while (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        // Copied because the returned text belongs to the entry and may change or vanish with it.
        const std::string typed = gtk_entry_get_text(GTK_ENTRY(field));
        // Tested before NameRefusal, so an empty entry ends the dialog without a name instead of
        // showing a reason.
        if (typed.empty()) break;
        if (const char* refusal = NameRefusal(parent, entry, kind, typed)) {
            gtk_label_set_text(GTK_LABEL(reason), refusal);
            // Puts the cursor back in the entry, as pressing the OK button had moved the focus
            // away.
            gtk_widget_grab_focus(field);
            continue;
        }
        name = typed;
        break;
    }
    gtk_widget_destroy(dialog);
    return name;
}

// [SECTION] Colour dialog

namespace {

// Bit 1 of visibility stands for the front and bit 2 for the back, so 3 enables both pages and 0
// neither. The check buttons sit in the tabs outside these boxes, so a disabled face can still be
// switched on again. Both page pointers must be set before the call.
void SetPageSensitivity(int visibility) {
    gtk_widget_set_sensitive(getcvbox1, (visibility & 1) != 0);
    gtk_widget_set_sensitive(getcvbox2, (visibility & 2) != 0);
}

// Returns a pointer into the block itself, so ChangeColor edits the record through it. Slot 4 is
// handled by the default case, as is every value outside 1 to 3.
float* ColorOfSlot(ColorBlock& block, int slot) {
    switch (slot) {
    case 1: return block.frontlight;
    case 2: return block.frontshadow;
    case 3: return block.backlight;
    default: return block.backshadow;
    }
}

void ColorToSelection(GtkWidget* selection, const float* rgba) {
    // Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 32767.5 + 0.5 = 32768, and
    // 1 gives 65535.5, cut to 65535. The input must lie in 0 to 1, since a larger value would not
    // fit the 16-bit type.
    auto channel = [](float x) { return static_cast<guint16>(x * 65535.0f + 0.5f); };
    GdkColor color = {0, channel(rgba[0]), channel(rgba[1]), channel(rgba[2])};
    gtk_color_selection_set_current_color(GTK_COLOR_SELECTION(selection), &color);
    gtk_color_selection_set_current_alpha(GTK_COLOR_SELECTION(selection), channel(rgba[3]));
}

// Holds plain pointers to widgets owned by the dialog's widget tree; they end with the dialog.
struct FacePage {
    GtkWidget* box;
    GtkWidget* light;
    GtkWidget* shadow;
    GtkWidget* acuity;
    GtkWidget* check;
};

// Returns the outer frame for packing and hands the colour selector inside it back through
// `selection`, since the caller needs the selector to set its colour and connect its signal.
GtkWidget* ColorFrame(const char* markup, GtkWidget*& selection, bool palette) {
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_container_set_border_width(GTK_CONTAINER(frame), 5);
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(label), markup);
    gtk_frame_set_label_widget(GTK_FRAME(frame), label);
    GtkWidget* alignment = gtk_alignment_new(0.5f, 0.5f, 1.0f, 1.0f);
    gtk_container_add(GTK_CONTAINER(frame), alignment);
    selection = gtk_color_selection_new();
    gtk_container_set_border_width(GTK_CONTAINER(selection), 5);
    gtk_color_selection_set_has_opacity_control(GTK_COLOR_SELECTION(selection), TRUE);
    gtk_color_selection_set_has_palette(GTK_COLOR_SELECTION(selection), palette);
    gtk_container_add(GTK_CONTAINER(alignment), selection);
    return frame;
}

// Makes one notebook page and its tab without connecting a signal; GetColor fills in the values
// first and connects afterwards. Pages appear in the order of the calls.
FacePage BuildFacePage(GtkWidget* notebook, const char* tabmarkup) {
    FacePage page;
    page.box = gtk_vbox_new(FALSE, 0);
    gtk_container_set_border_width(GTK_CONTAINER(page.box), 5);
    gtk_box_pack_start(GTK_BOX(page.box), ColorFrame("<b> Light: </b>", page.light, false), FALSE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(page.box), ColorFrame("<b> Shadow: </b>", page.shadow, true), FALSE, TRUE, 0);
    GtkWidget* hbox = gtk_hbox_new(FALSE, 0);
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(label), "<b> Acuity: </b>");
    gtk_box_pack_start(GTK_BOX(hbox), label, FALSE, FALSE, 0);
    page.acuity = gtk_hscale_new_with_range(0, 1, 0.01);
    gtk_range_set_increments(GTK_RANGE(page.acuity), 0.01, 0.1);
    // The scale derives two decimals from its step of 0.01; this shows three instead.
    gtk_scale_set_digits(GTK_SCALE(page.acuity), 3);
    gtk_scale_set_value_pos(GTK_SCALE(page.acuity), GTK_POS_RIGHT);
    gtk_box_pack_start(GTK_BOX(hbox), page.acuity, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(page.box), hbox, TRUE, TRUE, 0);

    GtkWidget* tab = gtk_hbox_new(FALSE, 2);
    page.check = gtk_check_button_new();
    gtk_box_pack_start(GTK_BOX(tab), page.check, FALSE, FALSE, 0);
    GtkWidget* tablabel = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(tablabel), tabmarkup);
    gtk_box_pack_start(GTK_BOX(tab), tablabel, FALSE, FALSE, 0);
    // The tab needs its own show call, because gtk_widget_show_all on the dialog does not reach
    // the notebook's tab widgets.
    gtk_widget_show_all(tab);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page.box, tab);
    return page;
}

}  // namespace

void ToggledVisibility(GtkToggleButton* button, gpointer face) {
    if (csides.empty()) return;
    // The face number becomes its visibility bit. With visibility 3, clearing the back button
    // gives 3 & ~2 = 1, and the back page is greyed out.
    const int bit = GPOINTER_TO_INT(face) == 1 ? 1 : 2;
    if (gtk_toggle_button_get_active(button)) csides[0]->visibility |= bit;
    else csides[0]->visibility &= ~bit;
    SetPageSensitivity(csides[0]->visibility);
    PreviewColorEdit();
}

// The reverse of ColorToSelection: the 16-bit channels are divided by 65535, so full intensity
// returns as exactly 1. Alpha is fetched separately because GdkColor has no field for it.
void ChangeColor(GtkColorSelection* selection, gpointer slot) {
    if (csides.empty()) return;
    GdkColor color;
    gtk_color_selection_get_current_color(selection, &color);
    float* rgba = ColorOfSlot(csides[0]->colors, GPOINTER_TO_INT(slot));
    rgba[0] = color.red / 65535.0f;
    rgba[1] = color.green / 65535.0f;
    rgba[2] = color.blue / 65535.0f;
    rgba[3] = gtk_color_selection_get_current_alpha(selection) / 65535.0f;
    PreviewColorEdit();
}

// The signal arrives before the slider has moved, so the new value is taken from the argument and
// not read from the range. Returning FALSE lets GTK go on and move the slider.
gboolean ChangeAcuity(GtkRange*, GtkScrollType, gdouble value, gpointer face) {
    if (csides.empty()) return FALSE;
    // The slider may offer a value beyond its range; it keeps the clamped one.
    const float acuity = static_cast<float>(std::clamp(value, 0.0, 1.0));
    if (GPOINTER_TO_INT(face) == 1) csides[0]->colors.frontacuity = acuity;
    else csides[0]->colors.backacuity = acuity;
    PreviewColorEdit();
    return FALSE;
}

// Opens the edit, shows the first record's look in the widgets, and lets the handlers change that
// record while gtk_dialog_run waits. Once BeginColorEdit has succeeded, the path through this
// function must reach EndColorEdit.
void GetColor(const char* title, int shape, int side) {
    // A refusal leaves before any widget exists and without a call to EndColorEdit.
    if (!BeginColorEdit(shape, side)) return;

    GtkWidget* dialog = gtk_dialog_new_with_buttons(title, nullptr, GTK_DIALOG_MODAL, GTK_STOCK_CANCEL,
                                                    GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_MENU);
    GtkWidget* book = gtk_notebook_new();
    gtk_notebook_set_tab_pos(GTK_NOTEBOOK(book), GTK_POS_LEFT);
    gtk_notebook_set_show_border(GTK_NOTEBOOK(book), TRUE);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), book, TRUE, TRUE, 0);
    const FacePage front = BuildFacePage(book, "<b> Front\n visibility </b>");
    const FacePage back = BuildFacePage(book, "<b> Back\n visibility </b>");
    // Set before SetPageSensitivity is called below, which uses both pointers.
    getcvbox1 = front.box;
    getcvbox2 = back.box;

    // The widgets take the editing record's look before any handler is connected.
    const Side& record = *csides[0];
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(front.check), (record.visibility & 1) != 0);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(back.check), (record.visibility & 2) != 0);
    SetPageSensitivity(record.visibility);
    ColorToSelection(front.light, record.colors.frontlight);
    ColorToSelection(front.shadow, record.colors.frontshadow);
    ColorToSelection(back.light, record.colors.backlight);
    ColorToSelection(back.shadow, record.colors.backshadow);
    gtk_range_set_value(GTK_RANGE(front.acuity), record.colors.frontacuity);
    gtk_range_set_value(GTK_RANGE(back.acuity), record.colors.backacuity);

    // Setting a check button or a colour from code emits these same signals. Connected earlier,
    // the handlers would write the colours, rounded to 16 bits, back into the record and run
    // previews before the user had changed anything.
    g_signal_connect(front.check, "toggled", G_CALLBACK(ToggledVisibility), GINT_TO_POINTER(1));
    g_signal_connect(back.check, "toggled", G_CALLBACK(ToggledVisibility), GINT_TO_POINTER(2));
    g_signal_connect(front.light, "color-changed", G_CALLBACK(ChangeColor), GINT_TO_POINTER(1));
    g_signal_connect(front.shadow, "color-changed", G_CALLBACK(ChangeColor), GINT_TO_POINTER(2));
    g_signal_connect(back.light, "color-changed", G_CALLBACK(ChangeColor), GINT_TO_POINTER(3));
    g_signal_connect(back.shadow, "color-changed", G_CALLBACK(ChangeColor), GINT_TO_POINTER(4));
    g_signal_connect(front.acuity, "change-value", G_CALLBACK(ChangeAcuity), GINT_TO_POINTER(1));
    g_signal_connect(back.acuity, "change-value", G_CALLBACK(ChangeAcuity), GINT_TO_POINTER(2));

    gtk_widget_show_all(dialog);
    const gint answer = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // The pages went with the dialog, so the pointers are cleared rather than left dangling.
    getcvbox1 = getcvbox2 = nullptr;

    // Only the OK button keeps the edit; closing the window gives another response and counts as
    // Cancel.
    EndColorEdit(answer == GTK_RESPONSE_OK);
}

void ColorSide(GtkMenuItem*, gpointer) {
    // The index was stored at the button press, so it is checked against the present number of
    // sides before use.
    if (buttonpresssideactive < 0 || buttonpresssideactive >= activesidenumber()) return;
    const Active& record = activesides[buttonpresssideactive];
    if (record.shape < 0) return;
    GetColor("Color of side", record.shape, record.index);
}

void ColorShape(GtkMenuItem*, gpointer) {
    // The first index within its range decides alone: if that side's shape is negative, the stripe
    // and point are not tried and nothing opens.
    int shape = -1;
    if (buttonpresssideactive >= 0 && buttonpresssideactive < activesidenumber())
        shape = activesides[buttonpresssideactive].shape;
    else if (buttonpressstripeactive >= 0 && buttonpressstripeactive < activestripenumber())
        shape = activestripes[buttonpressstripeactive].shape;
    else if (buttonpresspointactive >= 0 && buttonpresspointactive < activepointnumber())
        shape = activepoints[buttonpresspointactive].shape;
    if (shape < 0) return;
    GetColor("Color of shape", shape, -1);
}

// A shape of -1 stands for the whole selection, so no pressed element is consulted.
void ColorSelected(GtkMenuItem*, gpointer) { GetColor("Color of selected", -1, -1); }

// [SECTION] Reset

void ResetDialogs() { filepaths = FilePaths{}; }
