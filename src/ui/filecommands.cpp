// The File toolbar's scene commands and the OBJ export, thin handlers around the file dialog,
// the scene file and the export.
#include "ui/filecommands.h"

#include "edit/export.h"
#include "scene/obj.h"
#include "scene/pvn.h"
#include "ui/dialogs.h"
#include "ui/drawing.h"
#include "ui/openscene.h"
#include "ui/unsaved.h"
#include "view/view.h"

// A new or opened scene replaces the shapes under a drawing, which AroundDrawing ends or arms
// again.
// Both ask first when the scene has unsaved changes (ProceedOverChanges).
// The new scene has no file: a Save after it asks, rather than writing the new scene over the
// file of the one before (the folder stays, for the dialog to start in).
void New(GtkToolButton*, gpointer) {
    if (!ProceedOverChanges()) return;
    AroundDrawing([] { NewPvn(); });
    filepaths.scene.clear();
    rdstate |= 1;
}

// An OBJ mesh chosen there becomes a scene without a file: no path is remembered for Save, and
// the one of an earlier scene is forgotten, so that a Save asks instead of writing over it.
void Open(GtkToolButton*, gpointer) {
    if (!ProceedOverChanges()) return;
    if (const auto path = FileDialog(FILE_OPENSCENE))
        AroundDrawing([&path] {
            if (IsObjPath(*path)) {
                if (ImportObjWithProgress(path->c_str())) filepaths.scene.clear();
            } else if (OpenSceneWithProgress(path->c_str())) {
                RememberScenePath(*path);
            }
        });
}

// A path is remembered for the next plain Save only once the scene was saved there.
bool SaveScene() {
    const auto path = FileDialog(FILE_SAVE);
    if (!path || !SavePvn(path->c_str())) return false;
    RememberScenePath(*path);
    return true;
}

void Save(GtkToolButton*, gpointer) { SaveScene(); }

void SaveAs(GtkToolButton*, gpointer) {
    if (const auto path = FileDialog(FILE_SAVEAS); path && SavePvn(path->c_str())) RememberScenePath(*path);
}

void SaveObj(GtkToolButton*, gpointer) {
    if (const auto path = FileDialog(FILE_SAVEOBJ)) ExportObj(path->c_str());
}
