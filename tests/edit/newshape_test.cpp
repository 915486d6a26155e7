// Drawing new shapes and sides through the operations, without a window: the machine's clicks,
// pickability and depths, the new one-side shape, and the splits of sides of one-side and
// closed shapes checked against the stripes and edges derived afresh.
#include "edit/newshape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "edit/active.h"
#include "edit/rebuild.h"
#include "geometry/normals.h"
#include "geometry/shapeedit.h"
#include "geometry/stripes.h"
#include "geometry/vector.h"
#include "scene/pvn.h"
#include "support/builders.h"
#include "support/same_shape.h"
#include "support/scene_fixture.h"
#include "view/camera.h"
#include "view/grid.h"

namespace {

class NewShapeTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ResetNewShape();
    }
    void TearDown() override {
        ResetNewShape();
        SceneTest::TearDown();
    }
    // The pointer at view (x, y), picked and snapped as a motion does.
    static void PointAt(float x, float y) {
        mouse = {x, y, 0};
        SearchActive();
        SetGradientMouse();
    }
    static void Click(float x, float y, int mode = 0) {
        PointAt(x, y);
        PutNewPoints(mode);
    }
    // The start click of a new side, as a left click on a point gives it.
    static void StartSideAt(float x, float y) {
        newsign = 1;
        Click(x, y);
    }
    // A shape in the scene and the tables, as a load leaves it.
    static void AddToScene(std::unique_ptr<Shape> shape) {
        AddShape(std::move(shape));
        AddTreeIter(0, TREE_SHAPE, "s");
        RebuildScene(CHANGE_COMPLETE);
    }
    static bool PointPickable(int shape, int point) { return RecordOfElement(ACTIVE_POINT, shape, point)->pickable; }
    static bool DrawingPickable(int i) { return RecordOfDrawingPoint(DRAWING_POINT, i)->pickable; }
};

// A small square of one side in the view, corners 0..3 counter-clockwise from (0, 0).
std::unique_ptr<Shape> SmallSquare() {
    return MakeOneSide({{0, 0, 0}, {0.2f, 0, 0}, {0.2f, 0.2f, 0}, {0, 0.2f, 0}});
}

// Stripes as unordered chains, a chain and its reverse alike.
std::multiset<std::vector<int>> Chains(const Shape& shape) {
    std::multiset<std::vector<int>> chains;
    for (const Stripe& stripe : shape.stripes) {
        std::vector<int> forward = stripe.points, backward(stripe.points.rbegin(), stripe.points.rend());
        chains.insert(std::min(forward, backward));
    }
    return chains;
}

// The invariants of a complete shape after a split: each side's run contiguous and ascending,
// the shape's triangles the sum of the runs, every run's triangles owned and of its corners.
void ExpectRunsComplete(const Shape& shape) {
    int total = 0;
    std::vector<int> used(shape.trianglenumber(), 0);
    for (const Side& side : shape.sides) {
        ASSERT_EQ(side.trianglenumber(), side.pointnumber() - 2);
        total += side.trianglenumber();
        for (int k = 0; k < side.trianglenumber(); k++) {
            EXPECT_EQ(side.triangles[k], side.triangles[0] + k);
            const Triangle& t = shape.triangles[side.triangles[k]];
            used[side.triangles[k]]++;
            for (int c : t.points) EXPECT_NE(std::find(side.points.begin(), side.points.end(), c), side.points.end());
        }
    }
    EXPECT_EQ(total, shape.trianglenumber());
    EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](int u) { return u == 1; }));
    EXPECT_EQ(CheckShape(shape), "");
}

// [SECTION] New shape

TEST_F(NewShapeTest, ThreeClicksAndTheFirstPointMakeATriangleNamedShapeAndSelected) {
    SetNewShapeMode(true);
    EXPECT_EQ(newsign, 1);
    Click(0, 0);
    EXPECT_EQ(pnumber(), 1);   // the scene step, at the first click
    Click(0.2f, 0);
    Click(0.2f, 0.2f);
    Click(0, 0);
    ASSERT_EQ(shapenumber(), 1);
    const Shape& s = *shapes[0];
    EXPECT_EQ(s.pointnumber(), 3);
    ASSERT_EQ(s.sidenumber(), 1);
    EXPECT_EQ(s.sides[0].points, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s.sides[0].visibility, 3);
    EXPECT_EQ(s.trianglenumber(), 1);
    ASSERT_EQ(s.stripenumber(), 1);
    EXPECT_EQ(s.stripes[0].points, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_FLOAT_EQ(s.points[1].x, 0.2f);
    EXPECT_EQ(s.sides[0].colors.frontlight[0], 0.8f);
    EXPECT_EQ(s.sides[0].colors.backshadow[1], 0.2f);
    ASSERT_EQ(treeiternumber(), 2);
    EXPECT_EQ(treeiters[1].name, "shape");
    EXPECT_EQ(treeiters[1].kind, TREE_SIDE);
    EXPECT_EQ(treeiters[1].shape, 0);
    EXPECT_EQ(selected[0] & 64, 64);
    EXPECT_EQ(newsign, 0);
    EXPECT_EQ(newpointnumber(), 0);
    EXPECT_EQ(activepointnumber(), 3);   // the drawing's records are gone
}

TEST_F(NewShapeTest, OnlyPointsBeforeTheLastTwoCloseAndTheFirstPlacedAreDropped) {
    SetNewShapeMode(true);
    const float xs[] = {0, 0.1f, 0.2f, 0.2f, 0.1f};
    const float ys[] = {0, 0, 0, 0.2f, 0.2f};
    for (int i = 0; i < 5; i++) {
        Click(xs[i], ys[i]);
        const int k = newpointnumber();
        for (int j = 0; j < k; j++) EXPECT_EQ(DrawingPickable(j), j < k - 2) << "point " << j << " of " << k;
    }
    // The last placed point is not an end: a click on it places a sixth point.
    Click(0.1f, 0.2f);
    EXPECT_EQ(newpointnumber(), 6);
    EXPECT_EQ(shapenumber(), 0);
    PutNewPoints(1);
    // Closing on the second placed point keeps it and the three after it.
    Click(0.1f, 0);
    ASSERT_EQ(shapenumber(), 1);
    const Shape& s = *shapes[0];
    ASSERT_EQ(s.pointnumber(), 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(s.points[i].x, xs[i + 1]);
        EXPECT_FLOAT_EQ(s.points[i].y, ys[i + 1]);
    }
    EXPECT_EQ(s.stripes[0].points, (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(NewShapeTest, TakeBackCancelAndTheArmedState) {
    SetNewShapeMode(true);
    PutNewPoints(1);   // armed, nothing placed: nothing happens
    EXPECT_EQ(newsign, 1);
    EXPECT_EQ(newpointnumber(), 0);
    EXPECT_EQ(pnumber(), 0);

    Click(0, 0);
    Click(0.1f, 0);
    Click(0.2f, 0);
    EXPECT_TRUE(DrawingPickable(0));
    PutNewPoints(1);   // the pickable points follow: first k - 2 of k
    EXPECT_EQ(newpointnumber(), 2);
    EXPECT_FALSE(DrawingPickable(0));
    EXPECT_EQ(activepointnumber(), 2);

    PutNewPoints(1);
    PutNewPoints(1);   // with one point placed a take-back ends the drawing
    EXPECT_EQ(newsign, 0);
    EXPECT_EQ(newpointnumber(), 0);

    // The cancelled drawing left its step; undoing it gives the unchanged scene.
    EXPECT_EQ(pnumber(), 1);
    PopUndo();
    EXPECT_EQ(shapenumber(), 0);
    EXPECT_EQ(treeiternumber(), 1);
}

TEST_F(NewShapeTest, CancelAndTheToggleUpEndTheDrawing) {
    for (int mode : {2, -1}) {   // -1: the toggle goes up
        SetNewShapeMode(true);
        Click(0, 0);
        Click(0.1f, 0);
        if (mode == 2) PutNewPoints(2);
        else SetNewShapeMode(false);
        EXPECT_EQ(newsign, 0);
        EXPECT_EQ(newpointnumber(), 0);
        EXPECT_EQ(activepointnumber(), 0);
        EXPECT_EQ(shapenumber(), 0);
    }
}

TEST_F(NewShapeTest, UndoAndRedoOfANewShape) {
    SetNewShapeMode(true);
    for (auto [x, y] : {std::pair{0.f, 0.f}, {0.2f, 0.f}, {0.2f, 0.2f}, {0.f, 0.f}}) Click(x, y);
    ASSERT_EQ(shapenumber(), 1);
    PopUndo();
    EXPECT_EQ(shapenumber(), 0);
    EXPECT_EQ(treeiternumber(), 1);
    PopRedo();
    EXPECT_EQ(shapenumber(), 1);
    EXPECT_EQ(treeiters[1].name, "shape");
}

TEST_F(NewShapeTest, TheArmedDrawingIsRearmedAfterAnUndoAndADrawingIsCancelledBeforeIt) {
    AddToScene(SmallSquare());
    PushShape(0);
    SetNewShapeMode(true);
    CancelDrawingBeforeUndo();
    PopUndo();
    RearmAfterUndo();
    EXPECT_EQ(newsign, 1);
    EXPECT_FALSE(PointPickable(0, 0));

    Click(0.5f, 0.5f);
    CancelDrawingBeforeUndo();
    EXPECT_EQ(newsign, 0);
    EXPECT_EQ(newpointnumber(), 0);
}

TEST_F(NewShapeTest, AnUndoInAnotherViewGlidesBackFirst) {
    SetNewShapeMode(true);
    for (auto [x, y] : {std::pair{0.f, 0.f}, {0.2f, 0.f}, {0.2f, 0.2f}, {0.f, 0.f}}) Click(x, y);
    mainview.rotation.rows[0] = {0, 0, -1};
    mainview.rotation.rows[2] = {1, 0, 0};
    mainview.freerotation = mainview.rotation;
    PopUndo();
    EXPECT_EQ(shapenumber(), 1);   // only the glide
    for (int k = 0; k < 20; k++) PlayCamera();
    PopUndo();
    EXPECT_EQ(shapenumber(), 0);
}

TEST_F(NewShapeTest, TheToggleGoingDownCancelsASideDrawingFirst) {
    AddToScene(SmallSquare());
    StartSideAt(0, 0);
    Click(0.1f, 0.5f);
    SetNewShapeMode(true);
    EXPECT_EQ(newsign, 1);
    EXPECT_EQ(newpointnumber(), 0);
    EXPECT_EQ(activepointnumber(), 4);
    EXPECT_FALSE(PointPickable(0, 2));
    EXPECT_EQ(activepointer, nullptr);
    EXPECT_EQ(shapes[0]->sidenumber(), 1);
}

// [SECTION] Depths

TEST_F(NewShapeTest, OrientationFingerprint) {
    ViewState view;
    EXPECT_EQ(GetOrientationFingerprint(view), 1024 + 16384);
    view.rotation.rows[0] = {0, 0, -1};
    view.rotation.rows[1] = {0.5f, 0.25f, 0};
    EXPECT_EQ(GetOrientationFingerprint(view), -4096 + 4096 + 4096);
    view.rotation.rows[0] = {-0.0004f, 0, 0};   // -0.4096 truncates toward zero
    view.rotation.rows[1] = {0, 0, 0};
    EXPECT_EQ(GetOrientationFingerprint(view), 0);
}

TEST_F(NewShapeTest, DepthsBetweenAnchorAndEnd) {
    struct Case {
        const char* what;
        Vec3 a, e;
        std::vector<Vec3> between;
        std::vector<float> z;
    };
    const Case cases[] = {
        {"both apart: by the foot on the line", {0, 0, 0}, {1, 1, 1}, {{1, 0, 5}, {0, 1, 5}, {2, 2, 5}}, {0.5f, 0.5f, 2}},
        {"x apart", {0, 0, 0}, {1, 0.000001f, 2}, {{0.25f, 7, 5}}, {0.5f}},
        {"y apart", {0, 0, 1}, {0.000001f, 2, 3}, {{9, 1, 5}}, {2}},
        {"on the anchor: by click order", {0.5f, 0.5f, 0}, {0.5f, 0.500004f, 1}, {{3, 3, 9}, {4, 4, 9}, {5, 5, 9}},
         {0.25f, 0.5f, 0.75f}},
    };
    for (const Case& c : cases) {
        std::vector<Vec3> points = {{9, 9, 9}, c.a};
        points.insert(points.end(), c.between.begin(), c.between.end());
        points.push_back(c.e);
        InterpolateDepths(points, 1, static_cast<int>(points.size()) - 1);
        EXPECT_EQ(points[0].z, 9) << c.what;
        EXPECT_EQ(points[1].z, c.a.z) << c.what;
        for (size_t i = 0; i < c.z.size(); i++) {
            EXPECT_NEAR(points[2 + i].z, c.z[i], 1e-5) << c.what << ", point " << i;
            EXPECT_EQ(points[2 + i].x, c.between[i].x) << c.what;
        }
    }
}

TEST_F(NewShapeTest, TurningTheViewAnchorsTheDepthAndTheClosingClickTiltsThePointsAfterIt) {
    SetNewShapeMode(true);
    Click(0, 0);
    Click(0.2f, 0.1f);
    EXPECT_EQ(zindex, 0);
    // A quarter turn about the view's y axis: model x becomes the depth (view z = -x).
    mainview.rotation.rows[0] = {0, 0, -1};
    mainview.rotation.rows[2] = {1, 0, 0};
    Click(0.1f, 0.2f);
    EXPECT_EQ(zindex, 1);
    EXPECT_FLOAT_EQ(zbasic, -0.2f);
    Click(0.1f, 0.3f);
    // Point 0 lies at view (0, 0, 0): a click there closes on it at depth 0, and the free
    // points after the anchor (point 1, at depth -0.2) tilt towards that depth.
    Click(0, 0);
    ASSERT_EQ(shapenumber(), 1);
    const Shape& s = *shapes[0];
    ASSERT_EQ(s.pointnumber(), 4);
    EXPECT_FLOAT_EQ(s.points[1].x, 0.2f);
    std::vector<Vec3> view = {{0, 0, 0}, {0, 0.1f, -0.2f}, {0.1f, 0.2f, -0.2f}, {0.1f, 0.3f, -0.2f}, {0, 0, 0}};
    InterpolateDepths(view, 1, 4);
    for (int i = 2; i < 4; i++) {
        EXPECT_NE(view[i].z, -0.2f);
        EXPECT_FLOAT_EQ(s.points[i].x, -view[i].z) << i;
        EXPECT_FLOAT_EQ(s.points[i].z, view[i].x) << i;
    }
}

// Taking back points down past the depth anchor moves the anchor back to the last point left:
// the next free point goes to that point's depth, and a closing click tilts from it.
TEST_F(NewShapeTest, ATakeBackPastTheAnchorMovesItToTheLastPointLeft) {
    SetNewShapeMode(true);
    Click(0, 0);
    Click(0.2f, 0.1f);
    Click(0.3f, 0.3f);
    // A quarter turn about the view's y axis: view (x, y, z) = model (z, y, -x).
    mainview.rotation.rows[0] = {0, 0, -1};
    mainview.rotation.rows[2] = {1, 0, 0};
    Click(0.1f, 0.2f);
    ASSERT_EQ(zindex, 2);
    ASSERT_FLOAT_EQ(zbasic, -0.3f);
    PutNewPoints(1);
    PutNewPoints(1);   // point 2, the anchor, goes too
    ASSERT_EQ(newpointnumber(), 2);
    EXPECT_EQ(zindex, 1);
    EXPECT_FLOAT_EQ(zbasic, -0.2f);   // point 1 at model x 0.2

    Click(0.05f, 0.4f);
    ASSERT_EQ(newpointnumber(), 3);
    EXPECT_FLOAT_EQ(rotated[2].z, -0.2f);
    EXPECT_FLOAT_EQ(newpoints[2].x, 0.2f);
    Click(0.1f, 0.5f);
    Click(0, 0);   // closes on point 0 at depth 0: the points after point 1 tilt towards it
    ASSERT_EQ(shapenumber(), 1);
    const Shape& s = *shapes[0];
    ASSERT_EQ(s.pointnumber(), 4);
    std::vector<Vec3> view = {{0, 0, 0}, {0, 0.1f, -0.2f}, {0.05f, 0.4f, -0.2f}, {0.1f, 0.5f, -0.2f}, {0, 0, 0}};
    InterpolateDepths(view, 1, 4);
    for (int i = 2; i < 4; i++) {
        EXPECT_NE(view[i].z, -0.2f);
        EXPECT_FLOAT_EQ(s.points[i].x, -view[i].z) << i;
    }
}

// [SECTION] New side

TEST_F(NewShapeTest, ADiagonalOfASquareMakesThreeSidesAndNoPoint) {
    AddToScene(SmallSquare());
    StartSideAt(0, 0);
    ASSERT_EQ(newpointnumber(), 1);
    EXPECT_EQ(newshapesign, 0);
    EXPECT_EQ(pstart, 0);
    EXPECT_EQ(pnumber(), 1);   // the shape step
    EXPECT_FALSE(PointPickable(0, 0));
    EXPECT_FALSE(PointPickable(0, 1));
    EXPECT_TRUE(PointPickable(0, 2));
    EXPECT_FALSE(PointPickable(0, 3));
    Click(0.2f, 0.2f);
    const Shape& s = *shapes[0];
    EXPECT_EQ(s.pointnumber(), 4);
    ASSERT_EQ(s.sidenumber(), 3);
    EXPECT_EQ(s.sides[0].points, (std::vector<int>{0, 1, 2, 3}));
    // The centre of the flat side is the shape's: no angle, so the halves turn round.
    EXPECT_EQ(s.sides[1].points, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(s.sides[2].points, (std::vector<int>{0, 3, 2}));
    for (const Side& side : s.sides) EXPECT_EQ(side.visibility, 1);
    ASSERT_EQ(s.stripenumber(), 3);
    EXPECT_EQ(s.stripes[0].points, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s.stripes[1].points, (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(s.stripes[2].points, (std::vector<int>{0, 2}));
    EXPECT_EQ(s.trianglenumber(), 4);
    ExpectRunsComplete(s);
    EXPECT_EQ(newsign, 0);
    EXPECT_EQ(newpointnumber(), 0);
    EXPECT_EQ(treeiters[1].kind, TREE_SHAPE);   // the tree is not touched
    PopUndo();
    EXPECT_EQ(shapes[0]->sidenumber(), 1);
}

TEST_F(NewShapeTest, TheStartsNeighboursBecomeEndsOnlyAfterAFreePoint) {
    AddToScene(SmallSquare());
    StartSideAt(0, 0);
    Click(0.1f, 0.5f);
    EXPECT_TRUE(PointPickable(0, 1));
    EXPECT_TRUE(PointPickable(0, 3));
    PutNewPoints(1);
    EXPECT_FALSE(PointPickable(0, 1));
    EXPECT_FALSE(PointPickable(0, 3));
    EXPECT_TRUE(PointPickable(0, 2));
    Click(0.1f, 0.5f);
    Click(0.2f, 0);   // point 1
    const Shape& s = *shapes[0];
    ASSERT_EQ(s.pointnumber(), 5);
    EXPECT_FLOAT_EQ(s.points[4].x, 0.1f);
    EXPECT_FLOAT_EQ(s.points[4].y, 0.5f);
    EXPECT_EQ(s.stripes[2].points, (std::vector<int>{0, 4, 1}));
    EXPECT_EQ(s.sidenumber(), 3);
    ExpectRunsComplete(s);
}

// A triangle split along its bottom edge through a free point, then split straight between the
// same two corners: the side that holds them as neighbours would keep only their edge. The
// split is refused with a note, the shape stays as it was and the scene can still be saved.
TEST_F(NewShapeTest, ASplitThatWouldLeaveASideOfTwoCornersIsRefused) {
    AddToScene(MakeOneSide({{0, 0, 0}, {0.2f, 0, 0}, {0, 0.2f, 0}}));
    StartSideAt(0, 0);
    Click(0.1f, -0.1f);
    Click(0.2f, 0);
    ASSERT_EQ(shapes[0]->sidenumber(), 3);
    ExpectRunsComplete(*shapes[0]);
    const auto before = CopyShape(*shapes[0]);

    StartSideAt(0, 0);
    ASSERT_TRUE(PointPickable(0, 1));
    Click(0.2f, 0);
    EXPECT_EQ(ReportedNotes(), std::vector<std::string>{splitrefusal});
    ExpectSameRecords(*shapes[0], *before, "the shape as it was");
    EXPECT_EQ(newpointnumber(), 0);
    EXPECT_EQ(newsign, 0);
    for (const Side& side : shapes[0]->sides) EXPECT_GE(side.pointnumber(), 3);
    EXPECT_TRUE(CanWriteScene());
    EXPECT_TRUE(OpenPvnFromMemory(ScenePvnText()));
    EXPECT_TRUE(ReportedErrors().empty());
}

TEST_F(NewShapeTest, TheOldSideOfAOneSideShapeFacesAwayFromThePath) {
    for (float z : {0.3f, -0.3f}) {
        Reset();
        AddToScene(SmallSquare());
        const std::vector<Vec3>& p = shapes[0]->points;
        newpoints = {p[0], {0.1f, 0.1f, z}, p[2]};
        ASSERT_TRUE(CreateNewSide(0, 0, 2));
        const Shape& s = *shapes[0];
        EXPECT_EQ(s.sides[0].points, z > 0 ? (std::vector<int>{3, 2, 1, 0}) : (std::vector<int>{0, 1, 2, 3}));
        const Vec3 normal = GetNormalOfSide(s.sides[0]);
        EXPECT_LT(normal.z * z, 0) << z;   // away from the path's point
        EXPECT_EQ(s.edgenumber(), 3 * s.trianglenumber() / 2) << z;
        ExpectRunsComplete(s);
    }
}

std::unique_ptr<Shape> Completed(std::unique_ptr<Shape> shape) {
    DeriveShape(*shape, CHANGE_TOPOLOGY);
    return shape;
}

// Whether point p is inside some stripe (not at either end).
bool InsideAStripe(const Shape& shape, int p) {
    for (const Stripe& stripe : shape.stripes)
        for (int k = 1; k + 1 < stripe.pointnumber(); k++)
            if (stripe.points[k] == p) return true;
    return false;
}

TEST_F(NewShapeTest, SplitsOfClosedShapesKeepTheStripesAndRunsADerivationWouldGive) {
    // Ends at junction points (a cube's corners), inside stripes (the strip cube's faces), one
    // of each; with and without interior points.
    struct Case {
        const char* what;
        std::unique_ptr<Shape> (*make)();
        int inside;        // ends inside stripes
        int interior;      // interior path points
    };
    const Case cases[] = {
        {"cube corners", [] { return Completed(MakeCube()); }, 0, 0},
        {"cube corners, a path point", [] { return Completed(MakeCube()); }, 0, 1},
        {"strip cube, both inside", [] { return Completed(MakeStripCube(3)); }, 2, 0},
        {"strip cube, one inside", [] { return Completed(MakeStripCube(3)); }, 1, 2},
        {"strip cube, none inside", [] { return Completed(MakeStripCube(3)); }, 0, 0},
    };
    for (const Case& c : cases) {
        Reset();
        AddToScene(c.make());
        const Shape& before = *shapes[0];
        // The first side with two non-adjacent corners of the wanted kind held by no other side.
        int d = -1, a = -1, b = -1;
        for (int sd = 0; sd < before.sidenumber() && d < 0; sd++) {
            const std::vector<int>& p = before.sides[sd].points;
            const int m = static_cast<int>(p.size());
            for (int i = 0; i < m && d < 0; i++)
                for (int j = i + 2; j < m && d < 0; j++) {
                    if (i == 0 && j == m - 1) continue;
                    if (InsideAStripe(before, p[i]) + InsideAStripe(before, p[j]) != c.inside) continue;
                    int holders = 0;
                    for (const Side& side : before.sides)
                        holders += std::count(side.points.begin(), side.points.end(), p[i]) &&
                                   std::count(side.points.begin(), side.points.end(), p[j]);
                    if (holders == 1) d = sd, a = p[i], b = p[j];
                }
        }
        ASSERT_GE(d, 0) << c.what;
        const int stripes = before.stripenumber(), sides = before.sidenumber(), points = before.pointnumber();
        const int triangles = before.trianglenumber();
        const double volume = Volume6(before);
        const Vec3 pa = before.points[a], pb = before.points[b];
        // Interior points just off the side's middle, inwards.
        const Vec3 mid = {(pa.x + pb.x) / 2, (pa.y + pb.y) / 2, (pa.z + pb.z) / 2};
        const Vec3 inwards = {mid.x * 0.9f, mid.y * 0.9f, mid.z * 0.9f};
        newpoints = {pa};
        for (int k = 0; k < c.interior; k++) newpoints.push_back(inwards);
        newpoints.push_back(pb);
        ASSERT_TRUE(CreateNewSide(0, a, b)) << c.what;
        const Shape& s = *shapes[0];
        EXPECT_EQ(s.pointnumber(), points + c.interior) << c.what;
        EXPECT_EQ(s.sidenumber(), sides + 1) << c.what;
        EXPECT_EQ(s.stripenumber(), stripes + 1 + c.inside) << c.what;
        EXPECT_EQ(s.trianglenumber(), triangles + 2 * c.interior) << c.what;
        auto fresh = CopyShape(s);
        SetStripesOfShape(*fresh);
        EXPECT_EQ(Chains(s), Chains(*fresh)) << c.what;
        ExpectRunsComplete(s);
        EXPECT_EQ(s.edgenumber(), 3 * s.trianglenumber() / 2) << c.what;   // closed, one orientation
        if (c.interior == 0) {
            EXPECT_NEAR(Volume6(s), volume, 1e-3) << c.what;
        }
        // The two halves' runs are the last ones.
        const int g = s.trianglenumber() - s.sides[d].trianglenumber() - s.sides.back().trianglenumber();
        EXPECT_EQ(s.sides[d].triangles.front(), g) << c.what;
        EXPECT_EQ(s.sides.back().triangles.front(), g + s.sides[d].trianglenumber()) << c.what;
    }
}

TEST_F(NewShapeTest, OfTwoSidesThroughBothEndsTheNearestTriangleChooses) {
    struct Case {
        std::vector<Vec3> path;
        int chosen;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {0.1f, 0.1f, 0.05f}, {0.2f, 0.2f, 0}}, 0},   // in front of side 0
        {{{0, 0, 0}, {0.1f, 0.1f, -0.05f}, {0.2f, 0.2f, 0}}, 1},  // in front of side 1
        {{{0, 0, 0}, {0.2f, 0.2f, 0}}, 0},                        // in both: the first
    };
    for (const Case& c : cases) {
        Reset();
        auto shape = MakeShape(SmallSquare()->points, {{0, 1, 2, 3}, {3, 2, 1, 0}});
        shape->sides[1].colors.frontlight[0] = 0.5f;
        AddToScene(std::move(shape));
        newpoints = c.path;
        ASSERT_TRUE(CreateNewSide(0, 0, 2));
        EXPECT_EQ(shapes[0]->sides[2].colors.frontlight[0], c.chosen ? 0.5f : 0.8f) << c.path.size();
        EXPECT_EQ(shapes[0]->sides[c.chosen].pointnumber(), static_cast<int>(c.path.size()) + 1);
    }
}

TEST_F(NewShapeTest, EndsThatNoSideHoldsChangeNothing) {
    AddToScene(Completed(MakeCube()));
    newpoints = {{0, 0, 0}, {1, 1, 1}};
    EXPECT_FALSE(CreateNewSide(0, 0, 7));
    EXPECT_FALSE(CreateNewSide(0, 0, 0));
    EXPECT_FALSE(CreateNewSide(0, 0, 99));
    EXPECT_FALSE(CreateNewSide(3, 0, 1));
    EXPECT_EQ(shapes[0]->sidenumber(), 6);
}

TEST_F(NewShapeTest, ADrawingWhoseShapeOrRecordsWereReplacedIsCancelledByItsNextClick) {
    for (int replace = 0; replace < 3; replace++) {
        Reset();
        AddToScene(SmallSquare());
        if (replace == 2) {
            SetNewShapeMode(true);
            Click(0.5f, 0.5f);
        } else {
            StartSideAt(0, 0);
        }
        ASSERT_EQ(newpointnumber(), 1);
        if (replace == 0) DeleteShapeByIndex(0);        // the shape goes
        else if (replace == 1) RebuildShape(0, CHANGE_POINTS);   // a new revision
        else SetActives();                                // the drawing's records go
        const int shapesbefore = shapenumber(), stepsbefore = pnumber();
        Click(0.2f, 0.2f);
        EXPECT_EQ(newsign, 0) << replace;
        EXPECT_EQ(newpointnumber(), 0) << replace;
        EXPECT_EQ(shapenumber(), shapesbefore) << replace;
        EXPECT_EQ(pnumber(), stepsbefore) << replace;
        if (shapesbefore) {
            EXPECT_EQ(shapes[0]->sidenumber(), 1) << replace;
        }
    }
}

}  // namespace
