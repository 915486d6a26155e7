// Ear clipping of sides and the stripes of a shape.
#include "geometry/triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "../../bench/generate.h"
#include "geometry/vector.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "support/builders.h"
#include "support/examples.h"

namespace {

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
                EXPECT_EQ(t.owner, shape.get());
                for (int c : t.points) EXPECT_TRUE(corners.count(c));
                const Vec3 m = GetNormalOfTriangle(t);
                EXPECT_NEAR(m.x * n.x + m.y * n.y + m.z * n.z, 1.0f, 1e-5f);
            }
            start += side.trianglenumber();
        }
        EXPECT_EQ(shape->trianglenumber(), start);
    }
}

}  // namespace
