// Drawing new shapes and sides from the window.
#include "ui/drawing.h"

#include "edit/active.h"
#include "edit/duplicate.h"
#include "edit/newshape.h"
#include "ui/input.h"
#include "ui/mainwindow.h"
#include "ui/tree.h"

namespace {

GtkToggleToolButton* NewShapeButton() { return GTK_TOGGLE_TOOL_BUTTON(toolbutton_news); }

void PopNewShape() { gtk_toggle_tool_button_set_active(NewShapeButton(), FALSE); }

// Around the Undo button's own "clicked" handler: the first runs before it, the second after.
void UndoButtonBefore(GtkToolButton*, gpointer) { CancelDrawingBeforeUndo(); }
void UndoButtonAfter(GtkToolButton*, gpointer) {
    RearmAfterUndo();
    NewShapeFollowsDrawing();
}

}  // namespace

void NewShapeFollowsDrawing() {
    if (!newsign && gtk_toggle_tool_button_get_active(NewShapeButton())) PopNewShape();
}

void AroundDrawing(const std::function<void()>& command) {
    CancelDrawingBeforeUndo();
    command();
    RearmAfterUndo();
    NewShapeFollowsDrawing();
}

void NewShape(GtkToggleToolButton* button, gpointer) { SetNewShapeMode(gtk_toggle_tool_button_get_active(button)); }

void NewShapeFromMenu(GtkMenuItem*, gpointer) {
    if (!gtk_toggle_tool_button_get_active(NewShapeButton())) gtk_toggle_tool_button_set_active(NewShapeButton(), TRUE);
}

void MenuNewShape(GtkMenuItem*, gpointer) { gtk_toggle_tool_button_set_active(NewShapeButton(), TRUE); }

void DuplicateSide(GtkMenuItem*, gpointer) {
    Duplicate(duplicateshape, duplicateside);
    NewShapeFollowsDrawing();
}

void InstallDrawingOperations() {
    drawinghooks.popnewshape = PopNewShape;
    drawinghooks.selectshape = SetSelection;
    // The window connects the Undo button's handler after this, so this one runs first.
    g_signal_connect(toolbutton_undo, "clicked", G_CALLBACK(UndoButtonBefore), nullptr);
    g_signal_connect_after(toolbutton_undo, "clicked", G_CALLBACK(UndoButtonAfter), nullptr);
}
