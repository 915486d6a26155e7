// Duplicating a side along a clicked path: the gesture and the sweep it ends with.
#include "edit/duplicate.h"

#include "edit/active.h"
#include "edit/newshape.h"
#include "edit/rebuild.h"
#include "geometry/shapeedit.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "scene/undo.h"
#include "view/view.h"

// Runs a duplication as a state machine whose state is the path itself: PutDPoints picks the
// start, a further click, a take-back or the sweep from the mode and the number of points in
// newpoints. Start remembers the shape's address and revision, and later steps compare them before
// acting. Both ways of finishing take the path out and clear the drawing before CreateDuplicate
// changes the shape.
int oneside = 0;
std::vector<int> sideindexes;

namespace {

// The side being duplicated and its shape as they were at the start: a later step that finds
// another shape or revision there cancels instead of sweeping what replaced it.
int dupshape = -1, dupside = -1;
const Shape* dupshapeptr = nullptr;
unsigned long long duprevision = 0;

bool DuplicationIsIntact(int s, int d) {
    // The order matters: dupshapeptr is dereferenced only once the live shape at s is known to
    // have that address, so a pointer to a destroyed shape is not read.
    return DrawingRecordsIntact() && sideindexes.size() == centerpoints.size() && s == dupshape && d == dupside &&
           s >= 0 && s < shapenumber() && shapes[s].get() == dupshapeptr && dupshapeptr->revision == duprevision &&
           RecordsOf(s) != nullptr;
}

void Cancel() {
    sideindexes.clear();
    CancelDrawing();
}

// The gesture ends; the path is handed over for the sweep.
std::vector<Vec3> EndDuplication() {
    // The path is taken before DelNewPoints, which would discard it.
    std::vector<Vec3> path = std::move(newpoints);
    sideindexes.clear();
    DelNewPoints();
    return path;
}

void Start(int s, int d) {
    SetActivesOff();
    PushShape(s);
    const Shape& shape = *shapes[s];
    dupshape = s;
    dupside = d;
    dupshapeptr = &shape;
    duprevision = shape.revision;
    oneside = shape.sidenumber() == 1 ? 1 : 0;
    sideindexes.clear();
    centerpoints.clear();
    const int m = shape.sides[d].pointnumber();
    if (!oneside)
        for (int j = 0; j < shape.sidenumber(); j++) {
            // In a cube with d = 2 this keeps sides 0, 1, 3, 4 and 5, so candidate 2 stands for
            // side 3.
            if (j == d || shape.sides[j].pointnumber() != m) continue;
            AppendCenterRecord(static_cast<int>(centerpoints.size()));
            centerpoints.push_back(GetCenterOfSide(shape.sides[j]));
            sideindexes.push_back(j);
        }
    newpoints.assign(1, GetCenterOfSide(shape.sides[d]));
    AppendDrawingRecord(0);
    // Fills rotated, whose first depth is read just below.
    TransferDrawingPoints(mainview);
    zindex = 0;
    zbasic = rotated[0].z;
    coordsign = GetOrientationFingerprint(mainview);
    SearchActive();
}

// The record under the pointer when it is a pickable target: a candidate centre, or the start
// of the path in a shape of one side.
const Active* ClosingRecord() {
    const Active* at = activepointer;
    if (!at || at->kind != ACTIVE_POINT || !at->pickable) return nullptr;
    if (at->shape == DRAWING_CENTER) return RecordOfDrawingPoint(DRAWING_CENTER, at->index) == at ? at : nullptr;
    if (at->shape == DRAWING_POINT && at->index == 0 && oneside) return RecordOfDrawingPoint(DRAWING_POINT, 0) == at ? at : nullptr;
    return nullptr;
}

void LaterClick(int s, int d) {
    // Counted before GrowDrawing adds a slot, so the new point has index n.
    const int n = newpointnumber();
    GrowDrawing();
    const Active* closing = ClosingRecord();
    if (!closing) {
        // At n = 2 the click places a third point, so the next click may close the ring on the
        // start.
        if (oneside && n >= 2) SetPickable(*RecordOfDrawingPoint(DRAWING_POINT, 0), 1);
        if (!oneside)
            for (int i = 0; i < centernumber(); i++) SetPickable(*RecordOfDrawingPoint(DRAWING_CENTER, i), 1);
        PlaceFreeDrawingPoint();
        return;
    }
    // Looked up before EndDuplication empties sideindexes.
    const int t = closing->shape == DRAWING_CENTER ? sideindexes[closing->index] : -1;
    CloseDrawingAt(*closing);
    CreateDuplicate(s, d, t, true, EndDuplication());
}

void TakeBack() {
    DropLastDrawingPoint();
    const int n = newpointnumber();
    // Dropping from three points to two gives n - 2 = 0, so the start stops being a target; at
    // higher counts the record named is already unpickable.
    if (oneside && n >= 2) SetPickable(*RecordOfDrawingPoint(DRAWING_POINT, n - 2), 0);
    if (n == 1) SetActivesOff();
}

}  // namespace

void ResetDuplicate() {
    oneside = 0;
    sideindexes.clear();
    dupshape = dupside = -1;
    dupshapeptr = nullptr;
    duprevision = 0;
}

void Duplicate(int shape, int side) {
    CancelDrawing();
    if (shape >= 0 && shape < shapenumber() && side >= 0 && side < shapes[shape]->sidenumber()) {
        // Set after CancelDrawing, which clears it; PutDPoints ignores steps without it.
        duplicatesign = 1;
        PutDPoints(shape, side, 0);
    }
    rdstate |= 1;
}

void PutDPoints(int shape, int side, int mode) {
    if (!duplicatesign) return;
    const int n = newpointnumber();
    if (n == 0) {
        const bool valid = shape >= 0 && shape < shapenumber() && side >= 0 && side < shapes[shape]->sidenumber();
        if (mode == 0 && valid) Start(shape, side);
        else Cancel();
        return;
    }
    if (!DuplicationIsIntact(shape, side) || (mode != 0 && n == 1)) Cancel();
    else if (mode == 2) CreateDuplicate(shape, side, -1, false, EndDuplication());
    else if (mode == 1) TakeBack();
    else LaterClick(shape, side);
}

void CreateDuplicate(int s, int d, int t, bool closed, const std::vector<Vec3>& path) {
    // On refusal the tables still hold the gesture's records, which SetActives drops.
    if (!SweepSide(*shapes[s], d, path, closed, t)) {
        SetActives();
        rdstate |= 1;
        return;
    }
    RebuildShape(s, CHANGE_TOPOLOGY);
}
