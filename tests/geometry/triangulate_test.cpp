// Ear clipping of sides and the stripes of a shape.
#include "geometry/triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../bench/generate.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "support/builders.h"
#include "support/examples.h"
#include "support/polygons.h"

namespace {

using namespace plain;

using Corners = std::array<int, 3>;

std::vector<Corners> TrianglesOf(const Shape& shape) {
    std::vector<Corners> result;
    for (const Triangle& t : shape.triangles) result.push_back({t.points[0], t.points[1], t.points[2]});
    return result;
}

// One side over the given 2D corners in the plane z = 0. The points are stored in reverse,
// so corner position i is point n - 1 - i, and the triangles are returned in positions.
std::vector<Corners> TriangulateInPositions(const std::vector<Vec2>& corners) {
    const int n = static_cast<int>(corners.size());
    std::vector<Vec3> points(n);
    std::vector<int> side(n);
    for (int i = 0; i < n; i++) {
        points[n - 1 - i] = {corners[i].x, corners[i].y, 0};
        side[i] = n - 1 - i;
    }
    auto shape = MakeRawShape(points, {side});
    SetTrianglesOfShape(*shape);
    std::vector<Corners> result = TrianglesOf(*shape);
    for (Corners& t : result)
        for (int& c : t) c = n - 1 - c;
    return result;
}

float Cross2(const Vec2& a, const Vec2& b, const Vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool InsidePolygon(const std::vector<Vec2>& poly, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    return inside;
}

TEST(SetTrianglesOfSide, ExactCuts) {
    struct Case { std::vector<Vec2> corners; std::vector<Corners> want; };
    const std::vector<Case> cases = {
        {{{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}},
        // All angles equal: corner 0 first.
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{3, 0, 1}, {1, 2, 3}}},
        // The smallest angle is at corner 3.
        {{{0, 0}, {3, 0}, {3, 1}, {0, 3}}, {{2, 3, 0}, {0, 1, 2}}},
        // The smallest angle is at corner 1; then corner 2 (45 degrees) before corner 0 (90).
        {{{0, 0}, {4, 0}, {1, 1}, {0, 1}, {-0.5f, 0.5f}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        // No corner qualifies, so corner 0 goes: corners 0 and 2 coincide, so each ear but
        // corner 1's holds one of them, and corner 1's ear, flat along the x axis, holds corner
        // 3. (Clockwise, so that the two spikes do not tie the orientation sum.) Then corner 4,
        // the smallest angle among the ears that qualify.
        {{{0, 0}, {-2, 0}, {0, 0}, {-1, 0}, {-1, 1}}, {{4, 0, 1}, {3, 4, 1}, {1, 2, 3}}},
    };
    for (const Case& c : cases) EXPECT_EQ(TriangulateInPositions(c.corners), c.want);
}

// Checks that the cut covers the polygon exactly: every triangle runs the polygon's way and
// lies inside it (so none crosses a notch), and the areas add up.
void ExpectSoundCut(const std::vector<Vec2>& poly, const std::vector<Corners>& triangles) {
    ASSERT_EQ(triangles.size(), poly.size() - 2);
    float want = 0, area = 0;
    for (size_t i = 0; i < poly.size(); i++) want += Cross2({0, 0}, poly[i], poly[(i + 1) % poly.size()]);
    const float way = want > 0 ? 1.0f : -1.0f;
    for (const Corners& t : triangles) {
        const Vec2 &a = poly[t[0]], &b = poly[t[1]], &c = poly[t[2]];
        EXPECT_GT(way * Cross2(a, b, c), 0) << "triangle " << t[0] << t[1] << t[2] << " runs the wrong way";
        EXPECT_TRUE(InsidePolygon(poly, {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3}))
            << "triangle " << t[0] << t[1] << t[2] << " lies outside";
        area += Cross2(a, b, c);
    }
    EXPECT_NEAR(area, want, 1e-4f);
}

TEST(SetTrianglesOfSide, ConcaveSidesStayInsideEitherWayRound) {
    struct Case { std::vector<Vec2> corners; bool tiefree; };
    const std::vector<Case> cases = {
        {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, false},                          // L
        {{{0, 0}, {5, 0}, {5, 1}, {1, 1}, {1, 2}, {4, 2}, {4, 4}, {0, 4}}, false},          // hook
        {{{0, 0}, {4, 0.3f}, {4.4f, 3}, {3, 1.2f}, {2.1f, 3.3f}, {0.8f, 0.9f}, {-0.3f, 3.6f}}, true},
        {{{0, 0}, {3, -1}, {2, 0.5f}, {4, 2}, {1.5f, 1.2f}, {0.2f, 3}, {0.5f, 1}}, true},
    };
    for (const Case& c : cases) {
        const std::vector<Corners> triangles = TriangulateInPositions(c.corners);
        ExpectSoundCut(c.corners, triangles);

        // Mirrored in x the corners run clockwise in the side's frame (its normal is -z). The
        // cut by corner positions is the same unless two angles tie: turning the angles round
        // rounds them, and the tie may then break the other way.
        std::vector<Vec2> mirrored = c.corners;
        for (Vec2& p : mirrored) p.x = -p.x;
        const std::vector<Corners> mirroredtriangles = TriangulateInPositions(mirrored);
        ExpectSoundCut(mirrored, mirroredtriangles);
        if (c.tiefree) {
            EXPECT_EQ(mirroredtriangles, triangles);
        }
    }
}


TEST(SetTrianglesOfShape, BlocksInSideOrderFacingTheSideWay) {
    const std::vector<std::unique_ptr<Shape>> shapes = [] {
        std::vector<std::unique_ptr<Shape>> v;
        v.push_back(MakeRawShape(CubePoints(), CubeSides()));
        v.push_back(MakeSplitCube());
        v.push_back(MakePrism());
        return v;
    }();
    for (const auto& shape : shapes) {
        SetTrianglesOfShape(*shape);
        int start = 0;
        for (const Side& side : shape->sides) {
            ASSERT_EQ(side.trianglenumber(), side.pointnumber() - 2);
            const Vec3 n = GetNormalOfSide(side);
            const std::set<int> corners(side.points.begin(), side.points.end());
            for (int k = 0; k < side.trianglenumber(); k++) {
                ASSERT_EQ(side.triangles[k], start + k);
                const Triangle& t = shape->triangles[start + k];
                for (int c : t.points) EXPECT_TRUE(corners.count(c));
                const Vec3 m = GetNormalOfTriangle(*shape, t);
                EXPECT_NEAR(m.x * n.x + m.y * n.y + m.z * n.z, 1.0f, 1e-5f);
            }
            start += side.trianglenumber();
        }
        EXPECT_EQ(shape->trianglenumber(), start);
    }
}


struct NamedPolygon {
    std::string name;
    std::vector<Vec2> corners;
};

std::vector<NamedPolygon> ComparisonPolygons() {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<NamedPolygon> v = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"two coincident corners", {{0, 0}, {-2, 0}, {0, 0}, {-1, 0}, {-1, 1}}},
        {"all on one point", std::vector<Vec2>(9, Vec2{0.5f, 0.5f})},
        {"all on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {1.5f, 1.5f}, {-1, -1}, {0.5f, 0.5f}}},
        {"there and back", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {"zero area bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}}},
        {"NaN corner", {{0, 0}, {1, 0}, {nan, 0.5f}, {1, 1}, {0, 1}, {-0.5f, 0.5f}}},
        {"NaN everywhere", {{nan, nan}, {1, 0}, {nan, 1}, {1, nan}, {0, 1}, {0.3f, 0.2f}, {nan, nan}}},
        {"infinite corners", {{0, 0}, {inf, 0}, {1, 1}, {0, inf}, {-inf, -inf}, {0.5f, 0.2f}, {-1, 0}}},
        {"huge coordinates", {{-3e38f, -3e38f}, {3e38f, -3e38f}, {3e38f, 3e38f}, {0, 1e38f}, {-3e38f, 3e38f}, {0, 0}}},
        {"tiny coordinates", {{0, 0}, {1e-44f, 0}, {1e-44f, 1e-44f}, {3e-45f, 1e-45f}, {0, 1e-44f}}},
        {"signed zeros", {{-0.0f, 0}, {1, -0.0f}, {0, 0}, {1, 1}, {-0.0f, -0.0f}, {0, 1}}},
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"square with corners on its edges", SquareWithEdgeCorners(7)},
        {"square with corners on its edges, large", SquareWithEdgeCorners(60)},
        {"star of 5", Star(5, 0.4f)},
        {"star of 40", Star(40, 0.9f)},
        {"star of 200, thin rays", Star(200, 0.1f)},
        {"comb of 3", Comb(3)},
        {"comb of 60", Comb(60)},
        {"spiral", Spiral(24, 3.5f)},
        {"tight spiral", Spiral(200, 4)},
        {"convex 17", Circle(17)},
        {"convex 2000", Circle(2000, 10, 3, -2)},
        {"convex 600 far from the origin", Circle(600, 1, 1e4f, 1e4f)},
        {"convex 400 wound 3 times", Wound(Circle(400), 3)},
        {"pentagon wound 40 times", Wound(Circle(5), 40)},
        {"corners repeated", Repeated(StarShaped(40, 9), 3)},
        {"three points 300 times", Wound({{0, 0}, {1, 0}, {0, 1}}, 300)},
    };
    for (int n : {4, 5, 6, 7, 8, 12, 16, 17, 31, 64, 200, 1500}) {
        v.push_back({"star-shaped " + std::to_string(n), StarShaped(n, n)});
        v.push_back({"scattered " + std::to_string(n), Scattered(std::min(n, 400), n + 7)});
    }
    for (int seed = 0; seed < 40; seed++) {
        v.push_back({"star-shaped seed " + std::to_string(seed), StarShaped(5 + seed % 23, 100 + seed)});
        v.push_back({"scattered seed " + std::to_string(seed), Scattered(4 + seed % 29, 200 + seed)});
        v.push_back({"lattice seed " + std::to_string(seed), Lattice(6 + seed * 3, 2 + seed % 5, 300 + seed)});
    }
    v.push_back({"lattice 500 on 6 x 6", Lattice(500, 6, 1)});
    // Wild corners among many: NaN, infinite and huge coordinates in large sides.
    for (int seed = 0; seed < 6; seed++) {
        std::vector<Vec2> p = seed % 2 ? StarShaped(400, seed) : Scattered(300, seed);
        Random r(50 + seed);
        const float wild[] = {nan, inf, -inf, 3e38f, -1e30f, 1e18f};
        for (int k = 0; k < 12; k++) {
            Vec2& corner = p[r.Below(static_cast<int>(p.size()))];
            (k % 2 ? corner.x : corner.y) = wild[r.Below(6)];
        }
        v.push_back({"wild corners seed " + std::to_string(seed), p});
    }
    // Long thin triangles that pass close by many corners, and tiny ones far from the origin.
    v.push_back({"comb of 300", Comb(300)});
    // Ears fanning out over a row of corners on one line, which the tree passes by where they
    // lie beyond the fan's two long edges, though on the line of its short one.
    v.push_back({"zig-zag of 40", ZigZag(40)});
    v.push_back({"zig-zag of 300, flat teeth", ZigZag(300, 0.01f)});
    v.push_back({"zig-zag of 200, tall teeth", ZigZag(200, 30)});
    std::vector<Vec2> turnedzigzag = ZigZag(150);
    for (Vec2& c : turnedzigzag) c = {0.8f * c.x - 0.6f * c.y, 0.6f * c.x + 0.8f * c.y};
    v.push_back({"zig-zag of 150, turned", turnedzigzag});
    std::vector<Vec2> farcomb = Comb(150);
    for (Vec2& c : farcomb) c = {3e4f + c.x, -7e4f + 1e-3f * c.y};
    v.push_back({"flat comb of 150 far out", farcomb});
    std::vector<Vec2> far = StarShaped(500, 77);
    for (Vec2& c : far) c = {1e6f + 1e-2f * c.x, -3e5f + 1e-2f * c.y};
    v.push_back({"small star-shaped far out", far});
    // Corners within rounding of straight lines: the float orientations have random signs there.
    for (float slope : {0.7f, 0.3183099f, 1.4142135f}) {
        std::vector<Vec2> p;
        for (int i = 0; i <= 300; i++) p.push_back({i / 300.0f, slope * (i / 300.0f)});
        p.push_back({1, -0.5f});
        p.push_back({0.5f, -1});
        for (int i = 299; i >= 1; i -= 3) p.push_back({i / 300.0f, slope * (i / 300.0f) + 1e-7f * (i % 5)});
        p.push_back({-0.2f, 0.5f});
        v.push_back({"corners along lines, slope " + std::to_string(slope), p});
        std::vector<Vec2> zigzag;
        for (int i = 0; i <= 400; i++) {
            const float x = 3 + i / 400.0f;
            zigzag.push_back({x, slope * x + (i % 2 ? 0 : 3e-7f)});
        }
        zigzag.push_back({3.5f, slope * 3.5f - 0.4f});
        v.push_back({"zigzag along a line, slope " + std::to_string(slope), zigzag});
        // Out along a line and back a rounding step beside it: a sliver of almost no area.
        std::vector<Vec2> sliver;
        for (int i = 0; i <= 500; i++) sliver.push_back({i / 500.0f, slope * (i / 500.0f)});
        for (int i = 499; i >= 1; i--) {
            const float x = i / 500.0f + 1e-4f;
            sliver.push_back({x, std::nextafter(slope * x, 2.0f)});
        }
        v.push_back({"sliver along a line, slope " + std::to_string(slope), sliver});
    }
    return v;
}

TEST(GetEarsOfPolygon, EverySearchGivesThePlainScansTriangles) {
    for (const NamedPolygon& polygon : ComparisonPolygons()) {
        const std::vector<Corners> want = PlainEars(polygon.corners);
        EXPECT_EQ(GetEarsOfPolygon(polygon.corners, EAR_SEARCH_GRID), want) << polygon.name;
        EXPECT_EQ(GetEarsOfPolygon(polygon.corners, EAR_SEARCH_TREE), want) << polygon.name << " (tree)";
        EXPECT_EQ(GetEarsOfPolygon(polygon.corners, EAR_SEARCH_SCAN), want) << polygon.name;
        EXPECT_EQ(GetEarsOfPolygon(polygon.corners), want) << polygon.name;
        // Either way round, and from another start.
        std::vector<Vec2> reversed(polygon.corners.rbegin(), polygon.corners.rend());
        const std::vector<Corners> wantreversed = PlainEars(reversed);
        EXPECT_EQ(GetEarsOfPolygon(reversed, EAR_SEARCH_GRID), wantreversed) << polygon.name << " reversed";
        EXPECT_EQ(GetEarsOfPolygon(reversed, EAR_SEARCH_TREE), wantreversed) << polygon.name << " reversed (tree)";
        std::vector<Vec2> turned = polygon.corners;
        std::rotate(turned.begin(), turned.begin() + turned.size() / 3, turned.end());
        EXPECT_EQ(GetEarsOfPolygon(turned, EAR_SEARCH_GRID), PlainEars(turned)) << polygon.name << " turned";
    }
}

TEST(GetEarsOfPolygon, FewerThanThreeCornersGiveNothing) {
    for (int n = 0; n < 3; n++) EXPECT_TRUE(GetEarsOfPolygon(std::vector<Vec2>(n, Vec2{1, 2})).empty());
}

// The whole side, through its plane: the plain clipping on the side's own 2D frame, mapped to
// point indexes.
std::vector<Corners> PlainTrianglesOfSide(const Side& side) {
    std::vector<Corners> result = PlainEars(GetPlanePointsOfSide(side));
    for (Corners& t : result)
        for (int& c : t) c = side.points[c];
    return result;
}

TEST(SetTrianglesOfSide, SidesInTiltedPlanesMatchThePlainClipping) {
    struct Frame { Vec3 origin, u, v; };
    const std::vector<Frame> frames = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{1, 2, 3}, {0.6f, 0, 0.8f}, {0, 1, 0}},
        {{-5, 0, 2}, {0, 0.28f, 0.96f}, {1, 0, 0}},
        {{0, 0, 0}, {0.48f, 0.6f, 0.64f}, {-0.8f, 0.6f, 0}},
    };
    std::vector<std::vector<Vec2>> polygons = {Comb(9), Spiral(16, 2.5f), StarShaped(300, 5), Scattered(60, 3),
                                               Star(30, 0.5f), Lattice(80, 4, 2), Circle(1000)};
    for (const Frame& f : frames)
        for (const std::vector<Vec2>& polygon : polygons) {
            std::vector<Vec3> points;
            std::vector<int> corners;
            for (const Vec2& p : polygon) {
                corners.push_back(static_cast<int>(points.size()));
                points.push_back({f.origin.x + p.x * f.u.x + p.y * f.v.x, f.origin.y + p.x * f.u.y + p.y * f.v.y,
                                  f.origin.z + p.x * f.u.z + p.y * f.v.z});
            }
            auto shape = MakeRawShape(points, {corners});
            auto copy = MakeRawShape(points, {corners});
            SetTrianglesOfShape(*shape);
            EXPECT_EQ(TrianglesOf(*shape), PlainTrianglesOfSide(copy->sides[0])) << polygon.size();
            EXPECT_EQ(shape->points[0].x, copy->points[0].x);
        }
}

// Sides from a file may repeat corners or use points of other sides: the triangles are of the
// corner lists' point indexes, positions mapped through the list.
TEST(SetTrianglesOfSide, RepeatedCornersAndTorusQuadsMatchThePlainClipping) {
    std::vector<Vec3> points;
    for (const Vec2& p : Circle(50, 3)) points.push_back({p.x, p.y, 0.5f * p.x});
    std::vector<int> wound;
    for (int i = 0; i < 50 * 7; i++) wound.push_back((i * 3) % 50);
    auto shape = MakeRawShape(points, {wound});
    auto copy = MakeRawShape(points, {wound});
    SetTrianglesOfShape(*shape);
    EXPECT_EQ(TrianglesOf(*shape), PlainTrianglesOfSide(copy->sides[0]));

    auto torus = MakeTorusOfTriangles(2000);
    for (const Side& side : torus->sides) {
        std::vector<Corners> got;
        for (int t : side.triangles) {
            const Triangle& triangle = torus->triangles[t];
            got.push_back({triangle.points[0], triangle.points[1], triangle.points[2]});
        }
        ASSERT_EQ(got, PlainTrianglesOfSide(side));
    }
}

}  // namespace
