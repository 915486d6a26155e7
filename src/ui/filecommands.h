// The File toolbar's scene commands: New, Open, Save and Save As; and the OBJ export.
#pragma once

#include <gtk/gtk.h>

// "clicked" of the File toolbar's buttons. Errors of the scene file reach the user through
// ReportError (the error dialog in the program).
// New and Open first ask whether to save unsaved changes (ProceedOverChanges), and do nothing
// when that is cancelled or the save fails.
// New: empties the undo history and the scene and forgets the remembered scene path, so that a
// Save afterwards asks for a file instead of writing over the earlier scene's (the dialog
// starts in that file's folder).
void New(GtkToolButton* button, gpointer data);
// Open: asks with the "Open scene" dialog and opens the chosen file; a file that cannot be read
// leaves the scene, the tree and the undo history as they were. Cancel does nothing. A file
// ending in ".obj" is imported (ImportObjWithProgress) as a new scene without a file: the
// remembered scene path is cleared, so that the next Save asks for one.
void Open(GtkToolButton* button, gpointer data);
// Save: writes the scene to the remembered scene path, asking for one only when there is none.
void Save(GtkToolButton* button, gpointer data);
// What Save does; true when the file was written.
bool SaveScene();
// SaveAs: always asks for the path, then writes the scene there.
void SaveAs(GtkToolButton* button, gpointer data);
// SaveObj: asks with the "Export wavefront obj" dialog and exports the selection there
// (ExportObj); a file that cannot be written is reported and left as it was. Cancel does nothing.
void SaveObj(GtkToolButton* button, gpointer data);
