// View maths: transfers, trackball, zoom, pan, culling, grid snapping and camera glides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "edit/active.h"
#include "geometry/vector.h"
#include "support/builders.h"
#include "support/near.h"
#include "support/scene_fixture.h"
#include "view/camera.h"
#include "view/grid.h"
#include "view/view.h"

namespace {

class ViewTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        width = 800;
        height = 600;
    }
};

// View maths in single precision: near within 1e-5 unless a test asks otherwise.
constexpr float viewtolerance = 1e-5f;

bool IsIdentity(const Matrix3& m) {
    const Matrix3 identity;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            if (m.rows[r][c] != identity.rows[r][c]) return false;
    return true;
}

TEST_F(ViewTest, CosRateOfFadeBytes) {
    EXPECT_EQ(GetCosRate(0), 0.0f);
    EXPECT_EQ(GetCosRate(15), 1.0f);
    EXPECT_EQ(GetCosRate(16), 0.0f);
    EXPECT_EQ(GetCosRate(31), 1.0f);
    EXPECT_NEAR(GetCosRate(7), 0.5f - 0.5f * std::cos(3.14159265f * 7 / 15), 1e-6f);
}

TEST_F(ViewTest, VectorRotateTakesAToB) {
    struct Case {
        Vec3 a, b;
    } cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0.6f, 0, 0.8f}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}}};
    for (const Case& c : cases) {
        Matrix3 m;
        VectorRotate(m, c.a, c.b);
        ExpectNear(TurnVector(m, c.a), c.b, viewtolerance);
    }
    Matrix3 m;
    VectorRotate(m, {1, 0, 0}, {1, 0, 0});
    VectorRotate(m, {0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(IsIdentity(m));
}

// Not a finite number, or too short to turn: the matrix is left bit for bit as it was (these
// inputs used to recurse until the stack overflowed).
TEST_F(ViewTest, VectorRotateLeavesTheMatrixOnInputsItCannotTurn) {
    const float nan = std::nanf(""), inf = INFINITY;
    const Matrix3 spoilt = {{{1, 0, 0}, {0, nan, 0}, {0, 0, 1}}};
    struct Case {
        const char* what;
        Matrix3 m;
        Vec3 a, b;
    } cases[] = {
        {"NaN in a, opposite to b", Matrix3{}, {nan, 1, 0}, {0, -1, 0}},
        {"NaN in a", Matrix3{}, {nan, 0, 0}, {0, 1, 0}},
        {"NaN in b, opposite to a", Matrix3{}, {0, 1, 0}, {0, -1, nan}},
        {"NaN in b", Matrix3{}, {0, 0, 1}, {nan, 0, 0}},
        {"infinity in a", Matrix3{}, {inf, 0, 0}, {0, 1, 0}},
        {"NaN in the matrix", spoilt, {1, 0, 0}, {0, 1, 0}},
        {"NaN in the matrix, opposite vectors", spoilt, {0, 0, 1}, {0, 0, -1}},
        {"a too short to turn", Matrix3{}, {1e-4f, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Matrix3 m = c.m;
        VectorRotate(m, c.a, c.b);
        EXPECT_EQ(std::memcmp(&m, &c.m, sizeof m), 0) << c.what;
    }
}

TEST_F(ViewTest, TransferAndReTransferGiveThePointsBack) {
    mainview.position = {0.3f, -1, 2};
    mainview.scale = 1.7f;
    MouseRotate(0.05f, 0.1f, -0.12f, 0.02f);
    std::vector<Vec3> points = {{1, 2, 3}, {-4, 0.5f, 0}, {0, 0, 0}};
    std::vector<Vec3> copy = points;
    TransferPoints(mainview, copy.data(), 3);
    ReTransferPoints(mainview, copy.data(), 3);
    for (int i = 0; i < 3; i++) ExpectNear(copy[i], points[i], 1e-4f);

    // The depth axis of the view in model space, as undo records it.
    Vec3 depth = {0, 0, 1};
    ReRotate(mainview, &depth, 1);
    Rotate(mainview, &depth, 1);
    ExpectNear(depth, {0, 0, 1}, viewtolerance);
}

TEST_F(ViewTest, PerspectiveDividesByDepthWithinItsRange) {
    mainview.perspective = 31;
    Vec3 p[3] = {{0.2f, 0.1f, 0.5f}, {0.2f, 0.1f, 1.495f}, {0.2f, 0.1f, -1.495f}};
    TransferPoints(mainview, p, 3);
    EXPECT_FLOAT_EQ(p[0].x, 0.2f * 1.5f / (1.5f - 0.5f));
    EXPECT_EQ(p[1].x, 0.2f);   // within 0.01 of the eye plane: left as it is
    EXPECT_EQ(p[2].x, 0.2f);
    ReTransferPoints(mainview, p, 1);
    ExpectNear(p[0], {0.2f, 0.1f, 0.5f}, viewtolerance);
}

TEST_F(ViewTest, ZoomInAndOutAboutOneAnchor) {
    mainview.position = {0.25f, -0.5f, 0.1f};
    gmouse = {0.3f, -0.2f, 0};
    Vec3 anchor = gmouse;
    ReTransferPoints(mainview, &anchor, 1);
    ChangeScale(1);
    EXPECT_FLOAT_EQ(mainview.scale, 1.1892071f);
    Vec3 onscreen = anchor;
    TransferPoints(mainview, &onscreen, 1);
    ExpectNear(onscreen, gmouse, viewtolerance);
    ChangeScale(0);
    EXPECT_NEAR(mainview.scale, 1.0f, 1e-6f);
    ExpectNear(mainview.position, {0.25f, -0.5f, 0.1f}, viewtolerance);

    ChangeScaleFromOrigo(1);
    ExpectNear(mainview.position, {0.25f, -0.5f, 0.1f}, 0);
}

TEST_F(ViewTest, PanMovesTheContentFromOnePointToAnother) {
    mainview.scale = 2;
    ChangePosition(0, 0, 0, 0.5f, 0, 0);
    ExpectNear(mainview.position, {-0.25f, 0, 0}, viewtolerance);
    EXPECT_EQ(rdstate & 1, 1);
}

TEST_F(ViewTest, TrackballSnapsNearAnAxisAndLetsGo) {
    // Turning about the y axis by a small angle lands back on the axes...
    MouseRotate(0, 0, 0.04f, 0);
    EXPECT_TRUE(IsIdentity(mainview.rotation));
    EXPECT_FALSE(IsIdentity(mainview.freerotation));
    // ...while a larger drag leaves the snap zone (freerotation kept the exact drag).
    MouseRotate(0, 0, 0.05f, 0);
    EXPECT_FALSE(IsIdentity(mainview.rotation));
    EXPECT_LT(mainview.rotation.rows[0].x, 0.99f);

    // Both positions outside the circle: a turn about the viewing axis only.
    ResetView();
    MouseRotate(0.6f, 0, 0, 0.6f);
    ExpectNear(mainview.rotation.rows[2], {0, 0, 1}, viewtolerance);
    ExpectNear(mainview.rotation.rows[0], {0, 1, 0}, viewtolerance);
}

TEST_F(ViewTest, ShapesOutsideTheViewOrTooSmallAreNotDrawn) {
    auto place = [](float x, float size) {
        auto cube = MakeCube();
        for (Vec3& p : cube->points) p = {p.x * size + x, p.y * size, p.z * size};
        return cube;
    };
    AddShape(place(0, 0.2f));                                 // in view, large: rounded copy
    AddShape(place(0, 0.01f));                                // small: plain copy
    AddShape(place(0, 0.0005f));                              // too small
    // A diamond of radius 0.25 whose sphere just touches the left edge (c.x + r = -X).
    width = height = 600;
    AddShape(MakeOneSide({{-1, 0, 0}, {-0.75f, -0.25f, 0}, {-0.5f, 0, 0}, {-0.75f, 0.25f, 0}}));
    TransferAllShape();
    EXPECT_EQ(showtable, (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(shapest[0]->points[7].x, 0.2f);
    selected[0] = 64;                                         // faded out completely
    cisign = 1;
    TransferAllShape();
    EXPECT_EQ(showtable, (std::vector<int>{0, 1, 1, 2}));
}

TEST_F(ViewTest, TransferIsSkippedOnlyWhileNothingItFollowsChanged) {
    AddShape(MakeCube());
    TransferAllShape();
    const float x = shapest[0]->points[0].x;
    shapest[0]->points[0].x = 42;
    TransferAllShape();
    EXPECT_EQ(shapest[0]->points[0].x, 42.0f);   // the same view: the copies were kept
    ForgetViewTransfer();
    TransferAllShape();
    EXPECT_EQ(shapest[0]->points[0].x, x);

    struct Change {
        const char* what;
        void (*apply)();
    } changes[] = {
        {"scale", [] { mainview.scale = 0.5f; }},
        {"position", [] { mainview.position.y = 0.1f; }},
        {"rotation", [] { MouseRotate(0, 0, 0.2f, 0); }},
        {"perspective", [] { mainview.perspective = 17; }},
        {"size", [] { width = 900; }},
        {"shape rebuilt", [] { ChangeShape(0); }},
    };
    for (const Change& c : changes) {
        shapest[0]->points[0].x = 42;
        c.apply();
        TransferAllShape();
        EXPECT_NE(shapest[0]->points[0].x, 42.0f) << c.what;
    }
    EXPECT_EQ(showtable[0], 2);
    selected[0] = 64;   // faded out completely: no longer drawn
    TransferAllShape();
    EXPECT_EQ(showtable[0], 0);
}

// After an edit of one shape (new copies, carried over by TransferOneShape), the next transfer
// of all shapes carries nothing over; a shape rebuilt without its own transfer is carried over
// alone; a deletion shifts the shapes and costs transfers only.
TEST_F(ViewTest, TheTransferCarriesOverOnlyTheShapesWhoseCopiesAreNew) {
    for (int k = 0; k < 3; k++) AddShape(MakeCube());
    mainview.scale = 0.5f;
    TransferAllShape();
    const auto mark = [] {
        for (const auto& view : shapest)
            if (!view->points.empty()) view->points[0].x = 42;
    };
    const auto marked = [] {
        std::vector<bool> kept;
        for (const auto& view : shapest) kept.push_back(!view->points.empty() && view->points[0].x == 42);
        return kept;
    };
    ChangeShape(1);
    TransferOneShape(1);
    EXPECT_EQ(shapest[1]->points[0].x, -0.5f) << "the edited shape is in view space";
    mark();
    TransferAllShape();
    EXPECT_EQ(marked(), (std::vector<bool>{true, true, true}));

    ChangeShape(2);   // no transfer of its own
    EXPECT_TRUE(shapest[2]->points.empty()) << "its new copies hold nothing until a transfer writes them";
    mark();
    TransferAllShape();
    EXPECT_EQ(marked(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(shapest[2]->points[0].x, -0.5f);

    DeleteShapeByIndex(0);
    mark();
    TransferAllShape();
    EXPECT_EQ(marked(), (std::vector<bool>{false, false}));
    EXPECT_EQ(shapest[0]->points[0].x, -0.5f);
}

TEST_F(ViewTest, GridStepsFollowTheScale) {
    struct Case {
        float scale, step;
    } cases[] = {{0.75f, 1.0f / 30}, {1, 1.0f / 60}, {1.5f, 1.0f / 60}, {2, 1.0f / 120}};
    mainview.gradient = 16;
    for (const Case& c : cases) {
        mainview.scale = c.scale;
        mouse = {0.013f * c.scale / c.step * c.step, 0.2f, -0.7f};
        SetGradientMouse();
        const float k = gmouse.x / c.scale / c.step;
        EXPECT_NEAR(k, std::round(k), 1e-3f) << c.scale;
        EXPECT_EQ(gmouse.z, -0.7f);
        EXPECT_FLOAT_EQ(GridPower(c.scale) * 60, 1 / c.step) << c.scale;
    }
    // Halfway between two snap positions goes away from zero.
    mainview.scale = 1;
    mouse = {1.5f / 60, -1.5f / 60, 0};
    SetGradientMouse();
    EXPECT_NEAR(gmouse.x, 2.0f / 60, 1e-6f);
    EXPECT_NEAR(gmouse.y, -2.0f / 60, 1e-6f);

    mainview.gradient = 0;
    mouse = {0.1234f, 0.5678f, 0.9f};
    SetGradientMouse();
    EXPECT_EQ(gmouse.x, mouse.x);
    EXPECT_EQ(gmouse.y, mouse.y);
    EXPECT_EQ(gmouse.z, mouse.z);
}

void PlayOut() {
    for (int k = 0; k < 16; k++) PlayCamera();
}

// A click on wall w of the background cube, played out.
void ClickWall(int w) {
    CubeRotate(w);
    PlayOut();
}

TEST_F(ViewTest, StartPositionGlideLandsExactlyAfterASnappedDrag) {
    mainview.position = {1, 2, 3};
    mainview.scale = 0.3f;
    MouseRotate(0, 0, 0.04f, 0.01f);   // snapped: rotation is the identity, freerotation is not
    MouseRotate(0, 0, 0.2f, 0.1f);     // and then turned for real
    AddShape(MakeCube());
    Vec3 depth = {0, 0, 1}, up = {0, 1, 0};
    Rotate(mainview, &depth, 1);
    Rotate(mainview, &up, 1);
    ChangeCamera(&depth, &up, {0, 0, 0}, 1.0f);
    EXPECT_EQ(camposition, 0);
    PlayCamera();
    EXPECT_NE(shapest[0]->points[0].x, -1.0f);   // every frame brings the view copies along
    for (int k = 1; k < 16; k++) PlayCamera();
    EXPECT_EQ(camposition, 16);
    EXPECT_TRUE(IsIdentity(mainview.rotation));
    EXPECT_TRUE(IsIdentity(mainview.freerotation));
    EXPECT_EQ(mainview.scale, 1.0f);
    EXPECT_EQ(mainview.position.x, 0.0f);
    EXPECT_EQ(mainview.position.z, 0.0f);
    EXPECT_EQ(shapest[0]->points[0].x, -1.0f);
}

TEST_F(ViewTest, GlideWithoutDirectionsMovesOnlyPositionAndScale) {
    MouseRotate(0, 0, 0.2f, 0.1f);
    const Matrix3 before = mainview.rotation;
    ChangeCamera(nullptr, nullptr, {0.1f, 0.7f, -3.3f}, 2.9f);
    PlayOut();
    for (int r = 0; r < 3; r++) ExpectNear(mainview.rotation.rows[r], before.rows[r], 0);
    EXPECT_EQ(mainview.position.y, 0.7f);
    EXPECT_EQ(mainview.position.z, -3.3f);
    EXPECT_EQ(mainview.scale, 2.9f);
}

TEST_F(ViewTest, ClickingTheFacingWallRollsAQuarterTurn) {
    ClickWall(0);
    ExpectNear(mainview.rotation.rows[2], {0, 0, 1}, viewtolerance);
    ExpectNear(mainview.rotation.rows[0], {0, 1, 0}, viewtolerance);   // what pointed right now points up
    ClickWall(0);
    ExpectNear(mainview.rotation.rows[0], {-1, 0, 0}, viewtolerance);

    // The floor (wall 2) is seen from above after its glide: model +y towards the viewer.
    ResetView();
    ClickWall(2);
    ExpectNear(TurnVector(mainview.rotation, {0, 1, 0}), {0, 0, 1}, viewtolerance);
}

bool FiniteCamera() {
    const ViewState& v = mainview;
    for (const Matrix3* m : {&v.rotation, &v.freerotation})
        for (const Vec3& row : m->rows)
            if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z)) return false;
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z) &&
           std::isfinite(v.scale);
}

TEST_F(ViewTest, AGlideToATargetThatIsNotFiniteDoesNotStart) {
    const float inf = INFINITY, nan = NAN;
    const Vec3 finite = {0, 0.6f, 0.8f};
    struct Case {
        const char* name;
        Vec3 depth, up;
        bool hasdepth, hasup;
        Vec3 position;
        float scale;
    } cases[] = {
        {"position", finite, {}, true, false, {0, inf, 0}, 1},
        {"position, no directions", {}, {}, false, false, {nan, 0, 0}, 1},
        {"scale", {}, finite, false, true, {0, 0, 0}, inf},
        {"scale not a number", finite, finite, true, true, {0, 0, 0}, nan},
        {"depth", {0, 0, inf}, {}, true, false, {0, 0, 0}, 1},
        {"up", finite, {nan, 1, 0}, true, true, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetView();
        ResetCamera();
        mainview.position = {0.1f, 0.2f, 0.3f};
        ChangeCamera(c.hasdepth ? &c.depth : nullptr, c.hasup ? &c.up : nullptr, c.position, c.scale);
        EXPECT_EQ(camposition, 16);
        PlayOut();
        EXPECT_TRUE(FiniteCamera());
        EXPECT_EQ(mainview.position.y, 0.2f);
    }
}

TEST_F(ViewTest, ZoomAndPanKeepTheCameraFinite) {
    mainview.scale = 3e38f;   // one more step in would overflow
    gmouse = {0.3f, -0.2f, 0};
    ChangeScale(1);
    ChangeScaleFromOrigo(1);
    EXPECT_EQ(mainview.scale, 3e38f);
    mainview.scale = 1e-45f;   // the smallest: the anchor and a pan divide by it
    ChangeScale(0);
    ChangePosition(0, 0, 0, 0.5f, 0, 0);
    EXPECT_EQ(mainview.scale, 1e-45f);
    EXPECT_TRUE(FiniteCamera());
}

// The triangle's corner 0 lies midway in x between the other two: the depth under the
// pointer once came out infinite there, and the glide made the whole camera so.
TEST_F(ViewTest, AJumpToASurfaceFacesItCentredOnTheClickedSpot) {
    AddShape(MakeShape({{0.004f, 0, -0.008f}, {0.008f, 0.008f, 0}, {0, 0.008f, 0}}, {{0, 1, 2}}));
    TransferAllShape();
    ASSERT_EQ(showtable[0], 1);   // small on screen: drawn from the detailed copy
    for (int shape : {1, -1}) JumpSurface(shape);
    mouse = {0.5f, 0.5f, 0};
    JumpSurface(0);
    EXPECT_EQ(camposition, 16);   // no such shape, nothing under the pointer

    mouse = {0.0032f, 0.0048f, 0};
    JumpSurface(0);
    EXPECT_NEAR(mouse.z, -0.0032f, 1e-9f);   // the plane z = y - 0.008
    ASSERT_EQ(camposition, 0);
    PlayOut();
    ASSERT_TRUE(FiniteCamera());
    Vec3 normal = {0, -0.70710678f, 0.70710678f};
    Rotate(mainview, &normal, 1);
    ExpectNear(normal, {0, 0, 1}, viewtolerance);
    Vec3 spot = {0.0032f, 0.0048f, -0.0032f};
    TransferPoints(mainview, &spot, 1);
    ExpectNear(spot, {0, 0, -1.0f / 80}, viewtolerance);
}

// A small drag that snapped leaves rotation face on while freerotation, the view the user
// turned, is a few degrees off: the click glides the wall face on instead of rolling.
TEST_F(ViewTest, ClickingAWallAfterASnappedDragGlidesItFaceOn) {
    MouseRotate(0, 0, 0.04f, 0);
    ASSERT_TRUE(IsIdentity(mainview.rotation));
    ASSERT_GT(GetAlfaOfTwoVectors(TurnVector(mainview.freerotation, {0, 0, 1}), {0, 0, 1}), 0.05f);
    ClickWall(0);
    for (const Matrix3* m : {&mainview.rotation, &mainview.freerotation}) {
        ExpectNear(TurnVector(*m, {0, 0, 1}), {0, 0, 1}, viewtolerance);
        ExpectNear(TurnVector(*m, {0, 1, 0}), {0, 1, 0}, viewtolerance);
    }
    // Face on and upright now: the next click rolls a quarter turn.
    ClickWall(0);
    ExpectNear(mainview.rotation.rows[2], {0, 0, 1}, viewtolerance);
    ExpectNear(mainview.rotation.rows[0], {0, 1, 0}, viewtolerance);
}

}  // namespace
