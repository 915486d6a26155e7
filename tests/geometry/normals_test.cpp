// Triangle normals, corner normals and the edge table.
#include "geometry/normals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry/round.h"
#include "support/builders.h"
#include "support/near.h"

namespace {

// The pairing as a plain scan over the edges made so far.
std::vector<Edge> ScanEdges(const Shape& shape) {
    std::vector<Edge> edges;
    for (int s = 0; s < shape.sidenumber(); s++)
        for (int t : shape.sides[s].triangles)
            for (int j = 0; j < 3; j++) {
                const int from = shape.triangles[t].points[j];
                const int to = shape.triangles[t].points[(j + 1) % 3];
                bool paired = false;
                for (Edge& e : edges)
                    if (e.points[0] == to && e.points[1] == from && e.triangles[0] == e.triangles[1]) {
                        e.triangles[1] = t;
                        e.sides[1] = s;
                        paired = true;
                        break;
                    }
                if (!paired) edges.push_back(Edge{{from, to}, {t, t}, {s, s}});
            }
    return edges;
}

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
        shape->stripes.push_back(Stripe{{0, 1, 2, 0}, shape.get()});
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
    std::vector<std::pair<std::string, std::unique_ptr<Shape>>> shapes;
    shapes.emplace_back("square", MakeSquare());
    shapes.emplace_back("L", MakeLShape());
    shapes.emplace_back("cube", MakeCube());
    shapes.emplace_back("rounded cube", RoundShape(*MakeCube()));
    // The cube's top side listed twice and its bottom turned over: edges met three and
    // four times, some in the same direction.
    std::vector<std::vector<int>> sides = CubeSides();
    sides.push_back(sides[0]);
    sides[1] = {1, 3, 2, 0};
    shapes.emplace_back("doubled and flipped sides", MakeShape(CubePoints(), sides));
    for (unsigned seed = 1; seed <= 20; seed++)
        shapes.emplace_back("soup " + std::to_string(seed), MakeTriangleSoup(seed));

    for (auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        SetNormalsOfShape(*shape);
        ExpectSameEdges(shape->edges, ScanEdges(*shape));
    }
}

}  // namespace
