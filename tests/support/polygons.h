// Plain versions of the side normal and the ear clipping, as first written, for the tests
// and the benchmarks to hold the fast code against; and 2D polygons of many kinds to run them on.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/vector.h"
#include "scene/records.h"

namespace plain {

using Corners = std::array<int, 3>;

// [SECTION] The ear clipping

// Every step scans the corners in list order, tests each one whose angle beats the best so
// far against every other remaining corner, and erases the ear from the lists.
inline std::vector<Corners> PlainEars(std::vector<Vec2> plane) {
    constexpr float pi = 3.14159265358979323846f;
    const int n = static_cast<int>(plane.size());
    std::vector<int> corners(n);
    for (int i = 0; i < n; i++) corners[i] = i;
    std::vector<float> angles(n);
    for (int i = 0; i < n; i++) {
        const Vec2& p = plane[i];
        const Vec2& prev = plane[IndexLoop(i - 1, n)];
        const Vec2& next = plane[IndexLoop(i + 1, n)];
        const float alfa = GetAlfaOfThreePoints2d(p, prev, next);
        const float orient = next.x * (prev.y - p.y) + p.x * (next.y - prev.y) + prev.x * (p.y - next.y);
        angles[i] = orient > 0 ? alfa : 2 * pi - alfa;
    }
    float sum = 0;
    for (float angle : angles) sum += angle;
    if (sum > static_cast<float>(n) * (2 * pi) - sum)
        for (float& angle : angles) angle = 2 * pi - angle;
    std::vector<Corners> result;
    for (int k = 0; k < n - 3; k++) {
        const int m = n - k;
        float bound = 3 * pi;
        int ear = 0;
        for (int j = 0; j < m; j++) {
            if (!(angles[j] < bound)) continue;
            const int prev = IndexLoop(j - 1, m), next = IndexLoop(j + 1, m);
            bool empty = true;
            for (int q = 0; q < m && empty; q++)
                if (q != j && q != prev && q != next &&
                    InTheTriangle2d(plane[q], plane[prev], plane[j], plane[next]))
                    empty = false;
            if (empty) {
                ear = j;
                bound = angles[j];
            }
        }
        const int prev = IndexLoop(ear - 1, m), next = IndexLoop(ear + 1, m);
        result.push_back({corners[prev], corners[ear], corners[next]});
        angles[prev] -= GetAlfaOfThreePoints2d(plane[prev], plane[ear], plane[next]);
        angles[next] -= GetAlfaOfThreePoints2d(plane[next], plane[prev], plane[ear]);
        corners.erase(corners.begin() + ear);
        plane.erase(plane.begin() + ear);
        angles.erase(angles.begin() + ear);
    }
    if (n >= 3) result.push_back({corners[0], corners[1], corners[2]});
    return result;
}

// [SECTION] Polygons

// Fixed pseudo-random numbers, the same on every platform.
struct Random {
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    std::uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    float Uniform(float low, float high) { return low + (high - low) * static_cast<float>(Next() % 1000000) / 1e6f; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

constexpr double kTau = 6.283185307179586;

inline std::vector<Vec2> Circle(int n, float radius = 1, float x = 0, float y = 0) {
    std::vector<Vec2> p(n);
    for (int i = 0; i < n; i++)
        p[i] = {x + radius * static_cast<float>(std::cos(kTau * i / n)), y + radius * static_cast<float>(std::sin(kTau * i / n))};
    return p;
}

// Simple: random radii at rising angles.
inline std::vector<Vec2> StarShaped(int n, std::uint64_t seed) {
    Random r(seed);
    std::vector<Vec2> p(n);
    for (int i = 0; i < n; i++) {
        const double a = kTau * (i + 0.8 * r.Uniform(0, 1)) / n;
        const float radius = r.Uniform(0.2f, 1);
        p[i] = {radius * static_cast<float>(std::cos(a)), radius * static_cast<float>(std::sin(a))};
    }
    return p;
}

// Corners anywhere in a box: edges cross.
inline std::vector<Vec2> Scattered(int n, std::uint64_t seed) {
    Random r(seed);
    std::vector<Vec2> p(n);
    for (Vec2& v : p) v = {r.Uniform(-1, 1), r.Uniform(-1, 1)};
    return p;
}

// Corners on a small integer lattice: repeated points, collinear runs and equal angles.
inline std::vector<Vec2> Lattice(int n, int size, std::uint64_t seed) {
    Random r(seed);
    std::vector<Vec2> p(n);
    for (Vec2& v : p) v = {static_cast<float>(r.Below(size)), static_cast<float>(r.Below(size))};
    return p;
}

// Alternating radii at equal steps: every outer corner has the same angle, every inner one too.
inline std::vector<Vec2> Star(int points, float inner) {
    std::vector<Vec2> p(2 * points);
    for (int i = 0; i < 2 * points; i++) {
        const float radius = i % 2 ? inner : 1;
        p[i] = {radius * static_cast<float>(std::cos(kTau * i / (2 * points))),
                radius * static_cast<float>(std::sin(kTau * i / (2 * points)))};
    }
    return p;
}

// A bar with `teeth` rectangular teeth on top: many reflex corners and equal right angles.
inline std::vector<Vec2> Comb(int teeth) {
    std::vector<Vec2> p = {{0, 0}, {static_cast<float>(2 * teeth), 0}};
    for (int t = teeth - 1; t >= 0; t--) {
        const float x = static_cast<float>(2 * t);
        p.push_back({x + 2, 3});
        p.push_back({x + 1, 3});
        p.push_back({x + 1, 1});
        p.push_back({x, 1});
    }
    return p;
}

// A bar with `teeth` triangular teeth `height` tall on top, 2 teeth + 2 corners: the sharp tips
// go first, then long thin ears fan out from a corner of the bar over the valleys left in a row.
inline std::vector<Vec2> ZigZag(int teeth, float height = 3) {
    std::vector<Vec2> p = {{0, 0}, {static_cast<float>(2 * teeth), 0}};
    for (int t = teeth - 1; t >= 0; t--) {
        p.push_back({static_cast<float>(2 * t + 2), 1 + height});
        p.push_back({static_cast<float>(2 * t + 1), 1});
    }
    return p;
}

// A band wound `turns` times round, out along one spiral and back along another.
inline std::vector<Vec2> Spiral(int perturn, float turns) {
    const int m = static_cast<int>(perturn * turns);
    std::vector<Vec2> p;
    for (int i = 0; i <= m; i++) {
        const double a = kTau * i / perturn, radius = 1 + a;
        p.push_back({static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))});
    }
    for (int i = m; i >= 0; i--) {
        const double a = kTau * i / perturn, radius = 1.6 + a;
        p.push_back({static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))});
    }
    return p;
}

// A square with `per` corners on each edge: runs of collinear corners with angle pi.
inline std::vector<Vec2> SquareWithEdgeCorners(int per) {
    std::vector<Vec2> p;
    const Vec2 corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int e = 0; e < 4; e++)
        for (int i = 0; i < per; i++) {
            const float t = static_cast<float>(i) / per;
            const Vec2 &a = corner[e], &b = corner[(e + 1) % 4];
            p.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    return p;
}

// Each corner of `base` `times` times in a row.
inline std::vector<Vec2> Repeated(const std::vector<Vec2>& base, int times) {
    std::vector<Vec2> p;
    for (const Vec2& v : base)
        for (int t = 0; t < times; t++) p.push_back(v);
    return p;
}

// `base` gone round `times` times.
inline std::vector<Vec2> Wound(const std::vector<Vec2>& base, int times) {
    std::vector<Vec2> p;
    for (int t = 0; t < times; t++) p.insert(p.end(), base.begin(), base.end());
    return p;
}

// [SECTION] The side normal

// The weighted sum exactly as defined: a modulo per term, one corner at a time.
inline Vec3 PlainWeightedNormal(const Side& side) {
    const Shape& shape = *side.owner;
    const int n = side.pointnumber();
    Vec3 sum;
    for (int i = 0; i < n; i++) {
        Vec3 s;
        for (int k = 1; k < n; k++) {
            const float w = static_cast<float>(n - 2 * k);
            const Vec3& p = shape.points[side.points[(i + k) % n]];
            s.x += w * p.x;
            s.y += w * p.y;
            s.z += w * p.z;
        }
        const Vec3& p = shape.points[side.points[i]];
        sum.x += p.y * s.z;
        sum.y += p.z * s.x;
        sum.z += p.x * s.y;
    }
    const float length = static_cast<float>(std::sqrt(static_cast<double>(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z)));
    return {sum.x / length, sum.y / length, sum.z / length};
}

inline bool AnyNan(const Vec3& v) { return CheckNan(v.x) || CheckNan(v.y) || CheckNan(v.z); }

// With the nudge of point 0, as GetNormalOfSide promises.
inline Vec3 PlainNormalOfSide(const Side& side) {
    Vec3 normal = PlainWeightedNormal(side);
    for (int retry = 0; retry < 8 && AnyNan(normal) && !side.owner->points.empty(); retry++) {
        Vec3& p = side.owner->points[0];
        p.x += 1e-9f;
        p.y += -2e-9f;
        p.z += 3e-9f;
        normal = PlainWeightedNormal(side);
    }
    return AnyNan(normal) ? Vec3{0, 0, 1} : normal;
}

}  // namespace plain
