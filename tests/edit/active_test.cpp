// Picking: the element under the pointer, its depth, and the active tables.
#include "edit/active.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "../../bench/generate.h"
#include "edit/rebuild.h"
#include "geometry/near2d.h"
#include "geometry/shapeedit.h"
#include "support/builders.h"
#include "support/measure.h"
#include "support/scene_fixture.h"
#include "view/background.h"
#include "view/grid.h"
#include "view/view.h"

namespace {

using Quad = std::vector<Vec3>;

// A square in the x-y plane at depth z, counter-clockwise seen from +z.
Quad Flat(float x, float y, float size, float z) {
    return {{x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z}};
}

constexpr int NONE = -1;

class ActiveTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        savedwidth = width;
        savedheight = height;
        width = 800;   // view space x -0.667..0.667, y -0.5..0.5; at scale 1 it equals model space
        height = 600;
        mouse = gmouse = Vec3{};
    }
    void TearDown() override {
        width = savedwidth;
        height = savedheight;
        mouse = gmouse = Vec3{};
        SceneTest::TearDown();
    }

    // One one-sided shape per quad, moved to view space, with fresh tables.
    static void Build(const std::vector<Quad>& quads) {
        for (const Quad& q : quads) AddShape(MakeOneSide(q));
        TransferAllShape();
        SetActives();
    }

    static const Active* Pick(float x, float y, float z = 0) {
        mouse = {x, y, z};
        SearchActive();
        return activepointer;
    }

    static int HighlightedCount() {
        int n = 0;
        for (const Active& a : activepoints) n += a.highlighted;
        for (const Active& a : activestripes) n += a.highlighted;
        for (const Active& a : activesides) n += a.highlighted;
        for (const Active& a : activebgcube) n += a.highlighted;
        return n;
    }

    int savedwidth = 0, savedheight = 0;
};

TEST_F(ActiveTest, PointToleranceIsStrictAndAMissKeepsTheDepth) {
    Build({Flat(0, 0, 0.2f, 0.1f)});
    struct Case {
        float distance;
        bool picked;
    } cases[] = {{0.0159f, true}, {0.016f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const Active* a = Pick(-c.distance, 0, 0.7f);
        if (c.picked) {
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->kind, ACTIVE_POINT);
            EXPECT_EQ(a->index, 0);
            EXPECT_FLOAT_EQ(mouse.z, 0.1f);
        } else {
            EXPECT_EQ(a, nullptr);
            EXPECT_FLOAT_EQ(mouse.z, 0.7f);
        }
    }
}

TEST_F(ActiveTest, DisplaySwitchesSelectionAndDetailDecideWhatCanBePicked) {
    // A unit square seen at `scale`; the pointer is given in the square's own units.
    struct Case {
        const char* name;
        signed char showshape, showwire;
        unsigned char selectedbyte;
        float scale, x, y;
        int kind;
    } cases[] = {
        {"inside", 15, 15, 80, 0.2f, 0.5f, 0.5f, ACTIVE_SIDE},
        {"on a corner", 15, 15, 80, 0.2f, 0, 0, ACTIVE_POINT},
        {"just outside an edge", 15, 15, 80, 0.2f, 0.5f, -0.025f, ACTIVE_STRIPE},
        {"surfaces hidden, inside", 0, 15, 80, 0.2f, 0.5f, 0.5f, NONE},
        {"surfaces hidden, on a corner", 0, 15, 80, 0.2f, 0, 0, ACTIVE_POINT},
        {"wire hidden, on a corner", 15, 0, 80, 0.2f, 0, 0, ACTIVE_SIDE},
        {"wire hidden, just outside an edge", 15, 0, 80, 0.2f, 0.5f, -0.025f, NONE},
        {"not selected, on a corner", 15, 15, 31, 0.2f, 0, 0, ACTIVE_SIDE},
        {"not selected, just outside an edge", 15, 15, 31, 0.2f, 0.5f, -0.025f, NONE},
        {"drawn in its simple form", 15, 15, 80, 0.01f, 0.5f, 0.5f, NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScene();
        ResetActives();
        ResetView();
        mainview.showshape = c.showshape;
        mainview.showwire = c.showwire;
        mainview.scale = c.scale;
        AddShape(MakeSquare());
        selected[0] = c.selectedbyte;
        TransferAllShape();
        SetActives();
        ASSERT_EQ(showtable[0], c.scale < 0.1f ? 1 : 2);
        const Active* a = Pick(c.x * c.scale, c.y * c.scale);
        if (c.kind == NONE) {
            EXPECT_EQ(a, nullptr);
        } else {
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->kind, c.kind);
            EXPECT_EQ(a->shape, 0);
            EXPECT_EQ(a->index, 0);
        }
    }
}

TEST_F(ActiveTest, PrioritiesFollowDepthAndMembership) {
    const Quad risingx = {{0, 0, 0}, {0.2f, 0, 0.2f}, {0.2f, 0.2f, 0.2f}, {0, 0.2f, 0}};  // z = x
    const Quad risingy = {{0, 0, 0}, {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, {0, 0.2f, 0.2f}};  // z = y
    const Quad big = Flat(-0.3f, -0.3f, 0.6f, 0);
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        float x, y;
        int kind, shape;
    } cases[] = {
        {"a corner keeps the pick from its own nearer stripe and side", {risingx}, 0.01f, 0.01f, ACTIVE_POINT, 0},
        {"an edge keeps the pick from its own nearer side", {risingy}, 0.1f, 0.005f, ACTIVE_STRIPE, 0},
        {"a point in front of a later side keeps the pick", {Flat(0, 0, 0.1f, 0.5f), big}, -0.005f, -0.005f,
         ACTIVE_POINT, 0},
        {"a point in front of an earlier side takes the pick", {big, Flat(0, 0, 0.1f, 0.5f)}, -0.005f, -0.005f,
         ACTIVE_POINT, 1},
        {"a nearer side takes the pick from another shape's point", {Flat(0, 0, 0.1f, -0.5f), big}, -0.005f,
         -0.005f, ACTIVE_SIDE, 1},
        {"a stripe never replaces a side, even a farther one", {big, Flat(0, 0, 0.1f, 0.5f)}, 0.05f, -0.005f,
         ACTIVE_SIDE, 0},
        {"of two at one depth the first stays", {Flat(0, 0, 0.2f, 0), Flat(0, 0, 0.2f, 0)}, 0.1f, 0.1f,
         ACTIVE_SIDE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScene();
        ResetActives();
        Build(c.quads);
        const Active* a = Pick(c.x, c.y);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->kind, c.kind);
        EXPECT_EQ(a->shape, c.shape);
        EXPECT_EQ(a->index, 0);
        EXPECT_EQ(mouse.z, a->hit.z);
        EXPECT_EQ(HighlightedCount(), 1);
        EXPECT_EQ(a->highlighted, 1);
    }
}

TEST_F(ActiveTest, HighlightFollowsThePick) {
    Build({Flat(0, 0, 0.2f, 0)});
    Pick(0, 0);
    EXPECT_EQ(activepoints[0].highlighted, 1);
    Pick(0.1f, 0.1f);
    EXPECT_EQ(activepoints[0].highlighted, 0);
    EXPECT_EQ(activesides[0].highlighted, 1);
    EXPECT_EQ(Pick(0.5f, 0.4f), nullptr);
    EXPECT_EQ(HighlightedCount(), 0);
}

TEST_F(ActiveTest, CubeWallsArePickableOnlyOutsideADrawingOrWithTheSpaceBar) {
    struct Case {
        const char* name;
        int bgshape, newsign, duplicatesign, keyspace;
        bool picked;
    } cases[] = {
        {"idle", 0, 0, 0, 0, true},
        {"drawing a new shape", 0, 1, 0, 0, false},
        {"duplicating a side", 0, 0, 1, 0, false},
        {"drawing with the space bar held", 0, 1, 0, 1, true},
        {"background plane", 1, 0, 0, 0, false},
    };
    SetCubeWalls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainview.bgshape = c.bgshape;
        newsign = c.newsign;
        duplicatesign = c.duplicatesign;
        keyspace = c.keyspace;
        const Active* a = Pick(0, 0);
        if (c.picked) {
            ASSERT_EQ(a, &activebgcube[0]);
            EXPECT_EQ(a->kind, ACTIVE_CUBE);
        } else {
            EXPECT_EQ(a, nullptr);
        }
    }
    // Any element of the scene beats a wall, whatever its depth.
    ResetActives();
    mainview.bgshape = 0;
    Build({Flat(-0.1f, -0.1f, 0.2f, -0.9f)});
    SetCubeWalls();
    const Active* a = Pick(0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, ACTIVE_SIDE);
}

TEST_F(ActiveTest, CubeWallsFacingTheViewerArePickable) {
    struct Case {
        const char* name;
        Matrix3 rotation;
        unsigned char pickable[6];
    } cases[] = {
        // The far wall and, in perspective, the four around it; not the wall behind the viewer.
        {"initial view", Matrix3{}, {1, 0, 1, 1, 1, 1}},
        {"turned half round y", Matrix3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainview.rotation = c.rotation;
        SetCubeWalls();
        for (int w = 0; w < 6; w++) {
            EXPECT_EQ(activebgcube[w].pickable, c.pickable[w]) << "wall " << w;
            EXPECT_EQ(activebgcube[w].kind, ACTIVE_CUBE);
            EXPECT_EQ(activebgcube[w].index, w);
        }
    }
    // The pick that the rebuild makes sees this frame's walls: after the turned view left the
    // far wall unpickable, it is picked under the pointer at once.
    mainview.rotation = Matrix3{};
    mouse = {0, 0, 0};
    SetCubeWalls();
    EXPECT_EQ(activepointer, &activebgcube[0]);
    const float f = 1.5f / (1.5f + 0.66f);
    EXPECT_NEAR(cubepoints[0].x, -0.61f * f, 1e-6f);
    EXPECT_NEAR(cubepoints[0].y, 0.61f * f, 1e-6f);
    EXPECT_FLOAT_EQ(cubepoints[0].z, -0.66f);
}

TEST(CubeTables, WallsAreFlatSquaresRunningCounterClockwiseSeenFromInside) {
    struct Table {
        const Vec3 (*walls)[4];
        float half, distance;
    } tables[] = {{cubewalls, 0.61f, 0.66f}, {smallcubewalls, 0.025f, 0.025f}};
    const Vec3 outwards[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (const Table& t : tables) {
        for (int w = 0; w < 6; w++) {
            SCOPED_TRACE(w);
            const Vec3* c = t.walls[w];
            for (int k = 0; k < 4; k++) {
                EXPECT_FLOAT_EQ(c[k].x * outwards[w].x + c[k].y * outwards[w].y + c[k].z * outwards[w].z, t.distance);
                for (int axis = 0; axis < 3; axis++) {
                    if (outwards[w][axis] == 0) {
                        EXPECT_FLOAT_EQ(std::fabs(c[k][axis]), t.half);
                    }
                }
            }
            const Vec3 u = {c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
            const Vec3 v = {c[2].x - c[1].x, c[2].y - c[1].y, c[2].z - c[1].z};
            const Vec3 n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            EXPECT_LT(n.x * outwards[w].x + n.y * outwards[w].y + n.z * outwards[w].z, 0);
        }
    }
    // Both corners of a small-cube edge lie on both of its walls.
    for (const CubeEdge& e : smallcubeedges)
        for (int corner : e.corners)
            for (int wall : e.walls) {
                const Vec3& p = smallcubewalls[corner / 4][corner % 4];
                const Vec3& o = outwards[wall];
                EXPECT_FLOAT_EQ(p.x * o.x + p.y * o.y + p.z * o.z, 0.025f) << "corner " << corner << " wall " << wall;
            }
}

TEST_F(ActiveTest, MembershipOfCubeElements) {
    AddShape(MakeCube());
    AddShape(MakeCube());
    SetActives();
    // The first cube's records: every stripe has two points and lies between two sides;
    // every point is a corner of three sides.
    for (int s = 0; s < 12; s++) {
        int points = 0, sides = 0;
        for (int p = 0; p < 8; p++) points += IsPointOfStripe(activepoints[p], activestripes[s]);
        for (int k = 0; k < 6; k++) sides += IsStripeOfSide(activestripes[s], activesides[k]);
        EXPECT_EQ(points, 2) << "stripe " << s;
        EXPECT_EQ(sides, 2) << "stripe " << s;
    }
    for (int p = 0; p < 8; p++) {
        int sides = 0;
        for (int k = 0; k < 6; k++) sides += IsPointOfSide(activepoints[p], activesides[k]);
        EXPECT_EQ(sides, 3) << "point " << p;
    }
    // The same element numbers in the second cube belong to another shape.
    EXPECT_TRUE(IsPointOfSide(activepoints[4], activesides[0]));
    EXPECT_FALSE(IsPointOfSide(activepoints[4], activesides[6]));
    EXPECT_FALSE(IsPointOfStripe(activepoints[8], activestripes[0]));
    EXPECT_FALSE(IsStripeOfSide(activestripes[12], activesides[0]));
}

TEST_F(ActiveTest, TablesFollowTheScene) {
    // Shape 1 lies outside the view and is not drawn.
    Build({Flat(0, 0, 0.2f, 0), Flat(5, 5, 0.2f, 0)});
    ASSERT_EQ(showtable[1], 0);
    ASSERT_EQ(activepointnumber(), 8);
    ASSERT_EQ(activestripenumber(), 2);
    ASSERT_EQ(activesidenumber(), 2);
    EXPECT_EQ(activepoints[5].shape, 1);
    EXPECT_EQ(activepoints[5].index, 1);
    EXPECT_EQ(activepoints[0].pickable, 1);
    EXPECT_EQ(activepoints[5].pickable, 0);
    ASSERT_NE(Pick(0.1f, 0.1f), nullptr);
    SetActives();
    EXPECT_EQ(activepointer, nullptr);

    SetActivesOff();
    newsign = 1;
    ChangeActives();   // a drawing keeps its own pickable flags
    EXPECT_EQ(activesides[0].pickable, 0);
    newsign = 0;
    ChangeActives();
    EXPECT_EQ(activesides[0].pickable, 1);
    EXPECT_EQ(activesides[1].pickable, 0);

    mainview.action = 1;
    SetActives();
    EXPECT_EQ(activesides[0].pickable, 0);
}

// The sides under the pointer, searched the plain way: every shape drawn in detail, every
// pickable side record in order, its triangles in its list's order, the pointer's depth
// carried from hit to hit as the search carries it. Only sides compete (no wire, no cube).
const Active* PlainSidePick(Vec3 m) {
    const Active* pick = nullptr;
    for (int i = 0; i < shapenumber(); i++) {
        if (showtable[i] == 0) continue;
        const TableStart* start = RecordsOf(i);
        const Shape& shape = *shapes[i];
        const std::vector<Vec3>& p = shapest[i]->points;
        for (int j = 0; j < shape.sidenumber(); j++) {
            const Active& a = activesides[start->sides + j];
            if (!a.pickable) continue;
            for (int t : shape.sides[j].triangles) {
                const int* c = shape.triangles[t].points;
                if (InTheTriangle2dSetZ(m, p[c[0]], p[c[1]], p[c[2]]) && (!pick || pick->hit.z < m.z)) {
                    pick = &a;
                    break;
                }
            }
        }
    }
    return pick;
}

// The search reads the sides' triangles as runs and skips the records of shapes whose records
// are all pickable or none; it must pick what the plain scan picks: overlapping shapes, a side
// whose list is not an ascending run, records made unpickable one by one and a whole shape so.
TEST_F(ActiveTest, TheSideSearchPicksWhatAPlainScanPicks) {
    mainview.bgshape = 2;
    mainview.showwire = 0;
    auto cube = MakeCube();
    for (Vec3& v : cube->points) v = {v.x * 0.3f, v.y * 0.3f, v.z * 0.3f};
    AddShape(std::move(cube));
    for (const Quad& q : {Flat(-0.2f, -0.2f, 0.3f, 0.5f), Flat(0, -0.1f, 0.3f, -0.1f), Flat(-0.4f, 0, 0.5f, 0.2f)})
        AddShape(MakeOneSide(q));
    std::vector<int>& list = shapes[2]->sides[0].triangles;
    std::reverse(list.begin(), list.end());
    TransferAllShape();
    SetActives();
    SetPickable(activesides[1], 0);                        // the cube's sides then read one by one
    for (int j = 0; j < shapes[3]->sidenumber(); j++)      // the last quad: none pickable
        SetPickable(*RecordOfElement(ACTIVE_SIDE, 3, j), 0);
    int picked = 0;
    for (float x = -0.5f; x <= 0.5f; x += 0.0625f)
        for (float y = -0.4f; y <= 0.4f; y += 0.0625f) {
            SCOPED_TRACE(testing::Message() << "pointer " << x << ", " << y);
            const Active* expected = PlainSidePick({x, y, 0});
            ASSERT_EQ(Pick(x, y), expected);
            picked += expected != nullptr;
        }
    EXPECT_GT(picked, 40);
}

// Over a grid of pointer positions, the search with the blocks' boxes picks the record and the
// depth that trying every element picks.
void ExpectTheBlocksChangeNoPick(const std::string& what) {
    SCOPED_TRACE(what);
    int picked = 0;
    for (float x = -0.6f; x <= 0.6f; x += 0.02f)
        for (float y = -0.45f; y <= 0.45f; y += 0.02f) {
            pickblocks = false;
            mouse = {x, y, 0};
            TouchActives();
            SearchActive();
            const Active* plain = activepointer;
            const float depth = mouse.z;
            pickblocks = true;
            mouse = {x, y, 0};
            TouchActives();
            SearchActive();
            ASSERT_EQ(activepointer, plain) << "pointer " << x << ", " << y;
            ASSERT_EQ(std::memcmp(&mouse.z, &depth, sizeof(float)), 0) << "pointer " << x << ", " << y;
            picked += plain != nullptr && plain->kind != ACTIVE_CUBE;
        }
    EXPECT_GT(picked, 100);
}

// A torus of many blocks of points, stripes and sides, with the wire shown: loaded, after
// point moves rebuilt in part (the moved points' blocks boxed again) and after a zoom (every
// box made again).
TEST_F(ActiveTest, TheBlocksOfAShapeChangeNoPickAsItsPointsMove) {
    auto torus = MakeTorus(24, 12);
    SetCenterPointOfShape(*torus);
    SetRadiusOfShape(*torus);
    const float fit = 0.4f / torus->radius;
    for (Vec3& p : torus->points) p = {p.x * fit, p.y * fit, p.z * fit};
    AddShape(std::move(torus));
    selected[0] = 64 | 16 | 15;
    mainview.rotation.rows[1] = {0, 0.6f, 0.8f};   // tilted, so that near and far sides overlap
    mainview.rotation.rows[2] = {0, -0.8f, 0.6f};
    TransferAllShape();
    SetActives();
    ASSERT_EQ(showtable[0], 2);
    ExpectTheBlocksChangeNoPick("loaded");
    for (int k = 0; k < 6; k++) {
        const int p = (37 * k + 5) % shapes[0]->pointnumber();
        // Out to the view's corner, where nothing else is: the blocks' old boxes miss it.
        shapes[0]->points[p] = {0.55f - 0.02f * static_cast<float>(k), -0.45f, 0.1f};
        RebuildShape(0, CHANGE_POINTS, {p});
        ExpectTheBlocksChangeNoPick("after move " + std::to_string(k));
    }
    // The first point again, as a drag moves it step after step (its stripes known by now).
    for (int k = 0; k < 3; k++) {
        shapes[0]->points[5] = {0.3f * static_cast<float>(k) - 0.45f, 0.4f, -0.1f};
        RebuildShape(0, CHANGE_POINTS, {5});
        ExpectTheBlocksChangeNoPick("after moving point 5 again, " + std::to_string(k));
    }
    mainview.scale = 1.3f;
    RebuildView();
    ExpectTheBlocksChangeNoPick("zoomed");
}

TEST_F(ActiveTest, ElementLookupOverTheTableStarts) {
    // A cube, a point without sides (no stripes, no sides) and a quad.
    AddShape(MakeCube());
    auto point = std::make_unique<Shape>();
    point->points = {{0, 0, 0}};
    AddShape(std::move(point));
    AddShape(MakeOneSide(Flat(0, 0, 0.2f, 0)));
    TransferAllShape();
    SetActives();
    struct Case {
        int kind, k, shape, index;
    } cases[] = {
        {ACTIVE_POINT, 0, 0, 0},   {ACTIVE_POINT, 7, 0, 7},  {ACTIVE_POINT, 8, 1, 0},
        {ACTIVE_POINT, 9, 2, 0},   {ACTIVE_POINT, 12, 2, 3}, {ACTIVE_STRIPE, 11, 0, 11},
        {ACTIVE_STRIPE, 12, 2, 0}, {ACTIVE_SIDE, 5, 0, 5},   {ACTIVE_SIDE, 6, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.k);
        ASSERT_EQ(ShapeOfElement(c.kind, c.k), c.shape);
        const Active* record = RecordOfElement(c.kind, c.shape, c.index);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->shape, c.shape);
        EXPECT_EQ(record->index, c.index);
        EXPECT_EQ(record->kind, c.kind);
    }
    EXPECT_EQ(ShapeOfElement(ACTIVE_POINT, 13), -1);
    EXPECT_EQ(ShapeOfElement(ACTIVE_SIDE, -1), -1);
    EXPECT_EQ(RecordOfElement(ACTIVE_STRIPE, 1, 0), nullptr);
    EXPECT_EQ(RecordOfElement(ACTIVE_POINT, 3, 0), nullptr);

    // Drawing records follow the scene's: the candidate centres, then the drawing points.
    centerpoints = rcenterpoints = {{0, 0, 0}};
    newpoints = rotated = {{0, 0, 0}, {0, 0, 0}};
    for (const auto& [shape, index] : {std::pair{DRAWING_CENTER, 0}, {DRAWING_POINT, 0}, {DRAWING_POINT, 1}}) {
        Active a;
        a.shape = shape;
        a.index = index;
        activepoints.push_back(a);
    }
    EXPECT_EQ(RecordOfDrawingPoint(DRAWING_CENTER, 0), &activepoints[13]);
    EXPECT_EQ(RecordOfDrawingPoint(DRAWING_POINT, 1), &activepoints[15]);
    EXPECT_EQ(RecordOfDrawingPoint(DRAWING_POINT, 2), nullptr);

    // An edit whose tables were not rebuilt yet: the shape's records are not offered.
    shapes[0]->points.pop_back();
    EXPECT_EQ(RecordOfElement(ACTIVE_POINT, 0, 0), nullptr);
    EXPECT_NE(RecordOfElement(ACTIVE_POINT, 2, 0), nullptr);
}

TEST_F(ActiveTest, AShapeAddedSinceTheLastRebuildOffersNothingUntilSetActives) {
    Build({Flat(0, 0, 0.2f, 0)});
    // The view transfer after adding a shape picks before the tables are rebuilt.
    AddShape(MakeOneSide(Flat(0, 0, 0.2f, 0.5f)));
    mouse = {0.1f, 0.1f, 0};
    TransferAllShape();
    ChangeActives();
    ASSERT_NE(activepointer, nullptr);
    EXPECT_EQ(activepointer->shape, 0);
    SetActives();
    ASSERT_NE(Pick(0.1f, 0.1f), nullptr);
    EXPECT_EQ(activepointer->shape, 1);
}

TEST_F(ActiveTest, DrawingPointsWinOutrightUntilDiscarded) {
    Build({Flat(0, 0, 0.2f, 0.5f)});
    newsign = 1;
    rotated = {{0.1f, 0.1f, -0.5f}};
    rcenterpoints = {{0.15f, 0.15f, -0.2f}};
    Active drawing;
    drawing.pickable = 1;
    drawing.shape = DRAWING_POINT;
    activepoints.push_back(drawing);
    drawing.shape = DRAWING_CENTER;
    activepoints.push_back(drawing);

    const Active* a = Pick(0.1f, 0.1f);
    EXPECT_EQ(a, &activepoints[4]);
    EXPECT_FLOAT_EQ(mouse.z, -0.5f);
    EXPECT_EQ(Pick(0.15f, 0.15f), &activepoints[5]);
    EXPECT_FLOAT_EQ(mouse.z, -0.2f);

    DelNewPoints();
    EXPECT_EQ(newsign, 0);
    EXPECT_EQ(newpointnumber(), 0);
    EXPECT_TRUE(rotated.empty());
    EXPECT_TRUE(rcenterpoints.empty());
    // The records outlive their points until the caller rebuilds the tables.
    a = Pick(0.1f, 0.1f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, ACTIVE_SIDE);
}

// The search is skipped when nothing it reads changed; after each change below, what the
// search (skipped or not) gives equals what a search forced to run gives.
TEST_F(ActiveTest, ARepeatedSearchKeepsItsPickAndEveryChangedInputSearchesAgain) {
    struct Case {
        const char* name;
        void (*change)();
        bool searches;   // an input changed: the next search runs
    } cases[] = {
        {"nothing", [] {}, false},
        {"pointer moved", [] { mouse = {0.31f, 0.1f, 0}; }, true},
        {"pointer depth reset by a motion", [] { mouse.z = 0; }, false},
        {"side record made unpickable", [] { SetPickable(activesides[1], 0); }, true},
        {"wire of shape 1 hidden", [] { selected[1] &= ~64; }, true},
        {"wire switched", [] { mainview.showwire = mainview.showwire ? 0 : 15; }, true},
        {"surfaces hidden", [] { mainview.showshape = 0; }, true},
        {"shape 1 moved towards the viewer", [] {
             for (Vec3& p : shapes[1]->points) p.z += 0.5f;
             TransferOneShape(1);
         }, true},
        {"view turned", [] {
             mainview.scale = 1.25f;
             RebuildView();
         }, true},
        {"cube walls placed", [] { SetCubeWalls(); }, true},
        {"cube walls placed again", [] { SetCubeWalls(); }, false},
        {"view turned with the walls placed", [] {
             mainview.scale = 1.5f;
             RebuildView();
             SetCubeWalls();
         }, true},
        {"cube hidden", [] {
             mainview.bgcube = 0;
             RebuildView();
         }, true},
        {"drawing started", [] { newsign = 1; }, true},
        {"drawing point added", [] {
             rotated = {{0.3f, 0.1f, 0.9f}};
             Active drawing;
             drawing.pickable = 1;
             drawing.shape = DRAWING_POINT;
             activepoints.push_back(drawing);
         }, true},
        {"drawing point moved", [] { rotated[0].x = 0.2f; }, true},
        {"drawing record made unpickable", [] { activepoints.back().pickable = 0; }, true},
        {"drawing ended", [] { DelNewPoints(); }, true},
        {"tables rebuilt", [] { SetActives(); }, true},
        {"shape added", [] {
             AddShape(MakeOneSide(Flat(0.25f, 0.05f, 0.1f, 0.9f)));
             TransferAllShape();
             SetActives();
         }, true},
    };
    Build({Flat(-0.5f, -0.4f, 0.8f, 0.0f), Flat(0.2f, 0.0f, 0.3f, 0.2f)});
    mouse = {0.3f, 0.1f, 0};
    SearchActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned long long start = picksearches;
        c.change();
        SearchActive();
        EXPECT_EQ(picksearches > start, c.searches);
        const Active* kept = activepointer;
        const float z = mouse.z;
        const int highlighted = HighlightedCount();
        const unsigned long long before = picksearches;
        SearchActive();
        EXPECT_EQ(picksearches, before) << "a repeat with nothing changed searched";
        EXPECT_EQ(activepointer, kept);
        TouchActives();
        SearchActive();
        EXPECT_EQ(activepointer, kept);
        EXPECT_EQ(mouse.z, z);
        EXPECT_EQ(HighlightedCount(), highlighted);
    }
}

// The background drawing rebuilds the view for the cube and the small cube on every frame;
// with the pointer and the camera still those rebuilds search nothing, and a camera change
// costs one search however many rebuilds follow.
TEST_F(ActiveTest, AFramesViewRebuildsSearchAtMostOnce) {
    Build({Flat(-0.5f, -0.4f, 0.8f, 0.0f)});
    mouse = {0.1f, 0.1f, 0};
    SetCubeWalls();
    ASSERT_NE(activepointer, nullptr);
    const unsigned long long still = picksearches;
    Vec3 corners[24] = {};
    for (int frame = 0; frame < 3; frame++) {
        SetCubeWalls();
        SetPerspective(corners, 24, 15);
    }
    EXPECT_EQ(picksearches, still);
    mainview.rotation.rows[0] = {0.8f, 0.6f, 0};
    mainview.rotation.rows[1] = {-0.6f, 0.8f, 0};
    RebuildView();
    SetCubeWalls();
    SetPerspective(corners, 24, 15);
    EXPECT_EQ(picksearches, still + 1);
}

}  // namespace
