// The scene edit commands from the window.
#include "ui/sceneedit.h"

#include "ui/input.h"

void NewFolder(GtkWidget*, gpointer) {}
void CopySelectedItem(GtkWidget*, gpointer) {}
void PasteSelectedItem(GtkWidget*, gpointer) {}
void RenameSelected(GtkWidget*, gpointer) {}
void DelSelectedItem(GtkWidget*, gpointer) {}
void InstallSceneEditOperations() {}
