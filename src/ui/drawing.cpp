// Drawing new shapes and sides from the window.
#include "ui/drawing.h"

#include "ui/input.h"

void NewShape(GtkToggleToolButton*, gpointer) {}
void NewShapeFromMenu(GtkMenuItem*, gpointer) {}
void MenuNewShape(GtkMenuItem*, gpointer) {}
void InstallDrawingOperations() {}
