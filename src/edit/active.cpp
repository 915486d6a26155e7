// Picking: the active tables and the search for the element under the pointer.
#include "edit/active.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <unordered_map>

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
// For measuring and checking (tests/support/measure.h): searches run; false: no block is skipped.
unsigned long long picksearches = 0;
bool pickblocks = true;

namespace {
// No 2D distance is below pickdistance when one coordinate differs by more than this; the
// margin covers the rounding of the squares, so the shortcut never changes an answer.
constexpr float farapart = 0.017f;

// Where each shape's records start in the three tables, as SetActives laid them out; entry
// shapes.size() holds the totals. A shape whose counts no longer fit its range (edited after
// the last SetActives) has no valid records.
std::vector<TableStart> tablestarts(1);

// Per shape: the pickable value all of its records hold, or -1 when they may differ (a
// record written on its own). ChangeActives runs after every change of the view, twice a
// frame through the background drawing; with this it rewrites only the shapes whose value
// changes instead of every record of the scene.
std::vector<signed char> shapepickable;

// Per side record, in step with activesides: the side's triangles as one run (first, count)
// when its list is the ascending run first, first + 1, ..., else count -1 (the search then
// reads the list). The search of a large shape reads these instead of every side's record
// and list, which lie far apart in memory. Made by SetActives; the sides keep their runs until
// the next one (a move of points cuts a side again within its run).
struct SideRun {
    int first = 0, count = -1;
};
std::vector<SideRun> sideruns;

// [SECTION] Boxes of blocks of elements

// The search tries the elements of a block only when the pointer lies in the block's box; a box
// is widened so that no element outside it could be hit whatever the rounding:
// - a point is near only within farapart in x and in y: its box is widened by twice that;
// - a stripe segment is hit only strictly inside the circle over it as diameter: its box holds
//   that circle's box;
// - a triangle holds the pointer only within the box of its corners (InTheTriangle2d returns
//   first where the pointer is beyond all three): its box is its corners' box.
// Every box is widened further by a millionth of its coordinates' size; a block with a
// coordinate that is not a number tries all of its elements.
constexpr int kBlock = 64;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
struct Box {
    float x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;   // empty

    void Add(float ax, float ay, float bx, float by) {
        if (std::isnan(ax) || std::isnan(ay) || std::isnan(bx) || std::isnan(by)) {
            x0 = y0 = -kInfinity;
            x1 = y1 = kInfinity;
            return;
        }
        x0 = std::min(x0, ax);
        y0 = std::min(y0, ay);
        x1 = std::max(x1, bx);
        y1 = std::max(y1, by);
    }
    // Widened by `by` and by the millionth.
    void Widen(float by) {
        if (x0 > x1) return;
        const float size = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1), 1.0f});
        const float w = by + size * 1e-6f;
        x0 -= w;
        y0 -= w;
        x1 += w;
        y1 += w;
    }
    bool Holds(const Vec3& m) const {
        return !pickblocks || (m.x >= x0 && m.x <= x1 && m.y >= y0 && m.y <= y1);
    }
};

struct PickBoxes {
    bool made = false;
    bool runs = false;                // the sides' triangles are ascending runs in side order
    std::vector<Box> points, stripes, sides;
    std::vector<unsigned char> moved;  // scratch: per point, 1 while MovePickBoxes runs
    // The stripe blocks holding each point moved so far (a drag moves the same points step
    // after step), found by one pass over the stripes; kept until SetActives, since a move of
    // points keeps the stripes.
    std::unordered_map<int, std::vector<int>> stripeblocks;
};
std::vector<PickBoxes> pickboxes;     // per shape

Box PointBlock(const std::vector<Vec3>& points, int b) {
    Box box;
    const int end = std::min(static_cast<int>(points.size()), (b + 1) * kBlock);
    for (int j = b * kBlock; j < end; j++) box.Add(points[j].x, points[j].y, points[j].x, points[j].y);
    box.Widen(2 * farapart);
    return box;
}

Box StripeBlock(const Shape& shape, const std::vector<Vec3>& points, int b) {
    Box box;
    const int end = std::min(shape.stripenumber(), (b + 1) * kBlock);
    for (int j = b * kBlock; j < end; j++) {
        const std::vector<int>& s = shape.stripes[j].points;
        for (size_t k = 1; k < s.size(); k++) {
            const Vec3& p = points[s[k - 1]];
            const Vec3& q = points[s[k]];
            const float mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
            const float r = GetDistanceOfTwoPointsIn2d(p, q) / 2 * (1 + 1e-6f);
            box.Add(mx - r, my - r, mx + r, my + r);
        }
    }
    box.Widen(0);
    return box;
}

// The triangles of side j: its run, or its list.
template <typename Each>
void ForTrianglesOfSide(const Shape& shape, int record, int j, Each each) {
    const size_t k = static_cast<size_t>(record);
    const SideRun run = k < sideruns.size() ? sideruns[k] : SideRun{};
    if (run.count >= 0 && run.first >= 0 && run.count <= shape.trianglenumber() - run.first) {
        for (int t = run.first; t < run.first + run.count; t++)
            if (each(t)) return;
    } else {
        for (int t : shape.sides[j].triangles)
            if (each(t)) return;
    }
}

Box SideBlock(const Shape& shape, const std::vector<Vec3>& points, int firstrecord, int b) {
    Box box;
    const int end = std::min(shape.sidenumber(), (b + 1) * kBlock);
    for (int j = b * kBlock; j < end; j++)
        ForTrianglesOfSide(shape, firstrecord + j, j, [&](int t) {
            for (int c : shape.triangles[t].points) {
                const Vec3& p = points[c];
                box.Add(p.x, p.y, p.x, p.y);
            }
            return false;
        });
    box.Widen(0);
    return box;
}

int Blocks(int n) { return (n + kBlock - 1) / kBlock; }

void MakePickBoxes(int i, const TableStart& start) {
    if (static_cast<size_t>(i) >= pickboxes.size()) pickboxes.resize(shapenumber());
    PickBoxes& boxes = pickboxes[i];
    const Shape& shape = *shapes[i];
    const std::vector<Vec3>& points = shapest[i]->points;
    boxes.points.resize(Blocks(shape.pointnumber()));
    boxes.stripes.resize(Blocks(shape.stripenumber()));
    boxes.sides.resize(Blocks(shape.sidenumber()));
    for (size_t b = 0; b < boxes.points.size(); b++) boxes.points[b] = PointBlock(points, static_cast<int>(b));
    for (size_t b = 0; b < boxes.stripes.size(); b++) boxes.stripes[b] = StripeBlock(shape, points, static_cast<int>(b));
    for (size_t b = 0; b < boxes.sides.size(); b++) boxes.sides[b] = SideBlock(shape, points, start.sides, static_cast<int>(b));
    boxes.runs = true;
    int next = 0;
    for (int j = 0; j < shape.sidenumber() && boxes.runs; j++) {
        const size_t k = static_cast<size_t>(start.sides + j);
        const SideRun run = k < sideruns.size() ? sideruns[k] : SideRun{};
        boxes.runs = run.count >= 0 && run.first == next;
        next = run.first + run.count;
    }
    boxes.made = true;
}

// What the last SearchActive picked from. A search with the same inputs would find the same
// record, so it is skipped: the frame asks for picks several times (each view rebuild of the
// background drawing) although the pointer and the scene stay put. The large inputs (view
// copies, the records' pickable flags, the drawing points) are covered by pickstamp, which
// every writer moves; the small ones (the drawing points and their records among them, which
// the tools write directly) are compared by value.
unsigned long long pickstamp = 1;
struct PickInputs {
    bool valid = false;
    float x = 0, y = 0;
    unsigned long long stamp = 0, scene = 0;
    size_t points = 0, stripes = 0, sides = 0;
    int newdrawing = 0, duplicating = 0, space = 0, bgshape = 0, wire = 0, surfaces = 0;
    Vec3 cube[24];
    unsigned char cubepickable[6] = {};
    std::vector<unsigned char> wired;   // per shape: selected & 64 (the wire is pickable)
    std::vector<Vec3> drawing, centers; // rotated, rcenterpoints
    std::vector<unsigned char> drawingpickable;   // the drawing records' pickable flags
};
PickInputs lastpick;

bool SameVec(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Fills `in` with the current inputs, or compares them with it when `compare` is set.
bool PickInputsAre(PickInputs& in, bool compare) {
    bool same = !compare || in.valid;
    const auto field = [&](auto& stored, const auto& now) {
        if (compare) {
            same = same && stored == now;
        } else {
            stored = now;
        }
    };
    field(in.x, mouse.x);
    field(in.y, mouse.y);
    field(in.stamp, pickstamp);
    field(in.scene, scenestamp);
    field(in.points, activepoints.size());
    field(in.stripes, activestripes.size());
    field(in.sides, activesides.size());
    field(in.newdrawing, newsign);
    field(in.duplicating, duplicatesign);
    field(in.space, keyspace);
    field(in.bgshape, mainview.bgshape);
    field(in.wire, static_cast<int>(mainview.showwire != 0));
    field(in.surfaces, static_cast<int>(mainview.showshape != 0));
    if (!same) return false;
    for (int k = 0; k < 24; k++) {
        if (compare && !SameVec(in.cube[k], cubepoints[k])) return false;
        in.cube[k] = cubepoints[k];
    }
    for (int w = 0; w < 6; w++) field(in.cubepickable[w], activebgcube[w].pickable);
    if (!same) return false;
    const size_t first = std::min(static_cast<size_t>(ActiveScenePointNumber()), activepoints.size());
    if (compare) {
        if (in.wired.size() != selected.size()) return false;
        for (size_t i = 0; i < selected.size(); i++)
            if (in.wired[i] != (selected[i] & 64)) return false;
        const auto same = [](const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameVec);
        };
        if (!same(in.drawing, rotated) || !same(in.centers, rcenterpoints)) return false;
        if (in.drawingpickable.size() != activepoints.size() - first) return false;
        for (size_t k = first; k < activepoints.size(); k++)
            if (in.drawingpickable[k - first] != activepoints[k].pickable) return false;
        return true;
    }
    in.wired.resize(selected.size());
    for (size_t i = 0; i < selected.size(); i++) in.wired[i] = selected[i] & 64;
    in.drawing = rotated;
    in.centers = rcenterpoints;
    in.drawingpickable.clear();
    for (size_t k = first; k < activepoints.size(); k++) in.drawingpickable.push_back(activepoints[k].pickable);
    in.valid = true;
    return true;
}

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
    if (static_cast<size_t>(i) < shapepickable.size()) {
        if (shapepickable[i] == static_cast<signed char>(pickable)) return;
        shapepickable[i] = static_cast<signed char>(pickable);
    }
    pickstamp++;
    const Shape& shape = *shapes[i];
    for (int j = 0; j < shape.pointnumber(); j++) activepoints[start.points + j].pickable = pickable;
    for (int j = 0; j < shape.stripenumber(); j++) activestripes[start.stripes + j].pickable = pickable;
    for (int j = 0; j < shape.sidenumber(); j++) activesides[start.sides + j].pickable = pickable;
}
}  // namespace

const TableStart* RecordsOf(int i) {
    if (i < 0 || i + 1 >= static_cast<int>(tablestarts.size()) || i >= shapenumber()) return nullptr;
    const TableStart& a = tablestarts[i];
    const TableStart& b = tablestarts[i + 1];
    const Shape& shape = *shapes[i];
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

void TouchActives() { pickstamp++; }

void ForgetPickBoxes(int i) {
    pickstamp++;
    if (i < 0) {
        for (PickBoxes& boxes : pickboxes) boxes.made = false;
    } else if (static_cast<size_t>(i) < pickboxes.size()) {
        pickboxes[i].made = false;
    }
}

void MovePickBoxes(int i, const std::vector<int>& points, const std::vector<int>& triangles) {
    pickstamp++;
    if (static_cast<size_t>(i) >= pickboxes.size() || !pickboxes[i].made) return;
    PickBoxes& boxes = pickboxes[i];
    const TableStart* start = RecordsOf(i);
    const Shape& shape = *shapes[i];
    const std::vector<Vec3>& view = shapest[i]->points;
    if (!start || !boxes.runs || !ViewCopyFits(shape, *shapest[i])) {
        boxes.made = false;
        return;
    }
    // The blocks holding a moved point or a side of a rewritten triangle, each boxed again once.
    std::vector<int> blocks;
    const auto again = [&blocks](std::vector<Box>& table, auto box) {
        std::sort(blocks.begin(), blocks.end());
        blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
        for (int b : blocks) table[b] = box(b);
        blocks.clear();
    };
    for (int p : points) blocks.push_back(p / kBlock);
    again(boxes.points, [&](int b) { return PointBlock(view, b); });
    // The stripes holding a moved point: for points not seen before (or many at once) a pass
    // over the stripes' entries with the moved points marked.
    const bool many = points.size() > static_cast<size_t>(shape.pointnumber() / 8);
    boxes.moved.resize(shape.pointnumber());
    int unseen = 0;
    for (int p : points)
        if ((many || !boxes.stripeblocks.contains(p)) && !boxes.moved[p]) {
            boxes.moved[p] = 1;
            unseen++;
        }
    if (unseen > 0) {
        for (int j = 0; j < shape.stripenumber(); j++)
            for (int p : shape.stripes[j].points) {
                if (p < 0 || p >= shape.pointnumber() || !boxes.moved[p]) continue;
                if (many) {
                    blocks.push_back(j / kBlock);
                    break;
                }
                std::vector<int>& known = boxes.stripeblocks[p];
                if (known.empty() || known.back() != j / kBlock) known.push_back(j / kBlock);
            }
        for (int p : points) boxes.moved[p] = 0;
    }
    if (!many)
        for (int p : points)
            if (const auto at = boxes.stripeblocks.find(p); at != boxes.stripeblocks.end())
                blocks.insert(blocks.end(), at->second.begin(), at->second.end());
    again(boxes.stripes, [&](int b) { return StripeBlock(shape, view, b); });
    // The side of each rewritten triangle, found among the runs (ascending in side order).
    const auto first = sideruns.begin() + start->sides, last = first + shape.sidenumber();
    for (int t : triangles) {
        const auto after = std::upper_bound(first, last, t, [](int v, const SideRun& run) { return v < run.first; });
        if (after != first) blocks.push_back(static_cast<int>(after - first - 1) / kBlock);
    }
    again(boxes.sides, [&](int b) { return SideBlock(shape, view, start->sides, b); });
}

void SetPickable(Active& record, unsigned char pickable) {
    if (record.pickable == pickable) return;
    record.pickable = pickable;
    if (record.shape >= 0 && static_cast<size_t>(record.shape) < shapepickable.size())
        shapepickable[record.shape] = -1;
    pickstamp++;
}

void WatchHover(Active& record) {
    if (record.watched) return;
    record.watched = 1;
    hoverlist.push_back(&record);
}

namespace {
// An empty table with room for exactly `n` records: the memory of a larger scene that was
// closed or cut down goes, so that it can be handed back.
template <typename T>
void ExactRoom(std::vector<T>& table, size_t n) {
    table.clear();
    if (table.capacity() > n) std::vector<T>().swap(table);
    table.reserve(n);
}
}  // namespace

void ResetActives() {
    activepoints.clear();
    ExactRoom(activestripes, 0);
    ExactRoom(activesides, 0);
    ExactRoom(sideruns, 0);
    pickboxes.clear();
    pickblocks = true;
    hoverlist.clear();
    for (int w = 0; w < 6; w++) activebgcube[w] = CubeRecord(w);
    activepointer = nullptr;
    keyspace = 0;
    DelNewPoints();
    tablestarts.assign(1, TableStart{});
    shapepickable.clear();
    highlighttable = HIGHLIGHT_NONE;
    lastpick = PickInputs{};
    picksearches = 0;
    pickstamp++;
}

void SetActives() {
    // Before the records go: the cube walls' stay in the list, as the walls themselves do.
    std::erase_if(hoverlist, [](const Active* a) { return a->kind != ACTIVE_CUBE; });
    activepoints.clear();
    activepointer = nullptr;
    // The cube records survive the rebuild, and with them a highlighted wall.
    if (highlighttable != HIGHLIGHT_CUBE) highlighttable = HIGHLIGHT_NONE;
    const int n = shapenumber();
    tablestarts.assign(n + 1, TableStart{});
    TableStart total;
    for (int i = 0; i < n; i++) {
        tablestarts[i] = total;
        total.points += shapes[i]->pointnumber();
        total.stripes += shapes[i]->stripenumber();
        total.sides += shapes[i]->sidenumber();
    }
    tablestarts[n] = total;
    ExactRoom(activestripes, static_cast<size_t>(total.stripes));
    ExactRoom(activesides, static_cast<size_t>(total.sides));
    ExactRoom(sideruns, static_cast<size_t>(total.sides));
    pickboxes.clear();
    pickboxes.resize(n);
    shapepickable.assign(n, 0);
    pickstamp++;
    for (int i = 0; i < n; i++) {
        const Shape& shape = *shapes[i];
        const unsigned char pickable = showtable[i] == 2 && mainview.action == 0 ? 1 : 0;
        shapepickable[i] = static_cast<signed char>(pickable);
        for (int j = 0; j < shape.pointnumber(); j++) activepoints.push_back(MakeRecord(ACTIVE_POINT, i, j, pickable));
        for (int j = 0; j < shape.stripenumber(); j++)
            activestripes.push_back(MakeRecord(ACTIVE_STRIPE, i, j, pickable));
        for (int j = 0; j < shape.sidenumber(); j++) {
            activesides.push_back(MakeRecord(ACTIVE_SIDE, i, j, pickable));
            const std::vector<int>& list = shape.sides[j].triangles;
            SideRun run;
            run.first = list.empty() ? 0 : list[0];
            run.count = static_cast<int>(list.size());
            for (int k = 1; k < run.count; k++)
                if (list[k] != run.first + k) {
                    run.count = -1;
                    break;
                }
            sideruns.push_back(run);
        }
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
    std::fill(shapepickable.begin(), shapepickable.end(), 0);
    pickstamp++;
}

void SearchActive() {
    if (PickInputsAre(lastpick, true)) {
        if (activepointer) mouse.z = activepointer->hit.z;
        return;
    }
    picksearches++;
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
        if (showtable[i] == 0 || !ViewCopyFits(*shapes[i], *shapest[i])) continue;
        const DrawnShape shape = DetailCopy(i);
        if (!(GetDistanceOfTwoPointsIn2d(shape.center, mouse) < shape.radius + pickdistance)) continue;
        const TableStart* start = RecordsOf(i);
        if (!start) continue;
        // All of the shape's records pickable (1), none (0), or to be read one by one (-1).
        const signed char all = static_cast<size_t>(i) < shapepickable.size() ? shapepickable[i] : -1;
        if (all == 0) continue;
        const std::vector<Vec3>& points = shape.points;
        if (static_cast<size_t>(i) >= pickboxes.size() || !pickboxes[i].made) MakePickBoxes(i, *start);
        const PickBoxes& boxes = pickboxes[i];

        if (wire && (selected[i] & 64)) {
            for (int j = 0; j < shape.pointnumber(); j++) {
                if (j % kBlock == 0 && !boxes.points[j / kBlock].Holds(mouse)) {
                    j += kBlock - 1;
                    continue;
                }
                // The position first: the records of the far points are not read.
                const Vec3& p = points[j];
                if (!Near2d(mouse, p) || !(p.z < 1.5f)) continue;
                Active& a = activepoints[start->points + j];
                if (all < 0 && !a.pickable) continue;
                if (Beatable(pick) || pick->hit.z < p.z) {
                    pick = &a;
                    picktable = HIGHLIGHT_POINT;
                    pickindex = start->points + j;
                    a.hit = p;
                }
            }
            for (int j = 0; j < shape.stripenumber(); j++) {
                if (j % kBlock == 0 && !boxes.stripes[j / kBlock].Holds(mouse)) {
                    j += kBlock - 1;
                    continue;
                }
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
            // Whether triangle t of side j wins the pick; the side's other triangles are then
            // not tried.
            const auto wins = [&](int j, Active& a, int t) {
                const Triangle& triangle = shape.triangles[t];
                if (!InTheTriangle2dSetZ(mouse, points[triangle.points[0]], points[triangle.points[1]],
                                         points[triangle.points[2]]))
                    return false;
                if (!(Beatable(pick) ||
                      (pick->hit.z < mouse.z &&
                       (pick->kind == ACTIVE_SIDE || (pick->kind == ACTIVE_POINT && !IsPointOfSide(*pick, a)) ||
                        (pick->kind == ACTIVE_STRIPE && !IsStripeOfSide(*pick, a))))))
                    return false;
                pick = &a;
                picktable = HIGHLIGHT_SIDE;
                pickindex = start->sides + j;
                a.hit = mouse;
                return true;
            };
            for (int j = 0; j < shape.sidenumber(); j++) {
                if (j % kBlock == 0 && !boxes.sides[j / kBlock].Holds(mouse)) {
                    j += kBlock - 1;
                    continue;
                }
                Active& a = activesides[start->sides + j];
                if (all < 0 && !a.pickable) continue;
                ForTrianglesOfSide(*shapes[i], start->sides + j, j, [&](int t) { return wins(j, a, t); });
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
    PickInputsAre(lastpick, false);
}

namespace {
void AppendRecordOf(int shape, int i) {
    Active record;
    record.kind = ACTIVE_POINT;
    record.shape = shape;
    record.index = i;
    activepoints.push_back(record);
    pickstamp++;
}
}  // namespace

void AppendDrawingRecord(int i) { AppendRecordOf(DRAWING_POINT, i); }

void AppendCenterRecord(int i) {
    assert(newpoints.empty() && "centre records go before the drawing points' records");
    AppendRecordOf(DRAWING_CENTER, i);
}

bool DrawingRecordsIntact() {
    const size_t records = static_cast<size_t>(ActiveScenePointNumber()) + centerpoints.size() + newpoints.size();
    if (activepoints.size() != records || rotated.size() != newpoints.size()) return false;
    if (!centerpoints.empty() && !RecordOfDrawingPoint(DRAWING_CENTER, centernumber() - 1)) return false;
    return newpoints.empty() || RecordOfDrawingPoint(DRAWING_POINT, newpointnumber() - 1) != nullptr;
}

void DropLastDrawingRecord() {
    Active* last = &activepoints.back();
    std::erase(hoverlist, last);
    if (activepointer == last) activepointer = nullptr;
    activepoints.pop_back();
    pickstamp++;
}

void DelNewPoints() {
    pickstamp++;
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
    if (a.shape >= 0) {
        std::vector<Vec3>& points = shapest[a.shape]->points;
        if (static_cast<size_t>(a.index) < points.size()) return points[a.index];
        // A view copy that no transfer wrote since its shape was rebuilt holds no positions.
        static Vec3 nowhere;
        nowhere = Vec3{};
        return nowhere;
    }
    return a.shape == DRAWING_CENTER ? rcenterpoints[a.index] : rotated[a.index];
}

bool IsPointOfStripe(const Active& point, const Active& stripe) {
    if (point.shape < 0 || point.shape != stripe.shape) return false;
    for (int p : shapes[stripe.shape]->stripes[stripe.index].points)
        if (p == point.index) return true;
    return false;
}

bool IsPointOfSide(const Active& point, const Active& side) {
    if (point.shape < 0 || point.shape != side.shape) return false;
    for (int p : shapes[side.shape]->sides[side.index].points)
        if (p == point.index) return true;
    return false;
}

bool IsStripeOfSide(const Active& stripe, const Active& side) {
    if (stripe.shape < 0 || stripe.shape != side.shape) return false;
    const Shape& shape = *shapes[side.shape];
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
