// Side duplication through the operations, without a window: the four sweeps checked as
// closed solids with sound cuts, through the file and undo; the candidate targets; the
// cancellations.
#include "edit/duplicate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "edit/active.h"
#include "edit/newshape.h"
#include "edit/rebuild.h"
#include "geometry/shapeedit.h"
#include "geometry/vector.h"
#include "scene/pvn.h"
#include "support/builders.h"
#include "support/same_shape.h"
#include "support/scene_fixture.h"
#include "view/grid.h"

namespace {

class DuplicateTest : public SceneTest {
protected:
    // Looking at the model's x-z plane: model z is the view's y, the view depth is -y.
    void SetUp() override {
        SceneTest::SetUp();
        Fresh();
    }
    static void Fresh() {
        ResetCoreGlobals();
        mainview.scale = 0.2f;
        VectorRotate(mainview.rotation, {0, 0, 1}, {0, 1, 0});
        mainview.freerotation = mainview.rotation;
    }
    static void AddToScene(std::unique_ptr<Shape> shape) {
        AddShape(std::move(shape));
        AddTreeIter(0, TREE_SHAPE, "s");
        RebuildScene(CHANGE_COMPLETE);
    }
    // The pointer over model point p, picked and snapped as a motion does.
    static void PointAt(Vec3 p) {
        TransferPoints(mainview, &p, 1);
        mouse = {p.x, p.y, 0};
        SearchActive();
        SetGradientMouse();
    }
    static void Step(int side, Vec3 at, int mode) {
        PointAt(at);
        PutDPoints(0, side, mode);
    }
};

std::unique_ptr<Shape> Complete(std::unique_ptr<Shape> shape) {
    DeriveShape(*shape, CHANGE_TOPOLOGY);
    return shape;
}

// Two cubes side by side along x in one shape: x in -1..1 and 5..7.
std::unique_ptr<Shape> TwoCubes() {
    std::vector<Vec3> points = CubePoints();
    std::vector<std::vector<int>> sides = CubeSides();
    for (const Vec3& p : CubePoints()) points.push_back({p.x + 6, p.y, p.z});
    for (std::vector<int> side : CubeSides()) {
        for (int& p : side) p += 8;
        sides.push_back(side);
    }
    return MakeShape(points, sides);
}

float Cross2(const Vec2& a, const Vec2& b, const Vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether segments ab and cd cross at a point inside both.
bool Cross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    return Cross2(a, b, c) * Cross2(a, b, d) < 0 && Cross2(c, d, a) * Cross2(c, d, b) < 0;
}

// Every side a simple polygon in its plane, cut into corners - 2 triangles whose areas add up
// to the polygon's.
void ExpectSoundSides(const Shape& shape) {
    for (int s = 0; s < shape.sidenumber(); s++) {
        SCOPED_TRACE("side " + std::to_string(s));
        const Side& side = shape.sides[s];
        const int m = side.pointnumber();
        const std::vector<Vec2> plane = GetPlanePointsOfSide(side);
        for (int i = 0; i < m; i++)
            for (int j = i + 2; j < m; j++)
                if (!(i == 0 && j == m - 1)) {
                    EXPECT_FALSE(Cross(plane[i], plane[i + 1], plane[j], plane[(j + 1) % m])) << "edges " << i << ", " << j;
                }
        ASSERT_EQ(side.trianglenumber(), m - 2);
        float area = 0, cut = 0;
        for (int i = 0; i < m; i++) area += Cross2({0, 0}, plane[i], plane[(i + 1) % m]);
        std::map<int, int> corner;
        for (int i = 0; i < m; i++) corner[side.points[i]] = i;
        for (int t : side.triangles) {
            const int* p = shape.triangles[t].points;
            cut += Cross2(plane[corner.at(p[0])], plane[corner.at(p[1])], plane[corner.at(p[2])]);
        }
        EXPECT_NEAR(cut, area, 1e-4f * std::max(1.0f, std::fabs(area)));
    }
}

// A closed surface turned outwards: every directed edge of a side meets its reverse in exactly
// one other side, and the enclosed volume is positive.
void ExpectClosedOutwards(const Shape& shape) {
    std::map<std::pair<int, int>, int> edges;
    for (const Side& side : shape.sides)
        for (int k = 0; k < side.pointnumber(); k++) edges[{side.points[k], side.points[(k + 1) % side.pointnumber()]}]++;
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << edge.first << " -> " << edge.second;
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << " -> " << edge.second << " has no twin";
    }
    double volume = 0;
    for (const Triangle& t : shape.triangles) {
        const Vec3 &a = shape.points[t.points[0]], &b = shape.points[t.points[1]], &c = shape.points[t.points[2]];
        volume += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6.0;
    }
    EXPECT_GT(volume, 0);
}

Vec3 CenterOf(const Shape& shape, const std::vector<int>& points) {
    Vec3 c;
    for (int p : points) c = {c.x + shape.points[p].x, c.y + shape.points[p].y, c.z + shape.points[p].z};
    const float n = static_cast<float>(points.size());
    return {c.x / n, c.y / n, c.z / n};
}

void ExpectNear(const Vec3& p, const Vec3& q) {
    EXPECT_NEAR(p.x, q.x, 1e-4f);
    EXPECT_NEAR(p.y, q.y, 1e-4f);
    EXPECT_NEAR(p.z, q.z, 1e-4f);
}

enum Ending { RIGHT_CLICK, ON_START, ON_TARGET };

TEST_F(DuplicateTest, SweepsGiveClosedShapesThatSurviveTheFileAndUndo) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Shape>()> make;
        int side;
        std::vector<Vec3> free;   // model points, at the depth of the side's centre
        Ending ending;
        Vec3 target;              // the target centre of ON_TARGET
        int points, sides;
        std::function<void(const Shape&)> more;
    };
    const std::vector<Case> cases = {
        {"extruded top of a cube", [] { return MakeCube(); }, 0, {{0, 0, 2}}, RIGHT_CLICK, {}, 12, 10,
         [](const Shape& s) {
             EXPECT_EQ(s.sides[0].points, (std::vector<int>{8, 9, 10, 11}));
             for (int p : s.sides[0].points) EXPECT_NEAR(s.points[p].z, 2, 1e-4f);
         }},
        {"box from a square", [] { return MakeSquare(); }, 0, {{0.5f, 0.5f, 1}}, RIGHT_CLICK, {}, 8, 6,
         [](const Shape& s) {
             EXPECT_EQ(s.sides[0].visibility, 1);
             ExpectNear(CenterOf(s, s.sides[0].points), {0.5f, 0.5f, 0});
             for (int k = 1; k <= 4; k++) EXPECT_EQ(s.sides[k].pointnumber(), 4);
             EXPECT_EQ(s.sides[5].points, (std::vector<int>{7, 6, 5, 4}));
             EXPECT_EQ(s.sides[5].visibility, 1);
             // The end cap sits at the free point, at the depth of the square's centre.
             ExpectNear(CenterOf(s, s.sides[5].points), {0.5f, 0.5f, 1});
         }},
        {"ring of a square round a triangle", [] { return MakeOneSide({{-0.1f, -0.1f, 0}, {0.1f, -0.1f, 0}, {0.1f, 0.1f, 0}, {-0.1f, 0.1f, 0}}); },
         0, {{2, 0, 0}, {1, 0, 1.7320508f}}, ON_START, {}, 4 * 3, 4 * 3,
         [](const Shape& s) {
             for (const Side& side : s.sides) EXPECT_EQ(side.pointnumber(), 4);
             ExpectNear(CenterOf(s, {0, 1, 2, 3}), {0, 0, 0});
         }},
        {"tube between two cubes of one shape", TwoCubes, 2, {{3, 0, 0.5f}}, ON_TARGET, {5, 0, 0}, 16 + 4, 12 - 2 + 2 * 4,
         [](const Shape& s) {
             for (const std::vector<int>& gone : {std::vector<int>{1, 3, 5, 7}, std::vector<int>{8, 10, 12, 14}})
                 for (const Side& side : s.sides) {
                     std::vector<int> corners = side.points;
                     std::sort(corners.begin(), corners.end());
                     EXPECT_NE(corners, gone);
                 }
             // The blended ring at the free point.
             ExpectNear(CenterOf(s, {16, 17, 18, 19}), {3, 0, 0.5f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddToScene(c.make());
        const std::unique_ptr<Shape> before = CopyShape(*shapes[0]);
        Duplicate(0, c.side);
        ASSERT_EQ(duplicatesign, 1);
        const Vec3 start = newpoints[0];
        for (const Vec3& p : c.free) Step(c.side, p, 0);
        if (c.ending == RIGHT_CLICK) Step(c.side, {}, 2);
        else Step(c.side, c.ending == ON_START ? start : c.target, 0);
        EXPECT_EQ(duplicatesign, 0);
        EXPECT_EQ(newpointnumber(), 0);
        EXPECT_EQ(centernumber(), 0);
        const Shape& shape = *shapes[0];
        EXPECT_EQ(shape.pointnumber(), c.points);
        EXPECT_EQ(shape.sidenumber(), c.sides);
        EXPECT_EQ(CheckShape(shape), "");
        EXPECT_EQ(activepointnumber(), c.points);   // the tables rebuilt, no drawing records left
        ExpectSoundSides(shape);
        ExpectClosedOutwards(shape);
        c.more(shape);

        const std::unique_ptr<Shape> after = CopyShape(shape);
        PopUndo();
        ExpectSameRecords(*before, *shapes[0], "undone");
        PopRedo();
        ExpectSameRecords(*after, *shapes[0], "redone");

        const std::string text = ScenePvnText();
        ASSERT_TRUE(OpenPvnFromMemory(text));
        EXPECT_EQ(ScenePvnText(), text);
    }
}

TEST_F(DuplicateTest, TakeBackOrFinishWithOnlyTheStartCancels) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Fresh();
        AddToScene(MakeCube());
        const std::unique_ptr<Shape> before = CopyShape(*shapes[0]);
        Duplicate(0, 0);
        ASSERT_EQ(newpointnumber(), 1);
        ASSERT_EQ(centernumber(), 5);   // every other side of the cube
        Step(0, {0, 0, 1}, mode);
        EXPECT_EQ(duplicatesign, 0);
        EXPECT_EQ(newpointnumber(), 0);
        EXPECT_EQ(centernumber(), 0);
        EXPECT_EQ(activepointnumber(), 8);
        EXPECT_TRUE(activepoints[0].pickable);
        ExpectSameRecords(*before, *shapes[0], "unchanged");
    }
}

TEST_F(DuplicateTest, CandidateTargetsAreTheOtherSidesOfAsManyCorners) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Shape>()> make;
        int side;
        std::vector<int> targets;
    };
    const std::vector<Case> cases = {
        {"cube", [] { return MakeCube(); }, 2, {0, 1, 3, 4, 5}},
        {"prism, a quad", [] { return Complete(MakePrism()); }, 3, {2, 4}},
        {"prism, a triangle", [] { return Complete(MakePrism()); }, 1, {0}},
        {"cone, its base of five", [] { return MakeCone(5); }, 5, {}},
        {"split cube, a quad", [] { return Complete(MakeSplitCube()); }, 0, {5}},
        {"one side", [] { return MakeSquare(); }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddToScene(c.make());
        const int scene = shapes[0]->pointnumber();
        Duplicate(0, c.side);
        EXPECT_EQ(sideindexes, c.targets);
        ASSERT_EQ(centernumber(), static_cast<int>(c.targets.size()));
        for (size_t i = 0; i < c.targets.size(); i++) ExpectNear(centerpoints[i], GetCenterOfSide(shapes[0]->sides[c.targets[i]]));
        // The scene's records, one per centre, then the start; none pickable.
        ASSERT_EQ(activepointnumber(), scene + centernumber() + 1);
        for (const Active& a : activepoints) EXPECT_FALSE(a.pickable);
        EXPECT_EQ(activepoints[scene + centernumber()].shape, DRAWING_POINT);
        ExpectNear(newpoints[0], GetCenterOfSide(shapes[0]->sides[c.side]));
        // A free point offers the targets (in a shape of one side nothing yet: the start only
        // after a second one).
        Step(c.side, {3, 0, 3}, 0);
        for (int i = 0; i < centernumber(); i++) EXPECT_TRUE(RecordOfDrawingPoint(DRAWING_CENTER, i)->pickable);
        EXPECT_FALSE(RecordOfDrawingPoint(DRAWING_POINT, 0)->pickable);
        if (oneside) {
            Step(c.side, {3, 0, 4}, 0);
            EXPECT_TRUE(RecordOfDrawingPoint(DRAWING_POINT, 0)->pickable);
            Step(c.side, {}, 1);
            EXPECT_FALSE(RecordOfDrawingPoint(DRAWING_POINT, 0)->pickable);
        }
        Step(c.side, {}, 1);
        for (const Active& a : activepoints) EXPECT_FALSE(a.pickable);
    }
}

TEST_F(DuplicateTest, OtherCommandsCancelADuplicationFirst) {
    struct Case {
        const char* name;
        std::function<void()> command;
        int newsign;   // what the command leaves
    };
    const std::vector<Case> cases = {
        {"undo", [] { CancelDrawingBeforeUndo(); PopUndo(); RearmAfterUndo(); }, 0},
        {"a new drawing", [] { SetNewShapeMode(true); }, 1},
        {"another duplication", [] { Duplicate(0, 1); }, 0},
        // The tables rebuilt under it: the next click cancels instead of placing.
        {"tables rebuilt", [] { SetActives(); Step(0, {0, 0, 3}, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddToScene(MakeCube());
        const std::unique_ptr<Shape> before = CopyShape(*shapes[0]);
        Duplicate(0, 0);
        Step(0, {0, 0, 2}, 0);
        ASSERT_EQ(newpointnumber(), 2);
        c.command();
        EXPECT_EQ(newsign, c.newsign);
        if (std::string(c.name) == "another duplication") {
            // The new one starts afresh on side 1 from its centre alone.
            EXPECT_EQ(duplicatesign, 1);
            EXPECT_EQ(newpointnumber(), 1);
            EXPECT_EQ(activepointnumber(), 8 + centernumber() + 1);
            continue;
        }
        EXPECT_EQ(duplicatesign, 0);
        EXPECT_EQ(newpointnumber(), 0);
        EXPECT_EQ(centernumber(), 0);
        EXPECT_EQ(activepointnumber(), 8);
        ExpectSameRecords(*before, *shapes[0], "unchanged");
        // A click after the cancel changes nothing.
        Step(0, {0, 0, 2}, 2);
        EXPECT_EQ(shapes[0]->sidenumber(), 6);
    }
}

}  // namespace
