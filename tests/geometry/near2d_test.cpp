// Nearness in the view plane: stripes and triangles under the pointer, with their depths.
#include "geometry/near2d.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks two hit tests that take a pointer position in m and, on a hit, write the depth found
// there into m.z. Each case builds a bare shape, points a stripe or triangle at it through owner,
// and compares both the answer and the depth.
TEST(StripeNear2d, HitsAndDepthsInAllSlopeCases) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        float x, y;
        bool hit;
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
        for (int i = 0; i < static_cast<int>(c.points.size()); i++) stripe.points.push_back(i);
        // The stripe holds only point numbers, so its coordinates are reached through the owner.
        stripe.owner = &shape;
        Vec3 m = {c.x, c.y, 9};
        EXPECT_EQ(StripeNear2d(m, stripe), c.hit);
        // The 9 put in beforehand is no case's depth, so finding it again shows that a miss leaves
        // m.z alone.
        EXPECT_NEAR(m.z, c.hit ? c.z : 9, 1e-6f);
    }
}

// The expected depths run from the corner farthest in x to the midpoint of the other two. In the
// first case b has x 1 and depth 0, the midpoint x 0 and depth 0.5; x 0.25 is three quarters of
// the way, giving 0.375. In the tie, starting from a gives 0.8 / 1.5 * 0.5 = 0.8 / 3, where c
// would give 0.4.
TEST(InTheTriangle2dSetZ, InterpolatesAlongXFromTheCornerFarthestInX) {
    struct Case {
        const char* name;
        Vec3 a, b, c;
        float x, y;
        bool hit;
        float z;
    } cases[] = {
        // The depth runs along x only, so it is not the plane's depth where z changes with y.
        {"b farthest", {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, 0.25f, 0.25f, true, 0.375f},
        {"c farthest", {0, 0, 0}, {0, 1, 1}, {1, 0, 0}, 0.25f, 0.25f, true, 0.375f},
        {"a tie goes to a", {0, 0, 0}, {1, 1, 1}, {2, 0, 0}, 0.8f, 0.3f, true, 0.8f / 3},
        {"outside", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.6f, 0.6f, false, 0},
        {"seen edge-on", {0, 0, 0}, {0, 1, 1}, {0, 2, 0}, 0, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape shape;
        shape.points = {c.a, c.b, c.c};
        Triangle triangle;
        triangle.points[0] = 0;
        triangle.points[1] = 1;
        triangle.points[2] = 2;
        triangle.owner = &shape;
        Vec3 m = {c.x, c.y, 9};
        EXPECT_EQ(InTheTriangle2dSetZ(m, triangle), c.hit);
        EXPECT_NEAR(m.z, c.hit ? c.z : 9, 1e-6f);
    }
}

}  // namespace
