// Nearness in the view plane: stripes and triangles under the pointer, with their depths.
#include "geometry/near2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <vector>

namespace {

// The hit zone is narrow to the side and does not reach past an end: 0.01 beside a segment hits,
// 0.0161 misses, and so does 0.01 beyond the end of the horizontal one. Depth runs along the
// segment: on the sloped one the pointer is 0.5 of the way in x and 0.55 in y, which gives 0.525.
// In the three-point stripe the pointer is 0.01 from both segments; the second would give 0.05, so
// the expected 0 shows that the first one wins.
TEST(StripeNear2d, HitsAndDepthsInAllSlopeCases) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        float x, y;
        bool hit;
        // Read only for a hit; a miss is compared with the starting depth instead.
        float z;
    } cases[] = {
        {"sloped", {{0, 0, 0}, {0.2f, 0.2f, 1}}, 0.1f, 0.11f, true, 0.525f},
        {"sloped, beside the line", {{0, 0, 0}, {0.2f, 0.2f, 1}}, 0.1f, 0.13f, false, 0},
        {"vertical", {{0, 0, 0}, {0, 0.2f, 1}}, 0.01f, 0.05f, true, 0.25f},
        {"vertical, beside the line", {{0, 0, 0}, {0, 0.2f, 1}}, 0.0161f, 0.05f, false, 0},
        {"horizontal", {{0, 0, 1}, {0.2f, 0, 0}}, 0.05f, -0.01f, true, 0.75f},
        {"horizontal, beyond an end", {{0, 0, 1}, {0.2f, 0, 0}}, 0.21f, 0, false, 0},
        {"the first segment hit decides", {{0, 0, 0}, {0.2f, 0, 0}, {0.2f, 0.2f, 1}}, 0.19f, 0.01f, true, 0},
        // Shorter than 1e-9 both ways: 0/0, and x/0, fall back to the first end's depth.
        {"no length, not a number", {{0, 0, 0.3f}, {0, 5e-10f, 1}}, 0, 2e-10f, true, 0.3f},
        {"no length, infinite", {{0, 0, 0.3f}, {0, 5e-10f, 1}}, 1e-10f, 2e-10f, true, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape shape;
        shape.points = c.points;
        Stripe stripe;
        // A stripe holds indices into the shape's points, so the points are joined in the order
        // listed.
        for (int i = 0; i < static_cast<int>(c.points.size()); i++) stripe.points.push_back(i);
        // 9 lies outside the depths used in the cases, so a miss that still wrote a depth would
        // show.
        Vec3 m = {c.x, c.y, 9};
        EXPECT_EQ(StripeNear2d(m, stripe, shape.points), c.hit);
        EXPECT_NEAR(m.z, c.hit ? c.z : 9, 1e-6f);
    }
}

// On a hit the depth comes from the triangle's plane: with corners (0,0,0), (1,1,1), (2,0,0) the
// plane is z = y, so y = 0.3 gives 0.3. Edge-on triangles must miss even with the pointer on their
// projected line, since no single depth belongs to that spot.
TEST(InTheTriangle2dSetZ, HitsWithThePlanesDepthAndMissesOutsideOrEdgeOn) {
    struct Case {
        const char* name;
        Vec3 a, b, c;
        float x, y;
        bool hit;
        float z;
    } cases[] = {
        // The depth is the plane's, also where it changes with y alone.
        {"b farthest in x", {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, 0.25f, 0.25f, true, 0.25f},
        {"c farthest in x", {0, 0, 0}, {0, 1, 1}, {1, 0, 0}, 0.25f, 0.25f, true, 0.25f},
        {"b midway in x", {0, 0, 0}, {1, 1, 1}, {2, 0, 0}, 0.8f, 0.3f, true, 0.3f},
        {"outside", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.6f, 0.6f, false, 0},
        {"seen edge-on", {0, 0, 0}, {0, 1, 1}, {0, 2, 0}, 0, 0.5f, false, 0},
        {"seen edge-on, slanted", {0, 0, 0}, {1, 1, 1}, {2, 2, 0}, 0.5f, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape shape;
        shape.points = {c.a, c.b, c.c};
        // This overload takes corner indices and looks them up in the points; the next test passes
        // the corners directly.
        Triangle triangle;
        triangle.points[0] = 0;
        triangle.points[1] = 1;
        triangle.points[2] = 2;
        Vec3 m = {c.x, c.y, 9};
        EXPECT_EQ(InTheTriangle2dSetZ(m, triangle, shape.points), c.hit);
        EXPECT_NEAR(m.z, c.hit ? c.z : 9, 1e-6f);
    }
}

// The depth of the plane through a, b and c at (x, y).
double PlaneDepth(const Vec3& a, const Vec3& b, const Vec3& c, double x, double y) {
    // u and v are the edges from a, and n is their cross product; solving n · (p - a) = 0 for z
    // gives the depth. For "depth along y", n = (0, -1, 1), so y = 0.25 gives 0.25. The corners
    // must not be edge-on, or nz is zero. Doubles keep the reference finer than the float result.
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return a.z - (nx * (x - a.x) + ny * (y - a.y)) / nz;
}

// A corner whose x lies midway between the other two once divided by zero: an infinite depth,
// or, on a flat triangle, no depth at all, so that the triangle could never be hit.
TEST(InTheTriangle2dSetZ, TheDepthIsThePlanesWhateverTheOrderOfTheCorners) {
    struct Case {
        const char* name;
        Vec3 a, b, c;
        float x, y;
    } cases[] = {
        {"a midway in x", {0.5f, 0, -1}, {0, 1, 0}, {1, 1, 0}, 0.4f, 0.6f},
        {"a midway in x, flat", {0.5f, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0.4f, 0.6f},
        {"depth along y", {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, 0.25f, 0.25f},
        {"tilted both ways", {-0.3f, -0.2f, 0.1f}, {0.4f, -0.1f, -0.5f}, {0.1f, 0.5f, 0.7f}, 0.05f, 0.1f},
        {"on an edge", {0, 0, 0.2f}, {1, 0, 0.6f}, {0, 1, -1}, 0.5f, 0},
        {"on a corner", {0, 0, 0.2f}, {1, 0, 0.6f}, {0, 1, -1}, 1, 0},
        {"level", {0, 0, 0.3f}, {1, 0.1f, 0.3f}, {0.2f, 1, 0.3f}, 0.4f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Vec3, 3> corners = {c.a, c.b, c.c};
        // next_permutation stops after the last ordering, so only a sorted start visits all six;
        // both calls need the same comparison.
        std::sort(corners.begin(), corners.end(),
                  [](const Vec3& p, const Vec3& q) { return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z); });
        const double plane = PlaneDepth(c.a, c.b, c.c, c.x, c.y);
        Vec3 first = {c.x, c.y, 9};
        ASSERT_TRUE(InTheTriangle2dSetZ(first, corners[0], corners[1], corners[2]));
        ASSERT_TRUE(std::isfinite(first.z));
        EXPECT_NEAR(first.z, plane, 1e-6);
        // A level triangle must return its depth exactly, with no rounding from the interpolation.
        if (c.a.z == c.b.z && c.b.z == c.c.z) {
            EXPECT_EQ(first.z, c.a.z);
        }
        do {
            // The call overwrites z, so each order starts from a fresh point.
            Vec3 m = {c.x, c.y, 9};
            ASSERT_TRUE(InTheTriangle2dSetZ(m, corners[0], corners[1], corners[2]));
            // Exact equality, not nearness: reordering the corners may not change even the last
            // bit.
            EXPECT_EQ(m.z, first.z);
        } while (std::next_permutation(corners.begin(), corners.end(), [](const Vec3& p, const Vec3& q) {
            return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
        }));
    }
}

}  // namespace
