// Point and stripe editing: moves, insertions, removals with the merging of sides, sharp points.
#include "edit/pointedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "edit/active.h"
#include "edit/duplicate.h"
#include "edit/newshape.h"
#include "edit/rebuild.h"
#include "geometry/normals.h"
#include "geometry/shapeedit.h"
#include "geometry/vector.h"
#include "scene/pvn.h"
#include "support/builders.h"
#include "support/same_shape.h"
#include "support/scene_fixture.h"
#include "view/grid.h"
#include "view/view.h"

namespace {

class PointEditTest : public SceneTest {
protected:
    static void AddToScene(std::unique_ptr<Shape> shape) {
        AddShape(std::move(shape));
        AddTreeIter(0, TREE_SHAPE, "s");
        RebuildScene(CHANGE_COMPLETE);
    }
    static const Active& Point(int p) { return *RecordOfElement(ACTIVE_POINT, 0, p); }
    static const Active& StripeRecord(int t) { return *RecordOfElement(ACTIVE_STRIPE, 0, t); }
    // The stripe of shape 0 with these entries, in either direction; -1 when none.
    static int StripeWith(const std::vector<int>& entries) {
        const Shape& shape = *shapes[0];
        const std::vector<int> reversed(entries.rbegin(), entries.rend());
        for (int j = 0; j < shape.stripenumber(); j++)
            if (shape.stripes[j].points == entries || shape.stripes[j].points == reversed) return j;
        return -1;
    }
};

double Area(const Vec3& a, const Vec3& b, const Vec3& c) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    return std::sqrt(x * x + y * y + z * z) / 2;
}

// What every edit must leave: the invariants; every flat side cut into corners - 2 triangles
// covering its area; the scene read back from its file written again byte for byte.
void ExpectSoundShape(const std::string& what) {
    SCOPED_TRACE(what);
    const Shape& shape = *shapes[0];
    EXPECT_EQ(CheckShape(shape), "");
    for (const Side& side : shape.sides) {
        ASSERT_GE(side.pointnumber(), 3);
        // Newell's normal gives the area of a flat polygon; bent sides (merged across an edge) are left out.
        double nx = 0, ny = 0, nz = 0;
        const int n = side.pointnumber();
        for (int k = 0; k < n; k++) {
            const Vec3& p = shape.points[side.points[k]];
            const Vec3& q = shape.points[side.points[(k + 1) % n]];
            nx += (double(p.y) - q.y) * (double(p.z) + q.z);
            ny += (double(p.z) - q.z) * (double(p.x) + q.x);
            nz += (double(p.x) - q.x) * (double(p.y) + q.y);
        }
        const double polygon = std::sqrt(nx * nx + ny * ny + nz * nz) / 2;
        double cut = 0;
        for (int t : side.triangles) {
            const int* c = shape.triangles[t].points;
            cut += Area(shape.points[c[0]], shape.points[c[1]], shape.points[c[2]]);
        }
        if (std::fabs(cut - polygon) < 1e-3 * polygon) continue;
        bool flat = true;
        const Vec3 normal = GetNormalOfSide(side);
        const Vec3& o = shape.points[side.points[0]];
        for (int p : side.points) {
            const Vec3& q = shape.points[p];
            flat = flat && std::fabs((q.x - o.x) * normal.x + (q.y - o.y) * normal.y + (q.z - o.z) * normal.z) < 1e-5f;
        }
        EXPECT_FALSE(flat) << "a flat side's triangles do not cover it";
    }
    const std::string text = ScenePvnText();
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(ScenePvnText(), text);
}

// The Part's counts, one row each; after every edit the shape is sound, and one undo (or as
// many as the edit recorded) gives the shape back bit for bit.
TEST_F(PointEditTest, EditsGiveTheirCountsAndUndoGivesTheShapeBack) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Shape>()> make;
        std::function<void()> edit;
        int points, sides, triangles;
    };
    const std::vector<Case> cases = {
        {"a point into a cube edge", [] { return MakeCube(); },
         [] {
             mouse = {0.98f, 0.3f, 1};
             SetGradientMouse();
             ASSERT_NE(AddPoint(StripeRecord(StripeWith({5, 7}))), nullptr);
         },
         9, 6, 14},
        {"a point into the border of one side", [] { return MakeSquare(); },
         [] {
             mouse = {0.5f, 0.02f, 0};
             SetGradientMouse();
             const Active* added = AddPoint(StripeRecord(0));
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->index, 4);
         },
         5, 1, 3},
        {"a cube's corner point", [] { return MakeCube(); }, [] { RemovePoint(Point(7)); }, 7, 4, 10},
        {"a stripe of a cube", [] { return MakeCube(); }, [] { RemoveStripe(StripeRecord(StripeWith({5, 7}))); }, 8, 5,
         12},
        {"a point inside a stripe of four entries", [] { return MakeCube(); },
         [] {
             for (float y : {0.3f, -0.3f}) {
                 mouse = {0.98f, y, 1};
                 SetGradientMouse();
                 ASSERT_NE(AddPoint(StripeRecord(StripeWith({5, 7}) >= 0 ? StripeWith({5, 7}) : StripeWith({5, 8, 7}))),
                           nullptr);
             }
             ASSERT_GE(StripeWith({5, 9, 8, 7}), 0);
             RemovePoint(Point(9));
             EXPECT_GE(StripeWith({5, 8, 7}), 0);
         },
         9, 6, 14},
        {"the path of a split one-side shape", [] { return MakeSquare(); },
         [] {
             PushShape(0);   // as the drawing's first click records it
             newpoints = {{0, 0, 0}, {0.5f, 0.4f, 0}, {1, 1, 0}};
             ASSERT_TRUE(CreateNewSide(0, 0, 2));
             DelNewPoints();
             ASSERT_EQ(shapes[0]->sidenumber(), 3);
             RemoveStripe(StripeRecord(StripeWith({0, 4, 2})));
             EXPECT_EQ(shapes[0]->sides[0].visibility, 3);
         },
         4, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        AddToScene(c.make());
        const auto before = CopyShape(*shapes[0]);
        const int steps = pnumber();
        c.edit();
        if (HasFatalFailure()) return;
        EXPECT_EQ(shapes[0]->pointnumber(), c.points);
        EXPECT_EQ(shapes[0]->sidenumber(), c.sides);
        EXPECT_EQ(shapes[0]->trianglenumber(), c.triangles);
        const auto edited = CopyShape(*shapes[0]);
        const int done = pindex;
        while (pindex > steps) PopUndo();
        ExpectSameRecords(*shapes[0], *before, "after undo");
        while (pindex < done) PopRedo();
        ExpectSameRecords(*shapes[0], *edited, "after redo");
        ExpectSoundShape(c.name);
    }
}

TEST_F(PointEditTest, RefusalsChangeNothing) {
    // A triangle of three points keeps its points.
    AddToScene(MakeOneSide({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    RemovePoint(Point(1));
    EXPECT_EQ(shapes[0]->pointnumber(), 3);
    EXPECT_EQ(pnumber(), 0);
    // The closed border of a one-side shape is held by one side: it cannot go.
    RemoveStripe(StripeRecord(0));
    EXPECT_EQ(shapes[0]->sidenumber(), 1);
    EXPECT_EQ(pnumber(), 0);
    // Beyond every segment's diameter circle nothing is inserted; the step stays.
    mouse = {2, 2, 0};
    SetGradientMouse();
    EXPECT_EQ(AddPoint(StripeRecord(0)), nullptr);
    EXPECT_EQ(shapes[0]->pointnumber(), 3);
    EXPECT_EQ(pnumber(), 1);
}

// Two sides that share two separate stripes (the halves of a square tube with caps): merging
// them along one would give a side through two points twice. Refused with a note, nothing
// recorded, the shape as it was.
TEST_F(PointEditTest, AStripeWhoseMergedSideWouldRepeatPointsIsRefused) {
    std::vector<Vec3> points;
    for (float z : {-1.0f, 1.0f})
        for (int i = 0; i < 4; i++) points.push_back({std::cos(i * 1.5707964f), std::sin(i * 1.5707964f), z});
    AddToScene(MakeShape(points, {{0, 1, 2, 6, 5, 4}, {2, 3, 0, 4, 7, 6}, {4, 5, 6, 7}, {3, 2, 1, 0}}));
    const int t = StripeWith({0, 4});
    ASSERT_GE(t, 0);
    const auto before = CopyShape(*shapes[0]);
    RemoveStripe(StripeRecord(t));
    EXPECT_EQ(ReportedNotes(), std::vector<std::string>{striperefusal});
    ExpectSameRecords(*shapes[0], *before, "unchanged");
    EXPECT_EQ(pnumber(), 0);
}

TEST_F(PointEditTest, SharpPointsOfAStripeAreListedOnceAndAllGoOff) {
    auto strips = MakeStripCube(3);
    DeriveShape(*strips, CHANGE_TOPOLOGY);
    AddToScene(std::move(strips));
    int t = 0;
    while (t < shapes[0]->stripenumber() && shapes[0]->stripes[t].pointnumber() < 3) t++;
    ASSERT_LT(t, shapes[0]->stripenumber());
    const std::vector<int> entries = shapes[0]->stripes[t].points;
    ASSERT_GE(entries.size(), 3u);
    SetSharpPoints(0, {entries[1]}, true);
    EXPECT_EQ(shapes[0]->vertexes, std::vector<int>{entries[1]});
    SetSharpPoints(0, entries, true);
    std::vector<int> all = entries;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(shapes[0]->vertexes, all);
    EXPECT_EQ(CheckShape(*shapes[0]), "");
    SetSharpPoints(0, entries, false);
    EXPECT_TRUE(shapes[0]->vertexes.empty());
    EXPECT_EQ(pnumber(), 3);
    PopUndo();
    EXPECT_EQ(shapes[0]->vertexes, all);
}

// A drag moves the point parallel to the screen at its depth; the first step records the one
// step, the chain is told the point moved; one undo gives the point back.
TEST_F(PointEditTest, ADragMovesThePointInTheViewPlaneAndOneUndoTakesItBack) {
    auto cube = MakeCube();
    for (Vec3& p : cube->points) p = {p.x * 0.2f, p.y * 0.2f, p.z * 0.2f};
    DeriveShape(*cube, CHANGE_TOPOLOGY);
    AddToScene(std::move(cube));
    VectorRotate(mainview.rotation, {0, 0, 1}, {0.3f, 0.4f, 0.866f});
    RebuildView();
    const Vec3 start = shapes[0]->points[7];
    const auto before = CopyShape(*shapes[0]);
    const float depth = shapest[0]->points[7].z;
    const Active& record = Point(7);
    PointMove(record, 0.1f, 0.05f, 1);
    PointMove(record, 0.12f, 0.06f, 0);
    PointMove(record, 0.12f, 0.06f, -1);
    EXPECT_EQ(pnumber(), 1);
    EXPECT_NEAR(shapest[0]->points[7].x, 0.12f, 1e-5f);
    EXPECT_NEAR(shapest[0]->points[7].y, 0.06f, 1e-5f);
    EXPECT_NEAR(shapest[0]->points[7].z, depth, 1e-5f);
    for (int p = 0; p < 7; p++) EXPECT_TRUE(SameBits(shapes[0]->points[p], before->points[p])) << p;
    EXPECT_EQ(CheckShape(*shapes[0]), "");
    PopUndo();
    EXPECT_TRUE(SameBits(shapes[0]->points[7], start));
}

}  // namespace

namespace {

// Random removals of points and stripes, insertions into stripes, extrusions and sharp points on several
// closed shapes: after every edit the shape keeps its invariants, every side at least three
// distinct corners, and the scene file can hold it and reads back as written.
TEST_F(PointEditTest, RandomEditsKeepEveryShapeSound) {
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<Shape>()>>> shapesmade = {
        {"cube", [] { return MakeCube(); }},
        {"strip cube", [] { return MakeStripCube(3); }},
        {"split cube", [] { return MakeSplitCube(); }},
        {"prism", [] { return MakePrism(); }},
        {"stacked sides", [] { return MakeStackedSides(6, true); }},
    };
    std::mt19937 random(2026);
    for (const auto& [name, make] : shapesmade) {
        SCOPED_TRACE(name);
        Reset();
        auto shape = make();
        DeriveShape(*shape, CHANGE_TOPOLOGY);
        AddToScene(std::move(shape));
        for (int step = 0; step < 60; step++) {
            const Shape& s = *shapes[0];
            const int kind = static_cast<int>(random() % 5);
            const int pick = static_cast<int>(random() % 1000);
            std::string what;
            if (kind == 0 && s.pointnumber() > 0) {
                what = "remove point " + std::to_string(pick % s.pointnumber());
                RemovePointOfShapeAt(0, pick % s.pointnumber());
            } else if (kind == 1 && s.stripenumber() > 0) {
                what = "remove stripe " + std::to_string(pick % s.stripenumber());
                RemoveStripeOfShapeAt(0, pick % s.stripenumber());
            } else if (kind == 2 && s.stripenumber() > 0) {
                // A point into a stripe, halfway along one of its segments, as AddPoint places it.
                const int t = pick % s.stripenumber();
                const std::vector<int> entries = s.stripes[t].points;
                const int j = 1 + static_cast<int>(random() % (entries.size() - 1));
                const Vec3 a = s.points[entries[j - 1]], b = s.points[entries[j]];
                what = "insert into stripe " + std::to_string(t);
                PushShape(0);
                Shape& edited = *shapes[0];
                const int n = AddPointsToShape(edited, {{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}});
                InsertPointIntoStripe(edited, t, j, n);
                SetNormalsOfShape(edited);
                RebuildShape(0, CHANGE_COMPLETE);
            } else if (kind == 3 && s.sidenumber() > 1) {
                // An extrusion of a side a little way out along its normal.
                const int d = pick % s.sidenumber();
                const Vec3 c = GetCenterOfSide(s.sides[d]), n = GetNormalOfSide(s.sides[d]);
                what = "extrude side " + std::to_string(d);
                PushShape(0);
                CreateDuplicate(0, d, 0, false, {c, {c.x + 0.2f * n.x, c.y + 0.2f * n.y, c.z + 0.2f * n.z}});
            } else if (s.pointnumber() > 0) {
                what = "sharp point";
                SetSharpPoints(0, {pick % s.pointnumber()}, random() % 2 == 0);
            }
            SCOPED_TRACE(what + " at step " + std::to_string(step));
            const Shape& after = *shapes[0];
            ASSERT_EQ(CheckShape(after), "");
            for (const Side& side : after.sides) {
                ASSERT_GE(side.pointnumber(), 3);
                std::vector<int> corners = side.points;
                std::sort(corners.begin(), corners.end());
                ASSERT_EQ(std::adjacent_find(corners.begin(), corners.end()), corners.end());
            }
            ASSERT_TRUE(CanWriteScene());
        }
        const std::string text = ScenePvnText();
        ASSERT_TRUE(OpenPvnFromMemory(text));
        EXPECT_EQ(ScenePvnText(), text);
    }
}

}  // namespace
