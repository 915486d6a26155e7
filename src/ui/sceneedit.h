// The scene edit commands from the window: new folder, copy, paste, rename and delete of the
// entries selected in the tree, and the removal of a shape by a middle click on a side.
#pragma once

#include <gtk/gtk.h>

// Toolbar and tree menu handlers; they ignore the widget and its data.
void NewFolder(GtkWidget* widget, gpointer data);          // asks for a name, adds a folder
void CopySelectedItem(GtkWidget* widget, gpointer data);   // CopySelected
void PasteSelectedItem(GtkWidget* widget, gpointer data);  // PasteSelected
void RenameSelected(GtkWidget* widget, gpointer data);     // asks for the one selected entry's new name
void DelSelectedItem(GtkWidget* widget, gpointer data);    // DelSelected

// Installs copy, paste, delete and the removal of a shape in editoperations (the keys c, x, v,
// Delete and the middle click on a side reach them there).
void InstallSceneEditOperations();
