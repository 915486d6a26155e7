// Moving points without a full rebuild: the entries of a shape and its rounded copy that read
// the moved points, recomputed by the full computation's own formulas, and the sides whose cut
// a move changed, followed as the full computation numbers them.
//
// [SECTION] Tables
// [SECTION] Moved points
// [SECTION] Re-cut sides
// [SECTION] Radius
#include "geometry/pointmove.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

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

// A compressed table: entries of key k at values[start[k] .. end[k]), in the order
// `each(add)` adds them (add(key, value)), which calls it twice: to count, then to fill. With
// `room`, key k has room for at least room[k] entries (end[k] <= start[k + 1]); without, the
// entries fill the table and end[k] = start[k + 1].
template <class Value, class Each>
void SetRoomyTable(int keys, const std::vector<int>* room, std::vector<int>& start, std::vector<int>& end,
                   std::vector<Value>& values, const Each& each) {
    start.assign(static_cast<size_t>(keys) + 1, 0);
    each([&](int key, const Value&) { start[key + 1]++; });
    for (int k = 0; k < keys; k++) start[k + 1] = start[k] + (room ? std::max(start[k + 1], (*room)[k]) : start[k + 1]);
    values.assign(start[keys], Value{});
    end.assign(start.begin(), start.end() - 1);
    each([&](int key, const Value& value) { values[end[key]++] = value; });
}
template <class Value, class Each>
void SetTable(int keys, std::vector<int>& start, std::vector<Value>& values, const Each& each) {
    std::vector<int> end;
    SetRoomyTable(keys, nullptr, start, end, values, each);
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
        for (int k = tables.cornerstart[p]; k < tables.cornerend[p]; k++) {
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

// [SECTION] Tables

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

    // Room for any cut of the point's sides: n - 2 corners and n - 1 edges for each corner of a
    // side of n corners.
    std::vector<int> cornerroom(pointnumber, 0), edgeroom(pointnumber, 0);
    for (const Side& side : shape.sides)
        for (int p : side.points)
            if (p >= 0 && p < pointnumber) {
                cornerroom[p] += std::max(side.pointnumber() - 2, 0);
                edgeroom[p] += side.pointnumber() - 1;
            }
    SetRoomyTable(pointnumber, &cornerroom, tables.cornerstart, tables.cornerend, tables.corners, [&](const auto& add) {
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
    SetRoomyTable(pointnumber, &edgeroom, tables.edgestart, tables.edgeend, tables.edgeslots, [&](const auto& add) {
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

    SetTable(pointnumber, tables.stripestart, tables.stripeslots, [&](const auto& add) {
        for (int s = 0; s < shape.stripenumber(); s++)
            for (int k = 0; k < shape.stripes[s].pointnumber(); k++) {
                const int p = shape.stripes[s].points[k];
                if (p >= 0 && p < pointnumber) add(p, std::array<int, 2>{s, k});
            }
    });
    // Block t makes its nine inner edges and three for each corner pair whose edge it made
    // (its first triangle); a shape where that does not give the rounded copy's edges keeps
    // no starts, and its re-cut sides are not followed.
    tables.roundedgestart.assign(static_cast<size_t>(trianglenumber) + 1, 0);
    for (int t = 0; t < trianglenumber; t++) {
        int makes = 0;
        for (int e : tables.triangleedges[t]) makes += shape.edges[e].triangles[0] == t;
        tables.roundedgestart[t + 1] = tables.roundedgestart[t] + 9 + 3 * makes;
    }
    if (tables.roundedgestart[trianglenumber] != round.edgenumber()) tables.roundedgestart.clear();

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

// [SECTION] Moved points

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
        for (int k = t.cornerstart[p]; k < t.cornerend[p]; k++) visit(t.corners[k]);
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
                                t.cornerend[p] - t.cornerstart[p], source.normals);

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
            for (int k = t.edgestart[p]; k < t.edgeend[p]; k++) collector.Add(t.edgeslots[k] / 2);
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
            for (int k = t.edgestart[p]; k < t.edgeend[p]; k++) {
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

// [SECTION] Re-cut sides

namespace {

// The 27 directed edges of a rounded block (triangle h / 3 of the nine, from its corner h % 3
// to the next) as SetEdgesOfRoundShape meets them: a third of corner pair `pair` (pair k runs
// from corner k to corner k + 1; third 0 starts at corner k), or an inner edge, made by its
// first directed edge and paired by the second (`partner`, the step that made it).
struct BlockStep {
    signed char pair = -1;
    unsigned char third = 0;
    signed char partner = -1;
};
constexpr std::array<BlockStep, 27> MakeBlockSteps() {
    std::array<BlockStep, 27> steps{};
    auto symbol = [](int h, int offset) { return rounding::kNine[h / 3][(h % 3 + offset) % 3]; };
    for (int h = 0; h < 27; h++) {
        for (int k = 0; k < 3; k++) {
            const int chain[4] = {k, rounding::AB1 + 2 * k, rounding::AB2 + 2 * k, (k + 1) % 3};
            for (int third = 0; third < 3; third++)
                if (chain[third] == symbol(h, 0) && chain[third + 1] == symbol(h, 1))
                    steps[h] = {static_cast<signed char>(k), static_cast<unsigned char>(third), -1};
        }
        for (int g = 0; g < h && steps[h].pair < 0; g++)
            if (symbol(g, 0) == symbol(h, 1) && symbol(g, 1) == symbol(h, 0)) steps[h].partner = static_cast<signed char>(g);
    }
    return steps;
}
constexpr std::array<BlockStep, 27> kBlockSteps = MakeBlockSteps();

// Block t's rounded edges step by step, as SetEdgesOfRoundShape numbers them: made[h] where
// the step makes its edge, index[h] the edge it makes or pairs (-1 for a pairing left out
// without `pairs`). False where the block does not follow the pattern.
struct BlockEdges {
    int ids[10];
    int pairedge[3];
    int index[27];
    bool made[27];
};
bool SetBlockEdges(const Shape& shape, const Shape& round, const PointMoveTables& tables, int t, bool pairs,
                   BlockEdges& out) {
    const int edgebase = shape.pointnumber() + shape.trianglenumber();
    for (int symbol = 0; symbol < 10; symbol++) out.ids[symbol] = PointOfBlock(round, t, symbol);
    bool makes[3];
    for (int k = 0; k < 3; k++) {
        const int near = out.ids[rounding::AB1 + 2 * k] - edgebase;
        if (near < 0 || near >= 2 * shape.edgenumber()) return false;
        out.pairedge[k] = near >> 1;
        // The block that made the edge runs along it the edge's way; the one pairing it, the other.
        makes[k] = shape.edges[near >> 1].triangles[0] == t;
        if (makes[k] != ((near & 1) == 0)) return false;
    }
    int next = tables.roundedgestart[t];
    for (int h = 0; h < 27; h++) {
        const BlockStep& step = kBlockSteps[h];
        out.made[h] = step.pair >= 0 ? makes[step.pair] : step.partner < 0;
        out.index[h] = -1;
        if (out.made[h]) {
            out.index[h] = next++;
        } else if (step.pair < 0) {
            out.index[h] = out.index[step.partner];
        } else if (pairs) {
            // The maker's step along the same third, counted from the other end.
            const int e = out.pairedge[step.pair];
            BlockEdges maker;
            if (!SetBlockEdges(shape, round, tables, shape.edges[e].triangles[0], false, maker)) return false;
            for (int g = 0; g < 27; g++) {
                const BlockStep& other = kBlockSteps[g];
                if (other.pair >= 0 && maker.made[g] && maker.pairedge[other.pair] == e && other.third == 2 - step.third)
                    out.index[h] = maker.index[g];
            }
            if (out.index[h] < 0) return false;
        }
    }
    return next == tables.roundedgestart[t + 1] && next <= round.edgenumber();
}

// Writes block t's rounded edges as SetEdgesOfRoundShape writes them: a made edge anew (its
// second triangle kept where a block that is not rewritten pairs it), a paired one's second
// triangle and side.
template <class Rewritten>
bool RewriteBlockEdges(const Shape& shape, Shape& round, const PointMoveTables& tables, int t, int side,
                       const Rewritten& rewritten, std::vector<int>& written) {
    BlockEdges block;
    if (!SetBlockEdges(shape, round, tables, t, true, block)) return false;
    for (int h = 0; h < 27; h++) {
        const int rt = 9 * t + h / 3;
        Edge& edge = round.edges[block.index[h]];
        const BlockStep& step = kBlockSteps[h];
        if (block.made[h]) {
            edge.points[0] = block.ids[rounding::kNine[h / 3][h % 3]];
            edge.points[1] = block.ids[rounding::kNine[h / 3][(h % 3 + 1) % 3]];
            edge.triangles[0] = rt;
            edge.sides[0] = side;
            const int pairer = step.pair >= 0 ? shape.edges[block.pairedge[step.pair]].triangles[1] : t;
            if (pairer == t || rewritten(pairer)) {
                edge.triangles[1] = rt;
                edge.sides[1] = side;
            }
        } else {
            edge.triangles[1] = rt;
            edge.sides[1] = side;
        }
        written.push_back(block.index[h]);
    }
    return true;
}

// A small sorted map from keys to values, built once, looked up by binary search.
struct SortedMap {
    std::vector<std::pair<int, int>> pairs;
    void Add(int key, int value) { pairs.push_back({key, value}); }
    // False when a key was given two values.
    bool Seal() {
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (size_t k = 1; k < pairs.size(); k++)
            if (pairs[k].first == pairs[k - 1].first) return false;
        return true;
    }
    int Find(int key) const {
        const auto at = std::lower_bound(pairs.begin(), pairs.end(), std::pair<int, int>{key, INT_MIN});
        return at != pairs.end() && at->first == key ? at->second : -1;
    }
};

// Rewrites the entries of a roomy table at `key` that `drop` refuses, adding `add`'s, ascending;
// false when they do not fit its room.
template <class Drop>
bool RewriteEntries(std::vector<int>& values, const std::vector<int>& start, std::vector<int>& end, int key,
                    const Drop& drop, std::vector<int>& add) {
    for (int k = start[key]; k < end[key]; k++)
        if (!drop(values[k])) add.push_back(values[k]);
    std::sort(add.begin(), add.end());
    if (static_cast<int>(add.size()) > start[key + 1] - start[key]) return false;
    std::copy(add.begin(), add.end(), values.begin() + start[key]);
    end[key] = start[key] + static_cast<int>(add.size());
    return true;
}

// The normals of points lo..hi, numbered point by point from a first index, before and after
// some of the points change their count: first[q - lo] and newfirst[q - lo], one past hi too.
struct NormalWindow {
    int lo = 0, hi = -1;
    std::vector<int> first, newfirst;

    template <class Count, class Change>
    void Set(int from, int to, int firstindex, const Count& count, const Change& change) {
        lo = from;
        hi = to;
        first.assign(hi - lo + 2, firstindex);
        newfirst.assign(hi - lo + 2, firstindex);
        for (int q = lo; q <= hi; q++) {
            first[q - lo + 1] = first[q - lo] + count(q);
            newfirst[q - lo + 1] = newfirst[q - lo] + count(q) + change(q);
        }
    }

    // Moves the normals of the points whose count stays and rewrites every corner's normal
    // index: a smooth or crease corner keeps its offset from its point's first index, the
    // corners of a corner-flat point take their ranks in collection order (corners(q, visit)
    // visits them so). Lists the normals and triangles rewritten.
    template <class Corners>
    void Apply(Shape& shape, const std::vector<unsigned char>& classes, const Corners& corners,
               std::vector<int>& normals, std::vector<int>& triangles) const {
        const std::vector<Vec3> values(shape.normals.begin() + first.front(), shape.normals.begin() + first.back());
        for (int q = lo; q <= hi; q++) {
            const int r = q - lo, count = first[r + 1] - first[r];
            if (newfirst[r + 1] - newfirst[r] == count)
                std::copy_n(values.begin() + (first[r] - first.front()), count, shape.normals.begin() + newfirst[r]);
            int rank = 0;
            corners(q, [&](int c) {
                int& index = shape.triangles[c / 3].normals[c % 3];
                index = classes[q] == POINT_CORNER_FLAT ? newfirst[r] + rank++ : newfirst[r] + (index - first[r]);
                triangles.push_back(c / 3);
            });
        }
        for (int n = first.front(); n < first.back(); n++) normals.push_back(n);
    }
};

}  // namespace

// SetEdgesOfShape walks the sides in order, so the block of side s is walked in one run: it
// pairs edges made earlier (the same ones, whatever its cut: they run along the side's
// border) and makes a run of edges first + 0 .. first + made - 1, the side's border edges not
// yet met and its inner cuts, in the order its triangles meet them. A new cut of the same
// count makes as many edges, so the edges after the run keep their indexes; those of the run
// left open (border edges) are paired later by the same triangles as before. What is numbered
// from the edges (the rounded copy's edge points, its triangles and stripes along them, and
// its edges, whose blocks make theirs in a run per triangle) changes only in the run, in the
// blocks of the side and in those across its renumbered edges.
bool FollowNewCutOfSide(Shape& shape, Shape& round, PointMoveTables& tables, int s, const std::vector<Triangle>& old,
                        RecutEntries& changed) {
    PointMoveTables& tb = tables;
    const Side& side = shape.sides[s];
    const int count = side.trianglenumber();
    if (tb.roundedgestart.empty() || count == 0 || static_cast<int>(old.size()) != count) return false;
    const int start = side.triangles[0], end = start + count;
    const int pointnumber = shape.pointnumber();
    const int edgebase = pointnumber + shape.trianglenumber();
    const bool onesided = shape.sidenumber() == 1;
    auto inblock = [&](int t) { return t >= start && t < end; };
    auto openafter = [&](const Edge& edge) { return edge.triangles[1] == edge.triangles[0] || !inblock(edge.triangles[1]); };
    // Marks as the rounding's stripes read them: a sharp segment adds sharp points.
    auto marked = [&](int p) { return (onesided ? tb.marks[p] & ~ROUND_CREASE : tb.marks[p]) != 0; };

    // A corner with a flat normal per corner has as many normals as corners, in the shape and
    // in the rounded copy alike, so a new cut that gives it more or fewer shifts the normals of
    // every later point: the shifts must cancel within the side's corners, and the points
    // between the first and the last of those corners are numbered anew (NormalWindow).
    auto flat = [&](int p) { return tb.classes[p] == POINT_CORNER_FLAT; };
    int lo = INT_MAX, hi = -1, shift = 0;
    std::vector<std::pair<int, int>> flats;   // (corner-flat corner, change of its corner count)
    for (int p : side.points) {
        if (flat(p) != (tb.roundclasses[p] == POINT_CORNER_FLAT)) return false;
        if (!flat(p) || std::any_of(flats.begin(), flats.end(), [&](const auto& f) { return f.first == p; })) continue;
        int change = 0;
        for (int t = start; t < end; t++)
            for (int k = 0; k < 3; k++) change += (shape.triangles[t].points[k] == p) - (old[t - start].points[k] == p);
        flats.push_back({p, change});
        shift += change;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    if (shift != 0) return false;
    auto oldnormal = [&](int c) { return inblock(c / 3) ? old[c / 3 - start].normals[c % 3] : shape.triangles[c / 3].normals[c % 3]; };
    auto roundcorner = [&](int c) {   // the rounded corner standing for source corner c
        const int h = kSymbolCorners.at[c % 3][0];
        return 3 * (9 * (c / 3) + h / 3) + h % 3;
    };
    NormalWindow window, roundwindow;
    if (hi >= 0) {
        auto changeof = [&](int q) {
            for (const auto& [p, change] : flats)
                if (p == q) return change;
            return 0;
        };
        auto counts = [&](const std::vector<unsigned char>& classes, int q) {
            const int corners = tb.cornerend[q] - tb.cornerstart[q];
            return classes[q] == POINT_SMOOTH ? 1 : (classes[q] == POINT_CREASE ? 2 : corners);
        };
        int firstnormal = INT_MAX, firstroundnormal = INT_MAX;
        for (int k = tb.cornerstart[lo]; k < tb.cornerend[lo]; k++) {
            firstnormal = std::min(firstnormal, oldnormal(tb.corners[k]));
            const int rc = roundcorner(tb.corners[k]);
            firstroundnormal = std::min(firstroundnormal, round.triangles[rc / 3].normals[rc % 3]);
        }
        window.Set(lo, hi, firstnormal, [&](int q) { return counts(tb.classes, q); }, changeof);
        roundwindow.Set(lo, hi, firstroundnormal, [&](int q) { return counts(tb.roundclasses, q); }, changeof);
    }
    for (int t = start; t < end; t++) {
        const int* c = shape.triangles[t].points;
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) return false;
    }

    // The old block: the run it made, the earlier edges it paired.
    std::vector<int> run, paired;
    for (int t = start; t < end; t++)
        for (int e : tb.triangleedges[t]) {
            const Edge& edge = shape.edges[e];
            if (inblock(edge.triangles[0]))
                run.push_back(e);
            else if (inblock(edge.triangles[1]))
                paired.push_back(e);
        }
    for (std::vector<int>* list : {&run, &paired}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    const int made = static_cast<int>(run.size());
    const int first = made > 0 ? run[0] : 0;
    if (made > 0 && run.back() != first + made - 1) return false;
    const std::vector<Edge> olds(shape.edges.begin() + first, shape.edges.begin() + first + made);

    // The new block walked as SetEdgesOfShape walks it, against the edges as they were.
    std::vector<Edge> news;
    std::vector<std::array<int, 3>> owned(count);   // per new triangle, the edge of each corner pair
    std::vector<std::pair<int, int>> closed;        // earlier edges paired, by which triangle
    for (int t = start; t < end; t++) {
        const int* c = shape.triangles[t].points;
        for (int k = 0; k < 3; k++) {
            const int from = c[k], to = c[(k + 1) % 3];
            int match = -1;
            for (int q = tb.edgestart[to]; q < tb.edgeend[to] && match < 0; q++) {
                const int e = tb.edgeslots[q] >> 1;
                const Edge& edge = shape.edges[e];
                if ((tb.edgeslots[q] & 1) || edge.points[1] != from || edge.triangles[0] >= start) continue;
                if (edge.triangles[1] != edge.triangles[0] && edge.triangles[1] < start) continue;
                if (std::any_of(closed.begin(), closed.end(), [&](const auto& pair) { return pair.first == e; })) continue;
                match = e;
            }
            if (match >= 0) {
                // Paired here, it must have been paired by the old block too.
                if (!inblock(shape.edges[match].triangles[1]) || shape.edges[match].triangles[1] == shape.edges[match].triangles[0])
                    return false;
                closed.push_back({match, t});
                owned[t - start][k] = match;
                continue;
            }
            for (int j = 0; j < static_cast<int>(news.size()) && match < 0; j++)
                if (news[j].points[0] == to && news[j].points[1] == from && news[j].triangles[1] == news[j].triangles[0])
                    match = j;
            if (match >= 0) {
                news[match].triangles[1] = t;
                news[match].sides[1] = s;
            } else {
                match = static_cast<int>(news.size());
                news.push_back(Edge{{from, to}, {t, t}, {s, s}});
            }
            owned[t - start][k] = first + match;
        }
    }
    if (static_cast<int>(news.size()) != made || closed.size() != paired.size()) return false;

    // The run's edges left open pair later as before; rename[i] is the new place of old edge
    // first + i where it reaches past the block.
    std::vector<int> rename(made, -1);
    int openold = 0, opennew = 0;
    for (const Edge& edge : olds) openold += openafter(edge);
    for (int j = 0; j < made; j++) {
        Edge& edge = news[j];
        if (edge.triangles[1] != edge.triangles[0]) continue;
        opennew++;
        int found = -1, matches = 0;
        for (int i = 0; i < made; i++)
            if (openafter(olds[i]) && olds[i].points[0] == edge.points[0] && olds[i].points[1] == edge.points[1]) {
                found = i;
                matches++;
            }
        if (matches != 1) return false;
        rename[found] = j;
        edge.triangles[1] = olds[found].triangles[1] == olds[found].triangles[0] ? edge.triangles[0] : olds[found].triangles[1];
        edge.sides[1] = olds[found].triangles[1] == olds[found].triangles[0] ? s : olds[found].sides[1];
    }
    if (openold != opennew) return false;
    // Calls visit(stripe, k) for each stripe segment k (entries k, k + 1) along the edge.
    auto along = [&](const Edge& edge, const auto& visit) {
        const int u = edge.points[0], v = edge.points[1];
        for (int q = tb.stripestart[u]; q < tb.stripestart[u + 1]; q++) {
            const auto [stripe, k] = tb.stripeslots[q];
            const std::vector<int>& points = shape.stripes[stripe].points;
            if (k + 1 < static_cast<int>(points.size()) && points[k + 1] == v) visit(stripe, k);
            if (k > 0 && points[k - 1] == v) visit(stripe, k - 1);
        }
    };
    // The run's sharp edges: a stripe runs along them between two marked points. Their edge
    // points are sharp in the rounded copy, listed in edge order after the source's, and
    // (unless it has one side) creases of two normals each, the first for the side that made
    // the edge: renumbering them renumbers the normals within the run's span.
    auto sharpedge = [&](const Edge& edge) {
        bool on = false;
        along(edge, [&](int, int) { on = true; });
        return on && marked(edge.points[0]) && marked(edge.points[1]);
    };
    std::vector<unsigned char> oldsharp(made), newsharp(made);
    int sharps = 0;
    for (int j = 0; j < made; j++) {
        oldsharp[j] = sharpedge(olds[j]);
        newsharp[j] = sharpedge(news[j]);
        sharps += oldsharp[j] - newsharp[j];
        const unsigned char want = oldsharp[j] && !onesided ? POINT_CREASE : POINT_SMOOTH;
        const int q = edgebase + 2 * (first + j);
        if (tb.roundclasses[q] != want || tb.roundclasses[q + 1] != want) return false;
    }
    if (sharps != 0) return false;
    auto crease = [&](int j) { return newsharp[j] && !onesided; };

    // Normal indexes of the side's corners and of the rounded points of its blocks, as the old
    // blocks used them: one per point on a side (a crease point's choice depends on the side).
    SortedMap normalof, roundnormalof;
    // Corner-flat corners are numbered by NormalWindow below.
    auto ranked = [&](int q) { return q < pointnumber && flat(q); };
    for (const Triangle& triangle : old)
        for (int k = 0; k < 3; k++)
            if (!ranked(triangle.points[k])) normalof.Add(triangle.points[k], triangle.normals[k]);
    for (size_t r = 9 * static_cast<size_t>(start); r < 9 * static_cast<size_t>(end); r++)
        for (int k = 0; k < 3; k++)
            if (!ranked(round.triangles[r].points[k])) roundnormalof.Add(round.triangles[r].points[k], round.triangles[r].normals[k]);
    if (!normalof.Seal() || !roundnormalof.Seal()) return false;
    // In the run the rounded points are numbered anew from the span's first index, point by
    // point; a crease point's second normal serves the side across.
    const int span = made > 0 ? roundnormalof.Find(edgebase + 2 * first) : 0;
    if (span < 0) return false;
    std::vector<int> runnormals(2 * static_cast<size_t>(made));
    for (int r = 0, next = span; r < 2 * made; r++) {
        runnormals[r] = next;
        next += crease(r / 2) ? 2 : 1;
    }
    auto inrun = [&](int q) { return q >= edgebase + 2 * first && q < edgebase + 2 * (first + made); };
    auto roundnormal = [&](int q, bool across) {
        if (!inrun(q)) return roundnormalof.Find(q);
        const int r = q - edgebase - 2 * first;
        return runnormals[r] + (across && crease(r / 2) ? 1 : 0);
    };

    // The shape: the block's normal indexes, the run, the earlier edges paired.
    for (int t = start; t < end; t++) {
        Triangle& triangle = shape.triangles[t];
        for (int k = 0; k < 3; k++)
            if (!ranked(triangle.points[k]) && (triangle.normals[k] = normalof.Find(triangle.points[k])) < 0) return false;
        changed.triangles.push_back(t);
    }
    for (int j = 0; j < made; j++) {
        shape.edges[first + j] = news[j];
        changed.edges.push_back(first + j);
    }
    for (const auto& [e, t] : closed) {
        shape.edges[e].triangles[1] = t;
        shape.edges[e].sides[1] = s;
        changed.edges.push_back(e);
    }

    // The triangles across the renumbered edges, and the rounded points renamed with them.
    std::vector<std::pair<int, int>> across;   // (triangle, side)
    for (int i = 0; i < made; i++)
        if (rename[i] >= 0 && olds[i].triangles[1] != olds[i].triangles[0])
            across.push_back({olds[i].triangles[1], olds[i].sides[1]});
    std::sort(across.begin(), across.end());
    across.erase(std::unique(across.begin(), across.end()), across.end());
    auto renamed = [&](int q) {
        const int i = (q - edgebase) / 2 - first;
        if (q < edgebase || i < 0 || i >= made) return q;
        const int j = rename[i];
        if (j < 0) return -1;
        const int x = olds[i].points[(q - edgebase) & 1];   // the end point it is nearer
        return edgebase + 2 * (first + j) + (news[j].points[0] == x ? 0 : 1);
    };

    // The tables: corners and edges at the side's corners, the triangles' edges, the starts
    // of the block's rounded edges.
    std::vector<int> corners(side.points.begin(), side.points.end()), entries;
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    for (int p : corners) {
        entries.clear();
        for (int t = start; t < end; t++)
            for (int k = 0; k < 3; k++)
                if (shape.triangles[t].points[k] == p) entries.push_back(3 * t + k);
        if (!RewriteEntries(tb.corners, tb.cornerstart, tb.cornerend, p, [&](int c) { return inblock(c / 3); }, entries))
            return false;
        entries.clear();
        for (int j = 0; j < made; j++) {
            const Edge& edge = news[j];
            if (edge.points[0] == p) entries.push_back(2 * (first + j));
            else if (edge.points[1] == p) entries.push_back(2 * (first + j) + 1);
        }
        if (!RewriteEntries(tb.edgeslots, tb.edgestart, tb.edgeend, p,
                            [&](int slot) { return slot / 2 >= first && slot / 2 < first + made; }, entries))
            return false;
    }
    // One edge per pair of points, as the rounding's stripes find them.
    for (const Edge& edge : news) {
        int edges = 0;
        for (int q = tb.edgestart[edge.points[0]]; q < tb.edgeend[edge.points[0]]; q++) {
            const Edge& other = shape.edges[tb.edgeslots[q] >> 1];
            edges += other.points[0] == edge.points[1] || other.points[1] == edge.points[1];
        }
        if (edges != 1) return false;
    }
    for (int t = start; t < end; t++) {
        std::array<int, 3>& list = tb.triangleedges[t];
        list = owned[t - start];
        std::sort(list.begin(), list.end());
        if (list[0] == list[1] || list[1] == list[2]) return false;
    }
    for (const auto& [t, ts] : across) {
        for (int& e : tb.triangleedges[t])
            if (e >= first && e < first + made) {
                if (rename[e - first] < 0) return false;
                e = first + rename[e - first];
            }
        std::sort(tb.triangleedges[t].begin(), tb.triangleedges[t].end());
    }
    int next = tb.roundedgestart[start];
    for (int t = start; t < end; t++) {
        tb.roundedgestart[t] = next;
        next += 9;
        for (int e : tb.triangleedges[t]) next += 3 * (shape.edges[e].triangles[0] == t);
    }
    if (next != tb.roundedgestart[end]) return false;

    // The rounded blocks: the side's cut anew, those across renamed.
    for (int t = start; t < end; t++) {
        const int* c = shape.triangles[t].points;
        int ids[10] = {c[0], c[1], c[2], pointnumber + t};
        for (int k = 0; k < 3; k++) {
            const int e = owned[t - start][k];
            const int near = shape.edges[e].points[0] == c[k] ? 0 : 1;
            ids[rounding::AB1 + 2 * k] = edgebase + 2 * e + near;
            ids[rounding::AB2 + 2 * k] = edgebase + 2 * e + (near ^ 1);
        }
        for (int h = 0; h < 9; h++) {
            Triangle& triangle = round.triangles[9 * static_cast<size_t>(t) + h];
            for (int k = 0; k < 3; k++) {
                triangle.points[k] = ids[rounding::kNine[h][k]];
                if (!ranked(triangle.points[k]) && (triangle.normals[k] = roundnormal(triangle.points[k], false)) < 0)
                    return false;
            }
            changed.roundtriangles.push_back(9 * t + h);
        }
    }
    for (const auto& [t, ts] : across)
        for (int h = 0; h < 9; h++) {
            Triangle& triangle = round.triangles[9 * static_cast<size_t>(t) + h];
            for (int k = 0; k < 3; k++) {
                const int q = renamed(triangle.points[k]);
                if (q < 0) return false;
                triangle.points[k] = q;
                if (inrun(q)) triangle.normals[k] = roundnormal(q, true);
            }
            changed.roundtriangles.push_back(9 * t + h);
        }

    // The rounded stripes along the run's edges.
    auto has_pair = [](const std::vector<Edge>& list, const Edge& edge) {
        return std::any_of(list.begin(), list.end(), [&](const Edge& other) {
            return (other.points[0] == edge.points[0] && other.points[1] == edge.points[1]) ||
                   (other.points[0] == edge.points[1] && other.points[1] == edge.points[0]);
        });
    };
    bool outside = false;   // a stripe along an edge that entered or left the run
    for (const Edge& edge : olds)
        along(edge, [&](int, int) { outside = outside || !has_pair(news, edge); });
    for (int j = 0; j < made && !outside; j++) {
        const Edge& edge = news[j];
        along(edge, [&](int stripe, int k) {
            outside = outside || !has_pair(olds, edge);
            std::vector<int>& points = round.stripes[stripe].points;
            if (outside || points.size() != 3 * shape.stripes[stripe].points.size() - 2) {
                outside = true;
                return;
            }
            const int near = edge.points[0] == shape.stripes[stripe].points[k] ? 0 : 1;
            points[3 * k + 1] = edgebase + 2 * (first + j) + near;
            points[3 * k + 2] = edgebase + 2 * (first + j) + (near ^ 1);
            changed.roundstripes.push_back({stripe, 3 * k + 1});
            changed.roundstripes.push_back({stripe, 3 * k + 2});
        });
    }
    if (outside) return false;

    // The run's rounded classes and sharp points.
    for (int r = 0; r < 2 * made; r++) tb.roundclasses[edgebase + 2 * first + r] = crease(r / 2) ? POINT_CREASE : POINT_SMOOTH;
    if (std::find(oldsharp.begin(), oldsharp.end(), 1) != oldsharp.end()) {
        const auto sources = std::count_if(shape.vertexes.begin(), shape.vertexes.end(),
                                           [&](int p) { return p >= 0 && p < pointnumber; });
        auto at = std::lower_bound(round.vertexes.begin() + sources, round.vertexes.end(), edgebase + 2 * first);
        for (int j = 0; j < made; j++)
            if (newsharp[j]) {
                if (round.vertexes.end() - at < 2) return false;
                *at++ = edgebase + 2 * (first + j);
                *at++ = edgebase + 2 * (first + j) + 1;
            }
        changed.roundvertexes = true;
    }

    // The normals of the points between the corner-flat corners, numbered anew.
    if (hi >= 0) {
        auto corners_of = [&](int q, const auto& visit) {
            for (int k = tb.cornerstart[q]; k < tb.cornerend[q]; k++) visit(tb.corners[k]);
        };
        window.Apply(shape, tb.classes, corners_of, changed.normals, changed.triangles);
        roundwindow.Apply(round, tb.roundclasses, [&](int q, const auto& visit) {
            corners_of(q, [&](int c) { visit(roundcorner(c)); });
        }, changed.roundnormals, changed.roundtriangles);
    }

    // The rounded edges of the blocks rewritten, in the walk's order.
    auto rewritten = [&](int t) {
        return inblock(t) || std::binary_search(across.begin(), across.end(), std::pair<int, int>{t, INT_MIN},
                                                [](const auto& a, const auto& b) { return a.first < b.first; });
    };
    for (int t = start; t < end; t++)
        if (!RewriteBlockEdges(shape, round, tb, t, s, rewritten, changed.roundedges)) return false;
    for (const auto& [t, ts] : across)
        if (!RewriteBlockEdges(shape, round, tb, t, ts, rewritten, changed.roundedges)) return false;

    changed.points.insert(changed.points.end(), corners.begin(), corners.end());
    return true;
}

// [SECTION] Radius

