// Moving, rotating and scaling sides, shapes and the selection in view space; the dialogs'
// edits with their undo step; fitting the view.
#include "edit/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/rebuild.h"
#include "geometry/round.h"
#include "geometry/shapeedit.h"
#include "support/builders.h"
#include "support/near.h"
#include "support/same_shape.h"
#include "support/scene_fixture.h"
#include "view/camera.h"
#include "view/view.h"

namespace {

class TransformTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        width = 600;
        height = 600;
    }
    // Adds the shapes and shows them as the program does after a load.
    static void AddToScene(std::vector<std::unique_ptr<Shape>> list) {
        for (auto& shape : list) {
            AddShape(std::move(shape));
            AddTreeIter(0, TREE_SHAPE, "s");
        }
        RebuildScene(CHANGE_COMPLETE);
    }
    static void AddCubes(int n) {
        std::vector<std::unique_ptr<Shape>> list;
        for (int k = 0; k < n; k++) list.push_back(MakeCube());
        AddToScene(std::move(list));
    }
    // Runs a dialog's edit of `action` on shape 0 (the selection for 8, 9): the slider reports,
    // then the answer.
    static void RunEdit(int action, const std::vector<std::pair<int, float>>& reports, bool ok) {
        ASSERT_TRUE(BeginTransformAction(action, action >= ACTION_MOVESELECTED ? -1 : 0, 0));
        ASSERT_TRUE(BeginTransformEdit());
        for (const auto& [code, value] : reports) ApplySliderValue(code, value);
        EndTransformEdit(ok);
    }
};

std::unique_ptr<Shape> Copy(const Shape& shape) { return CopyShape(shape); }

// The view copies of shape 0 against a fresh transfer of the shape and its rounded copy.
void ExpectViewCopiesFollow(float tolerance) {
    auto fresh = std::make_unique<Shape>();
    ShapeToViewSpace(mainview, *round1[0], *fresh);
    ASSERT_EQ(round1t[0]->points.size(), fresh->points.size());
    for (size_t k = 0; k < fresh->points.size(); k++) ExpectNear(round1t[0]->points[k], fresh->points[k], tolerance);
    for (size_t k = 0; k < fresh->normals.size(); k++) ExpectNear(round1t[0]->normals[k], fresh->normals[k], tolerance);
    ShapeToViewSpace(mainview, *shapes[0], *fresh);
    for (size_t k = 0; k < fresh->points.size(); k++) ExpectNear(shapest[0]->points[k], fresh->points[k], tolerance);
}

TEST_F(TransformTest, AQuarterTurnAboutTheViewDepthTurnsTheShapeAndItsRoundedCopyInTheScreenPlane) {
    // A box off the origin, so that its own centre is the pivot: (2, 0, 0).
    std::vector<Vec3> points = CubePoints();
    for (Vec3& p : points) p = {p.x * 0.5f + 2, p.y * 0.25f, p.z * 0.5f};
    std::vector<std::unique_ptr<Shape>> list;
    list.push_back(MakeShape(points, CubeSides()));
    mainview.scale = 0.2f;   // in the view, both copies shown
    AddToScene(std::move(list));
    ASSERT_EQ(CurrentViewCopies(0), 3);
    // A mark in the rounded copy that rounding again would wipe out: it must turn with the copy.
    // (Its view copy is the transfer of the marked copy, as the chain keeps it.)
    round1[0]->points[0].z += 0.125f;
    round1t[0]->points[0] = round1[0]->points[0];
    TransferPoints(mainview, &round1t[0]->points[0], 1);
    const auto before = Copy(*shapes[0]);
    const auto roundbefore = Copy(*round1[0]);
    ShapeRotate(0, 90, 2);
    // Only the drawn copy turned; the rounded copy follows when settled (as a dialog's end does).
    SettleRoundedCopy(0);
    const Vec3 c = before->center;
    for (int p = 0; p < before->pointnumber(); p++) {
        const Vec3 q = before->points[p];
        ExpectNear(shapes[0]->points[p], {c.x - (q.y - c.y), c.y + (q.x - c.x), q.z}, 1e-5f);
    }
    for (int p = 0; p < roundbefore->pointnumber(); p++) {
        const Vec3 q = roundbefore->points[p];
        ExpectNear(round1[0]->points[p], {c.x - (q.y - c.y), c.y + (q.x - c.x), q.z}, 1e-5f);
    }
    for (int n = 0; n < before->normalnumber(); n++) {
        const Vec3 v = before->normals[n];
        ExpectNear(shapes[0]->normals[n], {-v.y, v.x, v.z}, 1e-6f);
    }
    EXPECT_EQ(CheckShape(*shapes[0]), "");
    ExpectViewCopiesFollow(1e-5f);
    // Away from the mark, the turned rounded copy is the rounding of the turned shape.
    const auto rounded = RoundShape(*shapes[0]);
    ExpectNear(round1[0]->points[0], rounded->points[0], 0.2f);
    EXPECT_GT(std::fabs(round1[0]->points[0].z - rounded->points[0].z), 0.1f);
    for (int p = 1; p < rounded->pointnumber(); p++) ExpectNear(round1[0]->points[p], rounded->points[p], 1e-5f);
}

TEST_F(TransformTest, EachSliderAppliesOnlyItsChangeSinceItsLastReportInTheOrderMoved) {
    AddCubes(2);
    // Shape 0 through the rotate dialog's X and Y sliders; shape 1 by the turns they stand for.
    RunEdit(ACTION_ROTATESHAPE, {{4, 30}, {5, 20}, {4, 0}}, true);
    ShapeRotate(1, 30, 0);
    ShapeRotate(1, 20, 1);
    ShapeRotate(1, -30, 0);
    for (int p = 0; p < 8; p++) EXPECT_TRUE(SameBits(shapes[0]->points[p], shapes[1]->points[p])) << p;
    // Not the same as no turn at all: the turns about X and Y do not commute.
    EXPECT_GT(std::fabs(shapes[0]->points[7].x - 1), 1e-3f);
}

TEST_F(TransformTest, TheScaleSlidersArePowersOfTwoAlongTheViewAxes) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> reports;
        Vec3 factors;
    };
    const std::vector<Case> cases = {
        {"A at 1 doubles in all three directions", {{14, 1}}, {2, 2, 2}},
        {"X at -1 halves along X only", {{15, -1}}, {0.5f, 1, 1}},
        {"Z to 2, then back to 1", {{17, 2}, {17, 1}}, {1, 1, 2}},
        {"a value past the slider's end is taken at the end", {{16, 9}}, {1, 16, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        AddCubes(1);
        RunEdit(ACTION_SCALESHAPE, c.reports, true);
        const std::vector<Vec3> corners = CubePoints();
        for (int p = 0; p < 8; p++)
            ExpectNear(shapes[0]->points[p],
                       {corners[p].x * c.factors.x, corners[p].y * c.factors.y, corners[p].z * c.factors.z}, 1e-5f);
        EXPECT_EQ(CheckShape(*shapes[0]), "");
        ExpectSameRecords(*round1[0], *RoundShape(*shapes[0]), "scaled: rounded again");
    }
}

TEST_F(TransformTest, CancelRestoresTheShapesExactlyAndOkLeavesOneUndoStep) {
    struct Case {
        const char* what;
        int action;
        std::vector<std::pair<int, float>> reports;
    };
    const std::vector<Case> cases = {
        {"rotate shape", ACTION_ROTATESHAPE, {{4, 30}, {6, -45.5f}, {5, 10}}},
        {"scale side", ACTION_SCALESIDE, {{10, 0.5f}, {11, -1}}},
        {"rotate side", ACTION_ROTATESIDE, {{3, 20}, {1, 15}}},
        {"rotate selected: every shape", ACTION_ROTATESELECTED, {{7, 30}, {9, 60}}},
        {"scale selected: every shape", ACTION_SCALESELECTED, {{18, 1}, {21, -0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        AddCubes(2);
        const auto first = Copy(*shapes[0]), second = Copy(*shapes[1]);
        const auto firstround = Copy(*round1[0]);
        RunEdit(c.action, c.reports, false);
        EXPECT_EQ(pnumber(), 0);
        EXPECT_EQ(mainview.action, 0);
        ExpectSameRecords(*shapes[0], *first, "cancelled: shape 0");
        ExpectSameRecords(*shapes[1], *second, "cancelled: shape 1");
        ExpectSameRecords(*round1[0], *firstround, "cancelled: its rounded copy");

        RunEdit(c.action, c.reports, true);
        EXPECT_EQ(pnumber(), 1);
        EXPECT_EQ(CheckShape(*shapes[0]), "");
        EXPECT_FALSE(SameBits(shapes[0]->points[7], first->points[7]));
        const bool selection = c.action >= ACTION_MOVESELECTED;
        EXPECT_EQ(SameBits(shapes[1]->points[7], second->points[7]), !selection);
        PopUndo();
        ExpectSameRecords(*shapes[0], *first, "undone: shape 0");
        ExpectSameRecords(*shapes[1], *second, "undone: shape 1");
    }
}

TEST_F(TransformTest, ZoomFitGlidesToTheMiddleOfTheSelectedShapesAtAScaleThatHoldsThemAll) {
    AddCubes(3);
    // Two shapes of radius 1 with centres 4 apart, and a third the tree does not select.
    shapes[0]->center = {-1, 1, 0};
    shapes[1]->center = {3, 1, 0};
    for (int i = 0; i < 3; i++) shapes[i]->radius = 1;
    shapes[2]->center = {50, 1, 0};
    ApplyTreeSelection({1, 2}, true);   // the rows of shapes 0 and 1
    SelectedFit();
    ASSERT_EQ(camposition, 0);
    EXPECT_FLOAT_EQ(camtable[15].scale, 0.12f);
    ExpectNear(camtable[15].position, {1, 1, 0}, 0);

    // Nothing selected: every shape, the farthest pair 51 apart.
    ApplyTreeSelection({}, true);
    SelectedFit();
    EXPECT_FLOAT_EQ(camtable[15].scale, 0.6f / 52);
    ResetScene();
    ResetCamera();
    SelectedFit();
    EXPECT_EQ(camposition, 16);
}

TEST_F(TransformTest, MovingASideCarriesTheSharedCornersAndRelightsTheSide) {
    AddCubes(1);
    const auto before = Copy(*shapes[0]);
    ASSERT_TRUE(BeginTransformAction(ACTION_MOVESIDE, 0, 0));   // the top side, z = 1
    EXPECT_EQ(pnumber(), 1);
    SideMove(0, 0, 0, 0, 0.25f, 0);
    SideMove(0, 0, 0.25f, 0, 0.25f, 0.125f);
    for (int p = 0; p < 8; p++) {
        const bool top = p >= 4;
        ExpectNear(shapes[0]->points[p],
                   {before->points[p].x + (top ? 0.25f : 0), before->points[p].y + (top ? 0.125f : 0), before->points[p].z},
                   1e-6f);
    }
    EXPECT_EQ(CheckShape(*shapes[0]), "");
    // The slanted side beside it has a new normal; the chain's partial path is the full rebuild.
    const auto full = Copy(*shapes[0]);
    DeriveShape(*full, CHANGE_POINTS);
    ExpectSameRecords(*shapes[0], *full, "after the side move");
    EXPECT_FALSE(SameBits(shapes[0]->trianglenormals[shapes[0]->sides[2].triangles[0]],
                          before->trianglenormals[before->sides[2].triangles[0]]));
    EndMoveAction();
    EXPECT_EQ(mainview.action, 0);
    PopUndo();
    ExpectSameRecords(*shapes[0], *before, "the move undone");
}

TEST_F(TransformTest, MovesOfShapesFollowThePointerInTheScreenPlaneWithTheirCopies) {
    AddCubes(2);
    mainview.scale = 0.25f;   // a view unit is four model units
    RebuildScene(CHANGE_COMPLETE);
    const auto first = Copy(*shapes[0]), second = Copy(*shapes[1]);
    ASSERT_TRUE(BeginTransformAction(ACTION_MOVESHAPE, 1, 0));
    ShapeMove(1, 0.1f, 0.1f, 0.2f, 0.05f);
    for (int p = 0; p < 8; p++) {
        ExpectNear(shapes[1]->points[p], {second->points[p].x + 0.4f, second->points[p].y - 0.2f, second->points[p].z},
                   1e-5f);
        EXPECT_TRUE(SameBits(shapes[0]->points[p], first->points[p]));
    }
    ExpectNear(shapes[1]->center, {0.4f, -0.2f, 0}, 1e-5f);
    EndMoveAction();
    ASSERT_TRUE(BeginTransformAction(ACTION_MOVESELECTED, -1, 0));
    EXPECT_EQ(pnumber(), 2);
    SelectedMove(0, 0, 0, 0.25f);
    ExpectNear(shapes[0]->points[0], {-1, 0, -1}, 1e-5f);
    ExpectNear(shapes[1]->points[0], {-0.6f, -0.2f, -1}, 1e-5f);
    EndMoveAction();   // the rounded copy settled with its view copy
    ExpectViewCopiesFollow(1e-5f);
}

TEST_F(TransformTest, ACameraChangeDuringAMoveCarriesTheRoundedCopyBackBeforeTheTransfer) {
    AddCubes(1);
    ASSERT_TRUE(BeginTransformAction(ACTION_MOVESHAPE, 0, 0));
    ShapeMove(0, 0, 0, 0.5f, 0);
    ShapeRotate(0, 30, 1);
    // A glide or a zoom in the middle: the view copies are made again from the rounded copy.
    mainview.scale = 0.5f;
    RebuildView();
    const auto rounded = RoundShape(*shapes[0]);
    for (int p = 0; p < rounded->pointnumber(); p++) ExpectNear(round1[0]->points[p], rounded->points[p], 1e-5f);
    for (int t = 0; t < rounded->trianglenumber(); t++)
        ExpectNear(round1[0]->trianglenormals[t], rounded->trianglenormals[t], 1e-5f);
    ExpectViewCopiesFollow(0);
    EndMoveAction();
}

}  // namespace
