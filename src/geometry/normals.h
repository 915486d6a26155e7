// Triangle normals, corner normals and the edge table of a shape.
#pragma once

#include <cmath>
#include <vector>

#include "scene/records.h"

// Replaces trianglenormals, normals and edges, and sets Triangle.normals: SetCornerNormalsOfShape
// followed by SetEdgesOfShape (the two are independent of each other).
void SetNormalsOfShape(Shape& shape);

// Replaces trianglenormals (one per triangle) and normals, and sets Triangle.normals of every
// corner that a side's triangle list reaches; the edges are left as they are.
//
// Triangle normals: unit (B - A) x (C - A); (1, 0, 0) where that is not a number (collinear
// or coinciding corners).
//
// Corner normals, point by point in point order. In a shape of one side every point is
// smooth; otherwise a point listed in vertexes is sharp, a sharp point that is an inner point
// of some stripe with both stripe neighbours sharp is a crease point, and any other sharp
// point is corner-flat. A smooth point gets one normal, the normalised sum of the triangle
// normals of its corners ((1, 1, 1) if that is not a number); a corner-flat point one copy of
// the triangle normal per corner; a crease point two normalised sums, the first over its
// corners on the side of its first corner, the second over the others. Corners are taken side
// by side, each side's triangles in list order, corners 0, 1, 2, and every sum adds them in
// that order. So normalnumber is the sum of 1 per smooth point, 2 per crease point and the
// corner count of each corner-flat point.
//
// Pre: triangles and the sides' triangle lists are current, every index in them in range.
// Sharp points and stripe entries outside the point range are ignored. Cost: linear in the
// corners and points.
void SetCornerNormalsOfShape(Shape& shape);

// Replaces edges. Each directed triangle edge (corner 0 -> 1, 1 -> 2, 2 -> 0), taken side by
// side, each side's triangles in list order, pairs with the earliest edge made so far that
// runs the other way and still has equal first and second triangles (its second triangle and
// side become this one's; paired with its own triangle an edge keeps equal triangles and stays
// open); otherwise it makes a new edge with both triangles (and sides) its own. For a closed,
// consistently oriented shape that gives 3T / 2 edges, for a shape of one side
// (3T + the stripe's pointnumber) / 2, border edges keeping equal triangles. A shape outside
// that (open, non-manifold, misoriented) keeps exactly the edges found, which may be more.
//
// Pre: the triangles and the sides' triangle lists are current, every index in them in range.
// Cost: linear in the corners while few triangles share a point; where many do, the directed
// edges leaving the point are sorted by their end point and a pairing is a binary search, so
// O(C log d) for C corners and at most d of them at a point. A large shape in which every
// directed edge is the only one of its kind and runs against at most one other (a closed or
// bordered surface without doubled sides) is paired on GeometryThreads() threads, the same
// edges in the same order.
void SetEdgesOfShape(Shape& shape);

// Recomputes trianglenormals (one per triangle) from the current points only: unit
// (B - A) x (C - A), or the unnormalised cross product where normalising gives a value that
// is not a number (zero length for collinear corners).
void SetTriangleNormalsOfShape(Shape& shape);

// How SetCornerNormalsOfShape gives a point its normals (see there): one normalised sum, one
// copy of the triangle normal per corner, or two normalised sums.
enum PointClass : unsigned char { POINT_SMOOTH = 0, POINT_CORNER_FLAT = 1, POINT_CREASE = 2 };

// The class of every point, in point order, as SetCornerNormalsOfShape decides it: all smooth
// in a shape of one side, else from vertexes and the stripes. Depends on the topology only.
std::vector<unsigned char> GetPointClassesOfShape(const Shape& shape);

// The triangle normal SetCornerNormalsOfShape gives triangle t (0 <= t < trianglenumber()).
Vec3 GetUnitNormalOfTriangle(const Shape& shape, int t);

// The same for a triangle with the corner points a, b, c: unit (b - a) x (c - a), the length's
// square root taken in double precision; (1, 0, 0) where that is not a number.
inline Vec3 GetUnitNormalOfCorners(const Vec3& a, const Vec3& b, const Vec3& c) {
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const Vec3 v{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float length = static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
    const Vec3 unit{v.x / length, v.y / length, v.z / length};
    if (std::isnan(unit.x) || std::isnan(unit.y) || std::isnan(unit.z)) return {1, 0, 0};
    return unit;
}

// The corner normals, normalnumber and Triangle.normals of SetCornerNormalsOfShape, from the
// triangle normals the shape holds. Pre: trianglenormals holds GetUnitNormalOfTriangle of
// every triangle (as SetCornerNormalsOfShape sets it first), besides SetCornerNormalsOfShape's.
void SetCornerNormalsFromTriangles(Shape& shape);

// Sets the normals of one point from the triangle normals of its corners, bit for bit what
// SetCornerNormalsOfShape gives it: `corners` lists all `count` corners of the point, each as
// 3 * triangle + corner, in collection order; `pointclass` is the point's class. The normal
// indexes are read from Triangle.normals, so the triangles' normal indexes must be current
// (the topology unchanged since SetCornerNormalsOfShape). Appends every normal index written
// to `written`. A point without corners is left alone (its normal does not depend on points).
void SetCornerNormalsOfPoint(Shape& shape, unsigned char pointclass, const int* corners, int count,
                             std::vector<int>& written);
