// Numeric primitives of the geometry kernel.
#include "geometry/vector.h"

#include <cassert>
#include <cmath>
#include <cstring>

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

// Four floats that are added and multiplied lane by lane, each lane rounding exactly as a
// single float would (no fused multiply-add: contraction is off for the whole build).
typedef float Lanes __attribute__((vector_size(16)));
constexpr int kLaneWidth = 4;
constexpr int kLaneGroups = 4;  // corners per pass of the exact sum: kLaneWidth * kLaneGroups
constexpr int kCornersPerPass = kLaneWidth * kLaneGroups;

Lanes LoadLanes(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Vec3 Normalised(const Vec3& sum) {
    const float length = RootToFloat(SquaredLength(sum));
    return {sum.x / length, sum.y / length, sum.z / length};
}

// The weighted sum as written, in single precision: for every corner i the sum S_i of
// (n - 2k) P(i + k) over k = 1 .. n - 1 in that order, then N += (y_i S_i.z, z_i S_i.x, x_i S_i.y)
// in corner order. The sums of sixteen consecutive corners run side by side in lanes; each lane
// adds its terms in the same order as the plain loop, so every S_i is the same float. The
// corners are laid out twice over so that i + k needs no wrap.
Vec3 ExactSideNormal(const Side& side) {
    const Shape& shape = *side.owner;
    const int n = side.pointnumber();
    // Small sides, the common case, stay on the stack.
    float local[3][2 * kCornersPerPass];
    std::vector<float> heap(n > kCornersPerPass ? 6 * n : 0);
    float* xs = n > kCornersPerPass ? heap.data() : local[0];
    float* ys = n > kCornersPerPass ? xs + 2 * n : local[1];
    float* zs = n > kCornersPerPass ? ys + 2 * n : local[2];
    for (int t = 0; t < 2 * n; t++) {
        const Vec3& p = PointOf(shape, side.points[t < n ? t : t - n]);
        xs[t] = p.x;
        ys[t] = p.y;
        zs[t] = p.z;
    }
    Vec3 slocal[kCornersPerPass];
    std::vector<Vec3> sheap(n > kCornersPerPass ? n : 0);
    Vec3* s = n > kCornersPerPass ? sheap.data() : slocal;
    int i = 0;
    for (; i + kCornersPerPass <= n; i += kCornersPerPass) {
        Lanes sx[kLaneGroups] = {}, sy[kLaneGroups] = {}, sz[kLaneGroups] = {};
        for (int k = 1; k < n; k++) {
            const float w = static_cast<float>(n - 2 * k);
            const Lanes wl = {w, w, w, w};
            for (int g = 0; g < kLaneGroups; g++) {
                const int t = i + k + g * kLaneWidth;
                sx[g] += wl * LoadLanes(&xs[t]);
                sy[g] += wl * LoadLanes(&ys[t]);
                sz[g] += wl * LoadLanes(&zs[t]);
            }
        }
        for (int g = 0; g < kLaneGroups; g++)
            for (int l = 0; l < kLaneWidth; l++) s[i + g * kLaneWidth + l] = {sx[g][l], sy[g][l], sz[g][l]};
    }
    for (; i < n; i++) {
        Vec3 si;
        for (int k = 1; k < n; k++) {
            const float w = static_cast<float>(n - 2 * k);
            si.x += w * xs[i + k];
            si.y += w * ys[i + k];
            si.z += w * zs[i + k];
        }
        s[i] = si;
    }
    Vec3 sum;
    for (int c = 0; c < n; c++) {
        sum.x += ys[c] * s[c].z;
        sum.y += zs[c] * s[c].x;
        sum.z += xs[c] * s[c].y;
    }
    return Normalised(sum);
}

}  // namespace

// The same weighted sum in double precision and linear time, for sides too large for the
// exact sum. S_i changes from one corner to the next by S_(i+1) = S_i - n (P_i + P_(i+1)) + 2 T
// (T the sum of all corners); both S and N are unchanged by moving all corners together, so
// they are taken about the corners' mean, which keeps the terms small. Agrees with the exact
// sum to its rounding, not bit for bit. NaN when N has no direction.
Vec3 GetLinearNormalOfSide(const Side& side) {
    const Shape& shape = *side.owner;
    const int n = side.pointnumber();
    std::vector<double> xs(n), ys(n), zs(n);
    double mx = 0, my = 0, mz = 0;
    for (int i = 0; i < n; i++) {
        const Vec3& p = PointOf(shape, side.points[i]);
        mx += p.x;
        my += p.y;
        mz += p.z;
    }
    mx /= n;
    my /= n;
    mz /= n;
    double tx = 0, ty = 0, tz = 0;
    for (int i = 0; i < n; i++) {
        const Vec3& p = PointOf(shape, side.points[i]);
        xs[i] = p.x - mx;
        ys[i] = p.y - my;
        zs[i] = p.z - mz;
        tx += xs[i];
        ty += ys[i];
        tz += zs[i];
    }
    double sx = 0, sy = 0, sz = 0;
    for (int k = 1; k < n; k++) {
        const double w = n - 2.0 * k;
        sx += w * xs[k];
        sy += w * ys[k];
        sz += w * zs[k];
    }
    double nx = 0, ny = 0, nz = 0;
    for (int i = 0; i < n; i++) {
        nx += ys[i] * sz;
        ny += zs[i] * sx;
        nz += xs[i] * sy;
        const int j = i + 1 < n ? i + 1 : 0;
        sx += 2 * tx - n * (xs[i] + xs[j]);
        sy += 2 * ty - n * (ys[i] + ys[j]);
        sz += 2 * tz - n * (zs[i] + zs[j]);
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0) || !std::isfinite(length)) return {NAN, NAN, NAN};
    return {static_cast<float>(nx / length), static_cast<float>(ny / length), static_cast<float>(nz / length)};
}

namespace {

Vec3 WeightedSideNormal(const Side& side) {
    return side.pointnumber() <= kExactNormalCorners ? ExactSideNormal(side) : GetLinearNormalOfSide(side);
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

float GetLength2d(const Vec2& u, const Vec2& v) {
    const float dx = v.x - u.x, dy = v.y - u.y;
    return static_cast<float>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
}

float GetAlfaOfLengths(float pq, float pr, float qr) {
    const float cosine = ((pr * pr + pq * pq - qr * qr) / 2) / pq / pr;
    const float alfa = static_cast<float>(std::acos(static_cast<double>(cosine)));
    return CheckNan(alfa) ? 0.0f : alfa;
}

float GetAlfaOfThreePoints2d(const Vec2& p, const Vec2& q, const Vec2& r) {
    return GetAlfaOfLengths(GetLength2d(p, q), GetLength2d(p, r), GetLength2d(q, r));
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

Vec3 GetNormalOfTriangle(const Shape& shape, const Triangle& triangle) {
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

Plane GetPlaneOfTriangle(const Shape& shape, const Triangle& triangle) {
    const Vec3& a = PointOf(shape, triangle.points[0]);
    const Vec3& b = PointOf(shape, triangle.points[1]);
    const Vec3& c = PointOf(shape, triangle.points[2]);
    const Vec3 center{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    return MakePlane(center, GetNormalOfTriangle(shape, triangle));
}

Plane GetPlaneOfSide(const Side& side) {
    const Vec3 center = GetCenterOfSide(side);
    return MakePlane(center, GetNormalOfSide(side));
}

namespace {

// What GetPlanePoint computes from the plane alone, so that a side's corners share it. Each
// value is the same float the per-point formula rounds to.
struct PlaneFrame {
    int i0 = 2, i1 = 0, i2 = 1;   // the dominant axis, then the two that follow it cyclically
    float den = 0;                // the plane equation at the normal: a n1 + b n2 - n0
    float nx = 0, ny = 0, nz = 0; // the normal's coordinates renamed so that i0 plays z
    float fu = 0, fv = 0;         // ny (1 - nz) / s2 and nx (1 - nz) / s2, s2 = nx^2 + ny^2
};

PlaneFrame MakePlaneFrame(const Plane& plane) {
    PlaneFrame f;
    f.i0 = plane.axis;
    f.i1 = (plane.axis + 1) % 3;
    f.i2 = (plane.axis + 2) % 3;
    const Vec3& n = plane.normal;
    f.den = plane.a * n[f.i1] + plane.b * n[f.i2] - n[f.i0];
    f.nx = n[f.i1];
    f.ny = n[f.i2];
    f.nz = n[f.i0];
    const float s2 = f.nx * f.nx + f.ny * f.ny;
    f.fu = f.ny * (1 - f.nz) / s2;
    f.fv = f.nx * (1 - f.nz) / s2;
    return f;
}

Vec2 FramePoint(const Plane& plane, const PlaneFrame& f, const Vec3& p) {
    const Vec3& n = plane.normal;
    const Vec3& c = plane.center;
    const float num = plane.a * p[f.i1] + plane.b * p[f.i2] - p[f.i0] + plane.c;
    const float t = num / f.den;
    const Vec3 d{p.x - t * n.x - c.x, p.y - t * n.y - c.y, p.z - t * n.z - c.z};
    const float dx = d[f.i1], dy = d[f.i2], dz = d[f.i0];
    const float g = dx * f.ny - dy * f.nx;
    const float u = f.fu * g + (dx * f.nz - f.nx * dz);
    const float v = (dy * f.nz - f.ny * dz) - f.fv * g;
    if (CheckNan(u) || CheckNan(v)) return {dx, dy};
    return {u, v};
}

}  // namespace

Vec2 GetPlanePoint(const Plane& plane, const Vec3& p) { return FramePoint(plane, MakePlaneFrame(plane), p); }

namespace {

void SetPlanePoints(const Side& side, const Plane& plane, std::vector<Vec2>& corners) {
    const PlaneFrame frame = MakePlaneFrame(plane);
    corners.clear();
    corners.reserve(side.points.size());
    for (int index : side.points) corners.push_back(FramePoint(plane, frame, PointOf(*side.owner, index)));
}

}  // namespace

std::vector<Vec2> GetPlanePointsOfSide(const Side& side) {
    std::vector<Vec2> result;
    SetPlanePoints(side, GetPlaneOfSide(side), result);
    return result;
}

bool TryGetPlanePointsOfSide(const Side& side, std::vector<Vec2>& corners) {
    const Vec3 center = GetCenterOfSide(side);
    const Vec3 normal = WeightedSideNormal(side);
    if (HasNan(normal)) return false;
    SetPlanePoints(side, MakePlane(center, normal), corners);
    return true;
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

float GetDistancePointTriangle(const Vec3& p, const Shape& shape, const Triangle& triangle) {
    const Vec3& a = PointOf(shape, triangle.points[0]);
    const Vec3& b = PointOf(shape, triangle.points[1]);
    const Vec3& c = PointOf(shape, triangle.points[2]);
    const Plane plane = GetPlaneOfTriangle(shape, triangle);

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
