// Triangle normals, corner normals and the edge table of a shape.
#include "geometry/normals.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/threads.h"
#include "geometry/vector.h"

namespace {

constexpr unsigned char kSmooth = POINT_SMOOTH, kCornerFlat = POINT_CORNER_FLAT, kCrease = POINT_CREASE;

// v divided by its length; the length's square root is taken in double precision.
Vec3 Normalised(const Vec3& v) {
    const float length =
        static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
    return {v.x / length, v.y / length, v.z / length};
}

bool HasNan(const Vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

void AddTo(Vec3& sum, const Vec3& v) {
    sum.x += v.x;
    sum.y += v.y;
    sum.z += v.z;
}

// Calls visit(from, to, triangle, side) for every directed triangle edge in the order the
// edges and the corners are collected: side by side, each side's triangles in list order,
// corners 0, 1, 2 (corner j starts the edge j -> j + 1).
template <class Visit>
void ForEachDirectedEdge(const Shape& shape, const Visit& visit) {
    const int sidenumber = shape.sidenumber();
    for (int s = 0; s < sidenumber; s++)
        for (int t : shape.sides[s].triangles) {
            assert(t >= 0 && t < shape.trianglenumber() && "side lists a triangle the shape does not have");
            const int* corners = shape.triangles[t].points;
            visit(corners[0], corners[1], t, s);
            visit(corners[1], corners[2], t, s);
            visit(corners[2], corners[0], t, s);
        }
}

}  // namespace

std::vector<unsigned char> GetPointClassesOfShape(const Shape& shape) {
    const int pointnumber = shape.pointnumber();
    std::vector<unsigned char> classes(pointnumber, kSmooth);
    if (shape.sidenumber() == 1) return classes;
    std::vector<unsigned char> sharp(pointnumber, 0);
    for (int p : shape.vertexes)
        if (p >= 0 && p < pointnumber) sharp[p] = 1;
    auto is_sharp = [&](int p) { return p >= 0 && p < pointnumber && sharp[p]; };
    for (int p = 0; p < pointnumber; p++)
        if (sharp[p]) classes[p] = kCornerFlat;
    for (const Stripe& stripe : shape.stripes)
        for (int i = 1; i + 1 < stripe.pointnumber(); i++)
            if (is_sharp(stripe.points[i - 1]) && is_sharp(stripe.points[i]) && is_sharp(stripe.points[i + 1]))
                classes[stripe.points[i]] = kCrease;
    return classes;
}

Vec3 GetUnitNormalOfTriangle(const Shape& shape, int t) {
    const int* corners = shape.triangles[t].points;
    return GetUnitNormalOfCorners(shape.points[corners[0]], shape.points[corners[1]], shape.points[corners[2]]);
}

void SetCornerNormalsOfPoint(Shape& shape, unsigned char pointclass, const int* corners, int count,
                             std::vector<int>& written) {
    if (count == 0) return;
    auto normal = [&](int c) -> const Vec3& { return shape.trianglenormals[c / 3]; };
    auto index = [&](int c) { return shape.triangles[c / 3].normals[c % 3]; };
    if (pointclass == kCornerFlat) {
        for (int k = 0; k < count; k++) {
            shape.normals[index(corners[k])] = normal(corners[k]);
            written.push_back(index(corners[k]));
        }
        return;
    }
    // The sums run over the corners in collection order, as SetCornerNormalsOfShape adds them.
    const int first = index(corners[0]);
    Vec3 sum, othersum;
    for (int k = 0; k < count; k++) AddTo(index(corners[k]) == first ? sum : othersum, normal(corners[k]));
    const Vec3 unit = Normalised(sum);
    written.push_back(first);
    if (pointclass == kSmooth) {
        shape.normals[first] = HasNan(unit) ? Vec3{1, 1, 1} : unit;
        return;
    }
    shape.normals[first] = unit;
    shape.normals[first + 1] = Normalised(othersum);
    written.push_back(first + 1);
}

void SetTriangleNormalsOfShape(Shape& shape) {
    const int trianglenumber = shape.trianglenumber();
    SizeForOverwrite(shape.trianglenormals, trianglenumber);
    ForEachEntry(trianglenumber, kThreadGrain, [&](int t) {
        const int* corners = shape.triangles[t].points;
        shape.trianglenormals[t] =
            GetNormalOfCorners(shape.points[corners[0]], shape.points[corners[1]], shape.points[corners[2]]);
    });
}

void SetNormalsOfShape(Shape& shape) {
    SetCornerNormalsOfShape(shape);
    SetEdgesOfShape(shape);
}

void SetCornerNormalsOfShape(Shape& shape) {
    const int trianglenumber = shape.trianglenumber();
    SizeForOverwrite(shape.trianglenormals, trianglenumber);
    ForEachEntry(trianglenumber, kThreadGrain,
                 [&](int t) { shape.trianglenormals[t] = GetUnitNormalOfTriangle(shape, t); });
    SetCornerNormalsFromTriangles(shape);
}

void SetCornerNormalsFromTriangles(Shape& shape) {
    const int pointnumber = shape.pointnumber();
    const int sidenumber = shape.sidenumber();
    const bool onesided = sidenumber == 1;

    // The corner table is never stored: its uses are running sums and, for points that are
    // not smooth, corner counts and running ranks per point in collection order. Without
    // sharp points (or with one side) every point is smooth.
    const bool flats = !onesided && !shape.vertexes.empty();
    std::vector<unsigned char> classes;
    if (flats) classes = GetPointClassesOfShape(shape);
    const bool creases = flats && std::find(classes.begin(), classes.end(), kCrease) != classes.end();
    auto classof = [&](int p) { return flats ? classes[p] : kSmooth; };

    // Corners in collection order, a side at a time: a side's triangles touch their corner
    // points, the code of a touch being 3 * triangle + corner.
    const int sidegrain = std::max(1, kThreadGrain / 4);
    auto visit = [&](int s, const auto& touch) {
        for (int t : shape.sides[s].triangles) {
            const int* corners = shape.triangles[t].points;
            touch(corners[0], 3 * t);
            touch(corners[1], 3 * t + 1);
            touch(corners[2], 3 * t + 2);
        }
    };

    // Normals go point by point in point order, so each point's first index is known from
    // the corner counts of the corner-flat points alone; without them it is the point itself.
    std::vector<int> corners(flats ? pointnumber : 0, 0);
    std::vector<int> first(flats ? pointnumber : 0);
    int normalnumber = pointnumber;
    if (flats) {
        ScatterInOrder(
            sidenumber, pointnumber, sidegrain,
            [&](int s, const auto& touch) {
                visit(s, [&](int p, int code) {
                    if (classes[p] == kCornerFlat) touch(p, code);
                });
            },
            [&](int, int, int p) { corners[p]++; });
        normalnumber = 0;
        for (int p = 0; p < pointnumber; p++) {
            first[p] = normalnumber;
            normalnumber += classes[p] == kSmooth ? 1 : (classes[p] == kCrease ? 2 : corners[p]);
        }
        std::fill(corners.begin(), corners.end(), 0);
    }
    auto firstof = [&](int p) { return flats ? first[p] : p; };

    // The sums run in the normals themselves, from zero: all corners of a smooth point into
    // its one normal; for a crease point the corners on the side of its first corner into the
    // first, the others into the second. The corner counts become running ranks.
    SizeForOverwrite(shape.normals, normalnumber);
    ForEachEntry(normalnumber, kThreadGrain, [&](int n) { shape.normals[n] = Vec3{}; });
    std::vector<int> firstside(creases ? pointnumber : 0);
    ScatterInOrder(sidenumber, pointnumber, sidegrain, visit, [&](int s, int code, int p) {
        const int t = code / 3;
        const Vec3& normal = shape.trianglenormals[t];
        int index = firstof(p);
        switch (classof(p)) {
        case kSmooth:
            AddTo(shape.normals[index], normal);
            break;
        case kCornerFlat:
            index += corners[p]++;
            shape.normals[index] = normal;
            break;
        case kCrease:
            if (corners[p]++ == 0) firstside[p] = s;
            if (firstside[p] != s) index++;
            AddTo(shape.normals[index], normal);
            break;
        }
        shape.triangles[t].normals[code % 3] = index;
    });

    ForEachEntry(pointnumber, kThreadGrain, [&](int p) {
        Vec3* normal = &shape.normals[firstof(p)];
        if (classof(p) == kSmooth) {
            const Vec3 unit = Normalised(normal[0]);
            normal[0] = HasNan(unit) ? Vec3{1, 1, 1} : unit;
        } else if (classof(p) == kCrease) {
            normal[0] = Normalised(normal[0]);
            normal[1] = Normalised(normal[1]);
        }
    });
}

namespace {

// SetEdgesOfShape split over threads, for shapes where each directed edge is the only one
// from its start to its end point, runs the other way from at most one other, and never
// from a point to itself or back along its own triangle: then of two directed edges that
// run opposite ways the earlier in visiting order makes the edge and the later pairs it, and
// a directed edge with no opposite makes a border edge. Every directed edge is found in the
// bucket of its start point, the creators are numbered by a sum over the visits in order,
// and each writes its edge whole. False, with the edges unchanged, for a shape outside that
// (the caller pairs it in order).
constexpr int kManifoldCorners = 64;   // the most triangle corners a point has on this path

bool SetEdgesOfManifold(Shape& shape) {
    const int pointnumber = shape.pointnumber();
    const int sidenumber = shape.sidenumber();
    std::vector<int> sidestart(static_cast<size_t>(sidenumber) + 1, 0);
    for (int s = 0; s < sidenumber; s++)
        sidestart[s + 1] = sidestart[s] + shape.sides[s].trianglenumber();
    const int visits = sidestart[sidenumber];
    if (visits > (1 << 29)) return false;
    const int sidegrain = std::max(1, kThreadGrain / 8);

    // The triangle and side of every visit, and the directed edges from each point as
    // (end point, 3 * visit + corner), in visiting order.
    std::vector<int> visittriangle(visits), visitside(visits);
    std::vector<int> start(static_cast<size_t>(pointnumber) + 1, 0);
    ForRanges(sidenumber, sidegrain, [&](int, int begin, int end) {
        for (int s = begin; s < end; s++) {
            int rank = sidestart[s];
            for (int t : shape.sides[s].triangles) {
                visittriangle[rank] = t;
                visitside[rank++] = s;
                for (int p : shape.triangles[t].points)
                    std::atomic_ref<int>(start[static_cast<size_t>(p) + 1]).fetch_add(1, std::memory_order_relaxed);
            }
        }
    });
    // Each directed edge below looks for its opposite among all edges of its end point: a point
    // shared by many triangles (a cone's tip of 80,000) would make that quadratic, so such a
    // shape goes to the ordered pairing, whose buckets search those points through a hash.
    for (int p = 0; p < pointnumber; p++) {
        if (start[p + 1] > kManifoldCorners) return false;
        start[p + 1] += start[p];
    }
    struct Directed {
        int to, visit;
    };
    std::vector<Directed> buckets(static_cast<size_t>(start[pointnumber]));
    std::vector<int> fill(start.begin(), start.end() - 1);
    ScatterInOrder(
        visits, pointnumber, kThreadGrain,
        [&](int rank, const auto& touch) {
            const int* corners = shape.triangles[visittriangle[rank]].points;
            for (int j = 0; j < 3; j++) touch(corners[j], 3 * rank + j);
        },
        [&](int rank, int code, int from) {
            const int* corners = shape.triangles[visittriangle[rank]].points;
            buckets[fill[from]++] = {corners[code % 3 == 2 ? 0 : code % 3 + 1], code};
        });

    // The opposite of every directed edge, or -1; a shape outside the fast case fails.
    const int directed = 3 * visits;
    std::vector<int> opposite(directed);
    std::atomic<bool> failed{false};
    ForRanges(directed, kThreadGrain, [&](int, int begin, int end) {
        for (int d = begin; d < end && !failed.load(std::memory_order_relaxed); d++) {
            const int* corners = shape.triangles[visittriangle[d / 3]].points;
            const int from = corners[d % 3], to = corners[d % 3 == 2 ? 0 : d % 3 + 1];
            int same = 0, found = -1, back = 0;
            for (int k = start[from]; k < start[from + 1]; k++) same += buckets[k].to == to;
            for (int k = start[to]; k < start[to + 1]; k++)
                if (buckets[k].to == from) {
                    found = buckets[k].visit;
                    back++;
                }
            if (from == to || same != 1 || back > 1 || (found >= 0 && found / 3 == d / 3) ||
                (found >= 0 && visittriangle[found / 3] == visittriangle[d / 3])) {
                failed = true;
                return;
            }
            opposite[d] = found;
        }
    });
    if (failed) return false;

    // The earlier of two opposite edges makes the edge; numbered in visiting order.
    auto makes = [&](int d) { return opposite[d] < 0 || d < opposite[d]; };
    const int parts = PartsOf(directed, kThreadGrain);
    std::vector<int> partstart(static_cast<size_t>(parts) + 1, 0);
    ForParts(directed, parts, [&](int part, int begin, int end) {
        int count = 0;
        for (int d = begin; d < end; d++) count += makes(d);
        partstart[part + 1] = count;
    });
    for (int part = 0; part < parts; part++) partstart[part + 1] += partstart[part];
    SizeForOverwrite(shape.edges, static_cast<size_t>(partstart[parts]));
    ForParts(directed, parts, [&](int part, int begin, int end) {
        int next = partstart[part];
        for (int d = begin; d < end; d++) {
            if (!makes(d)) continue;
            const int rank = d / 3, t = visittriangle[rank], s = visitside[rank];
            const int* corners = shape.triangles[t].points;
            Edge edge{{corners[d % 3], corners[d % 3 == 2 ? 0 : d % 3 + 1]}, {t, t}, {s, s}};
            if (opposite[d] >= 0) {
                edge.triangles[1] = visittriangle[opposite[d] / 3];
                edge.sides[1] = visitside[opposite[d] / 3];
            }
            shape.edges[next++] = edge;
        }
    });
    return true;
}

}  // namespace

void SetEdgesOfShape(Shape& shape) {
    if (PartsOf(shape.trianglenumber(), kThreadGrain) > 1 && SetEdgesOfManifold(shape)) return;
    const int pointnumber = shape.pointnumber();
    const bool onesided = shape.sidenumber() == 1;

    // Each directed edge has an entry in the bucket of its start point: its state, the edge it
    // made while that edge is still unpaired, else kClosed (it paired an earlier edge, or its
    // own edge was paired), kUnvisited before it is reached. The edges that may pair with
    // (from, to) are the unpaired edges made by visited entries (to, from), and the earliest
    // of them wins. A point that at most kFew directed edges leave fills its bucket in
    // visiting order as they are reached, and a lookup compares the end points of the few
    // unpaired edges there in that order. A crowded point's bucket is filled beforehand with
    // the end points (`ends`) and sorted by them, stably, so that the entries (to, from) form
    // one run in visiting order, found by a binary search.
    constexpr int kFew = 16;
    enum : int { kClosed = -1, kUnvisited = -2 };
    std::vector<int> start(static_cast<size_t>(pointnumber) + 1, 0);
    ForEachDirectedEdge(shape, [&](int from, int, int, int) { start[from + 1]++; });
    bool crowds = false;
    for (int p = 0; p < pointnumber; p++) {
        crowds = crowds || start[p + 1] > kFew;
        start[p + 1] += start[p];
    }
    auto crowded = [&](int p) { return start[p + 1] - start[p] > kFew; };
    std::vector<int> states(start[pointnumber], kUnvisited);
    std::vector<int> fill(start.begin(), start.end() - 1);

    // A run of a crowded bucket, the entries (p, q): its first entry. At that entry, `visited`
    // counts the run's entries reached so far (the next one reached is the next in the run),
    // and `skip` those known closed: an entry never reopens, so the earliest unpaired edge of
    // the run is the first entry past the skipped ones that is not closed, unless that one is
    // not reached yet, and then neither is any later one.
    struct Run {
        int visited = 0;
        int skip = 0;
    };
    std::vector<int> ends;
    std::vector<Run> runs;
    auto find = [&](int p, int q) {
        const auto begin = ends.begin() + start[p], end = ends.begin() + start[p + 1];
        const auto at = std::lower_bound(begin, end, q);
        return at != end && *at == q ? static_cast<int>(at - ends.begin()) : -1;
    };
    if (crowds) {
        ends.resize(states.size());
        ForEachDirectedEdge(shape, [&](int from, int to, int, int) {
            if (crowded(from)) ends[fill[from]++] = to;
        });
        for (int p = 0; p < pointnumber; p++)
            if (crowded(p)) std::stable_sort(ends.begin() + start[p], ends.begin() + start[p + 1]);
        runs.resize(states.size());
    }

    shape.edges.clear();
    const int stripe0 = onesided && shape.stripenumber() > 0 ? shape.stripes[0].pointnumber() : 0;
    shape.edges.reserve((3 * static_cast<size_t>(shape.trianglenumber()) + stripe0) / 2);
    ForEachDirectedEdge(shape, [&](int from, int to, int t, int s) {
        int match = -1;  // the entry whose edge this one pairs with
        if (!crowded(to)) {
            for (int c = start[to], end = fill[to]; c < end; c++)
                if (states[c] >= 0 && shape.edges[states[c]].points[1] == from) {
                    match = c;
                    break;
                }
        } else if (const int run = find(to, from); run >= 0) {
            const int end = start[to + 1];
            int c = run + runs[run].skip;
            while (c < end && ends[c] == from && states[c] == kClosed) c++;
            runs[run].skip = c - run;
            if (c < end && ends[c] == from && states[c] >= 0) match = c;
        }
        int state = kClosed;
        if (match >= 0) {
            Edge& edge = shape.edges[states[match]];
            edge.triangles[1] = t;
            edge.sides[1] = s;
            // Paired with its own triangle the edge still has two equal triangles and stays
            // open for a later pairing.
            if (edge.triangles[0] != t) states[match] = kClosed;
        } else {
            state = shape.edgenumber();
            shape.edges.push_back(Edge{{from, to}, {t, t}, {s, s}});
        }
        if (!crowded(from)) {
            states[fill[from]++] = state;
        } else {
            const int run = find(from, to);
            states[run + runs[run].visited++] = state;
        }
    });
}
