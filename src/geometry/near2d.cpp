// Nearness tests in the view plane.
#include "geometry/near2d.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "geometry/vector.h"

namespace {
constexpr float pickdistance2 = 0.000256f;   // pickdistance squared, as the stripe tests use it
}  // namespace

float GetDistanceOfTwoPointsIn2d(const Vec3& p, const Vec3& q) {
    const float dx = p.x - q.x, dy = p.y - q.y;
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

bool PointNear2d(const Vec3& p, const Vec3& q) { return GetDistanceOfTwoPointsIn2d(p, q) < pickdistance; }

bool SegmentNear2d(Vec3& m, const Vec3& p0, const Vec3& p1) {
    const Vec3 mid = {(p0.x + p1.x) / 2, (p0.y + p1.y) / 2, 0};
    if (!(GetDistanceOfTwoPointsIn2d(m, mid) < GetDistanceOfTwoPointsIn2d(p0, p1) / 2)) return false;
    const float x0 = p0.x, y0 = p0.y, z0 = p0.z, x1 = p1.x, y1 = p1.y, z1 = p1.z;
    const float dx = x1 - x0, dy = y1 - y0;
    float z;
    if (std::fabs(dy) >= 1e-9f && std::fabs(dx) >= 1e-9f) {
        const float k = dy / dx;
        const float c = y0 - k * x0;
        const float x = (m.x / k + m.y - c) / (1 / k + k);
        const Vec3 foot = {x, k * x + c, 0};
        if (!(GetDistanceOfTwoPointsIn2d(m, foot) < pickdistance)) return false;
        z = ((x - x0) * z1 + (x1 - x) * z0) / dx;
    } else if (std::fabs(dy) >= 1e-9f) {
        const float d = x0 - m.x;
        if (!(d * d < pickdistance2)) return false;
        z = ((m.y - y0) * z1 + (y1 - m.y) * z0) / dy;
    } else {
        const float d = y0 - m.y;
        if (!(d * d < pickdistance2)) return false;
        z = ((m.x - x0) * z1 + (x1 - m.x) * z0) / dx;
    }
    // A segment shorter than 1e-9 in both directions divides by (almost) nothing; an infinite
    // depth would win every later comparison, so it falls back like one that is not a number.
    m.z = std::isfinite(z) ? z : z0;
    return true;
}

bool StripeNear2d(Vec3& m, const Stripe& stripe, const std::vector<Vec3>& points) {
    for (int k = 0; k + 1 < stripe.pointnumber(); k++)
        if (SegmentNear2d(m, points[stripe.points[k]], points[stripe.points[k + 1]])) return true;
    return false;
}

namespace {
// Twice the signed area of p q r in (x, y), in double precision: the products of floats are exact.
double Orient2d(const Vec3& p, const Vec3& q, const Vec3& r) {
    return static_cast<double>(p.x) * (static_cast<double>(q.y) - r.y) +
           static_cast<double>(q.x) * (static_cast<double>(r.y) - p.y) +
           static_cast<double>(r.x) * (static_cast<double>(p.y) - q.y);
}

bool Before(const Vec3& p, const Vec3& q) {
    if (p.x != q.x) return p.x < q.x;
    if (p.y != q.y) return p.y < q.y;
    return p.z < q.z;
}
}  // namespace

bool InTheTriangle2dSetZ(Vec3& m, const Vec3& a, const Vec3& b, const Vec3& c) {
    if (!InTheTriangle2d({m.x, m.y}, {a.x, a.y}, {b.x, b.y}, {c.x, c.y})) return false;
    // The corners in one fixed order, so that every order of the same three corners sums the
    // same terms in the same order and gives the same depth to the bit: the pick's depth ties
    // must not hang on how a triangle happens to list its corners.
    const Vec3* p[3] = {&a, &b, &c};
    if (Before(*p[1], *p[0])) std::swap(p[0], p[1]);
    if (Before(*p[2], *p[1])) std::swap(p[1], p[2]);
    if (Before(*p[1], *p[0])) std::swap(p[0], p[1]);
    const double area = Orient2d(*p[0], *p[1], *p[2]);
    // A triangle seen edge-on covers no area and has no depth of its own there.
    if (area == 0 || !std::isfinite(area)) return false;
    const double w0 = Orient2d(m, *p[1], *p[2]), w1 = Orient2d(*p[0], m, *p[2]), w2 = Orient2d(*p[0], *p[1], m);
    double z = (w0 * p[0]->z + w1 * p[1]->z + w2 * p[2]->z) / area;
    if (!std::isfinite(z)) return false;
    // The inside test runs in single precision and takes points a rounding beyond an edge; on
    // a sliver that would reach far beyond the corners' depths.
    const double low = std::min({p[0]->z, p[1]->z, p[2]->z}), high = std::max({p[0]->z, p[1]->z, p[2]->z});
    z = std::clamp(z, low, high);
    m.z = static_cast<float>(z);
    return true;
}


bool InTheTriangle2dSetZ(Vec3& pointer, const Triangle& triangle, const std::vector<Vec3>& p) {
    return InTheTriangle2dSetZ(pointer, p[triangle.points[0]], p[triangle.points[1]], p[triangle.points[2]]);
}

