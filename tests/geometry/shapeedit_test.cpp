// The shape edits keep the invariants, and the check names the first one broken.
#include "geometry/shapeedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry/normals.h"
#include "geometry/stripes.h"
#include "support/builders.h"
#include "support/same_shape.h"

namespace {

// The stripe of a shape with exactly these entries (in either direction); -1 when none.
int StripeOf(const Shape& shape, std::vector<int> entries) {
    for (int j = 0; j < shape.stripenumber(); j++) {
        if (shape.stripes[j].points == entries) return j;
        std::vector<int> reversed(entries.rbegin(), entries.rend());
        if (shape.stripes[j].points == reversed) return j;
    }
    return -1;
}

TEST(CheckShape, WellFormedShapesPass) {
    EXPECT_EQ(CheckShape(*MakeCube()), "");
    EXPECT_EQ(CheckShape(*MakeCube({0, 3, 5})), "");
    EXPECT_EQ(CheckShape(*MakeSquare()), "");
    EXPECT_EQ(CheckShape(*MakeLShape()), "");
    for (auto make : {MakeSplitCube, MakePrism, +[] { return MakeStripCube(3); }}) {
        auto raw = make();
        DeriveShape(*raw, CHANGE_TOPOLOGY);
        EXPECT_EQ(CheckShape(*raw), "");
    }
}

// Each fault planted in a cube is named, and only the first one found.
TEST(CheckShape, NamesTheFirstBrokenRule) {
    struct Case {
        const char* name;
        std::function<void(Shape&)> plant;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"sharp point out of range", [](Shape& s) { s.vertexes = {8}; }, "sharp point out of range"},
        {"sharp points repeated", [](Shape& s) { s.vertexes = {2, 2}; }, "not ascending"},
        {"sharp points descending", [](Shape& s) { s.vertexes = {3, 1}; }, "not ascending"},
        {"side corner out of range", [](Shape& s) { s.sides[2].points[1] = -1; }, "corner out of range in side 2"},
        {"too few triangles", [](Shape& s) { s.sides[1].triangles.pop_back(); }, "corners - 2 in side 1"},
        {"run with a gap",
         [](Shape& s) { s.sides[3].triangles[1] = s.sides[3].triangles[0] + 2; },
         "not contiguous in side 3"},
        {"two runs share a triangle", [](Shape& s) { s.sides[1].triangles = s.sides[0].triangles; }, "triangle in two runs"},
        {"triangle corner out of range", [](Shape& s) { s.triangles[4].points[2] = 99; }, "corner out of range in triangle 4"},
        {"normal out of range", [](Shape& s) { s.triangles[0].normals[0] = 1000; }, "normal out of range in triangle 0"},
        {"owner of a copy", [](Shape& s) { s.sides[5].owner = nullptr; }, "owner not the shape: side 5"},
        {"stripe across a side", [](Shape& s) { s.stripes[0].points = {0, 7}; }, "stripe 0"},
        {"stripe of one entry", [](Shape& s) { s.stripes[1].points = {3}; }, "fewer than two entries in stripe 1"},
        {"edge on the wrong side", [](Shape& s) { s.edges[2].sides[1] = (s.edges[2].sides[1] + 1) % 6; }, "edge 2"},
        {"edge turned round",
         [](Shape& s) { std::swap(s.edges[3].points[0], s.edges[3].points[1]); },
         "points not along the first triangle in edge 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cube = MakeCube();
        c.plant(*cube);
        EXPECT_NE(CheckShape(*cube).find(c.says), std::string::npos) << CheckShape(*cube);
    }
}

// A point into a cube edge goes into both sides beside it; removing it gives the cube back.
TEST(ShapeEdit, InsertAndRemoveAPointOfACubeEdge) {
    auto cube = MakeCube();
    const auto original = MakeCube();
    const int stripe = StripeOf(*cube, {5, 7});
    ASSERT_GE(stripe, 0);
    const int p = AddPointsToShape(*cube, {{1, 0, 1}});
    EXPECT_EQ(InsertPointIntoStripe(*cube, stripe, 1, p), 2);
    SetNormalsOfShape(*cube);
    EXPECT_EQ(CheckShape(*cube), "");
    EXPECT_EQ(cube->pointnumber(), 9);
    EXPECT_EQ(cube->trianglenumber(), 14);
    EXPECT_EQ(cube->stripes[stripe].pointnumber(), 3);

    ASSERT_TRUE(RemoveInnerPoint(*cube, p));
    SetNormalsOfShape(*cube);
    EXPECT_EQ(CheckShape(*cube), "");
    ExpectSameRecords(*cube, *original, "the cube again");
}

// On the closed border of a one-side shape only the one side takes the point.
TEST(ShapeEdit, InsertIntoTheBorderOfOneSide) {
    auto square = MakeSquare();
    const int p = AddPointsToShape(*square, {{0.5f, 0, 0}});
    EXPECT_EQ(InsertPointIntoStripe(*square, 0, 1, p), 1);
    SetNormalsOfShape(*square);
    EXPECT_EQ(CheckShape(*square), "");
    EXPECT_EQ(square->sides[0].points, (std::vector<int>{0, 4, 1, 2, 3}));
    EXPECT_EQ(square->trianglenumber(), 3);
}

// Removing a corner that would leave a side of two corners is refused and changes nothing.
TEST(ShapeEdit, RemovingACornerOfATriangleIsRefused) {
    auto triangle = MakeOneSide({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const auto before = MakeOneSide({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_FALSE(RemoveInnerPoint(*triangle, 1));
    EXPECT_FALSE(RemoveInnerPoint(*triangle, 3));
    ExpectSameRecords(*triangle, *before, "unchanged");
}

// Runs grow and shrink at their ends; the later runs follow, and a run moved to the end is cut
// there.
TEST(ShapeEdit, RunsMoveWithTheirNeighbours) {
    auto cube = MakeCube();
    ResizeRunOfSide(*cube, 2, 4);
    EXPECT_EQ(cube->trianglenumber(), 14);
    EXPECT_EQ(cube->sides[2].triangles, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(cube->sides[3].triangles, (std::vector<int>{8, 9}));
    ResizeRunOfSide(*cube, 2, 2);
    SetTrianglesOfShape(*cube);
    EXPECT_EQ(CheckShape(*cube), "");

    auto moved = MakeCube();
    const auto plain = MakeCube();
    MoveRunOfSideToEnd(*moved, 1);
    EXPECT_EQ(moved->sides[1].triangles, (std::vector<int>{10, 11}));
    EXPECT_EQ(moved->sides[2].triangles, (std::vector<int>{2, 3}));
    SetEdgesOfShape(*moved);
    EXPECT_EQ(CheckShape(*moved), "");
    for (int k = 0; k < 2; k++)
        for (int j = 0; j < 3; j++)
            EXPECT_EQ(moved->triangles[10 + k].points[j], plain->triangles[2 + k].points[j]);
}

TEST(ShapeEdit, AddSideAppendsItsRun) {
    auto cube = MakeCube();
    Side side;
    side.points = {0, 1, 3, 2};
    EXPECT_EQ(AddSideToShape(*cube, side), 6);
    EXPECT_EQ(cube->sides[6].triangles, (std::vector<int>{12, 13}));
    EXPECT_EQ(cube->sides[6].owner, cube.get());
    SetStripesOfShape(*cube);
    SetNormalsOfShape(*cube);
    EXPECT_EQ(CheckShape(*cube), "");
}

// A split between neighbouring corners without a point between them would leave a part that is
// only their edge: refused, the shape unchanged. With a point between, or across the side, it
// splits and keeps every invariant.
TEST(ShapeEdit, SplitsKeepThreeCornersEach) {
    struct Case {
        const char* name;
        int a, b;
        std::vector<Vec3> inner;
        bool splits;
    };
    const std::vector<Case> cases = {
        {"neighbours, no point between", 0, 1, {}, false},
        {"neighbours across the closing edge", 3, 0, {}, false},
        {"neighbours through a point", 0, 1, {{0.5f, 0.2f, 0}}, true},
        {"across the side", 0, 2, {}, true},
        {"across the side through two points", 1, 3, {{0.6f, 0.5f, 0}, {0.4f, 0.5f, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool cube : {false, true}) {
            auto shape = cube ? MakeCube() : MakeSquare();
            const auto before = cube ? MakeCube() : MakeSquare();
            // The cube's front side 0 is (4, 5, 7, 6); the square's only side (0, 1, 2, 3).
            const std::vector<int> corners = shape->sides[0].points;
            const int a = corners[c.a], b = corners[c.b];
            EXPECT_EQ(SplitKeepsSides(*shape, 0, a, b, static_cast<int>(c.inner.size())), c.splits);
            EXPECT_EQ(SplitSideAlongPath(*shape, 0, a, b, c.inner), c.splits);
            if (!c.splits) {
                ExpectSameRecords(*shape, *before, "unchanged");
                continue;
            }
            SetNormalsOfShape(*shape);
            EXPECT_EQ(CheckShape(*shape), "");
            EXPECT_EQ(shape->sidenumber(), cube ? 7 : 3);
            for (const Side& side : shape->sides) EXPECT_GE(side.pointnumber(), 3);
        }
    }
}

}  // namespace
