// The rounded copy of a shape: one step of subdivision that cuts every triangle into nine,
// with creases along chains of sharp points and fixed corners.
#pragma once

#include <memory>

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
// - center and radius copied; owners point at it;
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
std::unique_ptr<Shape> RoundShape(const Shape& shape);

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
