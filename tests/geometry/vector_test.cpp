// Numeric primitives: index wrapping, angles, normals, planes and their 2D frame,
// point in triangle and the distance of a point from a triangle.
#include "geometry/vector.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/builders.h"
#include "support/near.h"
#include "support/polygons.h"

namespace {

using namespace plain;

constexpr float kPi = 3.14159265358979323846f;

// A shape holding the three points and one triangle over them.
struct OneTriangle {
    std::unique_ptr<Shape> shape;
    Triangle triangle;
};
OneTriangle MakeTriangle(Vec3 a, Vec3 b, Vec3 c) {
    OneTriangle t{MakeRawShape({a, b, c}, {}), {}};
    t.triangle.points[0] = 0;
    t.triangle.points[1] = 1;
    t.triangle.points[2] = 2;
    return t;
}

// Twice the signed area of a 2D polygon.
float SignedArea2(const std::vector<Vec2>& p) {
    float sum = 0;
    for (size_t i = 0; i < p.size(); i++) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

TEST(IndexLoop, WrapsOneTurn) {
    struct Case { int i, n, want; };
    for (const Case& c : std::vector<Case>{{-1, 5, 4}, {5, 5, 0}, {3, 5, 3}, {0, 5, 0}, {-3, 3, 0}, {7, 4, 3}})
        EXPECT_EQ(IndexLoop(c.i, c.n), c.want) << c.i << " in " << c.n;
}

TEST(Angles, ThreePoints2d) {
    struct Case { Vec2 p, q, r; float want; };
    const std::vector<Case> cases = {
        {{0, 0}, {1, 0}, {0, 1}, kPi / 2},
        {{0, 0}, {0, 0}, {0, 1}, 0},       // q on p: no angle
        {{0, 0}, {1, 0}, {-2, 0}, kPi},    // straight
        {{0, 0}, {1, 0}, {3, 0}, 0},       // same ray
        {{1, 1}, {2, 2}, {1, 3}, kPi / 4},
    };
    for (const Case& c : cases) EXPECT_NEAR(GetAlfaOfThreePoints2d(c.p, c.q, c.r), c.want, 1e-6f);
}

TEST(Angles, TwoVectors) {
    struct Case { Vec3 u, v; float want; };
    const std::vector<Case> cases = {
        {{1, 0, 0}, {0, 0, 0}, 1.0f},  // a zero vector has no angle
        {{0, 0, 0}, {0, 0, 0}, 1.0f},
        {{1, 0, 0}, {-1, 0, 0}, kPi},
        {{1, 0, 0}, {0, 3, 0}, kPi / 2},
        {{1, 1, 1}, {2, 2, 2}, 0},     // cosine clamped, never NaN
        {{0.1f, 0.7f, 0.3f}, {0.3f, 2.1f, 0.9f}, 0},
    };
    for (const Case& c : cases) {
        const float got = GetAlfaOfTwoVectors(c.u, c.v);
        EXPECT_FALSE(CheckNan(got));
        EXPECT_NEAR(got, c.want, 1e-3f);
    }
}

TEST(TriangleNormal, FollowsCornerOrder) {
    struct Case { Vec3 a, b, c, want; };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1}},     // normalised
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}},     // collinear: the zero cross product
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const OneTriangle t = MakeTriangle(c.a, c.b, c.c);
        ExpectNear(GetNormalOfTriangle(*t.shape, t.triangle), c.want);
    }
}

TEST(SideNormal, IsTheAreaNormal) {
    auto square = MakeRawShape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, {0, 3, 2, 1}});
    ExpectNear(GetNormalOfSide(square->sides[0]), {0, 0, 1});
    ExpectNear(GetNormalOfSide(square->sides[1]), {0, 0, -1});
    const Plane plane = GetPlaneOfSide(square->sides[0]);
    EXPECT_EQ(plane.axis, 2);
    ExpectNear(plane.center, {0.5f, 0.5f, 0});

    // A tilted concave hexagon: the normal of the plane it lies in, on the side from which it
    // runs counter-clockwise.
    const Vec3 u{0.6f, 0.0f, 0.8f}, v{0.0f, 1.0f, 0.0f};  // n = u x v = (-0.8, 0, 0.6)
    const std::vector<Vec2> flat = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Vec3> points;
    for (const Vec2& f : flat) points.push_back({3 + f.x * u.x + f.y * v.x, f.x * u.y + f.y * v.y, f.x * u.z + f.y * v.z});
    auto tilted = MakeRawShape(points, {{0, 1, 2, 3, 4, 5}});
    ExpectNear(GetNormalOfSide(tilted->sides[0]), {-0.8f, 0, 0.6f}, 1e-5f);
}

TEST(SideNormal, DegenerateSideNudgesPointZero) {
    // Point 0 at the origin: the nudge lifts it off the line and the normal becomes defined.
    auto shape = MakeRawShape({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    const Vec3 n = GetNormalOfSide(shape->sides[0]);
    EXPECT_NE(shape->points[0].x, 0.0f);
    EXPECT_FALSE(CheckNan(n.x) || CheckNan(n.y) || CheckNan(n.z));
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f);

    // The nudge is lost below the resolution of large coordinates, or misses the side: the
    // retries end and the fallback normal is returned.
    auto far = MakeRawShape({{1000, 1000, 1000}, {1001, 1001, 1001}, {1002, 1002, 1002}}, {{0, 1, 2}});
    ExpectNear(GetNormalOfSide(far->sides[0]), {0, 0, 1}, 0);
    auto missed = MakeRawShape({{5, 5, 5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{1, 2, 3}});
    ExpectNear(GetNormalOfSide(missed->sides[0]), {0, 0, 1}, 0);
}

TEST(Planes, AxisTiesGoToTheLaterAxisAndTheEquationHolds) {
    struct Case { Vec3 a, b, c; int axis; };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},           // n (1, 0, 0)
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0},           // n (-1, 0, 0)
        {{0, 0, 0}, {0, 0, 1}, {0.8f, -0.6f, 0}, 1},    // n (0.6, 0.8, 0)
        {{0, 0, 0}, {1, 0, 0.5f}, {0, 1, 0.5f}, 2},     // x and y tie, z smaller
        {{0, 0, 0}, {0, 0, 1}, {1, -1, 0}, 1},          // x and y tie over a zero z
        {{0, 0, 0}, {0, 1, 0}, {1, 0, -1}, 2},          // x and z tie
        {{0, 0, 0}, {1, 0, 0}, {0, 1, -1}, 2},          // y and z tie
        {{1, 2, 3}, {2, 2.5f, 3.1f}, {1.2f, 3, 3.3f}, 2},
        {{1, 2, 3}, {1.1f, 3, 3.5f}, {1.3f, 2.2f, 4}, 0},
    };
    for (const Case& c : cases) {
        const OneTriangle t = MakeTriangle(c.a, c.b, c.c);
        const Plane plane = GetPlaneOfTriangle(*t.shape, t.triangle);
        EXPECT_EQ(plane.axis, c.axis);
        const int i0 = plane.axis, i1 = (i0 + 1) % 3, i2 = (i0 + 2) % 3;
        for (const Vec3& p : {c.a, c.b, c.c, plane.center})
            EXPECT_NEAR(p[i0], plane.a * p[i1] + plane.b * p[i2] + plane.c, 1e-5f);
    }
}

TEST(Planes, SideFrame) {
    // A normal along +z has no rotation: the frame is the plain offset from the centre.
    auto square = MakeSquare();
    const std::vector<Vec2> got = GetPlanePointsOfSide(square->sides[0]);
    const std::vector<Vec2> want = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
    }

    // Tilted sides dominated by each axis, either way: lengths are kept and the corners run
    // counter-clockwise as seen from the tip of the normal. Listed reversed along -z the
    // plain fallback runs clockwise.
    struct Case { std::vector<Vec3> corners; float area2; };
    const std::vector<Case> cases = {
        {{{0, 0, 0}, {1, 0, 0.2f}, {1.1f, 1, 0.52f}, {0, 1, 0.3f}}, +1},
        {{{0, 1, 0.3f}, {1.1f, 1, 0.52f}, {1, 0, 0.2f}, {0, 0, 0}}, +1},
        {{{0.1f, 0, 0}, {0.3f, 2, 0}, {0.4f, 2, 1}, {0.2f, 0, 1}}, +1},
        {{{0, 0.2f, 0}, {0, 0.35f, 1.5f}, {2, 0.1f, 1}, {2, 0, 0}}, +1},
        {{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, -1},
    };
    for (const Case& c : cases) {
        auto shape = MakeRawShape(c.corners, {{0, 1, 2, 3}});
        const std::vector<Vec2> frame = GetPlanePointsOfSide(shape->sides[0]);
        ASSERT_EQ(frame.size(), c.corners.size());
        for (size_t i = 0; i < frame.size(); i++)
            for (size_t j = i + 1; j < frame.size(); j++)
                EXPECT_NEAR(std::hypot(frame[i].x - frame[j].x, frame[i].y - frame[j].y),
                            GetDistanceOfTwoPoints(c.corners[i], c.corners[j]), 1e-5f);
        EXPECT_GT(SignedArea2(frame) * c.area2, 0);
    }
}

TEST(InTheTriangle2d, BoundaryCountsAsInside) {
    struct Case { Vec2 p; bool inside; };
    const std::vector<Case> cases = {
        {{0.5f, 0.5f}, true},  {{1, 0}, true},   {{1, 1}, true},       {{2, 0}, true},
        {{0, 0}, true},        {{0, 2}, true},   {{1.5f, 1.5f}, false}, {{3, 0}, false},
        {{-1, -1}, false},     {{-0.1f, 1}, false}, {{1, -0.1f}, false},
    };
    const Vec2 a{0, 0}, b{2, 0}, c{0, 2};
    for (const Case& k : cases) {
        EXPECT_EQ(InTheTriangle2d(k.p, a, b, c), k.inside) << k.p.x << "," << k.p.y;
        EXPECT_EQ(InTheTriangle2d(k.p, a, c, b), k.inside) << k.p.x << "," << k.p.y << " reversed";
    }
}

TEST(Distance, PlaneEdgeAndCornerWithATieBreak) {
    const OneTriangle t = MakeTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    struct Case { Vec3 p; float want; };
    const std::vector<Case> cases = {
        {{0, 0, 1}, 1},
        {{0, 0, -1}, 1},
        {{0.25f, 0.25f, 0.5f}, 0.5f},
        {{0.25f, 0.25f, -0.5f}, 0.5f},
        {{3, 0, 0}, 2},                          // nearest: corner B
        {{-1, -1, 0}, std::sqrt(2.0f)},          // nearest: corner A, two corners tie for farthest
        {{0.5f, -1, 0}, 1},                      // nearest: edge A-B
        {{0.5f, -1, 1}, std::sqrt(2.0f)},
        {{1, 1, 0}, std::sqrt(0.5f)},            // nearest: edge B-C
        {{0.5f, 0, 0}, 0},                       // the middle of A-B is G itself
        {{0.5f, 0, 3}, 3},                       // on the normal through G
        {{0.1f, 0.2f, 0.7f}, 0.7f},
    };
    for (const Case& c : cases) {
        const float got = GetDistancePointTriangle(c.p, *t.shape, t.triangle);
        EXPECT_GE(got, c.want) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_LT(got, c.want + 1e-5f) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
    const float front = GetDistancePointTriangle({0, 0, 1}, *t.shape, t.triangle);
    const float back = GetDistancePointTriangle({0, 0, -1}, *t.shape, t.triangle);
    EXPECT_GT(back, front);
    EXPECT_LT(back - front, 1e-5f);
}


// [SECTION] The side normal against the weighted sum as first written

std::array<std::uint32_t, 3> Bits(const Vec3& v) {
    return {std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y), std::bit_cast<std::uint32_t>(v.z)};
}

struct Lcg {
    std::uint64_t state;
    float Uniform(float low, float high) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
    }
};

// Corner lists of every length the sixteen-wide passes can leave a remainder of, and some
// hostile ones: not planar, far from the origin, collinear, coincident, overflowing, NaN.
std::vector<std::vector<Vec3>> NormalSides() {
    std::vector<std::vector<Vec3>> sides;
    Lcg r{7};
    auto random = [&](int n, float low, float high) {
        std::vector<Vec3> p(n);
        for (Vec3& v : p) v = {r.Uniform(low, high), r.Uniform(low, high), r.Uniform(low, high)};
        return p;
    };
    for (int n = 0; n <= 40; n++) sides.push_back(random(n, -1, 1));
    for (int n : {63, 64, 65, 100, 257, 1000, 1037}) sides.push_back(random(n, -3, 5));
    for (int n : {5, 48, 333}) {
        std::vector<Vec3> p;
        for (int i = 0; i < n; i++) {
            const double a = 6.283185307179586 * i / n;
            const float x = static_cast<float>(std::cos(a)), y = static_cast<float>(std::sin(a));
            p.push_back({1000 + 0.6f * x, 2000 + y, -300 + 0.8f * x});
        }
        sides.push_back(p);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    sides.push_back({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});                   // collinear
    sides.push_back(std::vector<Vec3>(20, Vec3{0.25f, 0.5f, 0.75f}));                  // coincident
    sides.push_back({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}});
    sides.push_back({{1e20f, 0, 0}, {0, 1e20f, 0}, {0, 0, 1e20f}, {-1e20f, 1e20f, 3e19f}});  // overflows
    sides.push_back({{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}, {0, 1, 0}});
    return sides;
}

TEST(SideNormal, SameFloatsAsThePlainWeightedSum) {
    for (const std::vector<Vec3>& points : NormalSides()) {
        std::vector<int> corners(points.size());
        for (size_t i = 0; i < corners.size(); i++) corners[i] = static_cast<int>(i);
        auto shape = MakeRawShape(points, {corners});
        auto copy = MakeRawShape(points, {corners});
        const Vec3 got = GetNormalOfSide(shape->sides[0]);
        const Vec3 want = PlainNormalOfSide(copy->sides[0]);
        EXPECT_EQ(Bits(got), Bits(want)) << points.size() << " corners";
        if (points.empty()) continue;
        EXPECT_EQ(Bits(shape->points[0]), Bits(copy->points[0])) << points.size();

        // Corners that repeat points and skip others.
        std::vector<int> mixed;
        for (size_t i = 0; i < 2 * points.size(); i++) mixed.push_back(static_cast<int>((i * 7) % points.size()));
        auto mshape = MakeRawShape(points, {mixed});
        auto mcopy = MakeRawShape(points, {mixed});
        EXPECT_EQ(Bits(GetNormalOfSide(mshape->sides[0])), Bits(PlainNormalOfSide(mcopy->sides[0])))
            << points.size() << " corners, mixed";
    }
}

TEST(SideNormal, TheLinearSumAgreesWithTheExactOne) {
    // Planar sides in tilted planes, mildly bent ones, and a large flat one above the limit.
    Lcg r{11};
    for (int n : {3, 4, 17, 200, 2000}) {
        for (float bend : {0.0f, 0.05f}) {
            std::vector<Vec3> points;
            std::vector<int> corners;
            for (int i = 0; i < n; i++) {
                const double a = 6.283185307179586 * i / n;
                const float radius = r.Uniform(0.5f, 1), x = radius * static_cast<float>(std::cos(a)),
                            y = radius * static_cast<float>(std::sin(a));
                points.push_back({5 + 0.6f * x, y + bend * r.Uniform(-1, 1), 2 + 0.8f * x});
                corners.push_back(i);
            }
            auto shape = MakeRawShape(points, {corners});
            const Vec3 linear = GetLinearNormalOfSide(shape->sides[0]);
            ExpectNear(linear, PlainWeightedNormal(shape->sides[0]), 2e-5f);
            if (bend == 0) ExpectNear(linear, {-0.8f, 0, 0.6f}, 1e-5f);
        }
    }
    const int n = kExactNormalCorners + 3;
    std::vector<Vec3> points;
    std::vector<int> corners;
    for (int i = 0; i < n; i++) {
        const double a = 6.283185307179586 * i / n;
        points.push_back({static_cast<float>(std::cos(a)), 0.5f, static_cast<float>(-std::sin(a))});
        corners.push_back(i);
    }
    auto large = MakeRawShape(points, {corners});
    ExpectNear(GetNormalOfSide(large->sides[0]), {0, 1, 0}, 1e-6f);
    // No direction: NaN, which sends GetNormalOfSide to its nudge.
    auto flat = MakeRawShape({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, {{0, 1, 2, 3}});
    EXPECT_TRUE(AnyNan(GetLinearNormalOfSide(flat->sides[0])));
}

TEST(Angles, EdgeLengthsAreSharedAndTheAngleIsTheThreePointOne) {
    Lcg r{3};
    for (int t = 0; t < 2000; t++) {
        const float scale = t % 3 == 0 ? 1e-30f : (t % 3 == 1 ? 1.0f : 1e30f);
        const Vec2 p{scale * r.Uniform(-1, 1), scale * r.Uniform(-1, 1)}, q{scale * r.Uniform(-1, 1), scale * r.Uniform(-1, 1)};
        const Vec2 s{scale * r.Uniform(-1, 1), scale * r.Uniform(-1, 1)};
        EXPECT_EQ(std::bit_cast<std::uint32_t>(GetLength2d(p, q)), std::bit_cast<std::uint32_t>(GetLength2d(q, p)));
        const float alfa = GetAlfaOfLengths(GetLength2d(p, q), GetLength2d(p, s), GetLength2d(q, s));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(GetAlfaOfThreePoints2d(p, q, s)), std::bit_cast<std::uint32_t>(alfa));
    }
}

TEST(Planes, SidePointsAreThePlanePointsOfTheSidesPlane) {
    const std::vector<std::vector<Vec3>> sides = {
        {{0, 0, 0}, {1, 0, 0.2f}, {1.1f, 1, 0.52f}, {0, 1, 0.3f}},
        {{0.1f, 0, 0}, {0.3f, 2, 0}, {0.4f, 2, 1}, {0.2f, 0, 1}},
        {{0, 0.2f, 0}, {0, 0.35f, 1.5f}, {2, 0.1f, 1}, {2, 0, 0}},
        {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
        {{3, 1, 4}, {1, 5, 9}, {2, 6, 5}, {3, 5, 8}, {9, 7, 9}},
    };
    for (const std::vector<Vec3>& points : sides) {
        std::vector<int> corners(points.size());
        for (size_t i = 0; i < corners.size(); i++) corners[i] = static_cast<int>(i);
        auto shape = MakeRawShape(points, {corners});
        const Plane plane = GetPlaneOfSide(shape->sides[0]);
        const std::vector<Vec2> frame = GetPlanePointsOfSide(shape->sides[0]);
        for (size_t i = 0; i < points.size(); i++) {
            const Vec2 one = GetPlanePoint(plane, points[i]);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(frame[i]), std::bit_cast<std::uint64_t>(one));
        }
    }
}

}  // namespace
