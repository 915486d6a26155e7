// The scene edit commands from the window: the handlers ask for names and call the commands.
#include "ui/sceneedit.h"

#include "edit/sceneedit.h"
#include "scene/tree.h"
#include "ui/dialogs.h"
#include "ui/drawing.h"
#include "ui/input.h"
#include "view/view.h"

void NewFolder(GtkWidget*, gpointer) {
    const int place = GetTreePutPlace();
    // Beside a folder named "folder" the default would be refused: the first free name instead.
    const std::string offered = FreeFolderName(place, "folder");
    if (const auto name = GetName("New shape", "Please give me the name of new folder:", offered.c_str(), place, -1,
                                  TREE_FOLDER))
        AddFolder(*name);
}

void CopySelectedItem(GtkWidget*, gpointer) { CopySelection(); }

// Both rebuild the active tables under a drawing, which AroundDrawing ends or arms again.
void PasteIntoScene() {
    AroundDrawing([] { PasteClipboard(); });
    rdstate |= 1;
}
void DeleteFromScene() {
    AroundDrawing(DeleteSelection);
    rdstate |= 1;
}

void PasteSelectedItem(GtkWidget*, gpointer) { PasteIntoScene(); }

void RenameSelected(GtkWidget*, gpointer) {
    // Exactly one selected entry is required, which also makes treeselected[0] valid.
    if (treeselectednumber() != 1) return;
    const int entry = treeselected[0];
    const TreeIter& node = treeiters[entry];
    const std::string text = node.name;
    if (const auto name = GetName("New shape", "Please give me the new name:", text.c_str(), node.parent, entry,
                                  node.kind))
        RenameEntry(entry, *name);
}

void DelSelectedItem(GtkWidget*, gpointer) { DeleteFromScene(); }
