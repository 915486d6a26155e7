// Ear clipping of sides.
//
// Sections: the shared angles, [SECTION] The plain scan (small sides), [SECTION] The grid of
// remaining corners (small ears), [SECTION] The tree of remaining corners (the others),
// [SECTION] Where the point-in-triangle test can say inside (the tree's pruning), [SECTION] The
// heap of candidate ears, then the public functions.
#include "geometry/triangulate.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/threads.h"
#include "geometry/vector.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2 * kPi;
constexpr float kThreePi = 3 * kPi;

// Up to this many corners a plain scan of every corner against every other is cheaper than
// building the heap, the grid and the tree.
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
// corners leaving. A grid of about one cell per corner holds the remaining corners; those with
// a NaN coordinate are kept aside and tested every time (InTheTriangle2d puts them in every
// triangle). InTheTriangle2d rejects a point outside the triangle's bounding box (in a
// coordinate where neither is NaN). The cells of an axis grow with the coordinate (infinities
// go to the end cells), so a point inside the box is always in one of the cells the box
// reaches, and testing the corners of those cells finds every corner inside.
//
// That is cheap for a small triangle, whose box reaches a few cells holding few corners. A
// larger box goes to the tree below: a long ear would walk long rows of cells, most of them
// empty once their corners are clipped, and corners crowded along a line fill cells that no
// grid of about n cells can split. The tree is built only once the grid has spent on such
// boxes about as much as building and keeping the tree costs, so that sides whose large ears
// are few never pay for it.
constexpr int kGridCells = 9;     // a box reaching at most this many cells
constexpr int kGridCorners = 64;  // that hold at most this many corners is searched in the grid
constexpr int kTreeWork = 16;     // cells and corners per corner of the side the grid may search
                                  // for larger boxes before the tree is built

struct CornerGrid {
    int columns = 1, rows = 1;
    double x0 = 0, y0 = 0;          // the least finite coordinates
    double xscale = 0, yscale = 0;  // cells per unit
    std::vector<int> begin;         // each cell's run in `order`; cells + 1 entries
    std::vector<int> live;          // the remaining corners of each cell, first in its run
    std::vector<int> order;         // the corners without a NaN coordinate, cell by cell
    std::vector<Vec2> points;       // their points, in the same order
    std::vector<int> position;      // of each corner in `order`, or in `nans`
    std::vector<int> cell;          // of each corner, -1 for one with a NaN coordinate
    std::vector<int> nans;          // the remaining corners with a NaN coordinate
};

// In the corner runs of the grid and the tree (`order`, `points`, `position`): swaps corner i
// with the entry at `end`, the first place behind a run's shrunk live part.
template <typename Runs>
void MoveBehindLive(Runs& runs, int i, int end) {
    const int at = runs.position[i];
    const int other = runs.order[end];
    runs.order[at] = other;
    runs.position[other] = at;
    runs.order[end] = i;
    runs.position[i] = end;
    std::swap(runs.points[at], runs.points[end]);
}

int CellOf(float v, double origin, double scale, int count) {
    if (!(v > origin)) return 0;
    const double t = (v - origin) * scale;
    return t < count ? static_cast<int>(t) : count - 1;
}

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
    grid.cell.assign(n, -1);
    grid.live.assign(cells, 0);
    grid.position.assign(n, -1);
    for (int i = 0; i < n; i++) {
        const Vec2& p = plane[i];
        if (CheckNan(p.x) || CheckNan(p.y)) {
            grid.position[i] = static_cast<int>(grid.nans.size());
            grid.nans.push_back(i);
            continue;
        }
        grid.cell[i] = CellOf(p.y, grid.y0, grid.yscale, grid.rows) * grid.columns +
                       CellOf(p.x, grid.x0, grid.xscale, grid.columns);
        grid.live[grid.cell[i]]++;
    }
    grid.begin.assign(cells + 1, 0);
    for (int c = 0; c < cells; c++) grid.begin[c + 1] = grid.begin[c] + grid.live[c];
    grid.order.resize(grid.begin[cells]);
    grid.points.resize(grid.begin[cells]);
    std::vector<int> fill(grid.begin.begin(), grid.begin.end() - 1);
    for (int i = 0; i < n; i++) {
        if (grid.cell[i] < 0) continue;
        const int at = fill[grid.cell[i]]++;
        grid.order[at] = i;
        grid.points[at] = plane[i];
        grid.position[i] = at;
    }
}

// Takes corner i out: its cell moves it behind the remaining corners of its run.
void RemoveFromGrid(CornerGrid& grid, int i) {
    const int c = grid.cell[i];
    if (c < 0) {
        const int last = grid.nans.back();
        grid.nans[grid.position[i]] = last;
        grid.position[last] = grid.position[i];
        grid.nans.pop_back();
        return;
    }
    MoveBehindLive(grid, i, grid.begin[c] + --grid.live[c]);
}

// A remaining corner other than j, prev and next inside the triangle (prev, j, next), or -1.
// A box that reaches more cells or corners than the grid searches small triangles in gives -2
// when `large` is null, and is otherwise searched all the same, its cells and corners added to
// *large.
int FindCornerInGrid(const std::vector<Vec2>& plane, const CornerGrid& grid, int prev, int j, int next,
                     long long* large) {
    const Vec2 &a = plane[prev], &b = plane[j], &c = plane[next];
    for (int q : grid.nans)
        if (q != j && q != prev && q != next && InTheTriangle2d(plane[q], a, b, c)) return q;
    int x0, x1, y0, y1;
    CellRange(a.x, b.x, c.x, grid.x0, grid.xscale, grid.columns, x0, x1);
    CellRange(a.y, b.y, c.y, grid.y0, grid.yscale, grid.rows, y0, y1);
    const long long cells = static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1);
    bool small = cells <= kGridCells;
    if (small) {
        int corners = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) corners += grid.live[y * grid.columns + x];
        small = corners <= kGridCorners;
    }
    if (!small) {
        if (large == nullptr) return -2;
        *large += cells;
    }
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const int cell = y * grid.columns + x;
            const int begin = grid.begin[cell], end = begin + grid.live[cell];
            if (!small) *large += end - begin;
            for (int k = begin; k < end; k++) {
                const int q = grid.order[k];
                if (InTheTriangle2d(grid.points[k], a, b, c) && q != j && q != prev && q != next) return q;
            }
        }
    return -1;
}

// [SECTION] The tree of remaining corners

// A k-d tree of the grid's remaining corners when it is built: every node holds a run of them,
// halved at the median of the coordinate its box spreads most along, and keeps the box of the
// corners of its run still there; a leaf keeps those first in its run. Nodes whose box the
// triangle's box cannot reach, or where the test can say only outside (next section), are
// passed by, so a long thin ear costs about the nodes near its edges, wherever the corners
// crowd. The corners with a NaN coordinate stay with the grid.
constexpr int kLeafCorners = 8;

struct Box {
    float xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY, yhi = -INFINITY;  // empty

    void Add(const Vec2& p) {
        xlo = std::min(xlo, p.x);
        xhi = std::max(xhi, p.x);
        ylo = std::min(ylo, p.y);
        yhi = std::max(yhi, p.y);
    }
    void Add(const Box& b) {
        xlo = std::min(xlo, b.xlo);
        xhi = std::max(xhi, b.xhi);
        ylo = std::min(ylo, b.ylo);
        yhi = std::max(yhi, b.yhi);
    }
    bool operator==(const Box& b) const { return xlo == b.xlo && xhi == b.xhi && ylo == b.ylo && yhi == b.yhi; }
};

struct TreeNode {
    Box box;          // of the remaining corners of the run
    int begin = 0;    // the run in CornerTree::order
    int live = 0;     // the remaining corners of the run
    int right = -1;   // the second child; the first is the next node; -1 for a leaf
    int parent = -1;  // -1 for the root
    // The first child's corners have coordinates up to `split` along the axis, the second's
    // from `split` on.
    float split = 0;
    bool alongy = false;
};

struct CornerTree {
    std::vector<TreeNode> nodes;  // node 0 the root, every node before its children
    std::vector<int> order;       // the corners, run by run
    std::vector<Vec2> points;     // their points, in the same order
    std::vector<int> position;    // of each corner in `order`
    std::vector<int> leaf;        // the leaf of each corner, -1 for one not in the tree
};

struct TreeCorner {
    Vec2 point;
    int corner;
};

int BuildNode(std::vector<TreeCorner>& corners, CornerTree& tree, int begin, int end, int parent) {
    const int index = static_cast<int>(tree.nodes.size());
    tree.nodes.emplace_back();
    Box box;
    for (int k = begin; k < end; k++) box.Add(corners[k].point);
    tree.nodes[index].box = box;
    tree.nodes[index].begin = begin;
    tree.nodes[index].live = end - begin;
    tree.nodes[index].parent = parent;
    if (end - begin <= kLeafCorners) {
        for (int k = begin; k < end; k++) tree.leaf[corners[k].corner] = index;
        return index;
    }
    // Ties and infinite spreads go along x; the corner index orders equal coordinates.
    const bool alongy = static_cast<double>(box.yhi) - box.ylo > static_cast<double>(box.xhi) - box.xlo;
    const int middle = begin + (end - begin) / 2;
    const auto first = corners.begin() + begin, nth = corners.begin() + middle, last = corners.begin() + end;
    if (alongy)
        std::nth_element(first, nth, last, [](const TreeCorner& s, const TreeCorner& t) {
            return s.point.y < t.point.y || (s.point.y == t.point.y && s.corner < t.corner);
        });
    else
        std::nth_element(first, nth, last, [](const TreeCorner& s, const TreeCorner& t) {
            return s.point.x < t.point.x || (s.point.x == t.point.x && s.corner < t.corner);
        });
    tree.nodes[index].split = alongy ? corners[middle].point.y : corners[middle].point.x;
    tree.nodes[index].alongy = alongy;
    BuildNode(corners, tree, begin, middle, index);
    const int right = BuildNode(corners, tree, middle, end, index);
    tree.nodes[index].right = right;
    return index;
}

// The tree of the grid's remaining corners (n corners in all).
void BuildTree(const CornerGrid& grid, int n, CornerTree& tree) {
    tree.position.assign(n, -1);
    tree.leaf.assign(n, -1);
    std::vector<TreeCorner> corners;
    for (size_t c = 0; c + 1 < grid.begin.size(); c++)
        for (int k = grid.begin[c]; k < grid.begin[c] + grid.live[c]; k++) corners.push_back({grid.points[k], grid.order[k]});
    const int count = static_cast<int>(corners.size());
    if (count == 0) return;
    tree.nodes.reserve(4 * (count / kLeafCorners + 1));
    BuildNode(corners, tree, 0, count, -1);
    tree.order.resize(count);
    tree.points.resize(count);
    for (int k = 0; k < count; k++) {
        tree.order[k] = corners[k].corner;
        tree.points[k] = corners[k].point;
        tree.position[corners[k].corner] = k;
    }
}

// Takes corner i out: its leaf moves it behind the remaining corners of its run, and the boxes
// on the way to the root shrink as far as they change. Cost: the tree's depth.
void RemoveFromTree(CornerTree& tree, int i) {
    if (tree.leaf[i] < 0) return;
    TreeNode& leaf = tree.nodes[tree.leaf[i]];
    const int end = leaf.begin + --leaf.live;
    MoveBehindLive(tree, i, end);
    Box box;
    for (int k = leaf.begin; k < end; k++) box.Add(tree.points[k]);
    bool changed = !(box == leaf.box);
    leaf.box = box;
    for (int node = leaf.parent; node >= 0; node = tree.nodes[node].parent) {
        TreeNode& parent = tree.nodes[node];
        parent.live--;
        if (!changed) continue;
        Box merged = tree.nodes[node + 1].box;
        merged.Add(tree.nodes[parent.right].box);
        changed = !(merged == parent.box);
        parent.box = merged;
    }
}

// [SECTION] Where the point-in-triangle test can say inside

// InTheTriangle2d(p, a, b, c) takes the float orientations ab = orient(p, a, b), bc and ca,
// and says outside when ca and ab, or ab and bc, have opposite signs (or p lies outside the
// triangle's box), and inside otherwise: a zero, or a wrong sign from rounding, can make it say
// inside anywhere near an edge line, even far beyond the triangle. Away from an edge line by
// more than the rounding of orient can reach, that orientation has its exact sign and is not
// zero. Float orient(p, q, r) is off by at most about 4 u (|p.x| |q.y - r.y| + |q.x| |r.y - p.y|
// + |r.x| |p.y - q.y|), u = 2^-24, plus underflow; over the triangle's box that is at most
// 4 u X (|q.y - r.y| + 2 H), X the largest |x| in the box and H its height, and the margins
// below are twice that. So a node holds no corner inside when, over the part of its box inside
// the triangle's box, ca and ab, or ab and bc, lie beyond their margins on opposite sides. The
// exact orientation is linear, so its least and greatest values over that part are at its
// corners; they are taken in double precision with a pad far above double's rounding.
constexpr double kOrientError = 8.0 / (1 << 24);
constexpr double kUnderflow = 1e-40;
// Beyond this the float differences and products in orient may overflow: no pruning.
constexpr double kPrunedLimit = 1e18;

struct PrunedTriangle {
    double qx[3], qy[3], dx[3], dy[3], margin[3];  // the edges ab, bc and ca: q, r - q, margin
    double left, right, bottom, top;               // the triangle's box

    // Whether InTheTriangle2d says outside for every point of the box in the triangle's box.
    bool Clear(const Box& box) const {
        const double xlo = std::max<double>(box.xlo, left), xhi = std::min<double>(box.xhi, right);
        const double ylo = std::max<double>(box.ylo, bottom), yhi = std::min<double>(box.yhi, top);
        int sign[3];
        for (int e = 0; e < 3; e++) {
            // orient(p, q, r) = (r - q) x (p - q) = dx (p.y - q.y) - dy (p.x - q.x).
            const double y1 = dx[e] * (ylo - qy[e]), y2 = dx[e] * (yhi - qy[e]);
            const double x1 = dy[e] * (qx[e] - xlo), x2 = dy[e] * (qx[e] - xhi);
            const double low = std::min(y1, y2) + std::min(x1, x2), high = std::max(y1, y2) + std::max(x1, x2);
            sign[e] = low > margin[e] ? 1 : high < -margin[e] ? -1 : 0;
        }
        return sign[0] * sign[2] < 0 || sign[0] * sign[1] < 0;
    }
};

// A corner of the tree other than j, prev and next inside the triangle (prev, j, next), or -1.
int FindCornerInTree(const std::vector<Vec2>& plane, const CornerTree& tree, int prev, int j, int next) {
    if (tree.nodes.empty()) return -1;
    const Vec2 corners[3] = {plane[prev], plane[j], plane[next]};
    const Vec2 &a = corners[0], &b = corners[1], &c = corners[2];
    const double boxleft = std::min(a.x, std::min(b.x, c.x)), boxright = std::max(a.x, std::max(b.x, c.x));
    const double boxbottom = std::min(a.y, std::min(b.y, c.y)), boxtop = std::max(a.y, std::max(b.y, c.y));
    const double widest = std::max(std::fabs(boxleft), std::fabs(boxright));
    const double highest = std::max(std::fabs(boxbottom), std::fabs(boxtop));
    const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) &&
                        std::isfinite(c.x) && std::isfinite(c.y);
    const bool prune = finite && widest < kPrunedLimit && highest < kPrunedLimit;
    PrunedTriangle pruned{};
    if (prune) {
        const double width = boxright - boxleft, height = boxtop - boxbottom;
        pruned.left = boxleft;
        pruned.right = boxright;
        pruned.bottom = boxbottom;
        pruned.top = boxtop;
        for (int e = 0; e < 3; e++) {
            const Vec2& q = corners[e];
            const Vec2& r = corners[(e + 1) % 3];
            pruned.qx[e] = q.x;
            pruned.qy[e] = q.y;
            pruned.dx[e] = static_cast<double>(r.x) - q.x;
            pruned.dy[e] = static_cast<double>(r.y) - q.y;
            const double error = kOrientError * widest * (std::fabs(pruned.dy[e]) + 2 * height) + kUnderflow;
            const double pad = 1e-12 * (std::fabs(pruned.dx[e]) + std::fabs(pruned.dy[e])) * (width + height) + kUnderflow;
            pruned.margin[e] = error + pad;
        }
    }
    // Down the one child the triangle's box can reach while there is one, then depth first; a
    // node pushes its two children, so the stack holds at most one node per level and one more.
    int start = 0;
    for (;;) {
        const TreeNode& node = tree.nodes[start];
        if (node.right < 0) break;
        const float m = node.split;
        const float u = node.alongy ? a.y : a.x, v = node.alongy ? b.y : b.x, w = node.alongy ? c.y : c.x;
        if (u < m && v < m && w < m)
            start = start + 1;
        else if (u > m && v > m && w > m)
            start = node.right;
        else
            break;
    }
    int stack[128];
    int top = 0;
    stack[top++] = start;
    while (top > 0) {
        const int index = stack[--top];
        const TreeNode& node = tree.nodes[index];
        if (node.live == 0) continue;
        const Box& box = node.box;
        if ((box.xhi < a.x && box.xhi < b.x && box.xhi < c.x) || (box.xlo > a.x && box.xlo > b.x && box.xlo > c.x) ||
            (box.yhi < a.y && box.yhi < b.y && box.yhi < c.y) || (box.ylo > a.y && box.ylo > b.y && box.ylo > c.y))
            continue;
        if (prune && pruned.Clear(box)) continue;
        if (node.right < 0) {
            for (int k = node.begin; k < node.begin + node.live; k++) {
                const int q = tree.order[k];
                if (InTheTriangle2d(tree.points[k], a, b, c) && q != j && q != prev && q != next) return q;
            }
            continue;
        }
        stack[top++] = node.right;
        stack[top++] = index + 1;
    }
    return -1;
}

// The remaining corners: the grid, and the tree once the grid's large boxes have cost enough.
struct RemainingCorners {
    const std::vector<Vec2>& plane;
    CornerGrid grid;
    CornerTree tree;
    bool treebuilt = false;
    long long large = 0;  // the cells and corners of large boxes searched in the grid

    RemainingCorners(const std::vector<Vec2>& corners, bool treeatonce) : plane(corners) {
        BuildGrid(plane, grid);
        if (treeatonce) BuildTreeNow();
    }

    void BuildTreeNow() {
        BuildTree(grid, static_cast<int>(plane.size()), tree);
        treebuilt = true;
    }

    // A remaining corner other than j, prev and next inside the triangle (prev, j, next), or -1.
    int FindInside(int prev, int j, int next) {
        if (!treebuilt && large > static_cast<long long>(kTreeWork) * static_cast<long long>(plane.size()))
            BuildTreeNow();
        const int q = FindCornerInGrid(plane, grid, prev, j, next, treebuilt ? nullptr : &large);
        return q != -2 ? q : FindCornerInTree(plane, tree, prev, j, next);
    }

    void Remove(int i) {
        RemoveFromGrid(grid, i);
        if (treebuilt) RemoveFromTree(tree, i);
    }
};

// [SECTION] The heap of candidate ears

// The ear is the qualifying corner with the least (angle, position); positions keep their
// order as corners leave, so the original index breaks ties as the list order does. A corner
// is in one of three states: waiting in the heap to be tested, known to qualify (in the heap),
// or blocked by a known corner inside its triangle (parked on that corner, out of the heap).
// A known answer stays right until the corner's own triangle changes (it is a neighbour of the
// ear) or, for a blocked corner, until its blocker is clipped; then the corner goes back into
// the heap untested.
// (Of int, not a byte: a byte's stores may alias any pointer, which at -O3 has GCC 12 warn
// falsely of freeing a moved pointer.)
enum CornerState : int { CORNER_UNTESTED, CORNER_QUALIFIES, CORNER_BLOCKED, CORNER_CLIPPED };

struct Candidate {
    float angle;
    int corner;
    int version;  // the corner's version when pushed; older entries are stale
};

// The heap's top is the least angle, then the least position.
bool LaterCandidate(const Candidate& a, const Candidate& b) {
    return a.angle > b.angle || (a.angle == b.angle && a.corner > b.corner);
}

void HeapEars(const std::vector<Vec2>& plane, std::vector<float>& angles, std::vector<float>& edges,
              bool treeatonce, std::vector<Corners>& triangles) {
    const int n = static_cast<int>(plane.size());
    RemainingCorners remaining(plane, treeatonce);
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
            const int inside = remaining.FindInside(prevof[j], j, nextof[j]);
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
        remaining.Remove(ear);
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
    } else if (n <= kScanCorners && (search == EAR_SEARCH_AUTO || search == EAR_SEARCH_SCAN)) {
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
            HeapEars(corners, angles, edges, search == EAR_SEARCH_TREE, triangles);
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
