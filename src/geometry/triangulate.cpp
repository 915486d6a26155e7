// Ear clipping of sides.
//
// Sections: the shared angles, [SECTION] The plain scan (small sides), [SECTION] The grid of
// remaining corners, [SECTION] Where the point-in-triangle test can say inside (the pruned
// search), [SECTION] The heap of candidate ears, then the public functions.
#include "geometry/triangulate.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/threads.h"
#include "geometry/vector.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2 * kPi;
constexpr float kThreePi = 3 * kPi;

// Up to this many corners a plain scan of every corner against every other is cheaper than
// building the heap and the grid.
constexpr int kScanCorners = 16;

using Corners = std::array<int, 3>;

// The interior angle of every corner and the length of every edge (edges[i] from corner i to
// corner i + 1). The angle of corner i is GetAlfaOfThreePoints2d(P_i, P_(i-1), P_(i+1)), taken
// from the two edge lengths beside it and the length across: each edge's hypot is shared by the
// two corners at its ends, which gives the same floats as three lengths per corner.
void SetInteriorAngles(const Vec2* plane, int n, float* angles, float* edges) {
    for (int i = 0; i < n; i++) edges[i] = GetLength2d(plane[i], plane[IndexLoop(i + 1, n)]);
    // A quadrilateral's corners 0 and 2 share the diagonal across them, and so do 1 and 3.
    float diagonals[2] = {0, 0};
    if (n == 4) {
        diagonals[0] = GetLength2d(plane[3], plane[1]);
        diagonals[1] = GetLength2d(plane[0], plane[2]);
    }
    for (int i = 0; i < n; i++) {
        const int iprev = IndexLoop(i - 1, n), inext = IndexLoop(i + 1, n);
        const Vec2& p = plane[i];
        const Vec2& prev = plane[iprev];
        const Vec2& next = plane[inext];
        const float across = n == 4 ? diagonals[i % 2] : GetLength2d(prev, next);
        const float alfa = GetAlfaOfLengths(edges[iprev], edges[i], across);
        const float orient = next.x * (prev.y - p.y) + p.x * (next.y - prev.y) + prev.x * (p.y - next.y);
        angles[i] = orient > 0 ? alfa : kTwoPi - alfa;
    }
    // The 2D frame may run either way round; the interior angles sum to less than the outer.
    float sum = 0;
    for (int i = 0; i < n; i++) sum += angles[i];
    if (sum > static_cast<float>(n) * kTwoPi - sum)
        for (int i = 0; i < n; i++) angles[i] = kTwoPi - angles[i];
}

// Clipping the ear (prev, ear, next) takes from the angle at prev the angle between ear and
// next, and from the angle at next the angle between prev and ear; pe = |prev ear| and
// en = |ear next| are known, and the new edge |prev next| is returned.
float CutAngles(const Vec2& prev, const Vec2& next, float pe, float en, float& angleprev, float& anglenext) {
    const float pn = GetLength2d(prev, next);
    angleprev -= GetAlfaOfLengths(pe, pn, en);
    anglenext -= GetAlfaOfLengths(pn, en, pe);
    return pn;
}

// [SECTION] The plain scan

// Every step tests every corner whose angle beats the best so far against every other corner
// left; the lists (the corners' points, positions, angles and edges, n of each) shrink in place
// by moving the later entries down.
void ScanEars(Vec2* plane, int* order, float* angles, float* edges, int n, std::vector<Corners>& triangles) {
    for (int k = 0; k < n - 3; k++) {
        const int m = n - k;
        float bound = kThreePi;
        int ear = 0;
        for (int j = 0; j < m; j++) {
            if (!(angles[j] < bound)) continue;
            const int prev = IndexLoop(j - 1, m), next = IndexLoop(j + 1, m);
            bool empty = true;
            for (int q = 0; q < m && empty; q++)
                if (q != j && q != prev && q != next &&
                    InTheTriangle2d(plane[q], plane[prev], plane[j], plane[next]))
                    empty = false;
            if (empty) {
                ear = j;
                bound = angles[j];
            }
        }
        const int prev = IndexLoop(ear - 1, m), next = IndexLoop(ear + 1, m);
        triangles.push_back({order[prev], order[ear], order[next]});
        // After the last clip the angles are not looked at again.
        if (k + 1 < n - 3)
            edges[prev] = CutAngles(plane[prev], plane[next], edges[prev], edges[ear], angles[prev], angles[next]);
        for (int i = ear; i + 1 < m; i++) {
            order[i] = order[i + 1];
            plane[i] = plane[i + 1];
            angles[i] = angles[i + 1];
            edges[i] = edges[i + 1];
        }
    }
    triangles.push_back({order[0], order[1], order[2]});
}

// [SECTION] The grid of remaining corners

// Whether a corner lies in a triangle depends on the corner's and the triangle's points only,
// and those never move: as corners are clipped the answer for a triangle can change only by
// corners leaving. InTheTriangle2d rejects a point outside the triangle's bounding box (in a
// coordinate where neither is NaN), so only the corners in the box's cells, and those with a NaN
// coordinate, need the test. The cells of an axis grow with the coordinate (infinities go to
// the end cells), so a point inside the box is always in one of the box's cells.
struct CornerGrid {
    int columns = 1, rows = 1;
    double x0 = 0, y0 = 0;      // the least finite coordinates
    double xscale = 0, yscale = 0;  // cells per unit
    std::vector<int> head;      // first corner of each cell's list; the last list holds the
                                // corners with a NaN coordinate and is searched every time
    std::vector<int> after, before;  // the lists, doubly linked, corners in falling order
    std::vector<int> cell;      // the list of each corner
};

int CellOfDouble(double v, double origin, double scale, int count) {
    if (!(v > origin)) return 0;
    const double t = (v - origin) * scale;
    return t < count ? static_cast<int>(t) : count - 1;
}

int CellOf(float v, double origin, double scale, int count) { return CellOfDouble(v, origin, scale, count); }

// The range of cells an axis of the box over a, b, c covers; all of them when one is NaN.
void CellRange(float a, float b, float c, double origin, double scale, int count, int& low, int& high) {
    if (CheckNan(a) || CheckNan(b) || CheckNan(c)) {
        low = 0;
        high = count - 1;
        return;
    }
    low = CellOf(std::min(a, std::min(b, c)), origin, scale, count);
    high = CellOf(std::max(a, std::max(b, c)), origin, scale, count);
}

void BuildGrid(const std::vector<Vec2>& plane, CornerGrid& grid) {
    const int n = static_cast<int>(plane.size());
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const Vec2& p : plane) {
        if (std::isfinite(p.x)) {
            xmin = std::min(xmin, static_cast<double>(p.x));
            xmax = std::max(xmax, static_cast<double>(p.x));
        }
        if (std::isfinite(p.y)) {
            ymin = std::min(ymin, static_cast<double>(p.y));
            ymax = std::max(ymax, static_cast<double>(p.y));
        }
    }
    const double width = xmax > xmin ? xmax - xmin : 0, height = ymax > ymin ? ymax - ymin : 0;
    // About one cell per corner, shaped like the corners' box.
    if (width > 0 && height > 0) {
        const double aspect = std::sqrt(n * (width / height));
        grid.columns = static_cast<int>(std::clamp(aspect, 1.0, static_cast<double>(n)));
        grid.rows = std::max(1, n / grid.columns);
    } else {
        grid.columns = width > 0 ? n : 1;
        grid.rows = height > 0 ? n : 1;
    }
    grid.x0 = std::isfinite(xmin) ? xmin : 0;
    grid.y0 = std::isfinite(ymin) ? ymin : 0;
    grid.xscale = width > 0 ? grid.columns / width : 0;
    grid.yscale = height > 0 ? grid.rows / height : 0;
    const int cells = grid.columns * grid.rows;
    grid.head.assign(cells + 1, -1);
    grid.after.assign(n, -1);
    grid.before.assign(n, -1);
    grid.cell.assign(n, cells);
    for (int i = 0; i < n; i++) {
        const Vec2& p = plane[i];
        int c = cells;
        if (!CheckNan(p.x) && !CheckNan(p.y))
            c = CellOf(p.y, grid.y0, grid.yscale, grid.rows) * grid.columns +
                CellOf(p.x, grid.x0, grid.xscale, grid.columns);
        grid.cell[i] = c;
        grid.after[i] = grid.head[c];
        if (grid.head[c] >= 0) grid.before[grid.head[c]] = i;
        grid.head[c] = i;
    }
}

void RemoveFromGrid(CornerGrid& grid, int i) {
    if (grid.before[i] >= 0)
        grid.after[grid.before[i]] = grid.after[i];
    else
        grid.head[grid.cell[i]] = grid.after[i];
    if (grid.after[i] >= 0) grid.before[grid.after[i]] = grid.before[i];
}

// [SECTION] Where the point-in-triangle test can say inside

// Within the triangle's bounding box InTheTriangle2d can answer inside only in the closed
// triangle or near one of its three edge lines. Away from every line by more than the rounding
// of orient can reach, the three float orientations have their exact signs and none is zero,
// and the test passes only when all three agree: strictly inside the triangle (never for a
// triangle without area, where they sum to zero). Float orient(p, q, r) is off by at most about
// 4 u (|p.x| |q.y - r.y| + |q.x| |r.y - p.y| + |r.x| |p.y - q.y|), u = 2^-24, plus underflow; over
// the box that is at most 4 u X (|q.y - r.y| + 2 H), X the largest |x| in the box and H its
// height, while |orient| is the distance from the line times |r - q|. The bands below are twice
// as wide as that, and every row of cells is searched only across the part of the box that
// the triangle or a band reaches in the row's heights.
constexpr double kOrientError = 8.0 / (1 << 24);
constexpr double kUnderflow = 1e-40;
// Beyond this the float differences and products in orient may overflow: no pruning.
constexpr double kPrunedLimit = 1e18;
// Boxes of up to this many cells are searched whole.
constexpr int kWholeBoxCells = 9;

struct Extent {
    double low = INFINITY, high = -INFINITY;
    void Add(double x) {
        low = std::min(low, x);
        high = std::max(high, x);
    }
};

// The x of the closed triangle where it meets heights ylo .. yhi.
void AddTriangleRow(const Vec2* corners, double ylo, double yhi, Extent& extent) {
    for (int e = 0; e < 3; e++) {
        const Vec2& p = corners[e];
        const Vec2& q = corners[(e + 1) % 3];
        if (p.y >= ylo && p.y <= yhi) extent.Add(p.x);
        if (p.y == q.y) continue;
        const double low = std::min<double>(p.y, q.y), high = std::max<double>(p.y, q.y);
        for (double y : {ylo, yhi})
            if (y >= low && y <= high)
                extent.Add(p.x + (y - p.y) * (static_cast<double>(q.x) - p.x) / (static_cast<double>(q.y) - p.y));
    }
}

// The x of the band of half width `error / |r - q|` about the line through q and r at heights
// ylo .. yhi: for a line that is not flat, the line's x there widened by the band's width
// along x; a flat line's band covers the box's whole width if it reaches those heights at all.
void AddBandRow(const Vec2& q, const Vec2& r, double error, double ylo, double yhi, double boxlow,
                double boxhigh, Extent& extent) {
    const double dx = static_cast<double>(r.x) - q.x, dy = static_cast<double>(r.y) - q.y;
    const double length = std::hypot(dx, dy);
    const double delta = error / length;
    if (!(length > 0) || dy == 0) {
        if (!(length > 0) || (q.y + delta >= ylo && q.y - delta <= yhi)) {
            extent.Add(boxlow);
            extent.Add(boxhigh);
        }
        return;
    }
    const double half = delta * length / std::fabs(dy);
    const double x1 = q.x + (ylo - q.y) * dx / dy, x2 = q.x + (yhi - q.y) * dx / dy;
    extent.Add(std::min(x1, x2) - half);
    extent.Add(std::max(x1, x2) + half);
}

double CellLow(int cell, double origin, double scale) {
    return cell == 0 ? -INFINITY : origin + (cell - 0.5) / scale;
}
double CellHigh(int cell, double origin, double scale, int count) {
    return cell == count - 1 ? INFINITY : origin + (cell + 1.5) / scale;
}

// A remaining corner other than j, prev and next inside the triangle (prev, j, next), or -1.
int FindCornerInside(const std::vector<Vec2>& plane, const CornerGrid& grid, int prev, int j, int next) {
    const Vec2 corners[3] = {plane[prev], plane[j], plane[next]};
    const Vec2 &a = corners[0], &b = corners[1], &c = corners[2];
    auto search = [&](int list) {
        for (int q = grid.head[list]; q >= 0; q = grid.after[q])
            if (q != j && q != prev && q != next && InTheTriangle2d(plane[q], a, b, c)) return q;
        return -1;
    };
    int x0, x1, y0, y1;
    CellRange(a.x, b.x, c.x, grid.x0, grid.xscale, grid.columns, x0, x1);
    CellRange(a.y, b.y, c.y, grid.y0, grid.yscale, grid.rows, y0, y1);
    const double boxleft = std::min(a.x, std::min(b.x, c.x)), boxright = std::max(a.x, std::max(b.x, c.x));
    const double boxbottom = std::min(a.y, std::min(b.y, c.y)), boxtop = std::max(a.y, std::max(b.y, c.y));
    const double widest = std::max(std::fabs(boxleft), std::fabs(boxright));
    const double highest = std::max(std::fabs(boxbottom), std::fabs(boxtop));
    const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) &&
                        std::isfinite(c.x) && std::isfinite(c.y);
    const bool prune = finite && (x1 - x0 + 1) * (y1 - y0 + 1) > kWholeBoxCells && grid.yscale > 0 &&
                       widest < kPrunedLimit && highest < kPrunedLimit;
    if (!prune) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) {
                const int q = search(y * grid.columns + x);
                if (q >= 0) return q;
            }
        return search(grid.columns * grid.rows);
    }
    const double height = boxtop - boxbottom;
    double errors[3];
    for (int e = 0; e < 3; e++) {
        const Vec2& q = corners[e];
        const Vec2& r = corners[(e + 1) % 3];
        errors[e] = kOrientError * widest * (std::fabs(static_cast<double>(q.y) - r.y) + 2 * height) + kUnderflow;
    }
    const double pad = 1e-12 * (widest + (boxright - boxleft)) + kUnderflow;
    for (int y = y0; y <= y1; y++) {
        const double ylo = std::max(boxbottom, CellLow(y, grid.y0, grid.yscale));
        const double yhi = std::min(boxtop, CellHigh(y, grid.y0, grid.yscale, grid.rows));
        Extent extent;
        AddTriangleRow(corners, ylo, yhi, extent);
        for (int e = 0; e < 3; e++)
            AddBandRow(corners[e], corners[(e + 1) % 3], errors[e], ylo, yhi, boxleft, boxright, extent);
        if (!(extent.low <= extent.high)) continue;
        const double left = std::max(boxleft, extent.low - pad), right = std::min(boxright, extent.high + pad);
        if (!(left <= right)) continue;
        const int from = std::max(x0, CellOfDouble(left, grid.x0, grid.xscale, grid.columns));
        const int to = std::min(x1, CellOfDouble(right, grid.x0, grid.xscale, grid.columns));
        for (int x = from; x <= to; x++) {
            const int q = search(y * grid.columns + x);
            if (q >= 0) return q;
        }
    }
    return search(grid.columns * grid.rows);
}

// [SECTION] The heap of candidate ears

// The ear is the qualifying corner with the least (angle, position); positions keep their
// order as corners leave, so the original index breaks ties as the list order does. A corner
// is in one of three states: waiting in the heap to be tested, known to qualify (in the heap),
// or blocked by a known corner inside its triangle (parked on that corner, out of the heap).
// A known answer stays right until the corner's own triangle changes (it is a neighbour of the
// ear) or, for a blocked corner, until its blocker is clipped; then the corner goes back into
// the heap untested.
enum CornerState : std::uint8_t { CORNER_UNTESTED, CORNER_QUALIFIES, CORNER_BLOCKED, CORNER_CLIPPED };

struct Candidate {
    float angle;
    int corner;
    int version;  // the corner's version when pushed; older entries are stale
};

// The heap's top is the least angle, then the least position.
bool LaterCandidate(const Candidate& a, const Candidate& b) {
    return a.angle > b.angle || (a.angle == b.angle && a.corner > b.corner);
}

void GridEars(const std::vector<Vec2>& plane, std::vector<float>& angles, std::vector<float>& edges,
              std::vector<Corners>& triangles) {
    const int n = static_cast<int>(plane.size());
    CornerGrid grid;
    BuildGrid(plane, grid);
    std::vector<int> prevof(n), nextof(n);
    for (int i = 0; i < n; i++) {
        prevof[i] = IndexLoop(i - 1, n);
        nextof[i] = IndexLoop(i + 1, n);
    }
    std::vector<CornerState> state(n, CORNER_UNTESTED);
    std::vector<int> version(n, 0), blocker(n, -1);
    // The corners parked on each blocker, as singly linked lists in one pool; an entry whose
    // corner has since been tested again is skipped.
    std::vector<int> parkedhead(n, -1);
    std::vector<int> parkedcorner, parkednext;
    std::vector<Candidate> heap;
    heap.reserve(2 * n);
    auto push = [&](int i) {
        state[i] = CORNER_UNTESTED;
        blocker[i] = -1;
        heap.push_back({angles[i], i, ++version[i]});
        std::push_heap(heap.begin(), heap.end(), LaterCandidate);
    };
    for (int i = 0; i < n; i++) push(i);
    int first = 0;  // the remaining corner first in list order

    for (int k = 0; k < n - 3; k++) {
        int ear = -1;
        while (!heap.empty()) {
            const Candidate top = heap.front();
            const int j = top.corner;
            if (top.version != version[j] || state[j] == CORNER_CLIPPED || state[j] == CORNER_BLOCKED) {
                std::pop_heap(heap.begin(), heap.end(), LaterCandidate);
                heap.pop_back();
                continue;
            }
            if (state[j] == CORNER_QUALIFIES) {
                ear = j;
                break;
            }
            const int inside = FindCornerInside(plane, grid, prevof[j], j, nextof[j]);
            if (inside < 0) {
                state[j] = CORNER_QUALIFIES;
                ear = j;
                break;
            }
            state[j] = CORNER_BLOCKED;
            blocker[j] = inside;
            parkedcorner.push_back(j);
            parkednext.push_back(parkedhead[inside]);
            parkedhead[inside] = static_cast<int>(parkedcorner.size()) - 1;
            std::pop_heap(heap.begin(), heap.end(), LaterCandidate);
            heap.pop_back();
        }
        // No corner qualifies: the first in the list goes.
        if (ear < 0) ear = first;

        const int prev = prevof[ear], next = nextof[ear];
        triangles.push_back({prev, ear, next});
        if (k + 1 < n - 3)
            edges[prev] = CutAngles(plane[prev], plane[next], edges[prev], edges[ear], angles[prev], angles[next]);
        nextof[prev] = next;
        prevof[next] = prev;
        if (ear == first) first = next;
        state[ear] = CORNER_CLIPPED;
        RemoveFromGrid(grid, ear);
        for (int e = parkedhead[ear]; e >= 0; e = parkednext[e]) {
            const int j = parkedcorner[e];
            if (state[j] == CORNER_BLOCKED && blocker[j] == ear) push(j);
        }
        push(prev);
        push(next);
    }
    const int a = first, b = nextof[a], c = nextof[b];
    triangles.push_back({a, b, c});
}

}  // namespace

std::vector<std::array<int, 3>> GetEarsOfPolygon(const std::vector<Vec2>& corners, EarSearch search) {
    const int n = static_cast<int>(corners.size());
    if (n < 3) return {};
    std::vector<Corners> triangles;
    triangles.reserve(n - 2);
    if (n == 3) {
        triangles.push_back({0, 1, 2});
    } else if (n <= kScanCorners && search != EAR_SEARCH_GRID) {
        // The sides users draw most: no allocation beyond the result.
        Vec2 plane[kScanCorners];
        int order[kScanCorners];
        float angles[kScanCorners], edges[kScanCorners];
        for (int i = 0; i < n; i++) {
            plane[i] = corners[i];
            order[i] = i;
        }
        SetInteriorAngles(plane, n, angles, edges);
        ScanEars(plane, order, angles, edges, n, triangles);
    } else {
        std::vector<float> angles(n), edges(n);
        SetInteriorAngles(corners.data(), n, angles.data(), edges.data());
        if (search == EAR_SEARCH_SCAN) {
            std::vector<Vec2> plane = corners;
            std::vector<int> order(n);
            for (int i = 0; i < n; i++) order[i] = i;
            ScanEars(plane.data(), order.data(), angles.data(), edges.data(), n, triangles);
        } else {
            GridEars(corners, angles, edges, triangles);
        }
    }
    return triangles;
}

namespace {

// Writes the ears of the side's corners (in its plane) as its triangles from `start` on.
void SetEarsOfSide(Side& side, int start, const std::vector<Vec2>& plane) {
    Shape& shape = *side.owner;
    const int n = side.pointnumber();
    const std::vector<std::array<int, 3>> ears = GetEarsOfPolygon(plane);
    for (int k = 0; k < n - 2; k++) {
        Triangle& triangle = shape.triangles[start + k];
        triangle = Triangle{};
        for (int c = 0; c < 3; c++) triangle.points[c] = side.points[ears[k][c]];
        side.triangles[k] = start + k;
    }
}

}  // namespace

void SetTrianglesOfSide(Side& side, int start) {
    const int n = side.pointnumber();
    if (n < 3) return;
    assert(start >= 0 && start + n - 2 <= side.owner->trianglenumber() &&
           "the owner's triangles must be sized before the side is triangulated");
    assert(side.trianglenumber() == n - 2 && "the side's triangle list must hold pointnumber - 2");
    // A triangle needs no angles, but its plane is still taken: a degenerate one nudges point 0.
    SetEarsOfSide(side, start, GetPlanePointsOfSide(side));
}

void SetTrianglesOfShape(Shape& shape) {
    const int sidenumber = shape.sidenumber();
    std::vector<int> starts(static_cast<size_t>(sidenumber) + 1, 0);
    for (int s = 0; s < sidenumber; s++) {
        const int n = shape.sides[s].pointnumber();
        starts[s + 1] = starts[s] + (n >= 3 ? n - 2 : 0);
    }
    SizeForOverwrite(shape.triangles, static_cast<size_t>(starts[sidenumber]));
    // The sides are cut on several threads until one would nudge point 0 (its normal has no
    // direction); from the first such side on they are cut in order, each seeing the nudges
    // of those before it, as one loop over the sides would.
    std::atomic<int> nudging{sidenumber};
    ForRanges(sidenumber, kThreadGrain / 8, [&](int, int begin, int end) {
        std::vector<Vec2> plane;
        for (int s = begin; s < end && s < nudging.load(std::memory_order_relaxed); s++) {
            Side& side = shape.sides[s];
            side.triangles.resize(static_cast<size_t>(starts[s + 1] - starts[s]));
            if (side.pointnumber() < 3) continue;
            if (!TryGetPlanePointsOfSide(side, plane)) {
                int seen = nudging.load(std::memory_order_relaxed);
                while (s < seen && !nudging.compare_exchange_weak(seen, s, std::memory_order_relaxed)) {
                }
                return;
            }
            SetEarsOfSide(side, starts[s], plane);
        }
    });
    for (int s = nudging; s < sidenumber; s++) {
        Side& side = shape.sides[s];
        side.triangles.resize(static_cast<size_t>(starts[s + 1] - starts[s]));
        SetTrianglesOfSide(side, starts[s]);
    }
}
