// The rounded copy of a shape.
#include "geometry/round.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "geometry/shapeedit.h"
#include "geometry/threads.h"
#include "support/builders.h"
#include "support/near.h"
#include "support/same_shape.h"
#include "support/searched.h"

namespace {

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Every index of the shape refers to an existing record.
void ExpectIndexesInRange(const Shape& shape) {
    auto point = [&](int p) { return p >= 0 && p < shape.pointnumber(); };
    for (const Triangle& t : shape.triangles)
        for (int j = 0; j < 3; j++) {
            EXPECT_TRUE(point(t.points[j]));
            EXPECT_TRUE(t.normals[j] >= 0 && t.normals[j] < shape.normalnumber());
        }
    for (const Stripe& s : shape.stripes)
        for (int p : s.points) EXPECT_TRUE(point(p));
    for (int p : shape.vertexes) EXPECT_TRUE(point(p));
    for (const Side& s : shape.sides)
        for (int t : s.triangles) EXPECT_TRUE(t >= 0 && t < shape.trianglenumber());
}

void ExpectSameEdges(const std::vector<Edge>& got, const std::vector<Edge>& want) {
    ASSERT_EQ(got.size(), want.size());
    int differ = 0;
    for (size_t e = 0; e < got.size(); e++)
        for (int i = 0; i < 2; i++)
            differ += got[e].points[i] != want[e].points[i] || got[e].triangles[i] != want[e].triangles[i] ||
                      got[e].sides[i] != want[e].sides[i];
    EXPECT_EQ(differ, 0);
}

bool SameBits(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0);
}

// The rounded stripes with each segment's edge found by a plain scan: the first edge in edge
// order that has the segment's start point and its end point among its two end points.
std::vector<std::vector<int>> PlainRoundStripes(const Shape& source) {
    const int edgebase = source.pointnumber() + source.trianglenumber();
    std::vector<std::vector<int>> stripes;
    for (const Stripe& stripe : source.stripes) {
        const std::vector<int>& q = stripe.points;
        std::vector<int> out;
        for (size_t j = 0; j < q.size(); j++) {
            out.push_back(q[j]);
            if (j + 1 == q.size()) break;
            int found = -1;
            for (int e = 0; e < source.edgenumber() && found < 0; e++) {
                const int a = source.edges[e].points[0], b = source.edges[e].points[1];
                if ((a == q[j] || b == q[j]) && (a == q[j + 1] || b == q[j + 1])) found = e;
            }
            if (found < 0) {
                out.insert(out.end(), {q[j], q[j + 1]});
            } else if (source.edges[found].points[0] == q[j]) {
                out.insert(out.end(), {edgebase + 2 * found, edgebase + 2 * found + 1});
            } else {
                out.insert(out.end(), {edgebase + 2 * found + 1, edgebase + 2 * found});
            }
        }
        stripes.push_back(out);
    }
    return stripes;
}

// The sharp points added for sharp segments: both edge points of edges that some stripe
// segment found, in edge order.
void ExpectNewSharpPointsOnFoundEdges(const Shape& source, const Shape& round) {
    const int edgebase = source.pointnumber() + source.trianglenumber();
    std::vector<int> found;
    for (const Stripe& stripe : round.stripes)
        for (size_t j = 0; j + 1 < stripe.points.size(); j += 3)
            if (stripe.points[j + 1] >= edgebase) found.push_back((stripe.points[j + 1] - edgebase) / 2);
    int last = -1;
    for (int i = source.vertexnumber(); i + 1 < round.vertexnumber(); i += 2) {
        const int e = (round.vertexes[i] - edgebase) / 2;
        EXPECT_GT(e, last);
        EXPECT_EQ(round.vertexes[i], edgebase + 2 * e);
        EXPECT_EQ(round.vertexes[i + 1], edgebase + 2 * e + 1);
        EXPECT_NE(std::find(found.begin(), found.end(), e), found.end()) << "edge " << e;
        last = e;
    }
}

// Two sides: triangle 0 (0 1 2) and triangle 1 (0 0 3), which passes point 0 twice.
std::unique_ptr<Shape> MakeRepeatedCornerShape() {
    auto shape = MakeRawShape({{0, 0, 0}, {6, 0, 0}, {0, 6, 0}, {0, 0, 6}}, {{0, 1, 2}, {0, 0, 3}});
    shape->triangles = {Triangle{{0, 1, 2}, {0, 0, 0}}, Triangle{{0, 0, 3}, {0, 0, 0}}};
    shape->sides[0].triangles = {0};
    shape->sides[1].triangles = {1};
    SetOwners(*shape);
    SetNormalsOfShape(*shape);
    return shape;
}

// Tables broken after a cube with sharp points 0, 1, 3 is complete. Those that leave a corner
// pair uncut or list a triangle twice keep the rounded copy's edges from being derived.
struct Breakage {
    const char* name;
    bool derived;  // whether the rounded copy's edges still come from the source's tables
    void (*breakit)(Shape&);
};
const Breakage breakages[] = {
    {"stripe segment without an edge", true, [](Shape& s) { s.stripes.push_back(Stripe{{0, 7}}); }},
    {"stripe through a point twice", true, [](Shape& s) { s.stripes.push_back(Stripe{{0, 0, 1, 1, 3}}); }},
    {"sharp point out of range", true, [](Shape& s) { s.vertexes = {0, 1, 99}; }},
    {"four edges on a triangle", true, [](Shape& s) { s.edges.push_back(s.edges[0]); }},
    {"corner pair without an edge", false, [](Shape& s) { s.edges.erase(s.edges.begin() + 4); }},
    {"no edges", false, [](Shape& s) { s.edges.clear(); }},
    {"triangle listed twice", false, [](Shape& s) { s.sides[2].triangles.push_back(s.sides[2].triangles[0]); }},
};

// A cube with a point 8 at (x, -1, 1) on its edge 4-5, which makes 4 8 5 a stripe with 8
// inside; by default 4, 5 and 8 are sharp, three in a row, so 8 is a crease point.
std::unique_ptr<Shape> MakeCreasedCube(const std::vector<int>& vertexes = {4, 5, 8}, float x = 0) {
    std::vector<Vec3> points = CubePoints();
    points.push_back({x, -1, 1});
    std::vector<std::vector<int>> sides = CubeSides();
    sides[0] = {4, 8, 5, 7, 6};
    sides[5] = {0, 1, 5, 8, 4};
    return MakeShape(points, sides, vertexes);
}

TEST(Rounding, KeepsTheLayoutOfTheSource) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Shape>()> make;
        int euler;  // points - edges + triangles of the rounded surface
    };
    const Case cases[] = {
        {"one-sided triangle",
         [] {
             return MakeOneSide({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}});
         },
         1},
        {"L", MakeLShape, 1},
        {"cube", [] { return MakeCube(); }, 2},
        {"sharp cube",
         [] {
             return MakeCube({0, 1, 2, 3, 4, 5, 6, 7});
         },
         2},
        {"creased cube", [] { return MakeCreasedCube(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = c.make();
        source->sides[0].visibility = 2;
        source->sides[0].colors.frontacuity = 7;
        SetCenterPointOfShape(*source);
        SetRadiusOfShape(*source);
        auto before = CopyShape(*source);
        auto round = RoundShape(*source);
        ExpectSameRecords(*source, *before, "the source after rounding");

        const int P = source->pointnumber(), T = source->trianglenumber(), E = source->edgenumber();
        const Shape& r = *round;
        EXPECT_EQ(r.pointnumber(), P + T + 2 * E);
        ASSERT_EQ(r.trianglenumber(), 9 * T);
        EXPECT_EQ(r.pointnumber() - r.edgenumber() + r.trianglenumber(), c.euler);
        ExpectIndexesInRange(r);
        ExpectNear(r.center, source->center, 0);
        EXPECT_EQ(r.radius, source->radius);

        ASSERT_EQ(r.sidenumber(), source->sidenumber());
        EXPECT_EQ(r.sides[0].visibility, 2);
        EXPECT_EQ(r.sides[0].colors.frontacuity, 7);
        for (int s = 0; s < r.sidenumber(); s++) {
            EXPECT_EQ(r.sides[s].owner, &r);
            EXPECT_EQ(r.sides[s].pointnumber(), 1);
            std::vector<int> want;
            for (int t : source->sides[s].triangles)
                for (int i = 0; i < 9; i++) want.push_back(9 * t + i);
            EXPECT_EQ(r.sides[s].triangles, want);
        }
        ASSERT_EQ(r.stripenumber(), source->stripenumber());
        for (int s = 0; s < r.stripenumber(); s++) {
            const std::vector<int>& q = source->stripes[s].points;
            const std::vector<int>& out = r.stripes[s].points;
            ASSERT_EQ(out.size(), 3 * q.size() - 2);
            for (size_t j = 0; j < q.size(); j++) EXPECT_EQ(out[3 * j], q[j]);
            for (size_t j = 0; j + 1 < q.size(); j++) {
                EXPECT_GE(out[3 * j + 1], P + T) << "stripe " << s << " segment " << j;
                EXPECT_GE(out[3 * j + 2], P + T) << "stripe " << s << " segment " << j;
            }
        }
        // The nine triangles face the way of the one they replace.
        for (int t = 0; t < 9 * T; t++)
            EXPECT_GT(Dot(r.trianglenormals[t], source->trianglenormals[t / 9]), 0) << "triangle " << t;

        if (c.euler == 2) {
            for (const Edge& e : r.edges) EXPECT_NE(e.triangles[0], e.triangles[1]) << "open edge";
        }
    }
}

TEST(Rounding, OneSidedTriangleCutsItsCornersAlongTheBorder) {
    auto source = MakeOneSide({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}});
    ASSERT_EQ(source->edgenumber(), 3);
    auto round = RoundShape(*source);
    EXPECT_EQ(round->pointnumber(), 10);
    EXPECT_EQ(round->trianglenumber(), 9);
    ASSERT_EQ(round->stripenumber(), 1);
    EXPECT_EQ(round->stripes[0].pointnumber(), 10);
    EXPECT_EQ(round->vertexnumber(), 0);
    // Each corner moves to (k1 + k2 + 6p) / 8 between its two border neighbours.
    ExpectNear(round->points[0], {0.375f, 0.375f, 0}, 0);
    ExpectNear(round->points[1], {2.25f, 0.375f, 0}, 0);
    ExpectNear(round->points[2], {0.375f, 2.25f, 0}, 0);
    // The border is no smooth point: edge points are (a + a' + b) / 3 and (a + b' + b) / 3.
    const Edge& e = source->edges[0];
    const Vec3& a = source->points[e.points[0]];
    const Vec3& b = source->points[e.points[1]];
    const Vec3& a1 = round->points[e.points[0]];
    const Vec3& b1 = round->points[e.points[1]];
    ExpectNear(round->points[4], {(a.x + a1.x + b.x) / 3, (a.y + a1.y + b.y) / 3, 0}, 0);
    ExpectNear(round->points[5], {(a.x + b1.x + b.x) / 3, (a.y + b1.y + b.y) / 3, 0}, 0);
    for (const Vec3& n : round->normals) ExpectNear(n, {0, 0, 1}, 0);
}

TEST(Rounding, SharpCubeKeepsItsCornersAndEdges) {
    auto source = MakeCube({0, 1, 2, 3, 4, 5, 6, 7});
    auto round = RoundShape(*source);
    for (int p = 0; p < 8; p++) ExpectNear(round->points[p], source->points[p], 0);
    ASSERT_EQ(round->vertexnumber(), 8 + 24);
    for (int i = 0; i < 8; i++) EXPECT_EQ(round->vertexes[i], i);
    // The new sharp points are the edge points of the twelve cube edges, at a third of the
    // way in from either end.
    const int base = 8 + 12;
    for (int i = 8; i < 32; i += 2) {
        const int e = (round->vertexes[i] - base) / 2;
        EXPECT_EQ(round->vertexes[i], base + 2 * e);
        EXPECT_EQ(round->vertexes[i + 1], base + 2 * e + 1);
        const Vec3& a = source->points[source->edges[e].points[0]];
        const Vec3& b = source->points[source->edges[e].points[1]];
        EXPECT_EQ(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 2)
            << "not a cube edge";
        const Vec3& e1 = round->points[round->vertexes[i]];
        ExpectNear(e1, {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3, a.z + (b.z - a.z) / 3});
    }
    // Flat faces: every rounded triangle lies in a face of the cube.
    for (const Vec3& n : round->trianglenormals)
        EXPECT_NEAR(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1, 1e-6f);
}

TEST(Rounding, SmoothCubeShrinksTowardsItsFaces) {
    auto source = MakeCube();
    auto round = RoundShape(*source);
    EXPECT_EQ(round->vertexnumber(), 0);
    for (int p = 0; p < 8; p++) {
        const Vec3& q = round->points[p];
        EXPECT_LT(Dot(q, q), 3.0f) << "point " << p;
        EXPECT_GT(Dot(q, source->points[p]), 0) << "point " << p;
    }
    for (const Vec3& q : round->points) EXPECT_LE(Dot(q, q), 3.0f);
}

TEST(Rounding, SmoothCubeWorkedOutByHand) {
    auto source = MakeCube();
    // Every square is cut at its corner 0 first, so the triangles are, side by side:
    const int want[12][3] = {{6, 4, 5}, {5, 7, 6}, {1, 0, 2}, {2, 3, 1}, {5, 1, 3}, {3, 7, 5},
                             {2, 0, 4}, {4, 6, 2}, {3, 2, 6}, {6, 7, 3}, {4, 0, 1}, {1, 5, 4}};
    ASSERT_EQ(source->trianglenumber(), 12);
    for (int t = 0; t < 12; t++)
        for (int j = 0; j < 3; j++) ASSERT_EQ(source->triangles[t].points[j], want[t][j]) << "triangle " << t;
    const Edge& edge = source->edges[3];  // made by triangle 1 (5 7 6), paired by triangle 5
    ASSERT_EQ(edge.points[0], 5);
    ASSERT_EQ(edge.points[1], 7);
    auto round = RoundShape(*source);

    // Every point is smooth. Centroids: F0 (-1/3, -1/3, 1), F1 (1/3, 1/3, 1), F4 (1, -1/3, -1/3),
    // F5 (1, 1/3, 1/3), F7 (-1, 1/3, 1/3), F8 (-1/3, 1, -1/3), F9 (1/3, 1, 1/3), F11 (1/3, -1, 1/3).
    // Point 5 = (1, -1, 1) lies in triangles 0, 1, 4, 5, 11: mean M = (7/15, -1/5, 7/15), first
    // move 5' = (p + M) / 2 = (11/15, -3/5, 11/15). Its five edges (to 4, 7, 1, 6, 3) pass each
    // of those triangles twice, so the mean of their edge points nearer 5, (5' + Ft1 + Ft2) / 3,
    // is (5' + 2M) / 3 = (5/9, -1/3, 5/9), and the second move gives (5' + that) / 2.
    ExpectNear(round->points[5], {29.0f / 45, -7.0f / 15, 29.0f / 45});

    // Point 7 lies in 1, 5, 9: 7' = (p + (5/9, 5/9, 5/9)) / 2 = (7/9, 7/9, 7/9). Edge 3 (5 7)
    // between F1 and F5, sum (4/3, 2/3, 4/3): (5' + sum) / 3 and (7' + sum) / 3.
    ExpectNear(round->points[8 + 12 + 6], {31.0f / 45, 1.0f / 45, 31.0f / 45});
    ExpectNear(round->points[8 + 12 + 7], {19.0f / 27, 13.0f / 27, 19.0f / 27});

    // Face point of triangle 1 (5 7 6). Point 6 lies in 0, 1, 7, 8, 9: 6' = (-3/5, 11/15, 11/15).
    // Its edges 5-7 (F1 + F5), 7-6 (F1 + F9 = (2/3, 4/3, 4/3)) and 6-5 (F0 + F1 = (0, 0, 2)) have
    // six edge points summing to (2 (5' + 6' + 7') + 2 (the three sums)) / 3
    // = (262, 262, 622) / 135; the face point is (6 F1 + that) / 12.
    ExpectNear(round->points[8 + 1], {133.0f / 405, 133.0f / 405, 358.0f / 405});
}

TEST(Rounding, ARepeatedCornerCountsOnceAmongThePointsTrianglesAndEdges) {
    auto source = MakeRepeatedCornerShape();
    // Edges (0 1) (1 2) (2 0) of triangle 0, then (0 0) and (0 3), the last paired by 3 -> 0.
    ASSERT_EQ(source->edgenumber(), 5);
    ASSERT_EQ(source->edges[3].points[0], 0);
    ASSERT_EQ(source->edges[3].points[1], 0);
    // The corner normal counts corners: (0, 0, 1) once and triangle 1's (1, 0, 0) twice.
    ExpectNear(source->normals[0], {2 / std::sqrt(5.0f), 0, 1 / std::sqrt(5.0f)});

    auto round = RoundShape(*source);
    ASSERT_EQ(round->pointnumber(), 4 + 2 + 10);
    // F0 = (2, 2, 0), F1 = (0, 0, 2), each once: 0' = (0 + (1, 1, 1)) / 2 = (1/2, 1/2, 1/2).
    // Edges at 0: (0 1) and (2 0) of triangle 0 give (0' + 2 F0) / 3 = (3/2, 3/2, 1/6); the self
    // edge (0 0), once, and (0 3) give (0' + 2 F1) / 3 = (1/6, 1/6, 3/2). Mean (5/6, 5/6, 5/6),
    // second move (0' + mean) / 2.
    ExpectNear(round->points[0], {2.0f / 3, 2.0f / 3, 2.0f / 3});
}

TEST(Rounding, CreaseOfThreeSharpPointsStaysOnTheEdge) {
    auto source = MakeCreasedCube();
    auto round = RoundShape(*source);
    // 8 is the middle of 4 and 5, so the crease rule keeps it; 4 and 5 have one sharp stripe
    // direction each and are corners.
    for (int p : {4, 5, 8}) ExpectNear(round->points[p], source->points[p], 0);
    ASSERT_EQ(round->vertexnumber(), 3 + 4);
    for (int i = 3; i < 7; i++) EXPECT_EQ(round->points[round->vertexes[i]].z, 1) << "sharp point " << i;
    for (int i = 3; i < 7; i++)
        EXPECT_EQ(round->points[round->vertexes[i]].y, -1) << "sharp point " << i;
}

TEST(Rounding, SharpInnerStripePointBesideASmoothOneStaysWhereItIs) {
    // 8 sits off the middle of 4 and 5: as a crease point it would move to x = 3/8, as a
    // smooth point off the cube edge. With a neighbour along the stripe that is not sharp it
    // is a corner and stays.
    struct Case {
        const char* name;
        std::vector<int> vertexes;
    };
    const Case cases[] = {
        {"neither neighbour sharp", {8}},
        {"only 4 sharp", {4, 8}},
        {"only 5 sharp", {5, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = MakeCreasedCube(c.vertexes, 0.5f);
        const bool inner = std::any_of(source->stripes.begin(), source->stripes.end(), [](const Stripe& s) {
            return s.pointnumber() == 3 && s.points[1] == 8;
        });
        ASSERT_TRUE(inner) << "8 is not inside a stripe of three points";
        auto round = RoundShape(*source);
        ExpectNear(round->points[8], source->points[8], 0);
    }
}

TEST(Rounding, RoundingTwiceKeepsStripesOnEdges) {
    auto source = MakeCreasedCube();
    auto once = RoundShape(*source);
    auto twice = RoundShape(*once);
    EXPECT_EQ(twice->trianglenumber(), 81 * source->trianglenumber());
    const int P = once->pointnumber(), T = once->trianglenumber();
    for (const Stripe& s : twice->stripes)
        for (size_t j = 0; j < s.points.size(); j++)
            if (j % 3 != 0) {
                EXPECT_GE(s.points[j], P + T);
            }
    for (const Edge& e : twice->edges) EXPECT_NE(e.triangles[0], e.triangles[1]);
}

TEST(Rounding, BrokenTablesGiveInRangeResults) {
    for (const Breakage& b : breakages) {
        SCOPED_TRACE(b.name);
        auto source = MakeCube({0, 1, 3});
        b.breakit(*source);
        auto round = RoundShape(*source);
        ExpectIndexesInRange(*round);
        EXPECT_EQ(round->trianglenumber(), 9 * source->trianglenumber());
    }
    auto source = MakeCube({0, 7});
    source->stripes.push_back(Stripe{{0, 7}});
    auto round = RoundShape(*source);
    EXPECT_EQ(round->stripes.back().points, (std::vector<int>{0, 0, 7, 7}));
    EXPECT_EQ(round->vertexnumber(), 2);
}

// RoundShape's edges are derived from the source's tables where the source qualifies; either
// way they are what the plain pairing makes of the rounded triangles, and the stripes take
// the edge a plain scan finds for each segment.
TEST(Rounding, EdgesAndStripesEqualThePlainSearch) {
    struct Case {
        std::string name;
        std::unique_ptr<Shape> source;
        bool derived;  // whether the edges come from the source's tables
    };
    std::vector<Case> cases;
    for (NamedShape& named : MakeComparisonShapes()) cases.push_back({named.name, std::move(named.shape), true});
    cases.push_back({"double cone of 400", MakeDoubleCone(400, {0}), true});
    cases.push_back({"500 stacked sides", MakeStackedSides(500, false), true});
    cases.push_back({"500 stacked sides, every second turned", MakeStackedSides(500, true, {0, 1}), true});
    for (const Breakage& b : breakages) {
        auto source = MakeCube({0, 1, 3});
        b.breakit(*source);
        cases.push_back({b.name, std::move(source), b.derived});
    }
    cases.push_back({"a corner repeated", MakeRepeatedCornerShape(), false});

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto round = RoundShape(*c.source);
        ExpectIndexesInRange(*round);
        ExpectSameEdges(round->edges, SearchEdges(*round));
        // The normals as SetNormalsOfShape makes them on the finished copy, bit for bit.
        auto renormalled = CopyShape(*round);
        SetNormalsOfShape(*renormalled);
        EXPECT_TRUE(SameBits(round->normals, renormalled->normals));
        EXPECT_TRUE(SameBits(round->trianglenormals, renormalled->trianglenormals));
        int differ = 0;
        for (int t = 0; t < round->trianglenumber(); t++)
            for (int j = 0; j < 3; j++)
                differ += round->triangles[t].normals[j] != renormalled->triangles[t].normals[j];
        EXPECT_EQ(differ, 0);
        auto copy = CopyShape(*round);
        EXPECT_EQ(SetEdgesOfRoundShape(*c.source, *copy), c.derived);
        if (c.derived)
            ExpectSameEdges(copy->edges, round->edges);
        else
            EXPECT_TRUE(copy->edges.empty());
        ASSERT_EQ(round->stripenumber(), c.source->stripenumber());
        const std::vector<std::vector<int>> stripes = PlainRoundStripes(*c.source);
        for (int s = 0; s < round->stripenumber(); s++)
            EXPECT_EQ(round->stripes[s].points, stripes[s]) << "stripe " << s;
        ExpectNewSharpPointsOnFoundEdges(*c.source, *round);
    }
}

// The counts GetRoundedSizes gives without rounding are those of the copy RoundShape makes:
// on the comparison shapes (sharp points, one side, tori, the example scenes, crowded points,
// stacked and turned-over sides), shapes with a border (a cube without its top, a one-sided
// shape with sharp points on its border and inside it), stripes that pass a point twice or
// have no edge, and sharp points out of range.
TEST(Rounding, SizesFromTheTopologyAreThoseOfTheCopy) {
    std::vector<NamedShape> cases = MakeComparisonShapes();
    for (const Breakage& b : breakages) {
        auto source = MakeCube({0, 1, 3});
        b.breakit(*source);
        cases.push_back({b.name, std::move(source)});
    }
    cases.push_back({"a corner repeated", MakeRepeatedCornerShape()});
    std::vector<std::vector<int>> open = CubeSides();
    open.erase(open.begin());
    cases.push_back({"cube without its top", MakeShape(CubePoints(), open)});
    cases.push_back({"cube without its top, its border sharp", MakeShape(CubePoints(), open, {4, 5, 6, 7})});
    cases.push_back({"cube without its top, sharp points around it", MakeShape(CubePoints(), open, {0, 4, 5, 3})});
    const std::vector<Vec3> star = {{0, 0, 0}, {4, 0, 0}, {2, 1, 0}, {4, 4, 0}, {1, 2, 0}, {0, 4, 0}};
    cases.push_back({"one side, sharp points on its border", MakeShape(star, {{0, 1, 2, 3, 4, 5}}, {0, 1, 3})});
    cases.push_back({"one side, all of it sharp", MakeShape(star, {{0, 1, 2, 3, 4, 5}}, {0, 1, 2, 3, 4, 5})});
    cases.push_back({"creased cube, a sharp point beside a smooth one", MakeCreasedCube({4, 8}, 0.5f)});
    cases.push_back({"sharp torus 40k", MakeTorusOfTriangles(40000, TORUS_SHARP)});
    {
        auto shape = MakeCube({0, 1, 3, 7});
        shape->stripes.push_back(Stripe{{3, 3, 1, 0, 0}});
        shape->stripes.push_back(Stripe{{7, 3, 1}});
        shape->stripes.push_back(Stripe{{1, 99, 0, -1, 7}});
        shape->stripes.push_back(Stripe{{}});
        cases.push_back({"stripes repeated, turned, through points twice and out of range", std::move(shape)});
    }

    for (const NamedShape& c : cases) {
        SCOPED_TRACE(c.name);
        auto round = RoundShape(*c.shape);
        const RoundedSizes sizes = GetRoundedSizes(*c.shape);
        EXPECT_EQ(sizes.points, round->pointnumber());
        EXPECT_EQ(sizes.triangles, round->trianglenumber());
        EXPECT_EQ(sizes.vertexes, round->vertexnumber());
    }
}

// The large loops are split over threads; every count gives, record for record, what one
// thread gives (the one-thread path is the plain loop the small shapes above check against
// the plain references). The shapes are large enough for every split loop to be split, with
// points shared by all parts (cone tips, one side's border), blocks of triangles out of side
// order, degenerate sides that nudge point 0 in the middle of the sides, doubled sides whose
// edges are paired in order, and sources whose tables do not give the rounded copy's edges. A rounded copy remade in place over another
// shape's rounded copy is the same as a fresh one.
TEST(Rounding, AnyThreadCountGivesWhatOneThreadGives) {
    std::vector<NamedShape> cases;
    cases.push_back({"torus 40k", MakeTorusOfTriangles(40000)});
    cases.push_back({"sharp torus 40k", MakeTorusOfTriangles(40000, TORUS_SHARP)});
    {
        // Each side's block of triangles moved, the last side's first.
        auto shape = MakeTorusOfTriangles(40000, TORUS_SHARP);
        const std::vector<Triangle> old = shape->triangles;
        int at = 0;
        for (int s = shape->sidenumber() - 1; s >= 0; s--)
            for (int& t : shape->sides[s].triangles) {
                shape->triangles[at] = old[t];
                t = at++;
            }
        SetNormalsOfShape(*shape);
        cases.push_back({"sharp torus 40k, blocks in reverse side order", std::move(shape)});
    }
    {
        // Side 10000's corners on one line: its normal has no direction.
        auto shape = MakeTorusOfTriangles(40000);
        const std::vector<int> corners = shape->sides[10000].points;
        for (int k = 0; k < 4; k++) shape->points[corners[k]] = {static_cast<float>(k), 0.5f, 0.25f};
        SetTrianglesOfShape(*shape);
        SetNormalsOfShape(*shape);
        cases.push_back({"torus 40k with a side on a line", std::move(shape)});
    }
    {
        // One side listed twice: its directed edges are no longer unique.
        auto shape = MakeTorusOfTriangles(40000);
        Side twin;
        twin.points = shape->sides[5000].points;
        twin.owner = shape.get();
        shape->sides.push_back(std::move(twin));
        SetTrianglesOfShape(*shape);
        SetStripesOfShape(*shape);
        SetNormalsOfShape(*shape);
        cases.push_back({"torus 40k with a side doubled", std::move(shape)});
    }
    cases.push_back({"double cone of 20000, sharp tips and ring", MakeDoubleCone(20000, {0, 1, 2, 3, 4, 5})});
    cases.push_back({"cone of 40000", MakeCone(40000)});
    cases.push_back({"40000 stacked sides, every second turned", MakeStackedSides(40000, true, {0, 1})});
    {
        std::vector<Vec3> ring;
        for (int i = 0; i < 40000; i++) {
            const double a = 6.283185307179586 * i / 40000;
            ring.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0});
        }
        cases.push_back({"one side of 40000 corners", MakeOneSide(ring)});
    }

    auto other = RoundShape(*MakeCube({0, 1}));
    for (NamedShape& c : cases) {
        SCOPED_TRACE(c.name);
        struct Made {
            std::unique_ptr<Shape> derived, round;
        };
        auto make = [&](int threads) {
            SetGeometryThreads(threads);
            Made made;
            made.derived = CopyShape(*c.shape);
            SetTrianglesOfShape(*made.derived);
            SetStripesOfShape(*made.derived);
            SetNormalsOfShape(*made.derived);
            auto source = CopyShape(*c.shape);
            SetNormalsOfShape(*source);
            made.round = RoundShape(*source);
            RoundShapeInto(*source, *other);
            ExpectSameRecords(*other, *made.round, "remade in place, " + std::to_string(threads) + " threads");
            return made;
        };
        const Made one = make(1);
        for (int threads : {3, 8}) {
            const Made many = make(threads);
            ExpectSameRecords(*many.derived, *one.derived, "derived, " + std::to_string(threads) + " threads");
            ExpectSameRecords(*many.round, *one.round, "rounded, " + std::to_string(threads) + " threads");
        }
    }
    SetGeometryThreads(0);
}

}  // namespace
