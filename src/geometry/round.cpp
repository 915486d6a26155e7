// The rounded copy of a shape: one subdivision step that cuts every triangle into nine.
#include "geometry/round.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <vector>

#include "geometry/normals.h"
#include "geometry/threads.h"
#include "scene/records.h"

namespace {

constexpr unsigned char kSharp = ROUND_SHARP, kCrease = ROUND_CREASE, kCorner = ROUND_CORNER;

using rounding::Add;
using rounding::Over;

using enum rounding::Symbol;
using rounding::kNine;

// What each of the 27 directed edges of the nine triangles (triangle by triangle, corner
// 0 -> 1, 1 -> 2, 2 -> 0) is: a third of a source corner pair (pair 0 a -> b, 1 b -> c,
// 2 c -> a; third 0 from the pair's first corner to its near edge point, 1 between the edge
// points, 2 to its second corner), or an inner edge that the nine triangles share, met first
// or second (the second runs the other way).
struct Step {
    unsigned char kind = 0;    // kAlong, kInnerFirst or kInnerSecond
    unsigned char pair = 0;    // kAlong: the corner pair
    unsigned char third = 0;   // kAlong: the third of it
    unsigned char inner = 0;   // kInnerFirst and kInnerSecond: which inner edge, 0..8
};
enum : unsigned char { kAlong, kInnerFirst, kInnerSecond };

constexpr std::array<Step, 27> MakeSteps() {
    std::array<Step, 27> steps{};
    int inners = 0;
    for (int h = 0; h < 27; h++) {
        const int u = kNine[h / 3][h % 3], v = kNine[h / 3][(h % 3 + 1) % 3];
        Step& step = steps[h];
        bool along = false;
        for (int k = 0; k < 3 && !along; k++) {
            const int chain[4] = {k, AB1 + 2 * k, AB2 + 2 * k, (k + 1) % 3};
            for (int third = 0; third < 3 && !along; third++)
                if (u == chain[third] && v == chain[third + 1]) {
                    step = {kAlong, static_cast<unsigned char>(k), static_cast<unsigned char>(third), 0};
                    along = true;
                }
        }
        if (along) continue;
        step = {kInnerFirst, 0, 0, static_cast<unsigned char>(inners)};
        for (int g = 0; g < h; g++)
            if (kNine[g / 3][g % 3] == v && kNine[g / 3][(g % 3 + 1) % 3] == u)
                step = {kInnerSecond, 0, 0, steps[g].inner};
        if (step.kind == kInnerFirst) inners++;
    }
    return steps;
}
constexpr std::array<Step, 27> kSteps = MakeSteps();

constexpr bool HasNineOfEachKind() {
    int counts[3] = {0, 0, 0};
    for (const Step& step : kSteps) counts[step.kind]++;
    return counts[kAlong] == 9 && counts[kInnerFirst] == 9 && counts[kInnerSecond] == 9;
}
static_assert(HasNineOfEachKind(), "each corner pair cut in three, nine inner edges shared");

// The step of each third of each corner pair (kAlongStep[pair][third]), and the step at which
// each inner edge is met the second time.
constexpr std::array<std::array<int, 3>, 3> MakeAlongSteps() {
    std::array<std::array<int, 3>, 3> along{};
    for (int h = 0; h < 27; h++)
        if (kSteps[h].kind == kAlong) along[kSteps[h].pair][kSteps[h].third] = h;
    return along;
}
constexpr std::array<std::array<int, 3>, 3> kAlongStep = MakeAlongSteps();
constexpr std::array<int, 9> MakeInnerSecondSteps() {
    std::array<int, 9> second{};
    for (int h = 0; h < 27; h++)
        if (kSteps[h].kind == kInnerSecond) second[kSteps[h].inner] = h;
    return second;
}
constexpr std::array<int, 9> kInnerSecondStep = MakeInnerSecondSteps();

// Where each symbol first stands among the nine triangles' corners, as 3 * triangle + corner:
// the way back from a rounded block to the points it was made of.
constexpr std::array<int, 10> MakeWhere() {
    std::array<int, 10> where{};
    for (int symbol = 0; symbol < 10; symbol++)
        for (int h = 26; h >= 0; h--)
            if (kNine[h / 3][h % 3] == symbol) where[symbol] = h;
    return where;
}
constexpr std::array<int, 10> kWhere = MakeWhere();

}  // namespace

void MarkPointsOfShape(const Shape& shape, std::vector<unsigned char>& marks,
                       std::vector<std::array<int, 2>>& neighbours) {
    marks.assign(shape.pointnumber(), 0);
    neighbours.assign(shape.pointnumber(), {0, 0});
    const int pointnumber = shape.pointnumber();
    const bool onesided = shape.sidenumber() == 1;
    auto valid = [&](int p) { return p >= 0 && p < pointnumber; };
    auto sharp = [&](int p) { return valid(p) && (marks[p] & kSharp); };
    auto crease = [&](int p, int k1, int k2) {
        marks[p] |= kCrease;
        neighbours[p] = {k1, k2};
    };

    for (int p : shape.vertexes)
        if (valid(p)) marks[p] |= kSharp;

    // The border of a one-sided shape is a crease.
    if (onesided && shape.stripenumber() > 0) {
        const std::vector<int>& q = shape.stripes[0].points;
        const int m = static_cast<int>(q.size());
        for (int i = 0; i + 1 < m; i++) {
            const int k1 = q[i == 0 ? m - 2 : i - 1];
            if (valid(q[i]) && valid(k1) && valid(q[i + 1])) crease(q[i], k1, q[i + 1]);
        }
    }
    if (shape.vertexes.empty()) return;

    // For every point, the neighbour next to it along each stripe that starts or ends there:
    // stripe by stripe, its start before its end.
    std::vector<int> start(pointnumber + 1, 0);
    for (const Stripe& stripe : shape.stripes) {
        const int m = stripe.pointnumber();
        if (m < 2) continue;
        if (valid(stripe.points[0])) start[stripe.points[0] + 1]++;
        if (valid(stripe.points[m - 1])) start[stripe.points[m - 1] + 1]++;
    }
    for (int p = 0; p < pointnumber; p++) start[p + 1] += start[p];
    std::vector<int> ends(start[pointnumber]);
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const Stripe& stripe : shape.stripes) {
        const int m = stripe.pointnumber();
        if (m < 2) continue;
        if (valid(stripe.points[0])) ends[fill[stripe.points[0]]++] = stripe.points[1];
        if (valid(stripe.points[m - 1])) ends[fill[stripe.points[m - 1]]++] = stripe.points[m - 2];
    }

    // A sharp stripe end continues a crease when exactly two sharp stripe directions leave it.
    auto examine = [&](int p) {
        int found[2] = {0, 0};
        int count = 0;
        for (int i = start[p]; i < start[p + 1] && count < 3; i++)
            if (sharp(ends[i])) {
                if (count < 2) found[count] = ends[i];
                count++;
            }
        if (count == 2)
            crease(p, found[0], found[1]);
        else
            marks[p] |= kCorner;
    };

    for (const Stripe& stripe : shape.stripes) {
        const std::vector<int>& q = stripe.points;
        const int m = stripe.pointnumber();
        if (m == 0) continue;
        for (int i = 1; i + 1 < m; i++) {
            if (!sharp(q[i])) continue;
            if (sharp(q[i - 1]) && sharp(q[i + 1]))
                crease(q[i], q[i - 1], q[i + 1]);
            else
                marks[q[i]] |= kCorner;
        }
        if (sharp(q[0]) && (onesided || !(marks[q[0]] & (kCrease | kCorner)))) examine(q[0]);
        if (sharp(q[m - 1]) && !(marks[q[m - 1]] & (kCrease | kCorner))) examine(q[m - 1]);
    }
}

RoundedSizes GetRoundedSizes(const Shape& shape) {
    const int pointnumber = shape.pointnumber();
    RoundedSizes sizes;
    sizes.points = pointnumber + shape.trianglenumber() + 2 * shape.edgenumber();
    sizes.triangles = 9 * shape.trianglenumber();
    auto valid = [&](int p) { return p >= 0 && p < pointnumber; };
    for (int p : shape.vertexes)
        if (valid(p)) sizes.vertexes++;
    if (sizes.vertexes == 0 || shape.stripes.empty()) return sizes;

    // RoundShape adds the edge points of the edge of every stripe segment whose two ends are
    // marked, and after it clears the border creases of a one-sided shape only sharp points
    // are marked. The segment's edge is the first edge on its two points, or for a segment
    // from a point to itself the first edge at the point.
    std::vector<unsigned char> sharp(pointnumber, 0);
    for (int p : shape.vertexes)
        if (valid(p)) sharp[p] = 1;
    auto issharp = [&](int p) { return valid(p) && sharp[p]; };
    std::vector<std::array<int, 2>> segments;   // (lower, higher) end point
    for (const Stripe& stripe : shape.stripes) {
        const std::vector<int>& q = stripe.points;
        for (size_t j = 0; j + 1 < q.size(); j++)
            if (issharp(q[j]) && issharp(q[j + 1]))
                segments.push_back({std::min(q[j], q[j + 1]), std::max(q[j], q[j + 1])});
    }
    if (segments.empty()) return sizes;
    std::sort(segments.begin(), segments.end());
    segments.erase(std::unique(segments.begin(), segments.end()), segments.end());
    std::vector<int> found(segments.size(), -1);
    auto take = [&](int a, int b, int e) {
        const std::array<int, 2> key{std::min(a, b), std::max(a, b)};
        const auto at = std::lower_bound(segments.begin(), segments.end(), key);
        if (at != segments.end() && *at == key && found[at - segments.begin()] < 0) found[at - segments.begin()] = e;
    };
    for (int e = 0; e < shape.edgenumber(); e++) {
        const int a = shape.edges[e].points[0], b = shape.edges[e].points[1];
        if (!issharp(a) && !issharp(b)) continue;
        if (issharp(a) && issharp(b)) take(a, b, e);
        if (issharp(a)) take(a, a, e);
        if (b != a && issharp(b)) take(b, b, e);
    }
    std::erase(found, -1);
    std::sort(found.begin(), found.end());
    sizes.vertexes += 2 * static_cast<int>(std::unique(found.begin(), found.end()) - found.begin());
    return sizes;
}

std::unique_ptr<Shape> RoundShape(const Shape& shape) {
    auto round = std::make_unique<Shape>();
    RoundShapeInto(shape, *round);
    return round;
}

void RoundShapeInto(const Shape& shape, Shape& r) {
    assert(&shape != &r && "the rounded copy is made from another shape");
    const int pointnumber = shape.pointnumber();
    const int trianglenumber = shape.trianglenumber();
    const int edgenumber = shape.edgenumber();
    const int sidenumber = shape.sidenumber();
    const int stripenumber = shape.stripenumber();
    const bool onesided = sidenumber == 1;
    const std::vector<Vec3>& old = shape.points;
    const std::vector<Edge>& edges = shape.edges;

    std::vector<unsigned char> marks;
    std::vector<std::array<int, 2>> neighbours;
    MarkPointsOfShape(shape, marks, neighbours);
    auto smooth = [&](int p) { return marks[p] == 0; };

    SizeForOverwrite(r.points, static_cast<size_t>(pointnumber) + trianglenumber + 2 * static_cast<size_t>(edgenumber));
    Vec3* moved = r.points.data();              // the source points, moved
    Vec3* faces = moved + pointnumber;          // one per source triangle
    Vec3* edgepoints = faces + trianglenumber;  // two per source edge, the first nearer its first end
    const int edgebase = pointnumber + trianglenumber;

    ForEachEntry(trianglenumber, kThreadGrain,
                 [&](int t) { faces[t] = rounding::FaceOfTriangle(old, shape.triangles[t]); });

    // Running sums per point in triangle order (later in edge order) give the same result as
    // collecting the point's triangles (edges) first and summing the list. The first sums run
    // in the moved points themselves.
    std::vector<int> counts(pointnumber, 0);
    ForEachEntry(pointnumber, kThreadGrain, [&](int p) { moved[p] = Vec3{}; });
    ScatterInOrder(
        trianglenumber, pointnumber, kThreadGrain,
        [&](int t, const auto& touch) {
            const int* c = shape.triangles[t].points;
            if (smooth(c[0])) touch(c[0], 0);
            if (c[1] != c[0] && smooth(c[1])) touch(c[1], 0);
            if (c[2] != c[0] && c[2] != c[1] && smooth(c[2])) touch(c[2], 0);
        },
        [&](int t, int, int p) {
            moved[p] = Add(moved[p], faces[t]);
            counts[p]++;
        });
    ForEachEntry(pointnumber, kThreadGrain, [&](int p) {
        const Vec3 sum = moved[p];
        moved[p] = rounding::FirstMove(old, p, marks[p], neighbours[p], sum, counts[p]);
    });

    ForEachEntry(edgenumber, kThreadGrain, [&](int e) {
        const Edge& edge = edges[e];
        const int a = edge.points[0], b = edge.points[1];
        assert(a >= 0 && a < pointnumber && b >= 0 && b < pointnumber && "edge table is not current");
        assert(edge.triangles[0] >= 0 && edge.triangles[0] < trianglenumber && edge.triangles[1] >= 0 &&
               edge.triangles[1] < trianglenumber && "edge table is not current");
        rounding::EdgePoints(old, moved, faces, edge, smooth(a) || smooth(b), &edgepoints[2 * e]);
    });

    // The edges of each triangle in edge order; beyond three (a broken edge table) they are
    // left out.
    std::vector<int> triangleedges(3 * static_cast<size_t>(trianglenumber), -1);
    std::vector<unsigned char> triangleedgenumber(trianglenumber, 0);
    ScatterInOrder(
        edgenumber, trianglenumber, kThreadGrain,
        [&](int e, const auto& touch) {
            touch(edges[e].triangles[0], 0);
            if (edges[e].triangles[1] != edges[e].triangles[0]) touch(edges[e].triangles[1], 0);
        },
        [&](int e, int, int t) {
            if (triangleedgenumber[t] < 3) triangleedges[3 * static_cast<size_t>(t) + triangleedgenumber[t]++] = e;
        });

    ForEachEntry(trianglenumber, kThreadGrain, [&](int t) {
        Vec3 sum;
        for (int i = 0; i < triangleedgenumber[t]; i++) {
            const int e = triangleedges[3 * static_cast<size_t>(t) + i];
            sum = Add(sum, edgepoints[2 * e]);
            sum = Add(sum, edgepoints[2 * e + 1]);
        }
        faces[t] = rounding::FinalFace(faces[t], sum);
    });

    {
        std::vector<Vec3> sums(pointnumber);
        std::fill(counts.begin(), counts.end(), 0);
        ScatterInOrder(
            edgenumber, pointnumber, kThreadGrain,
            [&](int e, const auto& touch) {
                const int a = edges[e].points[0], b = edges[e].points[1];
                if (smooth(a)) touch(a, 0);
                if (b != a && smooth(b)) touch(b, 1);
            },
            [&](int e, int end, int p) {
                sums[p] = Add(sums[p], edgepoints[2 * e + end]);
                counts[p]++;
            });
        ForEachEntry(pointnumber, kThreadGrain, [&](int p) {
            if (smooth(p)) moved[p] = rounding::FinalMove(moved[p], sums[p], counts[p]);
        });
    }

    // Nine triangles per source triangle, all running the source's way round, with their
    // normals while the block's ten points are at hand.
    SizeForOverwrite(r.triangles, 9 * static_cast<size_t>(trianglenumber));
    SizeForOverwrite(r.trianglenormals, 9 * static_cast<size_t>(trianglenumber));
    ForEachEntry(trianglenumber, kThreadGrain, [&](int t) {
        const int a = shape.triangles[t].points[0];
        const int b = shape.triangles[t].points[1];
        const int c = shape.triangles[t].points[2];
        // The two edge points between x and y, the one nearer x first; a corner pair without
        // a listed edge is left uncut and gets (x, y).
        auto between = [&](int x, int y) -> std::array<int, 2> {
            for (int i = 0; i < triangleedgenumber[t]; i++) {
                const int e = triangleedges[3 * static_cast<size_t>(t) + i];
                const int p = edges[e].points[0], q = edges[e].points[1];
                if ((p == x && q == y) || (p == y && q == x)) {
                    const int first = edgebase + 2 * e;
                    return p == x ? std::array<int, 2>{first, first + 1}
                                  : std::array<int, 2>{first + 1, first};
                }
            }
            return {x, y};
        };
        const auto [ab1, ab2] = between(a, b);
        const auto [bc1, bc2] = between(b, c);
        const auto [ca1, ca2] = between(c, a);
        const int ids[10] = {a, b, c, pointnumber + t, ab1, ab2, bc1, bc2, ca1, ca2};
        Vec3 at[10];
        for (int symbol = 0; symbol < 10; symbol++) at[symbol] = r.points[ids[symbol]];
        Triangle* nine = &r.triangles[9 * static_cast<size_t>(t)];
        Vec3* normals = &r.trianglenormals[9 * static_cast<size_t>(t)];
        for (int k = 0; k < 9; k++) {
            nine[k] = Triangle{{ids[kNine[k][0]], ids[kNine[k][1]], ids[kNine[k][2]]}, {0, 0, 0}};
            normals[k] = GetUnitNormalOfCorners(at[kNine[k][0]], at[kNine[k][1]], at[kNine[k][2]]);
        }
    });

    if (onesided)
        for (unsigned char& m : marks) m &= ~kCrease;

    // Stripes follow their segments' edge points. The edge of a segment is the first edge
    // at its start point that has its end point; a segment without one is written as its
    // two end points repeated, so the stripe keeps its 3m - 2 entries. The edges at a point
    // are looked up by their other end point, in the point's bucket; a segment from a point
    // to itself takes the point's first edge, since every edge there has it as an end point.
    std::vector<unsigned char> sharpedges(edgenumber, 0);
    r.stripes.resize(stripenumber);
    if (stripenumber > 0) {
        // Per point its edges as (other end point, edge), sorted.
        std::vector<int> start(pointnumber + 1, 0);
        auto visit = [&](int e, const auto& touch) {
            touch(edges[e].points[0], 0);
            if (edges[e].points[1] != edges[e].points[0]) touch(edges[e].points[1], 1);
        };
        ScatterInOrder(edgenumber, pointnumber, kThreadGrain, visit, [&](int, int, int p) { start[p + 1]++; });
        for (int p = 0; p < pointnumber; p++) start[p + 1] += start[p];
        std::vector<std::pair<int, int>> pointedges(start[pointnumber]);
        std::vector<int> fill(start.begin(), start.end() - 1);
        ScatterInOrder(edgenumber, pointnumber, kThreadGrain, visit, [&](int e, int end, int p) {
            pointedges[fill[p]++] = {edges[e].points[1 - end], e};
        });
        ForEachEntry(pointnumber, kThreadGrain, [&](int p) {
            std::sort(pointedges.begin() + start[p], pointedges.begin() + start[p + 1]);
        });
        std::vector<int> firstedge(pointnumber, -1);
        for (int e = edgenumber - 1; e >= 0; e--) {
            firstedge[edges[e].points[0]] = e;
            firstedge[edges[e].points[1]] = e;
        }
        auto valid = [&](int p) { return p >= 0 && p < pointnumber; };

        ForEachEntry(stripenumber, kThreadGrain / 4, [&](int s) {
            const std::vector<int>& q = shape.stripes[s].points;
            Stripe& stripe = r.stripes[s];
            std::vector<int>& out = stripe.points;
            out.clear();
            const int m = static_cast<int>(q.size());
            if (m == 0) return;
            out.reserve(3 * static_cast<size_t>(m) - 2);
            out.push_back(q[0]);
            for (int j = 0; j + 1 < m; j++) {
                const int from = q[j], to = q[j + 1];
                int found = -1;
                if (valid(from) && from == to) {
                    found = firstedge[from];
                } else if (valid(from) && valid(to)) {
                    const auto end = pointedges.begin() + start[from + 1];
                    const auto at =
                        std::lower_bound(pointedges.begin() + start[from], end, std::pair<int, int>{to, 0});
                    if (at != end && at->first == to) found = at->second;
                }
                if (found >= 0) {
                    const int first = edgebase + 2 * found;
                    const bool forward = edges[found].points[0] == from;
                    out.push_back(forward ? first : first + 1);
                    out.push_back(forward ? first + 1 : first);
                    if (marks[from] && marks[to])
                        std::atomic_ref<unsigned char>(sharpedges[found]).store(1, std::memory_order_relaxed);
                } else {
                    out.push_back(from);
                    out.push_back(to);
                }
                out.push_back(to);
            }
        });
    }

    r.vertexes.clear();
    r.vertexes.reserve(shape.vertexes.size() +
                       2 * static_cast<size_t>(std::count(sharpedges.begin(), sharpedges.end(), 1)));
    for (int p : shape.vertexes)
        if (p >= 0 && p < pointnumber) r.vertexes.push_back(p);
    for (int e = 0; e < edgenumber; e++)
        if (sharpedges[e]) {
            r.vertexes.push_back(edgebase + 2 * e);
            r.vertexes.push_back(edgebase + 2 * e + 1);
        }

    // Rounded sides are drawn from their triangles only; their corner list is a placeholder.
    r.sides.resize(sidenumber);
    ForEachEntry(sidenumber, kThreadGrain / 4, [&](int s) {
        const Side& from = shape.sides[s];
        Side& side = r.sides[s];
        side.visibility = from.visibility;
        side.colors = from.colors;
        side.points.assign(1, 0);
        side.owner = &r;
        SizeForOverwrite(side.triangles, 9 * from.triangles.size());
        int* to = side.triangles.data();
        for (int t : from.triangles)
            for (int i = 0; i < 9; i++) *to++ = 9 * t + i;
    });

    r.center = shape.center;
    r.radius = shape.radius;
    r.revision = 0;
    SetCornerNormalsFromTriangles(r);
    if (!SetEdgesOfRoundShape(shape, r)) SetEdgesOfShape(r);
}

// Why the walk below gives, entry for entry, the edges SetEdgesOfShape would pair on the
// rounded shape R.
//
// SetEdgesOfShape visits R's directed edges side by side, each side's triangles in list
// order; R's side s lists 9t..9t+8 for each t of the source side's list, so the visit is the
// source's triangles in the source's visiting order, each one's 27 directed edges (kSteps) in
// a row: the block of t. A directed edge u -> v only ever pairs with an edge (v, u), so the
// directed edges on one pair of points {u, v} decide their pairings among themselves, and the
// order in which edges are created across all pairs fixes the edge indexes. The source
// triangles that qualify (each listed once, three distinct corners, each corner pair cut by an
// edge and the three edges distinct) give these pairs of points in their blocks:
// - Inner pairs, each holding the face point m = P + t, or edge points of two different
//   edges of t. m lies in t's block alone, and the nine triangles meet each inner pair in
//   exactly two directed edges running opposite ways (kSteps: a first and a second). Another
//   block may meet the same two edge points (two triangles sharing two edges), but again as
//   a first and a second inside that block. So every inner pair's directed edges come as
//   "first, then second" within one block, with nothing of the pair open in between: the
//   first finds no open edge and makes one, the second pairs with it (other triangle of R,
//   so it closes).
// - Along pairs, the three thirds of a source edge e, {p0, e1}, {e1, e2} and {e2, p1}: e's
//   edge points lie only in the blocks of the triangles whose corner pair was cut by e, one
//   directed edge per third each, running from the pair's first corner to its second. At
//   most two such blocks exist (e lists two triangles). The first block met makes three
//   edges. A second block running the other way pairs with them (its own triangles, so they
//   close); one running the same way finds nothing to pair with and makes three more.
// No pair of points is both inner and along: along pairs hold a source corner (below P) or
// both points of one edge. Hence R's edges are created exactly where the walk creates them,
// in the same order, with the same points, triangles and sides.
namespace {

// How a source triangle's block of nine cut its corner pairs: the source edge along each pair
// and its way, with the block's side and place among the visits.
struct Block {
    int edge[3] = {0, 0, 0};
    int side = 0, rank = 0;
    unsigned char forward = 0;   // bit k: pair k runs along its edge's way
    unsigned char makes = 0;     // bit k: the block makes the three edges along pair k
};

// Reads block t of `round` into `block` (edge and forward); false when the block is not cut
// from triangle t as RoundShape cuts a qualifying triangle.
bool ReadBlock(const Shape& source, const Shape& round, int t, Block& block) {
    const int pointnumber = source.pointnumber();
    const int edgenumber = source.edgenumber();
    const int edgebase = pointnumber + source.trianglenumber();
    const Triangle* nine = &round.triangles[9 * static_cast<size_t>(t)];
    int ids[10];
    for (int symbol = 0; symbol < 10; symbol++) ids[symbol] = nine[kWhere[symbol] / 3].points[kWhere[symbol] % 3];
    const int* c = source.triangles[t].points;
    if (ids[A] != c[0] || ids[B] != c[1] || ids[C] != c[2] || ids[M] != pointnumber + t || c[0] == c[1] ||
        c[1] == c[2] || c[2] == c[0])
        return false;
    block.forward = 0;
    for (int k = 0; k < 3; k++) {
        const int near = ids[AB1 + 2 * k] - edgebase, far = ids[AB2 + 2 * k] - edgebase;
        if (near < 0 || far < 0 || (near ^ far) != 1 || near >> 1 >= edgenumber) return false;
        const int e = near >> 1;
        const bool forward = (near & 1) == 0;
        const int x = c[k], y = c[(k + 1) % 3];
        const Edge& edge = source.edges[e];
        if (forward ? edge.points[0] != x || edge.points[1] != y : edge.points[1] != x || edge.points[0] != y)
            return false;
        block.edge[k] = e;
        if (forward) block.forward |= static_cast<unsigned char>(1 << k);
    }
    return block.edge[0] != block.edge[1] && block.edge[1] != block.edge[2] && block.edge[2] != block.edge[0];
}

bool Forward(const Block& block, int k) { return (block.forward >> k & 1) != 0; }

// The walk on one thread: blocks in visiting order, each source edge's three edges made by
// the first block that meets it and paired by a second one running the other way.
bool WalkRoundEdges(const Shape& source, Shape& round) {
    const int trianglenumber = source.trianglenumber();
    const int edgenumber = source.edgenumber();
    std::vector<Edge>& edges = round.edges;
    // Per source edge: how the blocks met so far ran along it, and the three edges made for
    // its thirds by the first of them.
    enum : unsigned char { kUnmet, kMetForward, kMetBackward, kDone };
    std::vector<unsigned char> met(edgenumber, kUnmet);
    std::vector<int> thirds(3 * static_cast<size_t>(edgenumber));
    std::vector<unsigned char> listed(trianglenumber, 0);
    for (int s = 0; s < source.sidenumber(); s++)
        for (int t : source.sides[s].triangles) {
            if (t < 0 || t >= trianglenumber || listed[t]) return false;
            listed[t] = 1;
            Block block;
            if (!ReadBlock(source, round, t, block)) return false;
            bool makes[3];
            for (int k = 0; k < 3; k++) {
                unsigned char& state = met[block.edge[k]];
                const unsigned char way = Forward(block, k) ? kMetForward : kMetBackward;
                if (state == kDone) return false;
                makes[k] = state == kUnmet || state == way;
                state = state == kUnmet ? way : static_cast<unsigned char>(kDone);
            }
            const Triangle* nine = &round.triangles[9 * static_cast<size_t>(t)];
            int inner[9] = {};
            for (int h = 0; h < 27; h++) {
                const Step& step = kSteps[h];
                const int rt = 9 * t + h / 3;
                const int u = nine[h / 3].points[h % 3], v = nine[h / 3].points[(h % 3 + 1) % 3];
                int* made = nullptr;  // where the index of an edge made here is kept
                int paired = -1;      // the edge this directed edge pairs with
                if (step.kind == kAlong) {
                    const int k = step.pair;
                    int& third = thirds[3 * static_cast<size_t>(block.edge[k]) +
                                        (Forward(block, k) ? step.third : 2 - step.third)];
                    if (makes[k])
                        made = &third;
                    else
                        paired = third;
                } else if (step.kind == kInnerFirst) {
                    made = &inner[step.inner];
                } else {
                    paired = inner[step.inner];
                }
                if (made) {
                    *made = static_cast<int>(edges.size());
                    edges.push_back(Edge{{u, v}, {rt, rt}, {s, s}});
                } else {
                    Edge& edge = edges[paired];
                    assert(edge.points[0] == v && edge.points[1] == u && "pairs an edge run the other way");
                    edge.triangles[1] = rt;
                    edge.sides[1] = s;
                }
            }
        }
    return true;
}

// The same edges split over threads: every block is read and registered with the (at most
// two) source edges it meets, then each block knows which edges it makes (the first block to
// meet a source edge, by visiting rank, and a second one running the same way) and so, by a
// sum over the blocks in visiting order, where its edges go; it writes them whole, the second
// triangle and side of an edge along a pair taken from the block that pairs it.
bool SplitRoundEdges(const Shape& source, Shape& round) {
    const int trianglenumber = source.trianglenumber();
    const int edgenumber = source.edgenumber();
    const int sidenumber = source.sidenumber();
    std::vector<Edge>& edges = round.edges;

    std::vector<int> sidestart(static_cast<size_t>(sidenumber) + 1, 0);
    for (int s = 0; s < sidenumber; s++)
        sidestart[s + 1] = sidestart[s] + static_cast<int>(source.sides[s].triangles.size());
    const int visits = sidestart[sidenumber];

    std::vector<Block> blocks(trianglenumber);
    std::vector<unsigned char> listed(trianglenumber, 0);
    std::vector<int> meetings(edgenumber, 0);
    std::vector<int> meeters(2 * static_cast<size_t>(edgenumber));
    std::atomic<bool> failed{false};
    ForRanges(sidenumber, std::max(1, kThreadGrain / 8), [&](int, int begin, int end) {
        for (int s = begin; s < end && !failed.load(std::memory_order_relaxed); s++) {
            int rank = sidestart[s];
            for (int t : source.sides[s].triangles) {
                bool fine = t >= 0 && t < trianglenumber &&
                            !std::atomic_ref<unsigned char>(listed[t]).exchange(1, std::memory_order_relaxed) &&
                            ReadBlock(source, round, t, blocks[t]);
                if (fine) {
                    blocks[t].side = s;
                    blocks[t].rank = rank++;
                }
                for (int k = 0; k < 3 && fine; k++) {
                    const int e = blocks[t].edge[k];
                    const int slot = std::atomic_ref<int>(meetings[e]).fetch_add(1, std::memory_order_relaxed);
                    fine = slot < 2;
                    if (fine) meeters[2 * static_cast<size_t>(e) + slot] = t;
                }
                if (!fine) {
                    failed = true;
                    return;
                }
            }
        }
    });
    if (failed) return false;

    auto pairof = [&](int t, int e) { return blocks[t].edge[0] == e ? 0 : (blocks[t].edge[1] == e ? 1 : 2); };
    // The blocks that meet e, the earlier by rank first; the second -1 when only one does.
    auto meetersof = [&](int e) -> std::array<int, 2> {
        const int* m = &meeters[2 * static_cast<size_t>(e)];
        if (meetings[e] < 2) return {m[0], -1};
        return blocks[m[0]].rank < blocks[m[1]].rank ? std::array<int, 2>{m[0], m[1]} : std::array<int, 2>{m[1], m[0]};
    };
    std::vector<int> order(visits);
    ForEachEntry(trianglenumber, kThreadGrain, [&](int t) {
        if (!listed[t]) return;
        Block& block = blocks[t];
        order[block.rank] = t;
        block.makes = 0;
        for (int k = 0; k < 3; k++) {
            const int first = meetersof(block.edge[k])[0];
            if (first == t || Forward(blocks[first], pairof(first, block.edge[k])) == Forward(block, k))
                block.makes |= static_cast<unsigned char>(1 << k);
        }
    });
    auto madeby = [&](int t) {
        const unsigned char m = blocks[t].makes;
        return 9 + 3 * ((m & 1) + (m >> 1 & 1) + (m >> 2 & 1));
    };
    std::vector<int> base(trianglenumber);
    const int parts = PartsOf(visits, kThreadGrain);
    std::vector<int> partstart(static_cast<size_t>(parts) + 1, 0);
    ForParts(visits, parts, [&](int part, int begin, int end) {
        int sum = 0;
        for (int rank = begin; rank < end; rank++) sum += madeby(order[rank]);
        partstart[part + 1] = sum;
    });
    for (int part = 0; part < parts; part++) partstart[part + 1] += partstart[part];
    ForParts(visits, parts, [&](int part, int begin, int end) {
        int sum = partstart[part];
        for (int rank = begin; rank < end; rank++) {
            base[order[rank]] = sum;
            sum += madeby(order[rank]);
        }
    });

    SizeForOverwrite(edges, static_cast<size_t>(partstart[parts]));
    ForEachEntry(visits, kThreadGrain, [&](int rank) {
        const int t = order[rank];
        const Block& block = blocks[t];
        const int s = block.side;
        const Triangle* nine = &round.triangles[9 * static_cast<size_t>(t)];
        int next = base[t];
        for (int h = 0; h < 27; h++) {
            const Step& step = kSteps[h];
            const int rt = 9 * t + h / 3;
            const int u = nine[h / 3].points[h % 3], v = nine[h / 3].points[(h % 3 + 1) % 3];
            Edge edge{{u, v}, {rt, rt}, {s, s}};
            if (step.kind == kAlong) {
                const int k = step.pair;
                if (!(block.makes >> k & 1)) continue;
                // Paired by the later block when that one runs the other way; both count the
                // thirds along the source edge's own way.
                const int e = block.edge[k];
                const int other = meetersof(e)[1];
                if (other >= 0 && other != t) {
                    const int k2 = pairof(other, e);
                    if (Forward(blocks[other], k2) != Forward(block, k)) {
                        const int third = Forward(block, k) ? step.third : 2 - step.third;
                        const int h2 = kAlongStep[k2][Forward(blocks[other], k2) ? third : 2 - third];
                        edge.triangles[1] = 9 * other + h2 / 3;
                        edge.sides[1] = blocks[other].side;
                    }
                }
            } else if (step.kind == kInnerFirst) {
                edge.triangles[1] = 9 * t + kInnerSecondStep[step.inner] / 3;
            } else {
                continue;
            }
            edges[next++] = edge;
        }
    });
    return true;
}

}  // namespace

bool SetEdgesOfRoundShape(const Shape& source, Shape& round) {
    const int trianglenumber = source.trianglenumber();
    const int edgenumber = source.edgenumber();
    // Written in place, so that a rebuild reuses the table's memory; a source that does not
    // qualify leaves it empty.
    std::vector<Edge>& edges = round.edges;
    edges.clear();
    if (round.trianglenumber() != 9 * trianglenumber || round.sidenumber() != source.sidenumber()) return false;
    bool done;
    if (PartsOf(trianglenumber, kThreadGrain) > 1) {
        done = SplitRoundEdges(source, round);
    } else {
        const size_t made = 9 * static_cast<size_t>(trianglenumber) + 3 * static_cast<size_t>(edgenumber);
        if (edges.capacity() < made) {
            edges.reserve(made);
            PrefaultPages(edges.data(), made * sizeof(Edge));
        }
        done = WalkRoundEdges(source, round);
    }
    if (!done) edges.clear();
    return done;
}
