// Moving points without a full rebuild: the entries of a shape and its rounded copy that read
// the moved points, recomputed by the full computation's own formulas.
#include "geometry/pointmove.h"

#include <algorithm>
#include <cassert>

#include "geometry/normals.h"
#include "geometry/round.h"

namespace {

using rounding::Symbol;

// Per symbol of a rounded block, where it stands among the block's 27 corners (3 * triangle
// + corner), ascending: the order in which corner normals meet it.
struct SymbolCorners {
    int count[10] = {};
    int at[10][27] = {};
};
constexpr SymbolCorners MakeSymbolCorners() {
    SymbolCorners corners{};
    for (int h = 0; h < 27; h++) {
        const int symbol = rounding::kNine[h / 3][h % 3];
        corners.at[symbol][corners.count[symbol]++] = h;
    }
    return corners;
}
constexpr SymbolCorners kSymbolCorners = MakeSymbolCorners();

// The point standing for `symbol` in block t of the rounded copy.
int PointOfBlock(const Shape& round, int t, int symbol) {
    const int h = kSymbolCorners.at[symbol][0];
    return round.triangles[9 * static_cast<size_t>(t) + h / 3].points[h % 3];
}

// A compressed table: entries of key k at values[start[k] .. start[k + 1]), in the order
// `each(add)` adds them (add(key, value)), which calls it twice: to count, then to fill.
template <class Each>
void SetTable(int keys, std::vector<int>& start, std::vector<int>& values, const Each& each) {
    start.assign(static_cast<size_t>(keys) + 1, 0);
    each([&](int key, int) { start[key + 1]++; });
    for (int k = 0; k < keys; k++) start[k + 1] += start[k];
    values.resize(start[keys]);
    std::vector<int> fill(start.begin(), start.end() - 1);
    each([&](int key, int value) { values[fill[key]++] = value; });
}

bool IsSmooth(const PointMoveTables& tables, int p) { return tables.marks[p] == 0; }

// The rounding's first move of p from the current first face points.
Vec3 FirstMoveOf(const Shape& shape, const PointMoveTables& tables, int p) {
    Vec3 sum;
    int count = 0;
    if (IsSmooth(tables, p)) {
        // Each triangle once, in triangle order: the corners are ascending, so a triangle's
        // corners at p come in a row.
        int last = -1;
        for (int k = tables.cornerstart[p]; k < tables.cornerstart[p + 1]; k++) {
            const int t = tables.corners[k] / 3;
            if (t == last) continue;
            last = t;
            sum = rounding::Add(sum, tables.faces[t]);
            count++;
        }
    }
    return rounding::FirstMove(shape.points, p, tables.marks[p], tables.neighbours[p], sum, count);
}

// Collects distinct indexes through the scratch marks of one kind.
struct Collector {
    std::vector<unsigned>& marks;
    unsigned generation;
    std::vector<int>& out;
    void Add(int k) {
        if (marks[k] == generation) return;
        marks[k] = generation;
        out.push_back(k);
    }
};

unsigned NextGeneration(PointMoveTables& tables) {
    if (++tables.generation == 0) {
        for (auto* marks : {&tables.pointmark, &tables.trianglemark, &tables.edgemark, &tables.roundmark})
            std::fill(marks->begin(), marks->end(), 0u);
        tables.generation = 1;
    }
    return tables.generation;
}

}  // namespace

void SetPointMoveTables(const Shape& shape, const Shape& round, PointMoveTables& tables) {
    const int pointnumber = shape.pointnumber();
    const int trianglenumber = shape.trianglenumber();
    const int edgenumber = shape.edgenumber();
    const int edgebase = pointnumber + trianglenumber;
    tables = PointMoveTables{};

    // Collection order (side by side, list order) must be triangle order, so that one corner
    // table serves the sums in both.
    int next = 0;
    for (const Side& side : shape.sides)
        for (int t : side.triangles)
            if (t != next++) return;
    if (next != trianglenumber) return;
    if (round.trianglenumber() != 9 * trianglenumber ||
        round.pointnumber() != edgebase + 2 * edgenumber || round.sidenumber() != shape.sidenumber())
        return;
    for (const Triangle& triangle : shape.triangles)
        for (int p : triangle.points)
            if (p < 0 || p >= pointnumber) return;

    SetTable(pointnumber, tables.cornerstart, tables.corners, [&](const auto& add) {
        for (int t = 0; t < trianglenumber; t++)
            for (int j = 0; j < 3; j++) add(shape.triangles[t].points[j], 3 * t + j);
    });
    SetTable(pointnumber, tables.sidestart, tables.sides, [&](const auto& add) {
        std::vector<int> last(pointnumber, -1);
        for (int s = 0; s < shape.sidenumber(); s++)
            for (int p : shape.sides[s].points)
                if (p >= 0 && p < pointnumber && last[p] != s) {
                    last[p] = s;
                    add(p, s);
                }
    });
    SetTable(pointnumber, tables.edgestart, tables.edgeslots, [&](const auto& add) {
        for (int e = 0; e < edgenumber; e++) {
            const int a = shape.edges[e].points[0], b = shape.edges[e].points[1];
            add(a, 2 * e);
            if (b != a) add(b, 2 * e + 1);
        }
    });

    // The edges of each triangle in edge order, as RoundShape lists them; exactly three each.
    tables.triangleedges.assign(trianglenumber, {-1, -1, -1});
    std::vector<unsigned char> listed(trianglenumber, 0);
    for (int e = 0; e < edgenumber; e++) {
        const Edge& edge = shape.edges[e];
        for (int k = 0; k < 2; k++) {
            const int t = edge.triangles[k];
            if (k == 1 && t == edge.triangles[0]) break;
            if (listed[t] == 3) return;
            tables.triangleedges[t][listed[t]++] = e;
        }
    }

    // Every block must be the plain nine: three distinct corners, each corner pair cut by its
    // own edge, so that every rounded point stands for one symbol per block it lies in.
    for (int t = 0; t < trianglenumber; t++) {
        const int* c = shape.triangles[t].points;
        if (listed[t] != 3 || c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) return;
        for (int h = 0; h < 27; h++) {
            const int symbol = rounding::kNine[h / 3][h % 3];
            if (round.triangles[9 * static_cast<size_t>(t) + h / 3].points[h % 3] != PointOfBlock(round, t, symbol))
                return;
        }
        if (PointOfBlock(round, t, rounding::A) != c[0] || PointOfBlock(round, t, rounding::B) != c[1] ||
            PointOfBlock(round, t, rounding::C) != c[2] || PointOfBlock(round, t, rounding::M) != pointnumber + t)
            return;
        int pairedges[3];
        for (int k = 0; k < 3; k++) {
            const int near = PointOfBlock(round, t, rounding::AB1 + 2 * k) - edgebase;
            const int far = PointOfBlock(round, t, rounding::AB2 + 2 * k) - edgebase;
            if (near < 0 || far < 0 || (near ^ far) != 1 || near >> 1 >= edgenumber) return;
            const Edge& edge = shape.edges[near >> 1];
            const int x = c[k], y = c[(k + 1) % 3];
            const bool forward = (near & 1) == 0;
            if (forward ? edge.points[0] != x || edge.points[1] != y : edge.points[1] != x || edge.points[0] != y)
                return;
            pairedges[k] = near >> 1;
        }
        if (pairedges[0] == pairedges[1] || pairedges[1] == pairedges[2] || pairedges[2] == pairedges[0]) return;
    }

    tables.classes = GetPointClassesOfShape(shape);
    tables.roundclasses = GetPointClassesOfShape(round);
    MarkPointsOfShape(shape, tables.marks, tables.neighbours);
    SetTable(pointnumber, tables.creasestart, tables.creasepoints, [&](const auto& add) {
        for (int p = 0; p < pointnumber; p++)
            if ((tables.marks[p] & ROUND_CREASE) && !(tables.marks[p] & ROUND_CORNER)) {
                add(tables.neighbours[p][0], p);
                if (tables.neighbours[p][1] != tables.neighbours[p][0]) add(tables.neighbours[p][1], p);
            }
    });

    tables.faces.resize(trianglenumber);
    for (int t = 0; t < trianglenumber; t++) tables.faces[t] = rounding::FaceOfTriangle(shape.points, shape.triangles[t]);
    tables.moved.resize(pointnumber);
    for (int p = 0; p < pointnumber; p++) tables.moved[p] = FirstMoveOf(shape, tables, p);

    tables.pointmark.assign(pointnumber, 0);
    tables.trianglemark.assign(trianglenumber, 0);
    tables.edgemark.assign(edgenumber, 0);
    tables.roundmark.assign(round.pointnumber(), 0);
    tables.usable = true;
}

void UpdateMovedPoints(Shape& shape, Shape& round, PointMoveTables& tables, const std::vector<int>& moved,
                       MovedEntries& source, MovedEntries& rounded) {
    assert(tables.usable && "the point move tables do not fit the shape");
    const int pointnumber = shape.pointnumber();
    const int trianglenumber = shape.trianglenumber();
    const int edgebase = pointnumber + trianglenumber;
    const PointMoveTables& t = tables;
    source.clear();
    rounded.clear();
    auto collect = [&](std::vector<unsigned>& marks, std::vector<int>& out) {
        return Collector{marks, NextGeneration(tables), out};
    };
    auto corners_of = [&](int p, const auto& visit) {
        for (int k = t.cornerstart[p]; k < t.cornerstart[p + 1]; k++) visit(t.corners[k]);
    };

    // The moved points and their triangles.
    {
        Collector points = collect(tables.pointmark, source.points);
        for (int p : moved) {
            assert(p >= 0 && p < pointnumber && "a moved point the shape does not have");
            points.Add(p);
        }
    }
    {
        Collector triangles = collect(tables.trianglemark, source.triangles);
        for (int p : source.points) corners_of(p, [&](int c) { triangles.Add(c / 3); });
    }

    // The source: triangle normals of those triangles, corner normals of their corners.
    std::vector<int> cornerpoints;
    {
        Collector points = collect(tables.pointmark, cornerpoints);
        for (int tr : source.triangles) {
            shape.trianglenormals[tr] = GetUnitNormalOfTriangle(shape, tr);
            for (int p : shape.triangles[tr].points) points.Add(p);
        }
    }
    for (int p : cornerpoints)
        SetCornerNormalsOfPoint(shape, t.classes[p], &t.corners[t.cornerstart[p]],
                                t.cornerstart[p + 1] - t.cornerstart[p], source.normals);

    // The rounding, stage by stage: first face points, first moves, edge points, final face
    // points, final moves.
    for (int tr : source.triangles) tables.faces[tr] = rounding::FaceOfTriangle(shape.points, shape.triangles[tr]);
    std::vector<int> firstmoves;
    {
        Collector points = collect(tables.pointmark, firstmoves);
        for (int p : source.points) {
            points.Add(p);
            for (int k = t.creasestart[p]; k < t.creasestart[p + 1]; k++) points.Add(t.creasepoints[k]);
        }
        for (int p : cornerpoints) points.Add(p);
    }
    for (int p : firstmoves) tables.moved[p] = FirstMoveOf(shape, tables, p);

    std::vector<int> edges;
    {
        Collector collector = collect(tables.edgemark, edges);
        for (int p : firstmoves)
            for (int k = t.edgestart[p]; k < t.edgestart[p + 1]; k++) collector.Add(t.edgeslots[k] / 2);
    }
    for (int e : edges) {
        const Edge& edge = shape.edges[e];
        const bool smooth = IsSmooth(t, edge.points[0]) || IsSmooth(t, edge.points[1]);
        rounding::EdgePoints(shape.points, t.moved.data(), t.faces.data(), edge, smooth,
                             &round.points[edgebase + 2 * static_cast<size_t>(e)]);
        rounded.points.push_back(edgebase + 2 * e);
        rounded.points.push_back(edgebase + 2 * e + 1);
    }

    std::vector<int> faces;
    {
        Collector triangles = collect(tables.trianglemark, faces);
        for (int tr : source.triangles) triangles.Add(tr);
        for (int e : edges) {
            triangles.Add(shape.edges[e].triangles[0]);
            triangles.Add(shape.edges[e].triangles[1]);
        }
    }
    for (int tr : faces) {
        Vec3 sum;
        for (int e : t.triangleedges[tr]) {
            sum = rounding::Add(sum, round.points[edgebase + 2 * static_cast<size_t>(e)]);
            sum = rounding::Add(sum, round.points[edgebase + 2 * static_cast<size_t>(e) + 1]);
        }
        round.points[pointnumber + tr] = rounding::FinalFace(t.faces[tr], sum);
        rounded.points.push_back(pointnumber + tr);
    }

    std::vector<int> finalmoves;
    {
        Collector points = collect(tables.pointmark, finalmoves);
        for (int p : firstmoves) points.Add(p);
        for (int e : edges) {
            points.Add(shape.edges[e].points[0]);
            points.Add(shape.edges[e].points[1]);
        }
    }
    for (int p : finalmoves) {
        if (IsSmooth(t, p)) {
            Vec3 sum;
            int count = 0;
            for (int k = t.edgestart[p]; k < t.edgestart[p + 1]; k++) {
                sum = rounding::Add(sum, round.points[edgebase + t.edgeslots[k]]);
                count++;
            }
            round.points[p] = rounding::FinalMove(t.moved[p], sum, count);
        } else {
            round.points[p] = t.moved[p];
        }
        rounded.points.push_back(p);
    }

    // The rounded blocks holding a changed point: their triangle normals, then the corner
    // normals of all their points.
    std::vector<int> blocks;
    {
        Collector triangles = collect(tables.trianglemark, blocks);
        for (int tr : faces) triangles.Add(tr);
        for (int p : finalmoves) corners_of(p, [&](int c) { triangles.Add(c / 3); });
    }
    for (int b : blocks)
        for (int k = 0; k < 9; k++) {
            round.trianglenormals[9 * static_cast<size_t>(b) + k] = GetUnitNormalOfTriangle(round, 9 * b + k);
            rounded.triangles.push_back(9 * b + k);
        }
    std::vector<int> roundpoints;
    {
        Collector points = collect(tables.roundmark, roundpoints);
        for (int b : blocks)
            for (int symbol = 0; symbol < 10; symbol++) points.Add(PointOfBlock(round, b, symbol));
    }
    std::vector<int> roundcorners;
    auto add_block = [&](int b, int symbol) {
        for (int k = 0; k < kSymbolCorners.count[symbol]; k++) roundcorners.push_back(27 * b + kSymbolCorners.at[symbol][k]);
    };
    for (int q : roundpoints) {
        // The point's corners in collection order: its blocks in triangle order, in each the
        // corners of its symbol there.
        roundcorners.clear();
        if (q < pointnumber) {
            corners_of(q, [&](int c) { add_block(c / 3, c % 3); });
        } else if (q < edgebase) {
            add_block(q - pointnumber, rounding::M);
        } else {
            const Edge& edge = shape.edges[(q - edgebase) / 2];
            const int first = std::min(edge.triangles[0], edge.triangles[1]);
            const int second = std::max(edge.triangles[0], edge.triangles[1]);
            auto add_edge_block = [&](int b) {
                for (int symbol = rounding::AB1; symbol <= rounding::CA2; symbol++)
                    if (PointOfBlock(round, b, symbol) == q) add_block(b, symbol);
            };
            add_edge_block(first);
            if (second != first) add_edge_block(second);
        }
        SetCornerNormalsOfPoint(round, t.roundclasses[q], roundcorners.data(), static_cast<int>(roundcorners.size()),
                                rounded.normals);
    }
}
