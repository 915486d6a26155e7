// Triangle normals, corner normals and the edge table.
#include "geometry/normals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "geometry/round.h"
#include "support/builders.h"
#include "support/near.h"
#include "support/searched.h"

namespace {

void ExpectSameEdges(const std::vector<Edge>& got, const std::vector<Edge>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t e = 0; e < got.size(); e++) {
        SCOPED_TRACE("edge " + std::to_string(e));
        EXPECT_EQ(got[e].points[0], want[e].points[0]);
        EXPECT_EQ(got[e].points[1], want[e].points[1]);
        EXPECT_EQ(got[e].triangles[0], want[e].triangles[0]);
        EXPECT_EQ(got[e].triangles[1], want[e].triangles[1]);
        EXPECT_EQ(got[e].sides[0], want[e].sides[0]);
        EXPECT_EQ(got[e].sides[1], want[e].sides[1]);
    }
}

// Triangles over a handful of points, spread over a few sides in shuffled lists, some
// listed twice: duplicated, misoriented and degenerate edges in plenty.
std::unique_ptr<Shape> MakeTriangleSoup(unsigned seed) {
    std::mt19937 random(seed);
    auto shape = std::make_unique<Shape>();
    const int points = 5;
    for (int p = 0; p < points; p++)
        shape->points.push_back({static_cast<float>(random() % 7), static_cast<float>(random() % 7),
                                 static_cast<float>(random() % 7)});
    shape->triangles.resize(60);
    for (Triangle& t : shape->triangles)
        for (int& p : t.points) p = static_cast<int>(random() % points);
    shape->sides.resize(3);
    for (Side& side : shape->sides) side.points = {0, 1, 2};
    for (int t = 0; t < shape->trianglenumber(); t++) {
        shape->sides[random() % 3].triangles.push_back(t);
        if (random() % 8 == 0) shape->sides[random() % 3].triangles.push_back(t);
    }
    for (Side& side : shape->sides) std::shuffle(side.triangles.begin(), side.triangles.end(), random);
    SetOwners(*shape);
    return shape;
}

// The corner normals as written out step by step: a working table per point with its class
// and its corners (triangle, side, corner number) in collection order, then the normals point
// by point from that table.
struct PlainNormals {
    std::vector<Vec3> trianglenormals;
    std::vector<Vec3> normals;
    std::vector<std::array<int, 3>> cornernormals;  // per triangle, as Triangle.normals
};
PlainNormals MakePlainNormals(const Shape& shape) {
    auto normalised = [](const Vec3& v) {
        const float length = static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
        return Vec3{v.x / length, v.y / length, v.z / length};
    };
    auto nan = [](const Vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); };
    auto add = [](Vec3& sum, const Vec3& v) {
        sum.x += v.x;
        sum.y += v.y;
        sum.z += v.z;
    };
    PlainNormals out;
    for (const Triangle& t : shape.triangles) {
        const Vec3 &a = shape.points[t.points[0]], &b = shape.points[t.points[1]], &c = shape.points[t.points[2]];
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const Vec3 n = normalised({uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx});
        out.trianglenormals.push_back(nan(n) ? Vec3{1, 0, 0} : n);
    }
    out.cornernormals.assign(shape.trianglenumber(), {0, 0, 0});

    struct Corner {
        int triangle, side, number;
    };
    enum { kSmooth, kCornerFlat, kCrease };
    const int P = shape.pointnumber();
    std::vector<std::vector<Corner>> corners(P);
    for (int s = 0; s < shape.sidenumber(); s++)
        for (int t : shape.sides[s].triangles)
            for (int j = 0; j < 3; j++) corners[shape.triangles[t].points[j]].push_back({t, s, j});
    std::vector<int> classes(P, kSmooth);
    if (shape.sidenumber() > 1) {
        auto sharp = [&](int p) {
            return std::find(shape.vertexes.begin(), shape.vertexes.end(), p) != shape.vertexes.end();
        };
        for (int p = 0; p < P; p++)
            if (sharp(p)) classes[p] = kCornerFlat;
        for (const Stripe& stripe : shape.stripes)
            for (int i = 1; i + 1 < stripe.pointnumber(); i++)
                if (sharp(stripe.points[i - 1]) && sharp(stripe.points[i]) && sharp(stripe.points[i + 1]))
                    classes[stripe.points[i]] = kCrease;
    }
    for (int p = 0; p < P; p++) {
        const int first = static_cast<int>(out.normals.size());
        if (classes[p] == kSmooth) {
            Vec3 sum;
            for (const Corner& c : corners[p]) add(sum, out.trianglenormals[c.triangle]);
            const Vec3 n = normalised(sum);
            out.normals.push_back(nan(n) ? Vec3{1, 1, 1} : n);
            for (const Corner& c : corners[p]) out.cornernormals[c.triangle][c.number] = first;
        } else if (classes[p] == kCornerFlat) {
            for (const Corner& c : corners[p]) {
                out.cornernormals[c.triangle][c.number] = static_cast<int>(out.normals.size());
                out.normals.push_back(out.trianglenormals[c.triangle]);
            }
        } else {
            Vec3 sums[2];
            for (const Corner& c : corners[p]) {
                const int which = c.side == corners[p][0].side ? 0 : 1;
                add(sums[which], out.trianglenormals[c.triangle]);
                out.cornernormals[c.triangle][c.number] = first + which;
            }
            out.normals.push_back(normalised(sums[0]));
            out.normals.push_back(normalised(sums[1]));
        }
    }
    return out;
}

// Bit for bit, NaN included.
bool SameFloats(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

TEST(NormalsAndEdges, OneSidedSquareHasFourBorderEdgesAndOneDiagonal) {
    auto square = MakeSquare();
    // Triangles (3, 0, 1) and (1, 2, 3); the diagonal 1 -> 3 of the first meets 3 -> 1.
    const std::vector<Edge> want = {
        {{3, 0}, {0, 0}, {0, 0}}, {{0, 1}, {0, 0}, {0, 0}}, {{1, 3}, {0, 1}, {0, 0}},
        {{1, 2}, {1, 1}, {0, 0}}, {{2, 3}, {1, 1}, {0, 0}},
    };
    ExpectSameEdges(square->edges, want);
    ASSERT_EQ(square->normalnumber(), 4);
    for (const Vec3& n : square->normals) ExpectNear(n, {0, 0, 1});
    for (const Triangle& t : square->triangles)
        for (int j = 0; j < 3; j++) EXPECT_EQ(t.normals[j], t.points[j]);

    // Sharp points do not count in a shape of one side.
    square->vertexes = {0, 1, 2, 3};
    SetNormalsOfShape(*square);
    EXPECT_EQ(square->normalnumber(), 4);
}

TEST(NormalsAndEdges, SmoothCubeAveragesTheTrianglesAroundEachPoint) {
    auto cube = MakeCube();
    EXPECT_EQ(cube->trianglenumber(), 12);
    ASSERT_EQ(cube->edgenumber(), 18);
    int between = 0;  // the cube's twelve edges; the six diagonals lie inside a side
    for (const Edge& e : cube->edges) {
        EXPECT_NE(e.triangles[0], e.triangles[1]);
        between += e.sides[0] != e.sides[1];
    }
    EXPECT_EQ(between, 12);
    ASSERT_EQ(cube->normalnumber(), 8);
    // Each square is cut along the diagonal from its corner 1 to its corner 3, so a face counts
    // twice at those two corners: point 1 (+x -y -z) lies in one triangle of +x and in two of -y
    // and -z, so its normal is (1, -2, -2) / 3. Points 0 and 7 lie in one triangle per face.
    const float r = 1 / std::sqrt(3.0f);
    const Vec3 want[8] = {{-r, -r, -r},
                          {1.0f / 3, -2.0f / 3, -2.0f / 3},
                          {-2.0f / 3, 1.0f / 3, -2.0f / 3},
                          {2.0f / 3, 2.0f / 3, -1.0f / 3},
                          {-2.0f / 3, -2.0f / 3, 1.0f / 3},
                          {2.0f / 3, -1.0f / 3, 2.0f / 3},
                          {-1.0f / 3, 2.0f / 3, 2.0f / 3},
                          {r, r, r}};
    for (int p = 0; p < 8; p++) {
        SCOPED_TRACE("point " + std::to_string(p));
        ExpectNear(cube->normals[p], want[p]);
    }
    for (const Triangle& t : cube->triangles)
        for (int j = 0; j < 3; j++) EXPECT_EQ(t.normals[j], t.points[j]);
}

TEST(NormalsAndEdges, SharpCubeIsFlatWithOneNormalPerCorner) {
    auto cube = MakeCube({0, 1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(cube->normalnumber(), 36);
    std::vector<int> uses(36, 0);
    int last = -1, lastpoint = -1;
    for (int p = 0; p < 8; p++)
        for (const Side& side : cube->sides)
            for (int t : side.triangles)
                for (int j = 0; j < 3; j++) {
                    const Triangle& triangle = cube->triangles[t];
                    if (triangle.points[j] != p) continue;
                    const int index = triangle.normals[j];
                    ASSERT_GE(index, 0);
                    ASSERT_LT(index, 36);
                    uses[index]++;
                    ExpectNear(cube->normals[index], cube->trianglenormals[t], 0);
                    // Point by point, each point's corners in the order they are collected.
                    EXPECT_EQ(index, last + 1) << "point " << p << " after point " << lastpoint;
                    last = index;
                    lastpoint = p;
                }
    EXPECT_EQ(uses, std::vector<int>(36, 1));
}

TEST(NormalsAndEdges, SharpChainOfThreeMakesACrease) {
    // Point 8 halves the cube edge 4-5 shared by the top and the front side.
    std::vector<Vec3> points = CubePoints();
    points.push_back({0, -1, 1});
    std::vector<std::vector<int>> sides = CubeSides();
    sides[0] = {4, 8, 5, 7, 6};
    sides[5] = {0, 1, 5, 8, 4};
    auto shape = MakeShape(points, sides, {4, 5, 8});

    int corners4 = 0, corners5 = 0;
    for (const Triangle& t : shape->triangles)
        for (int p : t.points) {
            corners4 += p == 4;
            corners5 += p == 5;
        }
    // Smooth 0, 1, 2, 3, 6, 7; corner-flat 4 and 5 at the stripe's ends; crease 8.
    ASSERT_EQ(shape->normalnumber(), 6 + corners4 + corners5 + 2);
    const int first = shape->normalnumber() - 2;
    ExpectNear(shape->normals[first], {0, 0, 1});       // top, the first side at point 8
    ExpectNear(shape->normals[first + 1], {0, -1, 0});  // front
    for (int s : {0, 5})
        for (int t : shape->sides[s].triangles)
            for (int j = 0; j < 3; j++)
                if (shape->triangles[t].points[j] == 8) {
                    EXPECT_EQ(shape->triangles[t].normals[j], first + (s == 5));
                }
}

TEST(NormalsAndEdges, DegenerateTriangles) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
    };
    const Case cases[] = {
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {"coinciding", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = MakeRawShape(c.points, {{0, 1, 2}});
        shape->triangles.resize(1);
        shape->triangles[0].points[1] = 1;
        shape->triangles[0].points[2] = 2;
        shape->sides[0].triangles = {0};
        shape->stripes.push_back(Stripe{{0, 1, 2, 0}});
        SetOwners(*shape);
        SetNormalsOfShape(*shape);
        ExpectNear(shape->trianglenormals[0], {1, 0, 0}, 0);
        EXPECT_EQ(shape->edgenumber(), 3);
        SetTriangleNormalsOfShape(*shape);
        ExpectNear(shape->trianglenormals[0], {0, 0, 0}, 0);
    }
}

TEST(NormalsAndEdges, TriangleNormalsFollowThePoints) {
    auto cube = MakeCube();
    // Two triangles per side; the sides face +z, -z, +x, -x, +y, -y.
    const Vec3 faces[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int t = 0; t < 12; t++) ExpectNear(cube->trianglenormals[t], faces[t / 2], 0);
    for (Vec3& p : cube->points) p = {p.y, -p.x, p.z};  // a quarter turn about z: +x to -y, +y to +x
    SetTriangleNormalsOfShape(*cube);
    const Vec3 turned[6] = {{0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (int t = 0; t < 12; t++) ExpectNear(cube->trianglenormals[t], turned[t / 2], 0);

    // Off the axes: (2, 0, 0) x (0, 3, 4) = (0, -8, 6), of length 10.
    auto tilted = MakeShape({{0, 0, 0}, {2, 0, 0}, {0, 3, 4}}, {{0, 1, 2}});
    ExpectNear(tilted->trianglenormals[0], {0, -0.8f, 0.6f});
    for (const Vec3& n : tilted->normals) ExpectNear(n, {0, -0.8f, 0.6f});
    tilted->trianglenormals[0] = {};
    SetTriangleNormalsOfShape(*tilted);
    ExpectNear(tilted->trianglenormals[0], {0, -0.8f, 0.6f});
}

TEST(NormalsAndEdges, EdgePairingEqualsTheScan) {
    std::vector<NamedShape> shapes = MakeComparisonShapes();
    for (unsigned seed = 1; seed <= 20; seed++)
        shapes.push_back({"soup " + std::to_string(seed), MakeTriangleSoup(seed)});
    // Thousands of triangles at a point, and sides on three points far beyond 3T / 2 edges.
    shapes.push_back({"double cone of 2000", MakeDoubleCone(2000)});
    shapes.push_back({"3000 stacked sides", MakeStackedSides(3000, false)});
    shapes.push_back({"3000 stacked sides, every second turned", MakeStackedSides(3000, true)});
    // Open and turned-over sides among crowded points: a fan of 30 sides around point 0 whose
    // every third side is turned over, with a few self edges through repeated corners.
    std::vector<Vec3> points(32);
    std::vector<std::vector<int>> sides;
    for (int i = 0; i < 30; i++) {
        const int a = 2 + i, b = 2 + (i + 1) % 30;
        sides.push_back(i % 3 == 2 ? std::vector<int>{0, b, a} : std::vector<int>{0, a, b});
        if (i % 7 == 0) sides.push_back({1, 1, 2 + i});
    }
    auto fan = MakeRawShape(points, sides);
    for (Side& side : fan->sides) {
        side.triangles = {fan->trianglenumber()};
        fan->triangles.push_back(Triangle{{side.points[0], side.points[1], side.points[2]}, {0, 0, 0}});
    }
    shapes.push_back({"open fan with turned sides and self edges", std::move(fan)});

    for (auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        const std::vector<Edge> want = SearchEdges(*shape);
        SetNormalsOfShape(*shape);
        ExpectSameEdges(shape->edges, want);
        SetEdgesOfShape(*shape);
        ExpectSameEdges(shape->edges, want);
    }
}

TEST(NormalsAndEdges, CornerNormalsEqualTheWorkingTable) {
    std::vector<NamedShape> shapes = MakeComparisonShapes();
    for (unsigned seed = 1; seed <= 5; seed++)
        shapes.push_back({"soup " + std::to_string(seed), MakeTriangleSoup(seed)});
    shapes.push_back({"double cone of 2000, sharp tips", MakeDoubleCone(2000, {0, 1})});
    for (auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        const PlainNormals want = MakePlainNormals(*shape);
        const std::vector<Edge> edges = shape->edges;
        SetCornerNormalsOfShape(*shape);
        ExpectSameEdges(shape->edges, edges);  // left alone
        ASSERT_EQ(shape->trianglenumber(), static_cast<int>(want.trianglenormals.size()));
        ASSERT_EQ(shape->normalnumber(), static_cast<int>(want.normals.size()));
        int differ = 0;
        for (int t = 0; t < shape->trianglenumber(); t++) {
            differ += !SameFloats(shape->trianglenormals[t], want.trianglenormals[t]);
            for (int j = 0; j < 3; j++) differ += shape->triangles[t].normals[j] != want.cornernormals[t][j];
        }
        for (int n = 0; n < shape->normalnumber(); n++) differ += !SameFloats(shape->normals[n], want.normals[n]);
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace
