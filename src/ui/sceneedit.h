// The scene edit commands from the window: new folder, copy, paste, rename and delete of the
// entries selected in the tree, and the removal of a shape by a middle click on a side.
#pragma once

#include <gtk/gtk.h>

// Toolbar and tree menu handlers; they ignore the widget and its data.
void NewFolder(GtkWidget* widget, gpointer data);          // asks for a name, adds a folder
void CopySelectedItem(GtkWidget* widget, gpointer data);   // CopySelection
void PasteSelectedItem(GtkWidget* widget, gpointer data);  // PasteIntoScene
void RenameSelected(GtkWidget* widget, gpointer data);     // asks for the one selected entry's new name
void DelSelectedItem(GtkWidget* widget, gpointer data);    // DeleteFromScene

// Paste and delete of the window (the keys v, x and Delete, the toolbar and the tree menu):
// PasteClipboard and DeleteSelection around a drawing (AroundDrawing), and a frame request.
void PasteIntoScene();
void DeleteFromScene();
