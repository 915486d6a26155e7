// The program's dialogs: the error box, the file dialog, the name dialog and the colour dialog.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "edit/coloredit.h"
#include "scene/records.h"

// Shows `message` literally (it is not a format) in a modal error box with one Close button
// over the main window, `detail` (when not empty) below it as the box's secondary text, and
// returns when the user has closed the box. Installed as the scene's error reporter by main.
// Needs gtk_init; works without a main window too.
void ErrorDialog(const char* message, const char* detail = nullptr);

// [SECTION] File dialog

enum FileDialogMode {
    FILE_OPENSCENE = 0,   // "Open scene", *.pvn, or *.obj under its second filter
    FILE_OPENIMAGE = 1,   // "Open image", every picture format the loader reads
    FILE_SAVE = 2,        // the remembered scene path without a dialog, else as FILE_SAVEAS
    FILE_SAVEAS = 3,      // "Save scene", *.pvn
    FILE_SAVEOBJ = 4,     // "Export wavefront obj", *.obj
    FILE_SAVEPNG = 5,     // "Save image", *.png
};

// The last path chosen in the file dialog per kind of file ("" none yet), kept for the run.
// For scenes, the last one opened or saved through the dialogs instead.
struct FilePaths {
    std::string scene;            // opening and saving scenes share it; set by RememberScenePath
    std::string scenefolder;      // the folder of the last scene file chosen, opened, saved or not
    std::string image;
    std::string obj;
    std::string png;
    bool examplesfirst = true;    // the first "Open scene" without a scene path starts in "examples"
};
extern FilePaths filepaths;

// Asks for a file in `mode` (a FileDialogMode) in a modal dialog over the main window and
// returns the chosen path, or nothing when it was cancelled or gave no name. The scene, OBJ
// and PNG modes append their suffix (".pvn", ".obj", ".png") to a name that does not end in
// it exactly (case counts: "x.OBJ" becomes "x.OBJ.obj"). "Open scene" offers two filters,
// "Scenes (*.pvn)" (the one shown first) and "Wavefront OBJ meshes (*.obj)": a name ending in
// ".obj", or one chosen while the second is shown, gets ".obj" instead. The chosen path becomes the mode's
// remembered path, and the next dialog of that kind starts in its folder; a scene path only
// becomes filepaths.scene once its file was opened or saved (RememberScenePath), but the next
// scene dialog starts in its folder at once (filepaths.scenefolder). Without a folder, the
// first "Open scene" of the run starts in "examples" below the working directory, every other
// in the chooser's default. FILE_SAVE with a remembered scene path returns that path at once.
// After a dialog ran, mstate is MOUSE_CLEARED, so that the release that may follow is ignored.
std::optional<std::string> FileDialog(int mode);

// After a scene was opened from or saved to `path` through the file dialog: a plain Save then
// writes there without asking, and the scene dialogs start in its folder.
void RememberScenePath(const std::string& path);

// The path with `suffix` appended unless it already ends in it (compared exactly).
std::string WithSuffix(const std::string& path, const char* suffix);

// "file-activated" of the chooser: answers the dialog with OK.
void ChooserSignalFromFileDialog(GtkFileChooser* chooser, gpointer dialog);

// [SECTION] Name dialog

// Asks for the name of a tree entry of `kind` under entry `parent` (`entry` the one being
// renamed, -1 for a new one) in a modal dialog over the main window, the entry holding `text`
// all selected. OK or the Return key returns the text; a name the scene file cannot hold
// (NameRefusal) keeps the dialog open with the reason shown below the entry. An empty entry
// on OK, or Cancel, gives nothing.
std::optional<std::string> GetName(const char* title, const char* prompt, const char* text, int parent, int entry,
                                   int kind);

// "key-release-event" of the name entry: Return answers the dialog with OK and is consumed;
// every other key is passed on.
gboolean EntrySignalFromGetName(GtkWidget* entry, GdkEventKey* event, gpointer dialog);

// [SECTION] Colour dialog

extern GtkWidget* getcvbox1;   // the front page of the running colour dialog
extern GtkWidget* getcvbox2;   // the back page

// Colours the sides of shape `shape` (side `side` of it, or all of them for side -1), or of
// every selected shape (GetSelectedShapes) for shape -1, through the colour edit
// (edit/coloredit.h: BeginColorEdit, PreviewColorEdit, EndColorEdit). The dialog starts from the mean
// colours and acuities of the sides and the visibility of the first, and shows every change on
// all four versions of the sides at once. Cancel gives every side its own look back and
// records nothing; OK records one undo step of the look before (PushScene for shape -1,
// PushShape(shape) otherwise) and leaves the edited look on every side. With no side to colour
// (a shape or side index outside the scene, or an empty scene) it opens nothing and changes
// nothing. Requests a frame.
void GetColor(const char* title, int shape, int side);

// "activate" of the menus' colour items. ColorSide colours the side under the pointer at the
// last press (buttonpresssideactive), ColorShape the shape of the side, stripe or point there
// (in this order), ColorSelected the selected shapes. Without such an element nothing happens.
void ColorSide(GtkMenuItem* item, gpointer data);
void ColorShape(GtkMenuItem* item, gpointer data);
void ColorSelected(GtkMenuItem* item, gpointer data);

// Handlers of the colour dialog; each changes the editing record csides[0] and ends with
// PreviewColorEdit.
// `face` and `slot` come as GINT_TO_POINTER: face 1 front, 2 back; slot 1 front light, 2 front
// shadow, 3 back light, 4 back shadow.
void ToggledVisibility(GtkToggleButton* button, gpointer face);
void ChangeColor(GtkColorSelection* selection, gpointer slot);
gboolean ChangeAcuity(GtkRange* range, GtkScrollType scroll, gdouble value, gpointer face);

// The remembered paths back to the start of a run (for tests).
void ResetDialogs();
