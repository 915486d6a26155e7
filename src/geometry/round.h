// The rounded copy of a shape: one step of subdivision that cuts every triangle into nine,
// with creases along chains of sharp points and fixed corners.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "scene/records.h"

// Returns the rounded shape; the source is not changed. With P points, T triangles and E
// edges in the source:
// - points: P + T + 2E; 0..P-1 the source points moved, P + t the face point of triangle t,
//   P + T + 2e and P + T + 2e + 1 the two edge points of edge e, the first nearer its first
//   end point;
// - triangles: 9T, triangles 9t..9t+8 replacing triangle t in the source's corner order;
// - sides: one per source side with its visibility and colours, the triangle list 9t..9t+8 for
//   each t of the source side's list, and a single placeholder corner (point 0) that nothing
//   reads;
// - stripes: one per source stripe, a stripe of m points becoming 3m - 2 points;
// - vertexes: the source's (those in the point range), then both edge points of every edge
//   on a sharp stripe segment (a segment whose two end points are marked), in edge order;
// - center and radius copied; its sides' owners point at it;
// - normals as SetCornerNormalsOfShape makes them, edges as SetEdgesOfShape makes them:
//   derived from the source's tables by SetEdgesOfRoundShape where it can, else paired.
// Points steer the smoothing by their marks: sharp points along stripes become creases or
// fixed corners, the border of a one-sided shape is a crease, all others are smoothed. A sharp
// point that ends up neither crease nor corner stays fixed. A triangle that uses a point twice
// counts once among the point's triangles, an edge from a point to itself once among its
// edges. A smooth point that no triangle uses is moved to a position that is not a number (the
// mean of nothing).
//
// Input outside what this handles gives a defined result, never a read out of range:
// - a stripe segment without an edge writes its two end points in place of the edge points
//   (the stripe keeps 3m - 2 entries) and adds no sharp points;
// - a corner pair of a triangle without a listed edge is left uncut: the triangle's edge
//   points for that pair are the two corners themselves;
// - a triangle is given only the first three edges that list it, and its face point takes
//   the edge points of those it has.
// Pre: the source's triangles, edges (with their triangles), stripes and vertexes are current,
// with every triangle and edge index in range; stripe entries and sharp points outside the
// point range are ignored.
// Cost: linear in the points, triangles and edges, plus a binary search among the edges at a
// point per stripe segment, however many triangles share the point; the rounded copy's edges
// are paired by SetEdgesOfShape only where SetEdgesOfRoundShape cannot derive them.
// The large loops are split over GeometryThreads() threads (geometry/threads.h); the result
// is the same for any count.
std::unique_ptr<Shape> RoundShape(const Shape& shape);

// The sizes of RoundShape(shape), from the source's topology alone, without making it:
// P + T + 2E points, 9T triangles, and the source's sharp points in the point range plus two
// for every edge on a sharp stripe segment, found as RoundShape finds it. Exactly the counts of
// the copy RoundShape returns, for any source that meets its precondition. Cost: a pass over
// the sharp points; with sharp stripe segments, over the stripes and edges too.
struct RoundedSizes {
    int points = 0, triangles = 0, vertexes = 0;
};
RoundedSizes GetRoundedSizes(const Shape& shape);

// RoundShape(shape) written into `round`, whose earlier contents are replaced: afterwards it
// equals, record for record, what RoundShape(shape) returns (revision 0). Its arrays, and the
// point and triangle lists of its stripes and sides, keep their memory where it is large
// enough, so remaking the rounded copy of an edited shape in place allocates and first
// touches little. Pre: round is not shape.
void RoundShapeInto(const Shape& shape, Shape& round);

// Sets the edges of `round`, the result of RoundShape(source), to exactly what
// SetEdgesOfShape(round) would make, entry for entry, without pairing: each source triangle's
// block of nine gives 27 edges in a fixed pattern, nine inner edges of its own and three per
// corner pair along the cut source edge, made by the first block that meets that edge and
// paired by a second one running the other way. Returns false and leaves round's edges
// empty when the source's tables do not fix them that way: a triangle listed twice among
// the sides, a triangle with a repeated corner, a corner pair left uncut, or one edge cutting
// two corner pairs of a triangle. Cost linear in the triangles and edges.
// Pre: round's triangles and sides are as RoundShape made them from source.
bool SetEdgesOfRoundShape(const Shape& source, Shape& round);

// The marks RoundShape steers the smoothing by, per source point: sharp (listed in vertexes),
// crease (smoothed between two neighbours) and corner (fixed); a point without marks is
// smooth. A point marked crease and corner is fixed.
enum : unsigned char { ROUND_SHARP = 1, ROUND_CREASE = 2, ROUND_CORNER = 4 };

// Sets marks (one per point) and, for each crease point, the two neighbours it is smoothed
// between (zeros elsewhere), as RoundShape marks them before it moves the points: the border
// of a one-sided shape counts as a crease here. Depends on the topology only.
void MarkPointsOfShape(const Shape& shape, std::vector<unsigned char>& marks,
                       std::vector<std::array<int, 2>>& neighbours);

// The formulas of RoundShape for one entry, so that a partial update computes exactly what
// the whole rounding computes. Every sum is the caller's, taken from a zero Vec3 in the order
// RoundShape takes it.
namespace rounding {
inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Times(float f, const Vec3& v) { return {f * v.x, f * v.y, f * v.z}; }
inline Vec3 Over(const Vec3& v, float f) { return {v.x / f, v.y / f, v.z / f}; }

// The nine triangles that replace a source triangle with corners a, b, c (in its order), face
// point m and the edge points ab1, ab2 on the edge between a and b (ab1 nearer a), bc1, bc2
// (bc1 nearer b) and ca1, ca2 (ca1 nearer c), in symbols: triangles 9t..9t+8 of the rounded
// copy, corner by corner.
enum Symbol : unsigned char { A, B, C, M, AB1, AB2, BC1, BC2, CA1, CA2 };
inline constexpr unsigned char kNine[9][3] = {{A, AB1, CA2}, {AB1, AB2, M}, {AB2, B, BC1},
                                              {M, CA2, AB1}, {BC1, M, AB2}, {CA2, M, CA1},
                                              {M, BC1, BC2}, {BC2, CA1, M}, {CA1, BC2, C}};

// The first face point of a triangle: the mean of its corners.
inline Vec3 FaceOfTriangle(const std::vector<Vec3>& old, const Triangle& triangle) {
    const int* c = triangle.points;
    return Over(Add(Add(old[c[0]], old[c[1]]), old[c[2]]), 3.0f);
}

// A source point moved once: a smooth point (marks 0) halfway to the mean of its first face
// points (`sum` of `count` of them, each triangle once, in triangle order), a crease point
// between its neighbours, a corner and any other sharp point where it is.
inline Vec3 FirstMove(const std::vector<Vec3>& old, int p, unsigned char marks, const std::array<int, 2>& neighbours,
                      const Vec3& sum, int count) {
    if (marks == 0) return Over(Add(old[p], Over(sum, static_cast<float>(count))), 2.0f);
    if ((marks & ROUND_CREASE) && !(marks & ROUND_CORNER)) {
        const Vec3& k1 = old[neighbours[0]];
        const Vec3& k2 = old[neighbours[1]];
        return Over(Add(Add(k1, k2), Times(6.0f, old[p])), 8.0f);
    }
    return old[p];
}

// The two edge points of an edge into out[0] and out[1] from the source points, the points
// moved once and the first face points; `smooth` when either end point is smooth.
inline void EdgePoints(const std::vector<Vec3>& old, const Vec3* moved, const Vec3* faces, const Edge& edge,
                       bool smooth, Vec3* out) {
    const int a = edge.points[0], b = edge.points[1];
    if (smooth) {
        const Vec3& f1 = faces[edge.triangles[0]];
        const Vec3& f2 = faces[edge.triangles[1]];
        out[0] = Over(Add(Add(moved[a], f1), f2), 3.0f);
        out[1] = Over(Add(Add(moved[b], f1), f2), 3.0f);
    } else {
        out[0] = Over(Add(Add(old[a], moved[a]), old[b]), 3.0f);
        out[1] = Over(Add(Add(old[a], moved[b]), old[b]), 3.0f);
    }
}

// The final face point from the first one and the sum of its edges' edge points (edge by edge
// in edge order, the first of each pair first).
inline Vec3 FinalFace(const Vec3& face, const Vec3& sum) { return Over(Add(Times(6.0f, face), sum), 12.0f); }

// A smooth point's final place: halfway from its first move to the mean of its edge points
// (`sum` of `count`, in edge order).
inline Vec3 FinalMove(const Vec3& moved, const Vec3& sum, int count) {
    return Over(Add(moved, Over(sum, static_cast<float>(count))), 2.0f);
}
}  // namespace rounding
