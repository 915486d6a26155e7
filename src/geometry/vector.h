// Numeric primitives: distances, angles, triangle and side normals, planes with a local
// 2D frame, the point-in-triangle test and the distance of a point from a triangle.
// Single precision throughout; square roots, arc cosines and hypot are taken in double
// precision and rounded to float when stored.
#pragma once

#include <cmath>
#include <vector>

#include "scene/records.h"

// The plane of a triangle or side, written as a function of the two coordinates that
// follow the dominant axis cyclically: axis 0 x = a*y + b*z + c, axis 1 y = a*z + b*x + c,
// axis 2 z = a*x + b*y + c.
struct Plane {
    int axis = 2;        // dominant axis of the normal; ties go to the later axis, an x/y tie
                         // to z, except over a zero z (then to y)
    float a = 0, b = 0, c = 0;
    Vec3 center;         // the triangle's centroid or the side's corner mean
    Vec3 normal;         // unit normal
};

// True exactly when the value is not a number.
bool CheckNan(float value);

// Wraps an index at most one turn out of range: i + n if i < 0, i if i < n, else i - n.
int IndexLoop(int i, int n);

float GetDistanceOfTwoPoints(const Vec3& p, const Vec3& q);

// Angle at p between the rays to q and r (0..pi) by the law of cosines on hypot lengths;
// the cosine is not clamped and a result that is not a number becomes 0. Always
// GetAlfaOfLengths(GetLength2d(p, q), GetLength2d(p, r), GetLength2d(q, r)).
float GetAlfaOfThreePoints2d(const Vec2& p, const Vec2& q, const Vec2& r);

// |v - u| by hypot in double precision, rounded to float. The same float for (v, u): hypot
// ignores the signs and the order of its arguments, so callers may share one length per edge.
float GetLength2d(const Vec2& u, const Vec2& v);

// The angle of GetAlfaOfThreePoints2d from the lengths of its two rays (pq, pr) and of the side
// opposite (qr): acos(((pr^2 + pq^2 - qr^2) / 2) / pq / pr), 0 when that is not a number.
float GetAlfaOfLengths(float pq, float pr, float qr);

// Angle between u and v, cosine clamped to -1..1; 1.0 when a vector is zero.
float GetAlfaOfTwoVectors(const Vec3& u, const Vec3& v);

// Unit (B - A) x (C - A); the unnormalised cross product when normalising gives a value that
// is not a number. Inline: the view transfer runs it for every drawn triangle.
inline Vec3 GetNormalOfCorners(const Vec3& a, const Vec3& b, const Vec3& c) {
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const Vec3 cross = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float length = static_cast<float>(
        std::sqrt(static_cast<double>(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z)));
    const Vec3 normal{cross.x / length, cross.y / length, cross.z / length};
    return (normal.x != normal.x || normal.y != normal.y || normal.z != normal.z) ? cross : normal;
}

// The normal of triangle t of a drawn copy: the one the copy holds, or, for a view copy that
// holds none (the rounded copies'), GetNormalOfCorners of its view points, which is what the
// view transfer would have stored.
inline Vec3 DrawnTriangleNormal(const DrawnShape& drawn, int t) {
    if (!drawn.trianglenormals.empty()) return drawn.trianglenormals[static_cast<size_t>(t)];
    const int* c = drawn.triangles[static_cast<size_t>(t)].points;
    return GetNormalOfCorners(drawn.points[static_cast<size_t>(c[0])], drawn.points[static_cast<size_t>(c[1])],
                              drawn.points[static_cast<size_t>(c[2])]);
}

// Unit (B - A) x (C - A) of the triangle's corners in `shape`; the unnormalised cross
// product when normalising gives a value that is not a number.
Vec3 GetNormalOfTriangle(const Shape& shape, const Triangle& triangle);

// Mean of the side's corners in its owner.
Vec3 GetCenterOfSide(const Side& side);

// Sides of up to this many corners get the side normal's weighted sum exactly as defined, in
// single precision step by step; larger ones get the same sum in double precision.
constexpr int kExactNormalCorners = 16384;

// Polygon normal of the side by the weighted-sum formula: for a planar side the unit normal
// from which the corners run counter-clockwise. N = sum over corners i of
// (y_i S_i.z, z_i S_i.x, x_i S_i.y) with S_i = sum over k = 1 .. n - 1 of (n - 2k) P(i + k),
// then N / |N|.
// Up to kExactNormalCorners corners the sums are taken in single precision in exactly that
// order, bit for bit the defined result; the cost is quadratic in the corners.
// Above it, S_i follows from S_(i-1) in linear time in double precision about the corners'
// mean: the same normal to within its rounding (a few float steps), not bit for bit.
// When the corners are collinear or coincide (N has no direction), point 0 of the owner is
// moved by (+1e-9, -2e-9, +3e-9) and the normal is taken again, up to 8 times (so this changes
// side.owner->points[0]); if that does not help the result is (0, 0, 1).
Vec3 GetNormalOfSide(const Side& side);

// The linear double-precision sum GetNormalOfSide takes above kExactNormalCorners corners, for
// a side of any size, normalised; NaN in every component when N has no direction. No nudge.
Vec3 GetLinearNormalOfSide(const Side& side);

Plane GetPlaneOfTriangle(const Shape& shape, const Triangle& triangle);
Plane GetPlaneOfSide(const Side& side);

// The side's corners in its plane's length-preserving 2D frame, one per corner in order: the
// same points as GetPlanePoint on GetPlaneOfSide, corner by corner. Costs the side normal plus
// a constant per corner.
std::vector<Vec2> GetPlanePointsOfSide(const Side& side);

// GetPlanePointsOfSide into `corners` when the side normal has a direction, and true; false,
// with nothing changed (the owner's point 0 included), where it would nudge point 0. Reads
// the owner only, so sides of one shape may be taken on several threads at once.
bool TryGetPlanePointsOfSide(const Side& side, std::vector<Vec2>& corners);

// Maps p into the 2D frame of the plane (projection along the normal, then the rotation of
// the normal onto the dominant axis; plain in-plane coordinates when that is undefined).
Vec2 GetPlanePoint(const Plane& plane, const Vec3& p);

// Point in triangle in 2D; points on an edge or a corner count as inside.
bool InTheTriangle2d(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c);

// Distance of p from the triangle (from its plane when p projects inside it, else from the
// nearer remaining edge or corner after dropping the farthest corner), plus a tie-break of
// 1e-6 times the angle between p - G and the unit normal (G the mean of p and the first two
// corners), so that of two triangles at equal distance the one p lies in front of wins.
// When p coincides with G the angle counts as pi/2. A degenerate triangle (no normal) gives
// a value that is not a number.
float GetDistancePointTriangle(const Vec3& p, const Shape& shape, const Triangle& triangle);
