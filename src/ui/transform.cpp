// The transformation items of the view's menus and the rotate and scale dialogs.
#include "ui/transform.h"

#include <string>
#include <vector>

#include "edit/active.h"
#include "edit/transform.h"
#include "ui/input.h"
#include "view/view.h"

namespace {
// The shape and side of the element under the pointer at the last press: a side gives both; for
// a shape action a stripe or a point gives the shape. False when there is none.
bool PressedTarget(bool needside, int& shape, int& side) {
    // side stays 0 when a stripe or a point supplies the shape. The pressed indexes date from the
    // last press and are tested against the present table sizes, so -1 or an index past a table's
    // end counts as no element.
    side = 0;
    if (buttonpresssideactive >= 0 && buttonpresssideactive < activesidenumber()) {
        shape = activesides[buttonpresssideactive].shape;
        side = activesides[buttonpresssideactive].index;
        return shape >= 0;
    }
    // A side action ends here: a stripe or point record supplies a shape here, but no side to act
    // on.
    if (needside) return false;
    if (buttonpressstripeactive >= 0 && buttonpressstripeactive < activestripenumber())
        shape = activestripes[buttonpressstripeactive].shape;
    else if (buttonpresspointactive >= 0 && buttonpresspointactive < activepointnumber())
        shape = activepoints[buttonpresspointactive].shape;
    else
        return false;
    // A record whose shape is negative gives no target either.
    return shape >= 0;
}

// One slider row's widgets; the spin button shows the slider's value and sets it when typed.
struct SliderRow {
    // Both widgets belong to the open dialog; the row only points at them.
    GtkWidget* scale = nullptr;
    GtkWidget* spin = nullptr;
    int code = 0;
};
// RunDialog adds each row before connecting its signals and empties the list once the dialog is
// gone, so RowOfCode gives nullptr when no dialog is open.
std::vector<SliderRow> rows;   // the open dialog's rows
bool syncing = false;          // set while the program writes a spin button's value itself

SliderRow* RowOfCode(int code) {
    for (SliderRow& row : rows)
        if (row.code == code) return &row;
    return nullptr;
}

// "value-changed" of a spin button: a typed value acts as moving the slider to it.
void SpinChanged(GtkSpinButton* spin, gpointer code) {
    // ScaleChangeValue has already applied the value when it writes the spin button, so the change
    // that this causes is dropped here.
    if (syncing) return;
    const double value = gtk_spin_button_get_value(spin);
    ApplySliderValue(GPOINTER_TO_INT(code), static_cast<float>(value));
    // gtk_range_set_value does not emit "change-value", so ScaleChangeValue does not run and a
    // typed value is applied once.
    if (SliderRow* row = RowOfCode(GPOINTER_TO_INT(code))) gtk_range_set_value(GTK_RANGE(row->scale), value);
}

struct DialogSpec {
    bool rotation;
    const char* title;
    int firstcode;   // the first row's slider code
};

struct Mark {
    double at;
    const char* markup;
};
const Mark rotatemarks[] = {{-180, "<small><small>-180°</small></small>"},
                            {-135, "<small><small><small>-135°</small></small></small>"},
                            {-90, "<small><small>-90°</small></small>"},
                            {-45, "<small><small><small>-45°</small></small></small>"},
                            {0, "<small>0°</small>"},
                            {45, "<small><small><small>45°</small></small></small>"},
                            {90, "<small><small>90°</small></small>"},
                            {135, "<small><small><small>135°</small></small></small>"},
                            {180, "<small><small>180°</small></small>"}};
// Must keep as many entries as rotatemarks: RunDialog picks one of the two arrays with ?: inside a
// range for, which compiles only while both have the same array type, length included.
const Mark scalemarks[] = {{-4, "<small><small>-4°</small></small>"},
                           {-3, "<small><small><small>-3°</small></small></small>"},
                           {-2, "<small><small>-2°</small></small>"},
                           {-1, "<small><small><small>-1°</small></small></small>"},
                           {0, "<small>0°</small>"},
                           {1, "<small><small><small>1°</small></small></small>"},
                           {2, "<small><small>2°</small></small>"},
                           {3, "<small><small><small>3°</small></small></small>"},
                           {4, "<small><small>4°</small></small>"}};

void RunDialog(const DialogSpec& spec) {
    // An edit that does not begin is still closed, as not accepted, and no dialog appears.
    if (!BeginTransformEdit()) {
        EndTransformEdit(false);
        return;
    }
    GtkWidget* dialog = gtk_dialog_new_with_buttons(spec.title, nullptr, GTK_DIALOG_MODAL, GTK_STOCK_CANCEL,
                                                    GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_NORMAL);
    GtkWidget* box = spec.rotation ? gtk_vbox_new(TRUE, 10) : gtk_vbox_new(FALSE, 0);
    gtk_container_set_border_width(GTK_CONTAINER(box), 10);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), box, TRUE, TRUE, 0);
    ApplySliderValue(0, 0);

    const char* const rotatelabels[] = {"<b> X axis: </b>", "<b> Y axis: </b>", "<b> Z axis: </b>"};
    const char* const scalelabels[] = {"<b> A: </b>", "<b> X: </b>", "<b> Y: </b>", "<b> Z: </b>"};
    const int count = spec.rotation ? 3 : 4;
    const double low = spec.rotation ? -180 : -4, high = spec.rotation ? 180 : 4;
    // Step and digits go together: 0.1 needs one decimal and 0.01 needs two. With fewer digits the
    // widgets could not show every step.
    const double step = spec.rotation ? 0.1 : 0.01;
    const int digits = spec.rotation ? 1 : 2;
    rows.clear();
    for (int k = 0; k < count; k++) {
        GtkWidget* row = gtk_hbox_new(FALSE, 0);
        GtkWidget* label = gtk_label_new(nullptr);
        gtk_label_set_markup(GTK_LABEL(label), spec.rotation ? rotatelabels[k] : scalelabels[k]);
        gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
        GtkWidget* scale = gtk_hscale_new_with_range(low, high, step);
        // A scale made with a range starts at its lower end, here -180 or -4, so it has to be put
        // at 0. The handlers are connected further down, so building the rows applies no slider
        // value.
        gtk_range_set_value(GTK_RANGE(scale), 0);
        gtk_scale_set_digits(GTK_SCALE(scale), digits);
        gtk_widget_set_size_request(scale, 360, -1);
        for (const Mark& mark : spec.rotation ? rotatemarks : scalemarks)
            gtk_scale_add_mark(GTK_SCALE(scale), mark.at, GTK_POS_BOTTOM, mark.markup);
        gtk_box_pack_start(GTK_BOX(row), scale, TRUE, TRUE, 0);
        GtkWidget* spin = gtk_spin_button_new_with_range(low, high, step);
        gtk_spin_button_set_digits(GTK_SPIN_BUTTON(spin), digits);
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), 0);
        gtk_box_pack_start(GTK_BOX(row), spin, FALSE, FALSE, 4);
        gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
        // The code tells the handlers which row changed. "Scale shape" starts at 14, so its rows
        // A, X, Y and Z get 14, 15, 16 and 17. The rotate dialogs use 1 to 9, three each, and the
        // scale dialogs 10 to 21, four each; the ranges must not overlap.
        const int code = spec.firstcode + k;
        rows.push_back({scale, spin, code});
        g_signal_connect(scale, "change-value", G_CALLBACK(ScaleChangeValue), GINT_TO_POINTER(code));
        g_signal_connect(spin, "value-changed", G_CALLBACK(SpinChanged), GINT_TO_POINTER(code));
    }

    rdstate |= 1;
    gtk_widget_show_all(dialog);
    // Runs its own main loop, so the slider handlers work while this call waits. Closing the
    // window returns GTK_RESPONSE_DELETE_EVENT, which ends the edit below just as Cancel does.
    const gint answer = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    rows.clear();
    EndTransformEdit(answer == GTK_RESPONSE_OK);
}
}  // namespace

gboolean ScaleChangeValue(GtkRange*, GtkScrollType, gdouble value, gpointer code) {
    ApplySliderValue(GPOINTER_TO_INT(code), static_cast<float>(value));
    if (SliderRow* row = RowOfCode(GPOINTER_TO_INT(code))) {
        // gtk_spin_button_set_value emits "value-changed" before it returns. Without the flag
        // SpinChanged would apply the same move a second time.
        syncing = true;
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(row->spin), value);
        syncing = false;
    }
    return FALSE;
}

void RotateDialog() {
    // The dialog follows mainview.action, not an argument, so the action must be set before the
    // call; an action that is not a rotation opens nothing.
    switch (mainview.action) {
    case ACTION_ROTATESIDE: RunDialog({true, "Rotate side", 1}); break;
    case ACTION_ROTATESHAPE: RunDialog({true, "Rotate shape", 4}); break;
    case ACTION_ROTATESELECTED: RunDialog({true, "Rotate selected", 7}); break;
    default: break;
    }
}

void ScaleDialog() {
    switch (mainview.action) {
    case ACTION_SCALESIDE: RunDialog({false, "Scale side", 10}); break;
    case ACTION_SCALESHAPE: RunDialog({false, "Scale shape", 14}); break;
    case ACTION_SCALESELECTED: RunDialog({false, "Scale selected", 18}); break;
    default: break;
    }
}

void ActionType(GtkMenuItem*, gpointer data) {
    const int code = GPOINTER_TO_INT(data);
    int shape = -1, side = 0;
    // Actions on the selection need no pressed element: PressedTarget is skipped and shape -1 with
    // side 0 is passed on.
    const bool selection = code >= ACTION_MOVESELECTED;
    if (!selection && !PressedTarget(code <= ACTION_SCALESIDE, shape, side)) return;
    if (!BeginTransformAction(code, shape, side)) return;
    // The codes 1 to 9 run in threes. 5 % 3 is 2 and opens the rotate dialog, 6 % 3 is 0 and opens
    // the scale dialog; 4 % 3 is 1, a move, which only begins the action.
    if (code % 3 == 2) RotateDialog();
    else if (code % 3 == 0) ScaleDialog();
    rdstate |= 1;
}
