// Numeric primitives of the geometry kernel.
#include "geometry/vector.h"

#include <cassert>
#include <cmath>

// Every intermediate is a float on purpose: results are defined step by step in single
// precision, so expressions are split where the order of operations matters.

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int kNudgeRetries = 8;

float SquaredLength(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

float RootToFloat(float value) { return static_cast<float>(std::sqrt(static_cast<double>(value))); }

const Vec3& PointOf(const Shape& shape, int index) {
    assert(index >= 0 && index < shape.pointnumber() && "corner index outside the owner's points");
    return shape.points[index];
}

bool HasNan(const Vec3& v) { return CheckNan(v.x) || CheckNan(v.y) || CheckNan(v.z); }

// The weighted-sum polygon normal, normalised; may hold NaN for a degenerate side.
Vec3 WeightedSideNormal(const Side& side) {
    const Shape& shape = *side.owner;
    const int n = side.pointnumber();
    Vec3 sum;
    for (int i = 0; i < n; i++) {
        Vec3 s;
        for (int k = 1; k < n; k++) {
            const float w = static_cast<float>(n - 2 * k);
            const Vec3& p = PointOf(shape, side.points[(i + k) % n]);
            s.x += w * p.x;
            s.y += w * p.y;
            s.z += w * p.z;
        }
        const Vec3& p = PointOf(shape, side.points[i]);
        sum.x += p.y * s.z;
        sum.y += p.z * s.x;
        sum.z += p.x * s.y;
    }
    const float length = RootToFloat(SquaredLength(sum));
    return {sum.x / length, sum.y / length, sum.z / length};
}

Plane MakePlane(const Vec3& center, const Vec3& normal) {
    Plane plane;
    plane.center = center;
    plane.normal = normal;
    const float xx = normal.x * normal.x, yy = normal.y * normal.y, zz = normal.z * normal.z;
    if (xx > yy && xx > zz)
        plane.axis = 0;
    else if (yy > xx && yy > zz)
        plane.axis = 1;
    else
        plane.axis = 2;
    // A normal such as (1, 1, 0)/sqrt 2 (an upright wall at 45 degrees) ties x and y over a
    // zero z: as a function of x and y the plane would have infinite slopes, so it is taken
    // over the later of the tied axes instead.
    if (plane.axis == 2 && normal.z == 0 && normal.y != 0) plane.axis = 1;
    const int i0 = plane.axis, i1 = (plane.axis + 1) % 3, i2 = (plane.axis + 2) % 3;
    plane.a = -normal[i1] / normal[i0];
    plane.b = -normal[i2] / normal[i0];
    plane.c = center[i0] - plane.a * center[i1] - plane.b * center[i2];
    return plane;
}

// Signed distance of p from the plane along its normal, through the plane equation.
float PlaneDistance(const Plane& plane, const Vec3& p) {
    const int i0 = plane.axis, i1 = (plane.axis + 1) % 3, i2 = (plane.axis + 2) % 3;
    const Vec3& n = plane.normal;
    const float num = plane.a * p[i1] + plane.b * p[i2] - p[i0] + plane.c;
    const float den = plane.a * n[i1] + plane.b * n[i2] - n[i0];
    return num / den;
}

}  // namespace

bool CheckNan(float value) { return std::isnan(value); }

int IndexLoop(int i, int n) { return i < 0 ? i + n : (i < n ? i : i - n); }

float GetDistanceOfTwoPoints(const Vec3& p, const Vec3& q) {
    const Vec3 d{p.x - q.x, p.y - q.y, p.z - q.z};
    return RootToFloat(SquaredLength(d));
}

float GetAlfaOfThreePoints2d(const Vec2& p, const Vec2& q, const Vec2& r) {
    auto length = [](const Vec2& u, const Vec2& v) {
        const float dx = v.x - u.x, dy = v.y - u.y;
        return static_cast<float>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
    };
    const float pq = length(p, q), pr = length(p, r), qr = length(q, r);
    const float cosine = ((pr * pr + pq * pq - qr * qr) / 2) / pq / pr;
    const float alfa = static_cast<float>(std::acos(static_cast<double>(cosine)));
    return CheckNan(alfa) ? 0.0f : alfa;
}

float GetAlfaOfTwoVectors(const Vec3& u, const Vec3& v) {
    const float uu = SquaredLength(u), vv = SquaredLength(v);
    const float ww = SquaredLength({u.x - v.x, u.y - v.y, u.z - v.z});
    float cosine = ((uu + vv - ww) / 2) / RootToFloat(uu * vv);
    if (CheckNan(cosine)) return 1.0f;
    if (cosine < -1) cosine = -1;
    if (cosine > 1) cosine = 1;
    return static_cast<float>(std::acos(static_cast<double>(cosine)));
}

Vec3 GetNormalOfTriangle(const Triangle& triangle) {
    const Shape& shape = *triangle.owner;
    return GetNormalOfCorners(PointOf(shape, triangle.points[0]), PointOf(shape, triangle.points[1]),
                              PointOf(shape, triangle.points[2]));
}

Vec3 GetCenterOfSide(const Side& side) {
    const Shape& shape = *side.owner;
    Vec3 sum;
    for (int index : side.points) {
        const Vec3& p = PointOf(shape, index);
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
    }
    const float n = static_cast<float>(side.pointnumber());
    return {sum.x / n, sum.y / n, sum.z / n};
}

Vec3 GetNormalOfSide(const Side& side) {
    Vec3 normal = WeightedSideNormal(side);
    Shape& shape = *side.owner;
    // The nudge can be a no-op (point 0 is not a corner, or it is below the resolution of
    // large coordinates), so the retries are bounded.
    for (int retry = 0; retry < kNudgeRetries && HasNan(normal) && shape.pointnumber() > 0; retry++) {
        Vec3& p = shape.points[0];
        p.x += 1e-9f;
        p.y += -2e-9f;
        p.z += 3e-9f;
        normal = WeightedSideNormal(side);
    }
    return HasNan(normal) ? Vec3{0, 0, 1} : normal;
}

Plane GetPlaneOfTriangle(const Triangle& triangle) {
    const Shape& shape = *triangle.owner;
    const Vec3& a = PointOf(shape, triangle.points[0]);
    const Vec3& b = PointOf(shape, triangle.points[1]);
    const Vec3& c = PointOf(shape, triangle.points[2]);
    const Vec3 center{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    return MakePlane(center, GetNormalOfTriangle(triangle));
}

Plane GetPlaneOfSide(const Side& side) {
    const Vec3 center = GetCenterOfSide(side);
    return MakePlane(center, GetNormalOfSide(side));
}

Vec2 GetPlanePoint(const Plane& plane, const Vec3& p) {
    const Vec3& n = plane.normal;
    const Vec3& c = plane.center;
    const float t = PlaneDistance(plane, p);
    const Vec3 d{p.x - t * n.x - c.x, p.y - t * n.y - c.y, p.z - t * n.z - c.z};

    // Coordinates renamed cyclically so that the dominant axis plays the part of z.
    const int i0 = plane.axis, i1 = (plane.axis + 1) % 3, i2 = (plane.axis + 2) % 3;
    const float nx = n[i1], ny = n[i2], nz = n[i0];
    const float dx = d[i1], dy = d[i2], dz = d[i0];
    const float s2 = nx * nx + ny * ny;
    const float f = dx * ny - dy * nx;
    const float u = (ny * (1 - nz) / s2) * f + (dx * nz - nx * dz);
    const float v = (dy * nz - ny * dz) - (nx * (1 - nz) / s2) * f;
    if (CheckNan(u) || CheckNan(v)) return {dx, dy};
    return {u, v};
}

std::vector<Vec2> GetPlanePointsOfSide(const Side& side) {
    const Plane plane = GetPlaneOfSide(side);
    std::vector<Vec2> result;
    result.reserve(side.points.size());
    for (int index : side.points) result.push_back(GetPlanePoint(plane, PointOf(*side.owner, index)));
    return result;
}

bool InTheTriangle2d(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    if (p.x < a.x && p.x < b.x && p.x < c.x) return false;
    if (p.x > a.x && p.x > b.x && p.x > c.x) return false;
    if (p.y < a.y && p.y < b.y && p.y < c.y) return false;
    if (p.y > a.y && p.y > b.y && p.y > c.y) return false;
    auto orient = [](const Vec2& p, const Vec2& q, const Vec2& r) {
        return p.x * (q.y - r.y) + q.x * (r.y - p.y) + r.x * (p.y - q.y);
    };
    auto opposite = [](float s, float t) { return (s > 0 && t < 0) || (s < 0 && t > 0); };
    const float ca = orient(p, c, a), ab = orient(p, a, b), bc = orient(p, b, c);
    if (opposite(ca, ab)) return false;
    if (opposite(ab, bc)) return false;
    return true;
}

float GetDistancePointTriangle(const Vec3& p, const Triangle& triangle) {
    const Shape& shape = *triangle.owner;
    const Vec3& a = PointOf(shape, triangle.points[0]);
    const Vec3& b = PointOf(shape, triangle.points[1]);
    const Vec3& c = PointOf(shape, triangle.points[2]);
    const Plane plane = GetPlaneOfTriangle(triangle);

    float distance;
    if (InTheTriangle2d(GetPlanePoint(plane, p), GetPlanePoint(plane, a), GetPlanePoint(plane, b),
                        GetPlanePoint(plane, c))) {
        distance = PlaneDistance(plane, p);
    } else {
        const float da = GetDistanceOfTwoPoints(p, a);
        const float db = GetDistanceOfTwoPoints(p, b);
        const float dc = GetDistanceOfTwoPoints(p, c);
        // Drop the corner strictly farthest away (C when none is); U, V keep the order A, B, C.
        const Vec3 *u = &a, *v = &b;
        float du = da, dv = db;
        if (da > db && da > dc) {
            u = &b;
            du = db;
            v = &c;
            dv = dc;
        } else if (db > da && db > dc) {
            v = &c;
            dv = dc;
        }
        const float length = GetDistanceOfTwoPoints(*u, *v);
        if (du * du + length * length < dv * dv || dv * dv + length * length < du * du) {
            distance = du < dv ? du : dv;
        } else {
            const float s = (length + du + dv) / 2;
            float product = s * (s - du) * (s - dv) * (s - length);
            // Rounding makes the product slightly negative when p lies on the line U-V.
            if (product < 0) product = 0;
            distance = 2 * RootToFloat(product) / length;
        }
    }
    distance = std::fabs(distance);

    const Vec3 g{(p.x + a.x + b.x) / 3, (p.y + a.y + b.y) / 3, (p.z + a.z + b.z) / 3};
    const Vec3& n = plane.normal;
    const float e = GetDistanceOfTwoPoints(p, g);
    const float h = GetDistanceOfTwoPoints(p, {g.x + n.x, g.y + n.y, g.z + n.z});
    float cosine = ((e * e + 1) - h * h) / 2 / e;
    // p at G (the middle of edge A-B) has no direction: count it as neither in front nor
    // behind. Rounding can push the cosine just past +-1 when p lies on the normal line.
    float theta = kPi / 2;
    if (e > 0 && !CheckNan(cosine)) {
        if (cosine < -1) cosine = -1;
        if (cosine > 1) cosine = 1;
        theta = static_cast<float>(std::acos(static_cast<double>(cosine)));
    }
    return distance + 1e-6f * theta;
}
