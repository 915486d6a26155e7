// Picking: the active tables and the search for the element under the pointer.
#include "edit/active.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "geometry/near2d.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "view/background.h"
#include "view/grid.h"
#include "view/view.h"

namespace {
Active CubeRecord(int wall) {
    Active a;
    a.kind = ACTIVE_CUBE;
    a.index = wall;
    return a;
}
}  // namespace

std::deque<Active> activepoints;
std::vector<Active> activestripes;
std::vector<Active> activesides;
Active activebgcube[6] = {CubeRecord(0), CubeRecord(1), CubeRecord(2), CubeRecord(3), CubeRecord(4), CubeRecord(5)};
Active* activepointer = nullptr;
std::vector<Active*> hoverlist;
int keyspace = 0;
int newsign = 0;
int duplicatesign = 0;
std::vector<Vec3> newpoints, rotated, centerpoints, rcenterpoints;

namespace {
// No 2D distance is below pickdistance when one coordinate differs by more than this; the
// margin covers the rounding of the squares, so the shortcut never changes an answer.
constexpr float farapart = 0.017f;

// Where each shape's records start in the three tables, as SetActives laid them out; entry
// shapes.size() holds the totals. A shape whose counts no longer fit its range (edited after
// the last SetActives) has no valid records.
std::vector<TableStart> tablestarts(1);

// The one record SearchActive marked highlighted, so the next search clears just that one
// instead of every record. Kept as table and index: drawing records may be dropped from the
// end of activepoints in between.
enum HighlightTable { HIGHLIGHT_NONE, HIGHLIGHT_CUBE, HIGHLIGHT_POINT, HIGHLIGHT_STRIPE, HIGHLIGHT_SIDE };
HighlightTable highlighttable = HIGHLIGHT_NONE;
size_t highlightindex = 0;

bool Near2d(const Vec3& p, const Vec3& q) {
    if (std::fabs(p.x - q.x) > farapart || std::fabs(p.y - q.y) > farapart) return false;
    return PointNear2d(p, q);
}

// The position of a drawing record, or nullptr when its point is gone (DelNewPoints discards
// the points before the caller rebuilds the tables).
const Vec3* DrawingPosition(const Active& a) {
    const std::vector<Vec3>& points = a.shape == DRAWING_CENTER ? rcenterpoints : rotated;
    if (a.shape > DRAWING_POINT || a.shape < DRAWING_CENTER) return nullptr;
    if (a.index < 0 || a.index >= static_cast<int>(points.size())) return nullptr;
    return &points[a.index];
}

// A current pick that a later candidate may replace only by being nearer.
bool Beatable(const Active* current) { return current == nullptr || current->kind == ACTIVE_CUBE; }

void ClearHighlight() {
    switch (highlighttable) {
    case HIGHLIGHT_CUBE: activebgcube[highlightindex].highlighted = 0; break;
    case HIGHLIGHT_POINT:
        if (highlightindex < activepoints.size()) activepoints[highlightindex].highlighted = 0;
        break;
    case HIGHLIGHT_STRIPE:
        if (highlightindex < activestripes.size()) activestripes[highlightindex].highlighted = 0;
        break;
    case HIGHLIGHT_SIDE:
        if (highlightindex < activesides.size()) activesides[highlightindex].highlighted = 0;
        break;
    case HIGHLIGHT_NONE: break;
    }
    highlighttable = HIGHLIGHT_NONE;
}

void SetHighlight(HighlightTable table, size_t index) {
    highlighttable = table;
    highlightindex = index;
}

Active MakeRecord(int kind, int shape, int index, unsigned char pickable) {
    Active a;
    a.pickable = pickable;
    a.kind = kind;
    a.shape = shape;
    a.index = index;
    return a;
}

// Sets pickable of the records of shape i.
void SetPickableOfShape(int i, const TableStart& start, unsigned char pickable) {
    const Shape& shape = *shapest[i];
    for (int j = 0; j < shape.pointnumber(); j++) activepoints[start.points + j].pickable = pickable;
    for (int j = 0; j < shape.stripenumber(); j++) activestripes[start.stripes + j].pickable = pickable;
    for (int j = 0; j < shape.sidenumber(); j++) activesides[start.sides + j].pickable = pickable;
}
}  // namespace

const TableStart* RecordsOf(int i) {
    if (i < 0 || i + 1 >= static_cast<int>(tablestarts.size()) || i >= shapenumber()) return nullptr;
    const TableStart& a = tablestarts[i];
    const TableStart& b = tablestarts[i + 1];
    const Shape& shape = *shapest[i];
    if (b.points - a.points != shape.pointnumber() || b.stripes - a.stripes != shape.stripenumber() ||
        b.sides - a.sides != shape.sidenumber())
        return nullptr;
    return &a;
}

namespace {
int StartOf(const TableStart& start, int kind) {
    return kind == ACTIVE_POINT ? start.points : (kind == ACTIVE_STRIPE ? start.stripes : start.sides);
}
}  // namespace

Active* RecordOfElement(int kind, int shape, int j) {
    const TableStart* start = RecordsOf(shape);
    if (!start || j < 0 || j >= StartOf(start[1], kind) - StartOf(*start, kind)) return nullptr;
    const size_t k = static_cast<size_t>(StartOf(*start, kind) + j);
    if (kind == ACTIVE_POINT) return &activepoints[k];
    return kind == ACTIVE_STRIPE ? &activestripes[k] : &activesides[k];
}

int ShapeOfElement(int kind, int k) {
    if (k < 0 || k >= StartOf(tablestarts.back(), kind)) return -1;
    // The last shape whose records start at or before k: shapes without elements of this kind
    // share their start with the next one, which is the one that holds k.
    const auto after = std::upper_bound(tablestarts.begin(), tablestarts.end() - 1, k,
                                        [kind](int v, const TableStart& t) { return v < StartOf(t, kind); });
    return static_cast<int>(after - tablestarts.begin()) - 1;
}

Active* RecordOfDrawingPoint(int shape, int i) {
    const size_t base = static_cast<size_t>(ActiveScenePointNumber());
    if (i < 0 || (shape != DRAWING_POINT && shape != DRAWING_CENTER)) return nullptr;
    const size_t k = base + static_cast<size_t>(i) + (shape == DRAWING_POINT ? centerpoints.size() : 0);
    if (k >= activepoints.size()) return nullptr;
    Active& a = activepoints[k];
    return a.shape == shape && a.index == i ? &a : nullptr;
}

int ActiveScenePointNumber() { return tablestarts.back().points; }

void WatchHover(Active& record) {
    if (record.watched) return;
    record.watched = 1;
    hoverlist.push_back(&record);
}

void ResetActives() {
    activepoints.clear();
    activestripes.clear();
    activesides.clear();
    hoverlist.clear();
    for (int w = 0; w < 6; w++) activebgcube[w] = CubeRecord(w);
    activepointer = nullptr;
    keyspace = 0;
    DelNewPoints();
    tablestarts.assign(1, TableStart{});
    highlighttable = HIGHLIGHT_NONE;
}

void SetActives() {
    // Before the records go: the cube walls' stay in the list, as the walls themselves do.
    std::erase_if(hoverlist, [](const Active* a) { return a->kind != ACTIVE_CUBE; });
    activepoints.clear();
    activestripes.clear();
    activesides.clear();
    activepointer = nullptr;
    // The cube records survive the rebuild, and with them a highlighted wall.
    if (highlighttable != HIGHLIGHT_CUBE) highlighttable = HIGHLIGHT_NONE;
    const int n = shapenumber();
    tablestarts.assign(n + 1, TableStart{});
    TableStart total;
    for (int i = 0; i < n; i++) {
        tablestarts[i] = total;
        total.points += shapest[i]->pointnumber();
        total.stripes += shapest[i]->stripenumber();
        total.sides += shapest[i]->sidenumber();
    }
    tablestarts[n] = total;
    activestripes.reserve(total.stripes);
    activesides.reserve(total.sides);
    for (int i = 0; i < n; i++) {
        const Shape& shape = *shapest[i];
        const unsigned char pickable = showtable[i] == 2 && mainview.action == 0 ? 1 : 0;
        for (int j = 0; j < shape.pointnumber(); j++) activepoints.push_back(MakeRecord(ACTIVE_POINT, i, j, pickable));
        for (int j = 0; j < shape.stripenumber(); j++)
            activestripes.push_back(MakeRecord(ACTIVE_STRIPE, i, j, pickable));
        for (int j = 0; j < shape.sidenumber(); j++) activesides.push_back(MakeRecord(ACTIVE_SIDE, i, j, pickable));
    }
}

void ChangeActives() {
    if (newsign || duplicatesign || mainview.action != 0) return;
    for (int i = 0; i < shapenumber(); i++)
        if (const TableStart* start = RecordsOf(i)) SetPickableOfShape(i, *start, showtable[i] == 2 ? 1 : 0);
    SearchActive();
}

void SetActivesOff() {
    for (Active& a : activepoints) a.pickable = 0;
    for (Active& a : activestripes) a.pickable = 0;
    for (Active& a : activesides) a.pickable = 0;
}

void SearchActive() {
    Active* pick = nullptr;
    HighlightTable picktable = HIGHLIGHT_NONE;
    size_t pickindex = 0;

    if (mainview.bgshape == 0 && ((!newsign && !duplicatesign) || keyspace)) {
        const Vec2 m = {mouse.x, mouse.y};
        for (int w = 0; w < 6; w++) {
            if (!activebgcube[w].pickable) continue;
            const Vec3* c = &cubepoints[4 * w];
            const Vec2 c0 = {c[0].x, c[0].y}, c1 = {c[1].x, c[1].y}, c2 = {c[2].x, c[2].y}, c3 = {c[3].x, c[3].y};
            if (InTheTriangle2d(m, c0, c1, c2) || InTheTriangle2d(m, c2, c3, c0)) {
                pick = &activebgcube[w];
                picktable = HIGHLIGHT_CUBE;
                pickindex = w;
            }
        }
    }

    const bool wire = mainview.showwire != 0;
    const bool surfaces = mainview.showshape != 0;
    for (int i = 0; i < shapenumber(); i++) {
        const Shape& shape = *shapest[i];
        if (showtable[i] == 0) continue;
        if (!(GetDistanceOfTwoPointsIn2d(shape.center, mouse) < shape.radius + pickdistance)) continue;
        const TableStart* start = RecordsOf(i);
        if (!start) continue;
        const std::vector<Vec3>& points = shape.points;

        if (wire && (selected[i] & 64)) {
            for (int j = 0; j < shape.pointnumber(); j++) {
                Active& a = activepoints[start->points + j];
                const Vec3& p = points[j];
                if (!a.pickable || !Near2d(mouse, p) || !(p.z < 1.5f)) continue;
                if (Beatable(pick) || pick->hit.z < p.z) {
                    pick = &a;
                    picktable = HIGHLIGHT_POINT;
                    pickindex = start->points + j;
                    a.hit = p;
                }
            }
            for (int j = 0; j < shape.stripenumber(); j++) {
                Active& a = activestripes[start->stripes + j];
                if (!a.pickable || !StripeNear2d(mouse, shape.stripes[j], points)) continue;
                if (Beatable(pick) || (pick->hit.z < mouse.z && mouse.z < 1.5f &&
                                       (pick->kind == ACTIVE_STRIPE ||
                                        (pick->kind == ACTIVE_POINT && !IsPointOfStripe(*pick, a))))) {
                    pick = &a;
                    picktable = HIGHLIGHT_STRIPE;
                    pickindex = start->stripes + j;
                    a.hit = mouse;
                }
            }
        }

        if (surfaces) {
            for (int j = 0; j < shape.sidenumber(); j++) {
                Active& a = activesides[start->sides + j];
                if (!a.pickable) continue;
                for (int t : shape.sides[j].triangles) {
                    const Triangle& triangle = shape.triangles[t];
                    if (!InTheTriangle2dSetZ(mouse, points[triangle.points[0]], points[triangle.points[1]],
                                     points[triangle.points[2]]))
                        continue;
                    if (Beatable(pick) ||
                        (pick->hit.z < mouse.z &&
                         (pick->kind == ACTIVE_SIDE || (pick->kind == ACTIVE_POINT && !IsPointOfSide(*pick, a)) ||
                          (pick->kind == ACTIVE_STRIPE && !IsStripeOfSide(*pick, a))))) {
                        pick = &a;
                        picktable = HIGHLIGHT_SIDE;
                        pickindex = start->sides + j;
                        a.hit = mouse;
                        break;
                    }
                }
            }
        }
    }

    for (size_t k = ActiveScenePointNumber(); k < activepoints.size(); k++) {
        Active& a = activepoints[k];
        const Vec3* p = a.pickable ? DrawingPosition(a) : nullptr;
        if (p && PointNear2d(mouse, *p)) {
            pick = &a;
            picktable = HIGHLIGHT_POINT;
            pickindex = k;
            a.hit = *p;
        }
    }

    ClearHighlight();
    activepointer = pick;
    if (pick) {
        pick->highlighted = 1;
        WatchHover(*pick);
        SetHighlight(picktable, pickindex);
        mouse.z = pick->hit.z;
    }
}

void DelNewPoints() {
    newsign = 0;
    duplicatesign = 0;
    newpoints.clear();
    rotated.clear();
    centerpoints.clear();
    rcenterpoints.clear();
}

void TransferDrawingPoints(const ViewState& view) {
    rotated = newpoints;
    TransferPoints(view, rotated.data(), newpointnumber());
    rcenterpoints = centerpoints;
    TransferPoints(view, rcenterpoints.data(), centernumber());
}

Vec3& ActivePosition(const Active& a) {
    if (a.shape >= 0) return shapest[a.shape]->points[a.index];
    return a.shape == DRAWING_CENTER ? rcenterpoints[a.index] : rotated[a.index];
}

bool IsPointOfStripe(const Active& point, const Active& stripe) {
    if (point.shape < 0 || point.shape != stripe.shape) return false;
    for (int p : shapest[stripe.shape]->stripes[stripe.index].points)
        if (p == point.index) return true;
    return false;
}

bool IsPointOfSide(const Active& point, const Active& side) {
    if (point.shape < 0 || point.shape != side.shape) return false;
    for (int p : shapest[side.shape]->sides[side.index].points)
        if (p == point.index) return true;
    return false;
}

bool IsStripeOfSide(const Active& stripe, const Active& side) {
    if (stripe.shape < 0 || stripe.shape != side.shape) return false;
    const Shape& shape = *shapest[side.shape];
    const std::vector<int>& s = shape.stripes[stripe.index].points;
    if (s.size() < 2) return false;
    const std::vector<int>& corners = shape.sides[side.index].points;
    const int n = static_cast<int>(corners.size());
    for (int k = 0; k < n; k++) {
        const int a = corners[k], b = corners[IndexLoop(k + 1, n)];
        if ((a == s[0] && b == s[1]) || (a == s[1] && b == s[0])) return true;
    }
    return false;
}
