// Editing the points and stripes of a shape.
//
// [SECTION] Moving a point
// [SECTION] Inserting a point
// [SECTION] Removing a stripe
// [SECTION] Removing a point
// [SECTION] Sharp points
#include "edit/pointedit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "edit/active.h"
#include "edit/rebuild.h"
#include "geometry/shapeedit.h"
#include "geometry/vector.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/undo.h"
#include "view/grid.h"
#include "view/view.h"

const char* const pointrefusal = "Can't remove the point: a side beside it would keep fewer than three corners!";
const char* const striperefusal = "Can't remove the stripe: the merged side would not be a polygon of its own points!";

namespace {
bool IsScenePoint(const Active& record, int kind) {
    return record.kind == kind && record.shape >= 0 && record.shape < shapenumber() &&
           RecordOfElement(kind, record.shape, record.index) == &record;
}

}  // namespace

// [SECTION] Moving a point

void PointMove(const Active& point, float x, float y, int phase) {
    if (point.kind != ACTIVE_POINT) return;
    if (point.shape == DRAWING_POINT) {
        const int k = point.index;
        if (k < 0 || k >= newpointnumber() || k >= static_cast<int>(rotated.size())) return;
        rotated[k].x = x;
        rotated[k].y = y;
        newpoints[k] = rotated[k];
        ReTransferPoints(mainview, &newpoints[k], 1);
        return;
    }
    const int s = point.shape, p = point.index;
    if (s < 0 || s >= shapenumber() || p < 0 || p >= shapes[s]->pointnumber()) return;
    if (phase == 1) PushShape(s);
    const Shape& view = *shapest[s];
    const float depth = ViewCopyFits(*shapes[s], view) ? view.points[p].z : ActivePosition(point).z;
    Vec3 moved = {x, y, depth};
    ReTransferPoints(mainview, &moved, 1);
    shapes[s]->points[p] = moved;
    RebuildShape(s, CHANGE_POINTS, {p});
}

// [SECTION] Inserting a point

namespace {
// The entry j (1 .. c - 1) of the stripe whose segment from entry j - 1 qualifies nearest to
// the pointer, or 0 when none does.
int NearestSegment(const std::vector<int>& entries, const std::vector<Vec3>& at, float mx, float my) {
    int best = 0;
    float nearest = 100;
    for (int j = 1; j < static_cast<int>(entries.size()); j++) {
        const Vec3& p = at[entries[j - 1]];
        const Vec3& q = at[entries[j]];
        const float cx = (p.x + q.x) / 2, cy = (p.y + q.y) / 2;
        const float half = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y)) / 2;
        if (!(std::sqrt((mx - cx) * (mx - cx) + (my - cy) * (my - cy)) < half)) continue;
        float d;
        if (std::fabs(q.y - p.y) >= 1e-9f && std::fabs(q.x - p.x) >= 1e-9f) {
            const float g = (q.y - p.y) / (q.x - p.x), h = p.y - g * p.x;
            const float fx = (mx / g + my - h) / (1 / g + g), fy = g * fx + h;
            d = std::sqrt((mx - fx) * (mx - fx) + (my - fy) * (my - fy));
        } else if (std::fabs(q.y - p.y) >= 1e-9f) {
            d = std::fabs(p.x - mx);
        } else {
            d = std::fabs(p.y - my);
        }
        if (d < nearest) {
            nearest = d;
            best = j;
        }
    }
    return best;
}
}  // namespace

Active* AddPoint(const Active& stripe) {
    if (!IsScenePoint(stripe, ACTIVE_STRIPE)) return nullptr;
    const int s = stripe.shape, t = stripe.index;
    if (!ViewCopyFits(*shapes[s], *shapest[s])) return nullptr;
    PushShape(s);
    Shape& shape = *shapes[s];
    const int j = NearestSegment(shape.stripes[t].points, shapest[s]->points, mouse.x, mouse.y);
    if (j == 0) return nullptr;
    Vec3 placed = gmouse;
    ReTransferPoints(mainview, &placed, 1);
    const int n = AddPointsToShape(shape, {placed});
    InsertPointIntoStripe(shape, t, j, n);
    RebuildShapeLaidOut(s);
    return RecordOfElement(ACTIVE_POINT, s, n);
}

// [SECTION] Removing a stripe

namespace {
// The sides that hold every entry of the stripe, in side order.
std::vector<int> SidesOfStripe(const Shape& shape, const std::vector<int>& entries) {
    std::vector<int> found;
    for (int d = 0; d < shape.sidenumber(); d++) {
        const std::vector<int>& p = shape.sides[d].points;
        if (std::all_of(entries.begin(), entries.end(),
                        [&p](int e) { return std::find(p.begin(), p.end(), e) != p.end(); }))
            found.push_back(d);
    }
    return found;
}

int PositionIn(const std::vector<int>& points, int p) {
    const auto at = std::find(points.begin(), points.end(), p);
    return at == points.end() ? -1 : static_cast<int>(at - points.begin());
}

// The merged corner list of sides A and B along the stripe E = e0 .. e(c-1), walked as the
// merge defines it: A forward from its first point that is not inside E; into B where A is
// about to run along E, B walked away from E up to its first point that is an end of E, then
// A again after that point. Empty when the walk cannot be made (a point of one side missing in
// the other, or the walk not filling the list).
std::vector<int> MergedCorners(const std::vector<int>& a, const std::vector<int>& b, const std::vector<int>& e) {
    const int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size()), c = static_cast<int>(e.size());
    const int total = na + nb - 2 * c + 2;
    const int e0 = e[0], e1 = e[1], last = e[c - 1], beforelast = e[c - 2];
    auto inner = [&](int p) { return std::find(e.begin() + 1, e.end() - 1, p) != e.end() - 1; };
    std::vector<int> m;
    if (total < 3) return m;
    int i = 0;
    while (i < na && inner(a[i])) i++;
    if (i == na) return {};
    // Each pass appends at least one point; more passes than corners means the walk is lost.
    for (int guard = 0; static_cast<int>(m.size()) < total && guard <= na + nb; guard++) {
        const int p = a[i];
        m.push_back(p);
        if (static_cast<int>(m.size()) >= total) break;
        const int next = a[IndexLoop(i + 1, na)];
        if (!((p == e0 && next == e1) || (p == last && next == beforelast))) {
            i = IndexLoop(i + 1, na);
            continue;
        }
        const int neighbour = p == e0 && next == e1 ? e1 : beforelast;
        const int k = PositionIn(b, p);
        if (k < 0) return {};
        int step = 1, j = IndexLoop(k + 1, nb);
        if (b[j] == neighbour) {
            step = -1;
            j = IndexLoop(k - 1, nb);
        }
        int end = -1;
        for (int walked = 0; walked < nb && static_cast<int>(m.size()) < total; walked++, j = IndexLoop(j + step, nb)) {
            m.push_back(b[j]);
            if (b[j] == e0 || b[j] == last) {
                end = b[j];
                break;
            }
        }
        if (end < 0) break;
        const int back = PositionIn(a, end);
        if (back < 0) return {};
        i = IndexLoop(back + 1, na);
    }
    if (static_cast<int>(m.size()) != total) return {};
    return m;
}

bool HasRepeats(std::vector<int> points) {
    std::sort(points.begin(), points.end());
    return std::adjacent_find(points.begin(), points.end()) != points.end();
}

// Whether an inner entry of the stripe would stay in use once it is removed: in the merged
// corners or in a side other than the two merged.
bool InnerPointsElsewhere(const Shape& shape, const std::vector<int>& entries, int a, int b,
                          const std::vector<int>& merged) {
    std::vector<char> inner(shape.pointnumber(), 0);
    for (size_t k = 1; k + 1 < entries.size(); k++) inner[entries[k]] = 1;
    for (int p : merged)
        if (inner[p]) return true;
    for (int d = 0; d < shape.sidenumber(); d++)
        if (d != a && d != b)
            for (int p : shape.sides[d].points)
                if (inner[p]) return true;
    return false;
}

// Removes the stripe's inner points e1 .. e(c-2), one after the other, each removal lowering
// the later entries of the list too.
void RemoveInnerPointsOfStripe(Shape& shape, std::vector<int> entries) {
    for (size_t k = 1; k + 1 < entries.size(); k++) {
        const int q = entries[k];
        RemovePointOfShape(shape, q);
        for (int& e : entries)
            if (e > q) e--;
    }
}
}  // namespace

bool RemoveStripeOfShapeAt(int s, int t) {
    if (s < 0 || s >= shapenumber() || t < 0 || t >= shapes[s]->stripenumber()) return false;
    const std::vector<int> entries = shapes[s]->stripes[t].points;
    if (entries.size() < 2) return false;
    const std::vector<int> found = SidesOfStripe(*shapes[s], entries);
    if (found.size() != 2) return false;
    const int a = found[0], b = found[1];
    Shape& shape = *shapes[s];
    if (shape.sidenumber() == 3) {
        PushShape(s);
        DiscardDerived(shape);
        shape.sides.erase(shape.sides.begin() + b);
        shape.sides.erase(shape.sides.begin() + a);
        shape.sides[0].visibility = 3;
        RemoveInnerPointsOfStripe(shape, entries);
        RebuildShape(s, CHANGE_TOPOLOGY);
        return true;
    }
    const std::vector<int> merged = MergedCorners(shape.sides[a].points, shape.sides[b].points, entries);
    if (merged.size() < 3 || HasRepeats(merged) || InnerPointsElsewhere(shape, entries, a, b, merged)) {
        ReportStatus(striperefusal);
        return false;
    }
    PushShape(s);
    DiscardDerived(shape);
    shape.sides[a].points = merged;
    shape.sides.erase(shape.sides.begin() + b);
    RemoveInnerPointsOfStripe(shape, entries);
    RebuildShape(s, CHANGE_TOPOLOGY);
    return true;
}

void RemoveStripe(const Active& stripe) {
    if (!IsScenePoint(stripe, ACTIVE_STRIPE)) return;
    RemoveStripeOfShapeAt(stripe.shape, stripe.index);
}

// [SECTION] Removing a point

namespace {
// The first stripe (in stripe order) that holds point p, and p's position in it; -1 for none.
int FirstStripeOf(const Shape& shape, int p, int& position) {
    for (int j = 0; j < shape.stripenumber(); j++) {
        position = PositionIn(shape.stripes[j].points, p);
        if (position >= 0) return j;
    }
    return -1;
}

// The first point at exactly these coordinates, or -1.
int PointAt(const Shape& shape, const Vec3& at) {
    for (int q = 0; q < shape.pointnumber(); q++) {
        const Vec3& p = shape.points[q];
        if (p.x == at.x && p.y == at.y && p.z == at.z) return q;
    }
    return -1;
}

// The first stripe that begins or ends at p, or -1.
int StripeEndingAt(const Shape& shape, int p) {
    for (int j = 0; j < shape.stripenumber(); j++) {
        const std::vector<int>& e = shape.stripes[j].points;
        if (!e.empty() && (e.front() == p || e.back() == p)) return j;
    }
    return -1;
}
}  // namespace

void RemovePointOfShapeAt(int s, int p) {
    if (s < 0 || s >= shapenumber() || p < 0 || p >= shapes[s]->pointnumber()) return;
    if (shapes[s]->pointnumber() <= 3) return;
    int position = -1;
    const int first = FirstStripeOf(*shapes[s], p, position);
    const bool junction = first >= 0 && shapes[s]->sidenumber() > 1 &&
                          (position == 0 || position == shapes[s]->stripes[first].pointnumber() - 1);
    if (junction) {
        PushShape(s);
        const Vec3 at = shapes[s]->points[p];
        for (int j = StripeEndingAt(*shapes[s], p); j >= 0;) {
            // A stripe left in place ends the merging.
            if (!RemoveStripeOfShapeAt(s, j)) break;
            const int q = PointAt(*shapes[s], at);
            if (q < 0) return;
            j = StripeEndingAt(*shapes[s], q);
        }
        const int q = PointAt(*shapes[s], at);
        if (q < 0) return;
        int k = -1;
        const int j = FirstStripeOf(*shapes[s], q, k);
        if (j >= 0) RemoveStripeOfShapeAt(s, j);
        return;
    }
    if (first >= 0 && shapes[s]->stripes[first].pointnumber() == 3) {
        RemoveStripeOfShapeAt(s, first);
        return;
    }
    // The point alone: refused before the step when a side would keep fewer than three corners.
    if (!InnerPointRemovable(*shapes[s], p)) {
        ReportStatus(pointrefusal);
        return;
    }
    PushShape(s);
    RemoveInnerPoint(*shapes[s], p);
    RebuildShapeLaidOut(s);
}

void RemovePoint(const Active& point) {
    if (!IsScenePoint(point, ACTIVE_POINT)) return;
    RemovePointOfShapeAt(point.shape, point.index);
}

// [SECTION] Sharp points

void SetSharpPoints(int s, const std::vector<int>& points, bool on) {
    if (s < 0 || s >= shapenumber()) return;
    PushShape(s);
    Shape& shape = *shapes[s];
    std::vector<int>& v = shape.vertexes;
    for (int p : points) {
        if (p < 0 || p >= shape.pointnumber()) continue;
        std::erase(v, p);
        if (on) v.push_back(p);
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    if (v.empty()) std::vector<int>().swap(v);
    RebuildShapeLaidOut(s);
}
