// The rounded copy of a shape: one subdivision step that cuts every triangle into nine.
#include "geometry/round.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

#include "geometry/normals.h"
#include "scene/records.h"

namespace {

// Working marks of a source point; a point with none of them is smooth.
enum : unsigned char { kSharp = 1, kCrease = 2, kCorner = 4 };

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Times(float f, const Vec3& v) { return {f * v.x, f * v.y, f * v.z}; }
Vec3 Over(const Vec3& v, float f) { return {v.x / f, v.y / f, v.z / f}; }

// Sets the sharp, crease and corner marks, and for each crease point the two neighbours
// it is smoothed between. Stripe entries and sharp points outside the point range are
// ignored.
void MarkPoints(const Shape& shape, std::vector<unsigned char>& marks,
                std::vector<std::array<int, 2>>& neighbours) {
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

}  // namespace

std::unique_ptr<Shape> RoundShape(const Shape& shape) {
    const int pointnumber = shape.pointnumber();
    const int trianglenumber = shape.trianglenumber();
    const int edgenumber = shape.edgenumber();
    const bool onesided = shape.sidenumber() == 1;
    const std::vector<Vec3>& old = shape.points;
    const std::vector<Edge>& edges = shape.edges;

    std::vector<unsigned char> marks(pointnumber, 0);
    std::vector<std::array<int, 2>> neighbours(pointnumber);
    MarkPoints(shape, marks, neighbours);
    auto smooth = [&](int p) { return marks[p] == 0; };

    auto round = std::make_unique<Shape>();
    Shape& r = *round;
    r.points.resize(static_cast<size_t>(pointnumber) + trianglenumber +
                    2 * static_cast<size_t>(edgenumber));
    Vec3* moved = r.points.data();              // the source points, moved
    Vec3* faces = moved + pointnumber;          // one per source triangle
    Vec3* edgepoints = faces + trianglenumber;  // two per source edge, the first nearer its first end
    const int edgebase = pointnumber + trianglenumber;

    for (int t = 0; t < trianglenumber; t++) {
        const int* c = shape.triangles[t].points;
        faces[t] = Over(Add(Add(old[c[0]], old[c[1]]), old[c[2]]), 3.0f);
    }

    // Running sums per point in triangle order (later in edge order) give the same result as
    // collecting the point's triangles (edges) first and summing the list.
    std::vector<Vec3> sums(pointnumber);
    std::vector<int> counts(pointnumber, 0);
    auto add = [&](int p, const Vec3& v) {
        sums[p] = Add(sums[p], v);
        counts[p]++;
    };
    for (int t = 0; t < trianglenumber; t++) {
        const int* c = shape.triangles[t].points;
        if (smooth(c[0])) add(c[0], faces[t]);
        if (c[1] != c[0] && smooth(c[1])) add(c[1], faces[t]);
        if (c[2] != c[0] && c[2] != c[1] && smooth(c[2])) add(c[2], faces[t]);
    }
    for (int p = 0; p < pointnumber; p++) {
        const unsigned char m = marks[p];
        if (m == 0) {
            moved[p] = Over(Add(old[p], Over(sums[p], static_cast<float>(counts[p]))), 2.0f);
        } else if ((m & kCrease) && !(m & kCorner)) {
            const Vec3& k1 = old[neighbours[p][0]];
            const Vec3& k2 = old[neighbours[p][1]];
            moved[p] = Over(Add(Add(k1, k2), Times(6.0f, old[p])), 8.0f);
        } else {
            // Corners stay, and so does a sharp point that is neither crease nor corner.
            moved[p] = old[p];
        }
    }

    for (int e = 0; e < edgenumber; e++) {
        const Edge& edge = edges[e];
        const int a = edge.points[0], b = edge.points[1];
        assert(a >= 0 && a < pointnumber && b >= 0 && b < pointnumber && "edge table is not current");
        assert(edge.triangles[0] >= 0 && edge.triangles[0] < trianglenumber && edge.triangles[1] >= 0 &&
               edge.triangles[1] < trianglenumber && "edge table is not current");
        if (smooth(a) || smooth(b)) {
            const Vec3& f1 = faces[edge.triangles[0]];
            const Vec3& f2 = faces[edge.triangles[1]];
            edgepoints[2 * e] = Over(Add(Add(moved[a], f1), f2), 3.0f);
            edgepoints[2 * e + 1] = Over(Add(Add(moved[b], f1), f2), 3.0f);
        } else {
            edgepoints[2 * e] = Over(Add(Add(old[a], moved[a]), old[b]), 3.0f);
            edgepoints[2 * e + 1] = Over(Add(Add(old[a], moved[b]), old[b]), 3.0f);
        }
    }

    // The edges of each triangle in edge order; beyond three (a broken edge table) they are
    // left out.
    std::vector<int> triangleedges(3 * static_cast<size_t>(trianglenumber), -1);
    std::vector<unsigned char> triangleedgenumber(trianglenumber, 0);
    auto list = [&](int t, int e) {
        if (triangleedgenumber[t] < 3) triangleedges[3 * t + triangleedgenumber[t]++] = e;
    };
    for (int e = 0; e < edgenumber; e++) {
        list(edges[e].triangles[0], e);
        if (edges[e].triangles[1] != edges[e].triangles[0]) list(edges[e].triangles[1], e);
    }

    for (int t = 0; t < trianglenumber; t++) {
        Vec3 sum;
        for (int i = 0; i < triangleedgenumber[t]; i++) {
            const int e = triangleedges[3 * t + i];
            sum = Add(sum, edgepoints[2 * e]);
            sum = Add(sum, edgepoints[2 * e + 1]);
        }
        faces[t] = Over(Add(Times(6.0f, faces[t]), sum), 12.0f);
    }

    std::fill(sums.begin(), sums.end(), Vec3{});
    std::fill(counts.begin(), counts.end(), 0);
    for (int e = 0; e < edgenumber; e++) {
        const int a = edges[e].points[0], b = edges[e].points[1];
        if (smooth(a)) add(a, edgepoints[2 * e]);
        if (b != a && smooth(b)) add(b, edgepoints[2 * e + 1]);
    }
    for (int p = 0; p < pointnumber; p++)
        if (smooth(p))
            moved[p] = Over(Add(moved[p], Over(sums[p], static_cast<float>(counts[p]))), 2.0f);

    // Nine triangles per source triangle, all running the source's way round.
    r.triangles.reserve(9 * static_cast<size_t>(trianglenumber));
    for (int t = 0; t < trianglenumber; t++) {
        const int a = shape.triangles[t].points[0];
        const int b = shape.triangles[t].points[1];
        const int c = shape.triangles[t].points[2];
        // The two edge points between x and y, the one nearer x first; a corner pair without
        // a listed edge is left uncut and gets (x, y).
        auto between = [&](int x, int y) -> std::array<int, 2> {
            for (int i = 0; i < triangleedgenumber[t]; i++) {
                const int e = triangleedges[3 * t + i];
                const int p = edges[e].points[0], q = edges[e].points[1];
                if ((p == x && q == y) || (p == y && q == x)) {
                    const int first = edgebase + 2 * e;
                    return p == x ? std::array<int, 2>{first, first + 1}
                                  : std::array<int, 2>{first + 1, first};
                }
            }
            return {x, y};
        };
        const int m = pointnumber + t;
        const auto [ab1, ab2] = between(a, b);
        const auto [bc1, bc2] = between(b, c);
        const auto [ca1, ca2] = between(c, a);
        const int corners[9][3] = {{a, ab1, ca2}, {ab1, ab2, m}, {ab2, b, bc1},
                                   {m, ca2, ab1}, {bc1, m, ab2}, {ca2, m, ca1},
                                   {m, bc1, bc2}, {bc2, ca1, m}, {ca1, bc2, c}};
        for (const auto& corner : corners)
            r.triangles.push_back(Triangle{{corner[0], corner[1], corner[2]}, {0, 0, 0}, &r});
    }

    if (onesided)
        for (unsigned char& m : marks) m &= ~kCrease;

    // Stripes follow their segments' edge points. The edge of a segment is the first edge
    // at its start point that has its end point; a segment without one is written as its
    // two end points repeated, so the stripe keeps its 3m - 2 entries.
    std::vector<unsigned char> sharpedges(edgenumber, 0);
    r.stripes.resize(shape.stripenumber());
    if (shape.stripenumber() > 0) {
        std::vector<int> start(pointnumber + 1, 0);
        for (const Edge& edge : edges) {
            start[edge.points[0] + 1]++;
            if (edge.points[1] != edge.points[0]) start[edge.points[1] + 1]++;
        }
        for (int p = 0; p < pointnumber; p++) start[p + 1] += start[p];
        std::vector<int> pointedges(start[pointnumber]);
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (int e = 0; e < edgenumber; e++) {
            pointedges[fill[edges[e].points[0]]++] = e;
            if (edges[e].points[1] != edges[e].points[0]) pointedges[fill[edges[e].points[1]]++] = e;
        }
        auto valid = [&](int p) { return p >= 0 && p < pointnumber; };

        for (int s = 0; s < shape.stripenumber(); s++) {
            const std::vector<int>& q = shape.stripes[s].points;
            std::vector<int>& out = r.stripes[s].points;
            const int m = static_cast<int>(q.size());
            if (m == 0) continue;
            out.reserve(3 * static_cast<size_t>(m) - 2);
            out.push_back(q[0]);
            for (int j = 0; j + 1 < m; j++) {
                const int from = q[j], to = q[j + 1];
                int found = -1;
                if (valid(from) && valid(to))
                    for (int i = start[from]; i < start[from + 1] && found < 0; i++) {
                        const Edge& edge = edges[pointedges[i]];
                        if (edge.points[0] == to || edge.points[1] == to) found = pointedges[i];
                    }
                if (found >= 0) {
                    const int first = edgebase + 2 * found;
                    const bool forward = edges[found].points[0] == from;
                    out.push_back(forward ? first : first + 1);
                    out.push_back(forward ? first + 1 : first);
                    if (marks[from] && marks[to]) sharpedges[found] = 1;
                } else {
                    out.push_back(from);
                    out.push_back(to);
                }
                out.push_back(to);
            }
        }
    }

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
    r.sides.resize(shape.sidenumber());
    for (int s = 0; s < shape.sidenumber(); s++) {
        const Side& from = shape.sides[s];
        Side& side = r.sides[s];
        side.visibility = from.visibility;
        side.colors = from.colors;
        side.points.assign(1, 0);
        side.triangles.reserve(9 * from.triangles.size());
        for (int t : from.triangles)
            for (int i = 0; i < 9; i++) side.triangles.push_back(9 * t + i);
    }

    r.center = shape.center;
    r.radius = shape.radius;
    SetOwners(r);
    SetNormalsOfShape(r);
    return round;
}
