// The scene edit commands on the selected tree entries.
#include "edit/sceneedit.h"

#include <string>
#include <vector>

#include "edit/active.h"
#include "edit/rebuild.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "view/view.h"

namespace {
// Whether the entry or a folder above it is in treeselected (which holds the top-most selected
// entries, so this is whether some entry on the chain is a selected row).
bool UnderSelection(int entry) {
    // The climb follows parent links and ends at entry 0 or a negative parent, so entry 0 never
    // counts as selected.
    for (int e = entry; e > 0; e = treeiters[e].parent)
        for (int s : treeselected)
            if (s == e) return true;
    return false;
}

// Adds one entry to the selection. When treemirror.select is set it takes over the whole job;
// otherwise a copy of treeselected with the entry appended goes through ApplyTreeSelection.
void Select(int entry) {
    if (treemirror.select) {
        treemirror.select(entry);
        return;
    }
    std::vector<int> entries = treeselected;
    entries.push_back(entry);
    ApplyTreeSelection(entries, mainview.onlyselected != 0);
}
}  // namespace

int AddFolder(std::string name) { return CreateTreeIter(TREE_FOLDER, std::move(name)); }

void CopySelection() {
    ResetClipboard();
    for (int entry : treeselected) CopyTreeIter(entry);
}

int PasteClipboard() {
    PushScene();
    int pasted = 0;
    bool refused = false;
    for (int clip = 0; clip < copyiternumber(); clip++) {
        // With clipboard parents -1, 0, -1, entries 0 and 2 are pasted here and entry 1 is passed
        // over.
        if (copyiters[clip].parent != -1) continue;   // inside a top entry's subtree
        const int entry = PasteTreeIter(GetTreePutPlace(), clip);
        if (entry < 0) {
            // A refusal doesn't stop the loop: later entries still get their turn, and one report
            // after the rebuild covers all refusals.
            refused = true;
            continue;
        }
        pasted++;
        if (!UnderSelection(entry)) Select(entry);
    }
    RebuildScene(CHANGE_COMPLETE);
    if (refused) ReportError("Can't paste here: a path would grow too long for the scene file!");
    return pasted;
}

void RenameEntry(int entry, std::string name) { RenameTreeIter(entry, std::move(name)); }

void DeleteSelection() {
    PushScene();
    if (treeselected.empty()) return;
    RemoveTreeIters(treeselected);
    // Cleared only now, because the removal above takes this list as its argument.
    treeselected.clear();
    ApplyTreeSelection({}, mainview.onlyselected != 0);
    RebuildScene(CHANGE_COMPLETE);
}

void RemoveShapeOfSide(const Active& side) {
    if (side.kind != ACTIVE_SIDE || side.shape < 0 || side.shape >= shapenumber()) return;
    const int shape = side.shape;
    PushScene();
    int entry = -1;
    for (int e = 1; e < treeiternumber() && entry < 0; e++)
        if (treeiters[e].kind != TREE_FOLDER && treeiters[e].shape == shape) entry = e;
    if (entry > 0) {
        RemoveTreeIters({entry});
    } else {
        DeleteShapesByIndex({shape});
        // A shape without a tree entry is deleted directly, so the indexes above it are closed up
        // here: after shape 3 goes, an entry holding 5 holds 4 and one holding 2 stays.
        for (TreeIter& e : treeiters)
            if (e.kind != TREE_FOLDER && e.shape > shape) e.shape--;
    }
    const std::vector<int> entries = treeselected;
    ApplyTreeSelection(entries, mainview.onlyselected != 0);
    // Done before RebuildScene, so that its transfer and active tables start from these levels.
    for (unsigned char& s : selected)
        if (s != 0) s = 0x1f;
    RebuildScene(CHANGE_COMPLETE);
}
