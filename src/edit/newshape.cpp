// Drawing new shapes and sides: the click-by-click machine, the new one-side shape and the
// split of a side along a drawn path.
//
// [SECTION] State and helpers
// [SECTION] The machine
// [SECTION] New shape
// [SECTION] New side
#include "edit/newshape.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "edit/active.h"
#include "edit/rebuild.h"
#include "geometry/shapeedit.h"
#include "geometry/vector.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "view/grid.h"
#include "view/view.h"

// [SECTION] State and helpers

int newshapesign = 0;
int shapei = 0;
int pstart = 0;
float zbasic = 0;
int zindex = 0;
int coordsign = 0;
DrawingHooks drawinghooks;
const char* const splitrefusal = "Can't split the side there: both of its parts need three corners!";

namespace {

// The shape a side drawing started on, as it was then: a later click that finds another
// shape or another revision there cancels the drawing instead of acting on what replaced it.
const Shape* drawnshape = nullptr;
unsigned long long drawnrevision = 0;

Vec3 ToModel(Vec3 p) {
    ReTransferPoints(mainview, &p, 1);
    return p;
}

// Whether the tables and the shape still are those of the drawing's last step.
bool DrawingIsIntact() {
    if (!DrawingRecordsIntact()) return false;
    if (newshapesign) return true;
    return shapei >= 0 && shapei < shapenumber() && shapes[shapei].get() == drawnshape &&
           drawnshape->revision == drawnrevision && RecordsOf(shapei) != nullptr;
}

// Calls f(point, neighbour) for each corner of every side of shape s that holds pstart, side
// by side, corners in order; neighbour tells whether the corner is pstart's cyclic neighbour.
template <class F>
void ForCornersOfStartSides(int s, F f) {
    for (const Side& side : shapes[s]->sides) {
        const int n = side.pointnumber();
        if (std::find(side.points.begin(), side.points.end(), pstart) == side.points.end()) continue;
        for (int k = 0; k < n; k++) {
            const bool neighbour = side.points[IndexLoop(k - 1, n)] == pstart || side.points[IndexLoop(k + 1, n)] == pstart;
            f(side.points[k], neighbour);
        }
    }
}

void SetPointPickable(int s, int point, unsigned char pickable) {
    if (Active* record = RecordOfElement(ACTIVE_POINT, s, point)) SetPickable(*record, pickable);
}

// The record under the pointer when it is a pickable point that may close the drawing: an
// earlier placed point (new shape) or a point of the start shape (new side).
const Active* ClosingRecord() {
    const Active* at = activepointer;
    if (!at || at->kind != ACTIVE_POINT || !at->pickable) return nullptr;
    if (newshapesign)
        return at->shape == DRAWING_POINT && RecordOfDrawingPoint(DRAWING_POINT, at->index) == at ? at : nullptr;
    return at->shape == shapei && RecordOfElement(ACTIVE_POINT, shapei, at->index) == at ? at : nullptr;
}

}  // namespace

void ResetNewShape() {
    newshapesign = 0;
    shapei = pstart = 0;
    zbasic = 0;
    zindex = 0;
    coordsign = 0;
    drawnshape = nullptr;
    drawnrevision = 0;
}

int GetOrientationFingerprint(const ViewState& view) {
    const Vec3& r0 = view.rotation.rows[0];
    const Vec3& r1 = view.rotation.rows[1];
    const double sum = 1024.0 * r0.x + 2048.0 * r0.y + 4096.0 * r0.z + 8192.0 * r1.x + 16384.0 * r1.y + 32768.0 * r1.z;
    return static_cast<int>(sum);
}

void InterpolateDepths(std::vector<Vec3>& points, int anchor, int end) {
    if (anchor < 0 || end <= anchor || end >= static_cast<int>(points.size())) return;
    const Vec3 a = points[anchor], e = points[end];
    const bool xapart = std::fabs(e.x - a.x) >= 1e-5, yapart = std::fabs(e.y - a.y) >= 1e-5;
    for (int i = anchor + 1; i < end; i++) {
        Vec3& p = points[i];
        if (xapart && yapart) {
            const float s = (a.y - e.y) / (a.x - e.x);
            const float x = ((p.y + p.x / s) - (a.y - a.x * s)) / (s + 1 / s);
            p.z = a.z - (a.z - e.z) * (a.x - x) / (a.x - e.x);
        } else if (xapart) {
            p.z = a.z - (a.z - e.z) * (a.x - p.x) / (a.x - e.x);
        } else if (yapart) {
            p.z = a.z - (a.z - e.z) * (a.y - p.y) / (a.y - e.y);
        } else {
            p.z = a.z + (i - anchor) * (e.z - a.z) / (end - anchor);
        }
    }
}

void CancelDrawing() {
    if (!newsign && !duplicatesign && newpointnumber() == 0) return;
    DelNewPoints();
    SetActives();
    rdstate |= 1;
}

void SetNewShapeMode(bool down) {
    if (down) {
        if (newpointnumber() > 0 || duplicatesign) CancelDrawing();
        newsign = 1;
        SetActivesOff();
        SearchActive();
    } else {
        DelNewPoints();
        SetActives();
    }
    rdstate |= 1;
}

void CancelDrawingBeforeUndo() {
    if (newpointnumber() > 0 || duplicatesign) CancelDrawing();
}

void RearmAfterUndo() {
    if (!newsign || newpointnumber() > 0) return;
    SetActivesOff();
    SearchActive();
}

// [SECTION] The machine

void GrowDrawing() {
    const int n = newpointnumber();
    TransferDrawingPoints(mainview);
    newpoints.push_back({});
    rotated.push_back({});
    AppendDrawingRecord(n);
    const int fp = GetOrientationFingerprint(mainview);
    if (fp != coordsign) {
        zindex = n - 1;
        zbasic = rotated[n - 1].z;
        coordsign = fp;
    }
}

void PlaceFreeDrawingPoint() {
    const int n = newpointnumber() - 1;
    rotated[n] = {gmouse.x, gmouse.y, zbasic};
    newpoints[n] = ToModel(rotated[n]);
}

void CloseDrawingAt(const Active& record) {
    const int n = newpointnumber() - 1;
    rotated[n] = ActivePosition(record);
    zbasic = rotated[n].z;
    if (zindex != n - 1) InterpolateDepths(rotated, zindex, n);
    newpoints = rotated;
    ReTransferPoints(mainview, newpoints.data(), n + 1);
}

void DropLastDrawingPoint() {
    TransferDrawingPoints(mainview);
    DropLastDrawingRecord();
    newpoints.pop_back();
    rotated.pop_back();
    const int n = newpointnumber();
    if (zindex > n - 1) {
        zindex = n - 1;
        zbasic = rotated[zindex].z;
    }
}

namespace {

void FirstClick() {
    const Active* at = activepointer;
    Vec3 placed = {gmouse.x, gmouse.y, 0};
    zindex = 0;
    coordsign = GetOrientationFingerprint(mainview);
    if (!at || at->kind != ACTIVE_POINT) {
        PushScene();
        newshapesign = 1;
        zbasic = 0;
    } else {
        // A point record that no longer names a point of the scene starts nothing.
        if (at->shape < 0 || at->shape >= shapenumber() || RecordOfElement(ACTIVE_POINT, at->shape, at->index) != at) {
            CancelDrawing();
            return;
        }
        shapei = at->shape;
        pstart = at->index;
        placed = ActivePosition(*at);
        PushShape(shapei);
        drawnshape = shapes[shapei].get();
        drawnrevision = drawnshape->revision;
        SetActivesOff();
        ForCornersOfStartSides(shapei, [](int point, bool neighbour) {
            if (point != pstart && !neighbour) SetPointPickable(shapei, point, 1);
        });
        zbasic = placed.z;
        newshapesign = 0;
    }
    rotated.assign(1, placed);
    newpoints.assign(1, ToModel(placed));
    AppendDrawingRecord(0);
}

void LaterClick() {
    const int n = newpointnumber();
    GrowDrawing();
    const Active* closing = ClosingRecord();
    if (!closing) {
        if (!newshapesign && n == 1)
            ForCornersOfStartSides(shapei, [](int point, bool) {
                if (point != pstart) SetPointPickable(shapei, point, 1);
            });
        if (newshapesign && n >= 2) SetPickable(*RecordOfDrawingPoint(DRAWING_POINT, n - 2), 1);
        PlaceFreeDrawingPoint();
        return;
    }
    const int end = closing->index;
    CloseDrawingAt(*closing);
    if (newshapesign) {
        CreateOneSideShape(end);
        EndNewShape();
    } else {
        const bool split = CreateNewSide(shapei, pstart, end);
        DelNewPoints();
        if (!split) SetActives();   // the split rebuilds the tables itself
    }
}

void TakeBack() {
    DropLastDrawingPoint();
    const int n = newpointnumber();
    if (newshapesign && n >= 2) SetPickable(*RecordOfDrawingPoint(DRAWING_POINT, n - 2), 0);
    if (!newshapesign && n == 1)
        ForCornersOfStartSides(shapei, [](int point, bool neighbour) {
            SetPointPickable(shapei, point, point != pstart && !neighbour ? 1 : 0);
        });
}

}  // namespace

void PutNewPoints(int mode) {
    const int n = newpointnumber();
    if (n > 0 && !DrawingIsIntact()) {
        CancelDrawing();
        return;
    }
    if (mode == 2 || (mode != 0 && n == 1)) CancelDrawing();
    else if (mode == 0 && n == 0) FirstClick();
    else if (mode == 0) LaterClick();
    else if (mode == 1 && n >= 2) TakeBack();
}

// [SECTION] New shape

void CreateOneSideShape(int first) {
    const int m = newpointnumber() - 1 - first;
    assert(first >= 0 && m >= 3 && "a new shape needs three points before the closing copy");
    auto shape = std::make_unique<Shape>();
    shape->points.assign(newpoints.begin() + first, newpoints.begin() + first + m);
    Side side;
    for (int k = 0; k < m; k++) side.points.push_back(k);
    side.triangles.resize(std::max(m - 2, 0));
    side.owner = shape.get();
    shape->sides.push_back(std::move(side));
    // The triangles of the one side from 0 and the closed stripe 0, 1, .., m - 1, 0 are what
    // the derivation of a new topology makes of a shape of one side.
    DeriveShape(*shape, CHANGE_TOPOLOGY);
    AddShape(std::move(shape));
    RebuildScene(CHANGE_COMPLETE);
}

void EndNewShape() {
    const int entry = CreateTreeIter(TREE_SIDE, "shape");
    if (drawinghooks.popnewshape) drawinghooks.popnewshape();
    // Without a window, or with the toggle up already (no "toggled" then), the drawing ends here.
    if (newsign || newpointnumber() > 0) {
        DelNewPoints();
        SetActives();
    }
    if (drawinghooks.selectshape) {
        drawinghooks.selectshape(shapenumber() - 1);
    } else {
        std::vector<int> entries = treeselected;
        entries.push_back(entry);
        ApplyTreeSelection(entries, mainview.onlyselected != 0);
    }
    rdstate |= 1;
}

// [SECTION] New side

bool CreateNewSide(int s, int a, int b) {
    if (s < 0 || s >= shapenumber() || a == b || newpointnumber() < 2) return false;
    Shape& shape = *shapes[s];
    if (a < 0 || b < 0 || a >= shape.pointnumber() || b >= shape.pointnumber()) return false;
    const int d = SideToSplit(shape, a, b, newpoints);
    if (d < 0) return false;
    const std::vector<Vec3> inner(newpoints.begin() + 1, newpoints.end() - 1);
    if (!SplitSideAlongPath(shape, d, a, b, inner)) {
        ReportStatus(splitrefusal);
        return false;
    }
    // The stripes and triangle runs are laid out as the split defines them: the chain derives
    // only the normals rather than cutting every side afresh.
    RebuildShapeLaidOut(s);
    return true;
}
