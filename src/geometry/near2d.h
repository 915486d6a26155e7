// Nearness in the view plane: the 2D (x, y) tests that picking, the camera and drawing use on
// view-space points, stripes and triangles, with the depth they yield at a hit.
#pragma once

#include <vector>

#include "scene/records.h"

// How near (in x, y, view units) the pointer must be to a point or a stripe to pick it.
constexpr float pickdistance = 0.016f;

// 2D (x, y) distance, computed in double precision and rounded once.
float GetDistanceOfTwoPointsIn2d(const Vec3& p, const Vec3& q);

// 2D distance strictly below pickdistance.
bool PointNear2d(const Vec3& p, const Vec3& q);

// Whether the pointer lies within pickdistance of the segment p0 p1 (in x, y), counting only
// where it lies strictly inside the circle over the segment as diameter. On a hit pointer.z
// is the depth interpolated along the segment (p0.z when that is not a finite number).
bool SegmentNear2d(Vec3& pointer, const Vec3& p0, const Vec3& p1);

// The same for a stripe, segment by segment over `points` (the first segment hit sets the
// depth).
bool StripeNear2d(Vec3& pointer, const Stripe& stripe, const std::vector<Vec3>& points);

// Whether the pointer lies in the triangle a b c (in x, y; edges and corners count, as
// InTheTriangle2d counts them). On a hit pointer.z is the depth of the triangle's plane at
// the pointer (z interpolated over the 2D triangle by its barycentric weights, in double
// precision), a finite number within the corners' depths, the same to the bit for every
// order of the corners; a level triangle gives its corners' depth exactly. A triangle of no
// 2D area (seen edge-on) or with corners that are not finite has no depth and is never hit.
// The second form takes the corners from `points`, which the triangle indexes.
bool InTheTriangle2dSetZ(Vec3& pointer, const Vec3& a, const Vec3& b, const Vec3& c);
bool InTheTriangle2dSetZ(Vec3& pointer, const Triangle& triangle, const std::vector<Vec3>& points);
