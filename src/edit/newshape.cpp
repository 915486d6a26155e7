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
#include <limits>
#include <numbers>
#include <string>

#include "edit/active.h"
#include "edit/rebuild.h"
#include "geometry/normals.h"
#include "geometry/triangulate.h"
#include "geometry/vector.h"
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

namespace {

// The shape a side drawing started on, as it was then: a later click that finds another
// shape or another revision there cancels the drawing instead of acting on what replaced it.
const Shape* drawnshape = nullptr;
unsigned long long drawnrevision = 0;

Active DrawingRecord(int i) {
    Active record;
    record.kind = ACTIVE_POINT;
    record.shape = DRAWING_POINT;
    record.index = i;
    return record;
}

// Appends point i's record (unpickable) after the records already there.
void AppendDrawingRecord(int i) {
    activepoints.push_back(DrawingRecord(i));
    TouchActives();
}

// Drops the last drawing record; the hover list and the pick must not keep its address.
void DropLastDrawingRecord() {
    Active* last = &activepoints.back();
    std::erase(hoverlist, last);
    if (activepointer == last) activepointer = nullptr;
    activepoints.pop_back();
    TouchActives();
}

Vec3 ToModel(Vec3 p) {
    ReTransferPoints(mainview, &p, 1);
    return p;
}

// Whether the tables and the shape still are those of the drawing's last step.
bool DrawingIsIntact() {
    const int n = newpointnumber();
    if (static_cast<int>(rotated.size()) != n) return false;
    const size_t records = static_cast<size_t>(ActiveScenePointNumber()) + centerpoints.size() + n;
    if (activepoints.size() != records || !RecordOfDrawingPoint(DRAWING_POINT, n - 1)) return false;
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
    drawinghooks = DrawingHooks{};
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
    TransferDrawingPoints(mainview);
    const Active* closing = ClosingRecord();
    newpoints.push_back({});
    rotated.push_back({});
    AppendDrawingRecord(n);
    const int fp = GetOrientationFingerprint(mainview);
    if (fp != coordsign) {
        zindex = n - 1;
        zbasic = rotated[n - 1].z;
        coordsign = fp;
    }
    if (!closing) {
        if (!newshapesign && n == 1)
            ForCornersOfStartSides(shapei, [](int point, bool) {
                if (point != pstart) SetPointPickable(shapei, point, 1);
            });
        rotated[n] = {gmouse.x, gmouse.y, zbasic};
        if (newshapesign && n >= 2) SetPickable(*RecordOfDrawingPoint(DRAWING_POINT, n - 2), 1);
        newpoints[n] = ToModel(rotated[n]);
        return;
    }
    const int end = closing->index;
    rotated[n] = ActivePosition(*closing);
    zbasic = rotated[n].z;
    if (zindex != n - 1) InterpolateDepths(rotated, zindex, n);
    newpoints = rotated;
    ReTransferPoints(mainview, newpoints.data(), n + 1);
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
    TransferDrawingPoints(mainview);
    DropLastDrawingRecord();
    newpoints.pop_back();
    rotated.pop_back();
    const int n = newpointnumber();
    if (zindex > n - 1) {
        zindex = n - 1;
        zbasic = rotated[zindex].z;
    }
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
    TransferOneShape(shapenumber() - 1);
    SetActives();
    rdstate |= 1;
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

namespace {

// The corners P[i1] .. P[i2] (cyclically from i1 to i2) followed by the path's interior
// points q .. q + k - 1, forward when the arc ends at a, else backward.
std::vector<int> HalfOfSide(const std::vector<int>& p, int i1, int i2, int a, int q, int k) {
    const int m = static_cast<int>(p.size());
    std::vector<int> corners;
    for (int i = i1;; i = IndexLoop(i + 1, m)) {
        corners.push_back(p[i]);
        if (i == i2) break;
    }
    for (int j = 0; j < k; j++) corners.push_back(p[i2] == a ? q + j : q + k - 1 - j);
    return corners;
}

void SizeSide(Shape& shape, Side& side) {
    side.triangles.assign(std::max(side.pointnumber() - 2, 0), 0);
    side.owner = &shape;
}

// Stripe noted for an end, and the end's position in it.
struct StripeNote {
    int stripe = -1, position = -1;
};

// Splits the noted stripe at the noted position when that lies inside it: the entries from
// there on go to a new stripe at the end. Returns the new stripe's index, or -1.
int SplitStripeAt(Shape& shape, const StripeNote& note) {
    if (note.stripe < 0) return -1;
    std::vector<int>& points = shape.stripes[note.stripe].points;
    if (note.position == 0 || note.position == static_cast<int>(points.size()) - 1) return -1;
    Stripe tail;
    tail.points.assign(points.begin() + note.position, points.end());
    tail.owner = &shape;
    points.resize(note.position + 1);
    shape.stripes.push_back(std::move(tail));
    return shape.stripenumber() - 1;
}

void SplitOneSideShape(Shape& shape, int a, int b, int k) {
    const std::vector<int> p = shape.sides[0].points;
    const int m = static_cast<int>(p.size());
    const int q = shape.pointnumber();
    shape.points.insert(shape.points.end(), newpoints.begin() + 1, newpoints.begin() + 1 + k);
    const int ia = static_cast<int>(std::find(p.begin(), p.end(), a) - p.begin());
    const int ib = static_cast<int>(std::find(p.begin(), p.end(), b) - p.begin());
    const int i1 = std::min(ia, ib), i2 = std::max(ia, ib);

    shape.stripes.assign(3, Stripe{});
    shape.stripes[0].points.assign(p.begin() + i1, p.begin() + i2 + 1);
    shape.stripes[1].points.assign(p.begin() + i2, p.end());
    shape.stripes[1].points.insert(shape.stripes[1].points.end(), p.begin(), p.begin() + i1 + 1);
    shape.stripes[2].points.push_back(a);
    for (int j = 0; j < k; j++) shape.stripes[2].points.push_back(q + j);
    shape.stripes[2].points.push_back(b);
    for (Stripe& stripe : shape.stripes) stripe.owner = &shape;

    const int n = k + 2;
    shape.triangles.resize(2 * n + m + shape.trianglenumber() - 6);
    for (Triangle& triangle : shape.triangles) triangle.owner = &shape;
    SetCenterPointOfShape(shape);
    SetRadiusOfShape(shape);

    shape.sides.resize(3);
    Side& s = shape.sides[0];
    s.visibility = 1;
    for (int h = 1; h <= 2; h++) {
        Side& half = shape.sides[h];
        half.points = h == 1 ? HalfOfSide(p, i1, i2, a, q, k) : HalfOfSide(p, i2, i1, a, q, k);
        half.visibility = 1;
        half.colors = s.colors;
        SizeSide(shape, half);
    }
    const Vec3 c = GetCenterOfSide(s);
    const Vec3 toside = {c.x - shape.center.x, c.y - shape.center.y, c.z - shape.center.z};
    if (GetAlfaOfTwoVectors(toside, GetNormalOfSide(s)) > std::numbers::pi / 2) {
        std::reverse(s.points.begin(), s.points.end());
        SetTrianglesOfSide(s, 0);
    } else {
        std::reverse(shape.sides[1].points.begin(), shape.sides[1].points.end());
        std::reverse(shape.sides[2].points.begin(), shape.sides[2].points.end());
    }
    SetTrianglesOfSide(shape.sides[1], m - 2);
    SetTrianglesOfSide(shape.sides[2], m - 2 + shape.sides[1].trianglenumber());
}

// The side to split among those that hold both ends: the one with the triangle nearest to the
// path's middle, the first in side and triangle order on a tie; -1 when none holds both.
int SideToSplit(const Shape& shape, int a, int b) {
    std::vector<int> candidates;
    for (int d = 0; d < shape.sidenumber(); d++) {
        const std::vector<int>& p = shape.sides[d].points;
        if (std::find(p.begin(), p.end(), a) != p.end() && std::find(p.begin(), p.end(), b) != p.end())
            candidates.push_back(d);
    }
    if (candidates.size() <= 1) return candidates.empty() ? -1 : candidates[0];
    const int n = newpointnumber();
    Vec3 r;
    if (n < 3) {
        r = {(newpoints[0].x + newpoints[1].x) / 2, (newpoints[0].y + newpoints[1].y) / 2,
             (newpoints[0].z + newpoints[1].z) / 2};
    } else {
        for (const Vec3& p : newpoints) r = {r.x + p.x, r.y + p.y, r.z + p.z};
        r = {r.x / n, r.y / n, r.z / n};
    }
    int best = candidates[0];
    float nearest = std::numeric_limits<float>::infinity();
    for (int d : candidates)
        for (int t : shape.sides[d].triangles) {
            const float distance = GetDistancePointTriangle(r, shape.triangles[t]);
            if (distance < nearest) {
                nearest = distance;
                best = d;
            }
        }
    return best;
}

void SplitSideOfShape(Shape& shape, int d, int a, int b, int k) {
    const int q = shape.pointnumber();
    shape.points.insert(shape.points.end(), newpoints.begin() + 1, newpoints.begin() + 1 + k);

    // Stripes: note the last occurrence of each end until both are noted, split at them.
    StripeNote na, nb;
    for (int j = 0; j < shape.stripenumber() && (na.stripe < 0 || nb.stripe < 0); j++) {
        const std::vector<int>& points = shape.stripes[j].points;
        for (int pos = 0; pos < static_cast<int>(points.size()); pos++) {
            if (points[pos] == a) na = {j, pos};
            if (points[pos] == b) nb = {j, pos};
            if (na.stripe >= 0 && nb.stripe >= 0) break;
        }
    }
    const int tail = SplitStripeAt(shape, na);
    if (tail >= 0 && nb.stripe == na.stripe && nb.position > na.position) nb = {tail, nb.position - na.position};
    SplitStripeAt(shape, nb);
    Stripe path;
    path.points.push_back(a);
    for (int j = 0; j < k; j++) path.points.push_back(q + j);
    path.points.push_back(b);
    path.owner = &shape;
    shape.stripes.push_back(std::move(path));

    // Triangles: the side's run goes, the runs after it move down, the halves go at the end.
    const int n = k + 2;
    const int total = shape.trianglenumber() + 2 * n - 4;
    const int t = shape.sides[d].trianglenumber();
    if (t > 0) {
        const int f = shape.sides[d].triangles[0];
        shape.triangles.erase(shape.triangles.begin() + f, shape.triangles.begin() + f + t);
        for (Side& side : shape.sides)
            if (side.trianglenumber() > 0 && side.triangles[0] >= f + t)
                for (int& index : side.triangles) index -= t;
    }
    const int g = shape.trianglenumber();
    shape.triangles.resize(total);
    for (int i = g; i < total; i++) shape.triangles[i].owner = &shape;

    const std::vector<int> p = shape.sides[d].points;
    const int ia = static_cast<int>(std::find(p.begin(), p.end(), a) - p.begin());
    const int ib = static_cast<int>(std::find(p.begin(), p.end(), b) - p.begin());
    const int i1 = std::min(ia, ib), i2 = std::max(ia, ib);
    Side added;
    added.visibility = shape.sides[d].visibility;
    added.colors = shape.sides[d].colors;
    added.points = HalfOfSide(p, i2, i1, a, q, k);
    shape.sides.push_back(std::move(added));
    Side& s = shape.sides[d];
    Side& other = shape.sides.back();
    s.points = HalfOfSide(p, i1, i2, a, q, k);
    SizeSide(shape, s);
    SizeSide(shape, other);
    SetTrianglesOfSide(s, g);
    SetTrianglesOfSide(other, g + s.trianglenumber());
}

}  // namespace

bool CreateNewSide(int s, int a, int b) {
    if (s < 0 || s >= shapenumber() || a == b || newpointnumber() < 2) return false;
    Shape& shape = *shapes[s];
    if (a < 0 || b < 0 || a >= shape.pointnumber() || b >= shape.pointnumber()) return false;
    const int d = SideToSplit(shape, a, b);
    if (d < 0) return false;
    const int k = newpointnumber() - 2;
    if (shape.sidenumber() == 1) SplitOneSideShape(shape, a, b, k);
    else SplitSideOfShape(shape, d, a, b, k);
    SetNormalsOfShape(shape);
    // The stripes and triangle runs are laid out above as the split defines them, so the chain
    // takes the shape as complete rather than deriving them afresh.
    RebuildShape(s, CHANGE_COMPLETE);
    return true;
}
