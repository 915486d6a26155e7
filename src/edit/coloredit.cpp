// The colour dialog's edits of the sides' looks.
#include "edit/coloredit.h"


#include "edit/rebuild.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "view/view.h"

std::vector<Side*> csides;

namespace {
// The records a side has: in the master copy and in the rounded copy.
constexpr size_t kVersions = 2;

// The look of one side before the edit.
struct SavedLook {
    int visibility = 3;
    ColorBlock colors;
};

struct ColorEdit {
    int shape = -1;                 // the shape edited, -1 for the selection
    std::vector<int> coloured;      // the shapes whose sides are in csides
    std::vector<SavedLook> saved;   // per side
};
ColorEdit coloredit;

// Appends the records of side `side` of the shape (every side for -1); false when the shape
// has no such side.
bool FillSidesOfShape(int shape, int side) {
    if (shape < 0 || shape >= shapenumber()) return false;
    const int first = side < 0 ? 0 : side, last = side < 0 ? shapes[shape]->sidenumber() : side + 1;
    if (first < 0 || first >= last || last > shapes[shape]->sidenumber()) return false;
    Shape* const versions[kVersions] = {shapes[shape].get(), round1[shape].get()};
    for (int j = first; j < last; j++)
        for (Shape* version : versions) csides.push_back(&version->sides[j]);
    return true;
}

void RestoreLooks() {
    for (size_t s = 0; s < coloredit.saved.size(); s++)
        for (size_t k = kVersions * s; k < kVersions * s + kVersions; k++) {
            csides[k]->visibility = coloredit.saved[s].visibility;
            csides[k]->colors = coloredit.saved[s].colors;
        }
}
}  // namespace

bool BeginColorEdit(int shape, int side) {
    csides.clear();
    coloredit = ColorEdit{};
    coloredit.shape = shape;
    if (shape < 0) {
        // A shape listed twice would weigh double in the mean.
        for (const int i : GetSelectedShapesOnce())
            if (FillSidesOfShape(i, -1)) coloredit.coloured.push_back(i);
    } else if (FillSidesOfShape(shape, side)) {
        coloredit.coloured.push_back(shape);
    }
    if (csides.empty()) {
        coloredit = ColorEdit{};
        return false;
    }
    const size_t sides = csides.size() / kVersions;
    coloredit.saved.resize(sides);
    double sum[18] = {};
    for (size_t s = 0; s < sides; s++) {
        coloredit.saved[s] = {csides[kVersions * s]->visibility, csides[kVersions * s]->colors};
        const float* block = &coloredit.saved[s].colors.frontlight[0];
        for (int c = 0; c < 18; c++) sum[c] += block[c];
    }
    static_assert(sizeof(ColorBlock) == 18 * sizeof(float), "the colour block is 18 floats");
    float* edit = &csides[0]->colors.frontlight[0];
    for (int c = 0; c < 18; c++) edit[c] = static_cast<float>(sum[c] / static_cast<double>(sides));
    PreviewColorEdit();
    return true;
}

void SetVisibilityAndColor() {
    if (csides.empty()) return;
    const Side& edit = *csides[0];
    for (size_t k = 1; k < csides.size(); k++) {
        csides[k]->visibility = edit.visibility;
        csides[k]->colors = edit.colors;
    }
}

void PreviewColorEdit() {
    SetVisibilityAndColor();
    rdstate |= 1;
}

void EndColorEdit(bool apply) {
    if (csides.empty()) return;
    const SavedLook edited = {csides[0]->visibility, csides[0]->colors};
    RestoreLooks();
    if (apply) {
        if (coloredit.shape < 0) PushScene();
        else PushShape(coloredit.shape);
        csides[0]->visibility = edited.visibility;
        csides[0]->colors = edited.colors;
        SetVisibilityAndColor();
        for (const int i : coloredit.coloured) RebuildShape(i, CHANGE_LOOK);
    }
    csides.clear();
    coloredit = ColorEdit{};
    rdstate |= 1;
}

void ResetColorEdit() {
    csides.clear();
    coloredit = ColorEdit{};
}
