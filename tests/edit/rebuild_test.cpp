// The rebuild chain after a move of points: the partial update against the full rebuild.
#include "edit/rebuild.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "../../bench/generate.h"
#include "edit/active.h"
#include "edit/newshape.h"
#include "geometry/pointmove.h"
#include "geometry/round.h"
#include "geometry/shapeedit.h"
#include "geometry/vector.h"
#include "support/builders.h"
#include "support/measure.h"
#include "support/same_shape.h"
#include "support/scene_fixture.h"
#include "view/grid.h"
#include "view/view.h"

namespace {

// Shape 0 is moved through RebuildShapePoints, shape 1, its twin, through the full rebuild;
// everything the chain leaves must agree.
void ExpectTwinsAgree(const std::string& what) {
    ExpectSameRecords(*shapes[0], *shapes[1], what + ": master");
    ExpectSameRecords(*round1[0], *round1[1], what + ": rounded");
    ExpectSameRecords(*shapest[0], *shapest[1], what + ": view copy");
    ExpectSameRecords(*round1t[0], *round1t[1], what + ": rounded view copy");
    EXPECT_EQ(showtable[0], showtable[1]) << what;
    EXPECT_EQ(shapest[0]->revision, shapes[0]->revision) << what;
    EXPECT_EQ(round1t[0]->revision, round1t[1]->revision) << what;
    EXPECT_NE(copystamps[0], copystamps[1]) << what;
    for (int kind : {ACTIVE_POINT, ACTIVE_STRIPE, ACTIVE_SIDE}) {
        const int count = kind == ACTIVE_POINT ? shapes[0]->pointnumber()
                                               : (kind == ACTIVE_STRIPE ? shapes[0]->stripenumber() : shapes[0]->sidenumber());
        for (int j = 0; j < count; j++) {
            const Active* a = RecordOfElement(kind, 0, j);
            const Active* b = RecordOfElement(kind, 1, j);
            ASSERT_TRUE(a && b) << what;
            ASSERT_EQ(a->pickable, b->pickable) << what << " kind " << kind << " element " << j;
        }
    }
}

// A shape completed as the reader completes one: triangles, stripes, normals and edges.
std::unique_ptr<Shape> Completed(std::unique_ptr<Shape> shape) {
    SetTrianglesOfShape(*shape);
    SetStripesOfShape(*shape);
    SetNormalsOfShape(*shape);
    return shape;
}

// The torus of u x v quads with each quad cut into two triangle sides: no cut to flip.
std::unique_ptr<Shape> MakeTriangleTorus(int u, int v) {
    const std::unique_ptr<Shape> torus = MakeTorus(u, v);
    std::vector<std::vector<int>> sides;
    for (const Side& side : torus->sides) {
        const std::vector<int>& q = side.points;
        sides.push_back({q[0], q[1], q[2]});
        sides.push_back({q[0], q[2], q[3]});
    }
    return MakeShape(torus->points, sides);
}

// The shape with the sharp points given (ascending), completed again.
std::unique_ptr<Shape> Sharpened(std::unique_ptr<Shape> shape, const std::vector<int>& vertexes) {
    shape->vertexes = vertexes;
    return Completed(std::move(shape));
}

// A one-side ring of n corners at three radii in turn, so that its cuts tie and flip.
std::unique_ptr<Shape> MakeRing(int n) {
    std::vector<Vec3> points;
    for (int i = 0; i < n; i++) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float radius = 1.0f + 0.1f * static_cast<float>(i % 3);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle), 0});
    }
    return MakeOneSide(points);
}

struct MoveCase {
    const char* name;
    std::function<std::unique_ptr<Shape>()> make;
    bool keepscuts = true;   // most moves keep the cuts; long strips of corners in a line flip theirs
    // Moves that change a cut are followed without the full rebuild: kSome of them, or kAll
    // (only the first move after an edit through the full chain falls back).
    enum { kNone, kSome, kAll } recuts = kNone;
};

// Listed by its name: the bytes of the record hold addresses that change from build to build.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// Sharp points, creases, one-side shapes, flat sides of many corners, points shared by many
// triangles, two sides sharing their whole border, a prism with sharp corners on its caps.
const MoveCase kMoveCases[] = {
    {"smooth torus", [] { return MakeTorus(12, 6); }, true, MoveCase::kAll},
    {"sharp torus", [] { return MakeTorus(12, 6, TORUS_SHARP); }, true, MoveCase::kSome},
    {"triangle torus", [] { return MakeTriangleTorus(12, 6); }},
    {"cube", [] { return MakeCube(); }, true, MoveCase::kAll},
    {"sharp cube", [] { return MakeCube({0, 1, 2, 3, 4, 5, 6, 7}); }, true, MoveCase::kSome},
    {"half sharp cube", [] { return MakeCube({0, 1, 3, 5}); }, true, MoveCase::kSome},
    {"split cube", [] { return Completed(MakeSplitCube()); }, true, MoveCase::kSome},
    {"sharp split cube", [] { return Sharpened(MakeSplitCube(), {3, 7, 10, 11, 12}); }, true, MoveCase::kSome},
    {"strip cube", [] { return Completed(MakeStripCube(4)); }, false, MoveCase::kSome},
    {"prism", [] { return Completed(MakePrism()); }},
    {"square", [] { return MakeSquare(); }, true, MoveCase::kSome},
    {"L", [] { return MakeLShape(); }},
    {"sharp L", [] { return Sharpened(MakeLShape(), {0, 1, 2, 4}); }, true, MoveCase::kSome},
    {"sharp ring of 12", [] { return Sharpened(MakeRing(12), {0, 1, 2, 3, 6, 7, 9}); }, true, MoveCase::kSome},
    {"cone of 40", [] { return MakeCone(40); }, true, MoveCase::kSome},
    {"sharp cone", [] { return MakeCone(12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); }, true, MoveCase::kSome},
    {"double cone", [] { return MakeDoubleCone(16, {0, 2, 3, 4}); }, true, MoveCase::kSome},
    {"stacked sides", [] { return MakeStackedSides(4, true); }},
    {"pillow of two hexagons", [] {
         return MakeShape({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 2, 0}, {-1, 1, 0}},
                          {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}});
     }, true, MoveCase::kSome},
    {"pentagon prism", [] {
         std::vector<Vec3> points;
         for (int i = 0; i < 10; i++)
             points.push_back({std::cos(1.2566371f * static_cast<float>(i % 5)), std::sin(1.2566371f * static_cast<float>(i % 5)),
                               i < 5 ? 0.0f : 1.0f});
         return MakeShape(points, {{4, 3, 2, 1, 0}, {5, 6, 7, 8, 9}, {0, 1, 6, 5}, {1, 2, 7, 6}, {2, 3, 8, 7},
                                   {3, 4, 9, 8}, {4, 0, 5, 9}}, {0, 1, 5, 6});
     }, true, MoveCase::kSome},
    {"generated torus", [] { return MakeTorusOfTriangles(600); }, true, MoveCase::kAll},
    {"generated sharp torus", [] { return MakeTorusOfTriangles(600, TORUS_SHARP); }, true, MoveCase::kSome},
};

class RebuildPointsTest : public SceneTest, public ::testing::WithParamInterface<MoveCase> {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        width = 800;
        height = 600;
    }
};

// The ways an editing tool moves points: one point a little, one point far (an ear choice may
// flip), a whole side, the whole shape moved, turned about its centre or scaled.
enum MoveKind { kNudge, kJump, kSide, kShift, kTurn, kScale, kMoveKinds };

std::vector<int> ApplyMove(Shape& shape, MoveKind kind, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const int n = shape.pointnumber();
    std::vector<int> moved;
    const Vec3 offset = {unit(random), unit(random), unit(random)};
    switch (kind) {
    case kNudge:
    case kJump: {
        const int p = std::uniform_int_distribution<int>(0, n - 1)(random);
        const float f = kind == kNudge ? 0.01f : 0.7f;
        shape.points[p] = {shape.points[p].x + f * offset.x, shape.points[p].y + f * offset.y,
                           shape.points[p].z + f * offset.z};
        moved = {p, p};
        break;
    }
    case kSide: {
        const Side& side = shape.sides[std::uniform_int_distribution<int>(0, shape.sidenumber() - 1)(random)];
        for (int p : side.points) {
            shape.points[p] = {shape.points[p].x + 0.05f * offset.x, shape.points[p].y + 0.05f * offset.y,
                               shape.points[p].z + 0.05f * offset.z};
            moved.push_back(p);
        }
        break;
    }
    case kShift:
    case kTurn:
    case kScale: {
        const float c = std::cos(0.1f), s = std::sin(0.1f);
        for (int p = 0; p < n; p++) {
            Vec3& v = shape.points[p];
            if (kind == kShift) v = {v.x + 0.1f * offset.x, v.y + 0.1f * offset.y, v.z};
            if (kind == kTurn) v = {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
            if (kind == kScale) v = {1.05f * v.x, 1.05f * v.y, 1.05f * v.z};
            moved.push_back(p);
        }
        break;
    }
    default:
        break;
    }
    return moved;
}

// The topology edits mixed into the moves, each through the full chain: a point put into a
// border of a side (and of the side across it), just off the middle of two corners; a side
// split between two corners that are not neighbours (CreateNewSide, which lays the new blocks
// at the end of the triangles).
enum TopologyEdit { kInsert, kSplit };

void EditTopology(int i, TopologyEdit edit, std::mt19937& random) {
    Shape& shape = *shapes[i];
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const Side& side = shape.sides[pick(shape.sidenumber())];
    const int n = side.pointnumber();
    const int k = pick(n);
    const int u = side.points[k], v = side.points[(k + 1) % n];
    if (edit == kSplit && n >= 4) {
        const int w = side.points[(k + 2) % n];
        newpoints = {shape.points[u], shape.points[w]};
        ASSERT_TRUE(CreateNewSide(i, u, w));
        newpoints.clear();
        return;
    }
    const Vec3 a = shape.points[u], b = shape.points[v];
    shape.points.push_back({(a.x + b.x) * 0.505f, (a.y + b.y) * 0.505f, (a.z + b.z) * 0.505f});
    const int p = shape.pointnumber() - 1;
    for (Side& other : shape.sides) {
        std::vector<int>& q = other.points;
        for (int j = 0; j < other.pointnumber(); j++) {
            const int next = q[(j + 1) % other.pointnumber()];
            if ((q[j] == u && next == v) || (q[j] == v && next == u)) {
                q.insert(q.begin() + j + 1, p);
                break;
            }
        }
    }
    RebuildShape(i, CHANGE_TOPOLOGY);
}

// Random moves of every kind in a table of views (drawn in detail, drawn plain, too small to
// draw, off screen, faded out), with view changes, a forgotten transfer, edits through the
// full chain and topology edits in between: after every step the partial update equals the
// full rebuild.
TEST_P(RebuildPointsTest, RandomMovesGiveWhatTheFullRebuildGives) {
    const MoveCase& c = GetParam();
    AddShape(c.make());
    AddShape(c.make());
    SetActives();
    TransferAllShape();
    const float radius = shapes[0]->radius;
    const float triangles = static_cast<float>(shapes[0]->trianglenumber());
    std::mt19937 random(12345);
    const unsigned long long fallbacks = pointmovefallbacks, recuts = pointmoverecuts;
    int steps = 0;
    // View radius squared over triangles: 1 (rounded copy drawn), 1e-5 (plain), 1e-7 (not drawn).
    for (float level : {1.0f, 1e-5f, 1e-7f}) {
        mainview.scale = std::sqrt(level * triangles) / radius;
        for (int view = 0; view < 4; view++) {
            mainview.position = view == 1 ? Vec3{1000, 0, 0} : Vec3{};
            selected[0] = selected[1] = view == 2 ? 64 : 80;
            if (view == 3) VectorRotate(mainview.rotation, {1, 0, 0}, {0.9798f, 0.1960f, 0.0490f});
            RebuildView();
            for (int step = 0; step < 12; step++) {
                const MoveKind kind = static_cast<MoveKind>(step % kMoveKinds);
                std::mt19937 twin = random;
                const std::vector<int> moved = ApplyMove(*shapes[0], kind, random);
                ApplyMove(*shapes[1], kind, twin);
                RebuildShape(0, CHANGE_POINTS, moved);
                RebuildShape(1, CHANGE_POINTS);
                steps++;
                ExpectTwinsAgree(std::string(c.name) + " view " + std::to_string(view) + " level " +
                                 std::to_string(level) + " step " + std::to_string(step));
                if (HasFailure()) return;
                if (step == 5) {
                    // A view transfer in between, and a full rebuild of both (a tool's other edit).
                    TransferAllShape();
                    RebuildShape(0, CHANGE_POINTS);
                    RebuildShape(1, CHANGE_POINTS);
                }
                if (step == 8) {
                    ForgetViewTransfer();
                    RebuildView();
                }
                if (step == 10 && level != 1e-7f) {
                    const TopologyEdit edit = view == 3 ? kSplit : kInsert;
                    std::mt19937 twin = random;
                    EditTopology(0, edit, random);
                    EditTopology(1, edit, twin);
                    ExpectTwinsAgree(std::string(c.name) + " topology edit, view " + std::to_string(view));
                    if (HasFailure()) return;
                }
            }
        }
    }
    // Every move after an edit through the full chain (a full rebuild, a forgotten transfer,
    // a topology edit) falls back once: 2 or 3 per view; the others are followed.
    if (c.recuts != MoveCase::kNone) {
        EXPECT_GT(pointmoverecuts, recuts);
    }
    if (c.recuts == MoveCase::kAll) {
        EXPECT_LE(pointmovefallbacks - fallbacks, 3u * 8 + 2 * 4);
    }
    // Most steps are partial: only the first after an edit through the full chain, and cuts
    // that change (jumps, sides bent out of their plane, turns of sides with tied angles),
    // fall back.
    if (c.keepscuts) {
        EXPECT_LT(pointmovefallbacks - fallbacks, static_cast<unsigned long long>(steps) * 3 / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RebuildPointsTest, ::testing::ValuesIn(kMoveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// The names of the tests, and the parameters listed beside them (which ctest takes into its own
// names), are the same from build to build: no parameter of any test in this program is
// printed as the bytes of its object, which hold addresses and padding.
TEST(TestNames, NoParameterIsPrintedAsTheBytesOfItsObject) {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); s++) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); t++) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            for (const char* param : {info.value_param(), info.type_param()}) {
                EXPECT_TRUE(!param || !std::strstr(param, "-byte object <"))
                    << suite.name() << "." << info.name() << ": " << param;
            }
        }
    }
}

// A rounded view copy left from an earlier camera (drawn close up, then zoomed out so that only
// the plain copy is drawn) is made anew, not patched, when a move brings the rounded copy back
// into view under the new camera.
TEST_F(RebuildPointsTest, ACopyLeftFromAnEarlierCameraIsMadeAnew) {
    AddShape(MakeTriangleTorus(12, 6));
    AddShape(MakeTriangleTorus(12, 6));
    SetActives();
    const float triangles = static_cast<float>(shapes[0]->trianglenumber());
    mainview.scale = std::sqrt(2e-4f * triangles) / shapes[0]->radius;
    RebuildView();
    ASSERT_EQ(showtable[0], 2);
    auto raise = [&](float by, const std::string& what) {
        for (int i = 0; i < 2; i++) shapes[i]->points[0].x += by;
        RebuildShape(0, CHANGE_POINTS, {0});
        RebuildShape(1, CHANGE_POINTS);
        ExpectTwinsAgree(what);
    };
    raise(0.01f, "close up");   // builds the tables through the full chain
    mainview.scale = mainview.scale * 0.6f;
    RebuildView();
    ASSERT_EQ(showtable[0], 1);
    raise(3.0f, "zoomed out, raised far");
    raise(0.25f, "raised again");
    EXPECT_EQ(showtable[0], 2);
}

// The partial update of the geometry alone, on shapes whose tables refuse it or accept it.
TEST(PointMoveTables, AcceptOnlyThePlainRoundedCopy) {
    struct Case {
        const char* name;
        std::unique_ptr<Shape> shape;
        bool usable;
    };
    Case cases[] = {
        {"torus", MakeTorus(6, 4), true},
        {"one side", MakeLShape(), true},
        {"repeated corner", MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}, {0, 1, 1, 2}}), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape> round = RoundShape(*c.shape);
        PointMoveTables tables;
        SetPointMoveTables(*c.shape, *round, tables);
        EXPECT_EQ(tables.usable, c.usable);
    }
}

// The plain radius: the largest distance of a point from the centre, one root per point,
// distances that are not a number left out.
float PlainRadius(const Shape& shape) {
    float radius = 0;
    for (const Vec3& p : shape.points) {
        const float d = GetDistanceOfTwoPoints(p, shape.center);
        if (!CheckNan(d) && d > radius) radius = d;
    }
    return radius;
}

// The radius without a root per point (SetRadiusOfShape's) is the plain one, bit for bit, on
// points that tie, are not numbers, are infinite, huge, tiny or at the centre.
TEST(PointMoveTables, TheRadiusIsThePlainOne) {
    const float nan = std::nanf(""), inf = INFINITY;
    const std::vector<std::vector<Vec3>> cases = {
        {},
        {{0, 0, 0}},
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 2, 3}, {nan, 0, 0}, {-4, 5, 6}},
        {{nan, nan, nan}},
        {{inf, 0, 0}, {1, 1, 1}},
        {{-inf, 0, 0}, {inf, 0, 0}},
        {{3e38f, 0, 0}, {-3e38f, 0, 0}, {0, 3e38f, 0}},
        {{1e-30f, 0, 0}, {0, -1e-30f, 0}, {-0.0f, 0, 0}},
        {{0.1f, 0.2f, 0.3f}, {0.3f, 0.2f, 0.1f}, {0.2f, 0.3f, 0.1f}, {1e-7f, 0.7f, 0.2f}},
    };
    for (size_t k = 0; k < cases.size(); k++) {
        Shape shape;
        shape.points = cases[k];
        SetCenterPointOfShape(shape);
        for (const Vec3 center : {shape.center, Vec3{0.5f, -0.25f, 2}}) {
            shape.center = center;
            SetRadiusOfShape(shape);
            const float radius = PlainRadius(shape);
            EXPECT_EQ(std::memcmp(&radius, &shape.radius, sizeof(float)), 0) << "case " << k;
        }
    }
}

// Moving every point of a shape through UpdateMovedPoints, one at a time, gives what the full
// computations give, each triangle normal, normal and rounded point.
TEST(PointMoveTables, EveryPointMovedAloneMatchesTheFullComputation) {
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape> shape = c.make();
        std::unique_ptr<Shape> round = RoundShape(*shape);
        PointMoveTables tables;
        SetPointMoveTables(*shape, *round, tables);
        if (!tables.usable) continue;
        MovedEntries source, rounded;
        for (int p = 0; p < shape->pointnumber(); p++) {
            // Across the side's plane, so that a flat side keeps its cut.
            shape->points[p] = {shape->points[p].x * 1.001f, shape->points[p].y, shape->points[p].z + 0.002f};
            UpdateMovedPoints(*shape, *round, tables, {p}, source, rounded);
            const std::unique_ptr<Shape> full = CopyShape(*shape);
            SetNormalsOfShape(*full);
            ExpectSameRecords(*shape, *full, "master after point " + std::to_string(p));
            const std::unique_ptr<Shape> fullround = RoundShape(*full);
            ExpectSameRecords(*round, *fullround, "rounded after point " + std::to_string(p));
            if (HasFailure()) return;
        }
    }
}

}  // namespace

namespace {

// What picking and drawing read of the scene, and what they find at a grid of pointer
// positions: the view copies, showtable, the rounded copies' looks, the active records and the
// element picked (with its depth) at each position.
struct Seen {
    std::vector<std::unique_ptr<Shape>> views, roundviews;
    std::vector<int> showtable;
    std::vector<std::vector<int>> looks;   // per shape: visibility of each rounded side
    std::vector<std::vector<float>> colours;
    std::vector<std::array<int, 4>> records;   // kind, shape, index, pickable
    std::vector<std::array<float, 4>> picks;   // kind, shape, index, depth
};

Seen SeeTheScene() {
    Seen seen;
    for (int i = 0; i < shapenumber(); i++) {
        seen.views.push_back(CopyShape(*shapest[i]));
        seen.roundviews.push_back(CopyShape(*round1t[i]));
        seen.showtable.push_back(showtable[i]);
        seen.looks.emplace_back();
        seen.colours.emplace_back();
        for (const Side& side : round1[i]->sides) {
            seen.looks.back().push_back(side.visibility);
            seen.colours.back().push_back(side.colors.frontlight[0]);
        }
    }
    auto records = [&](auto& table) {
        for (const Active& r : table) seen.records.push_back({r.kind, r.shape, r.index, r.pickable});
    };
    records(activepoints);
    records(activestripes);
    records(activesides);
    for (int y = -4; y <= 4; y++)
        for (int x = -4; x <= 4; x++) {
            mouse = {x * 0.07f, y * 0.07f, 0};
            SearchActive();
            const Active* a = activepointer;
            seen.picks.push_back({a ? float(a->kind) : -1.0f, a ? float(a->shape) : -9.0f, a ? float(a->index) : -1.0f,
                                  a ? mouse.z : 0.0f});
        }
    return seen;
}

void ExpectSameSeen(const Seen& a, const Seen& b) {
    ASSERT_EQ(a.views.size(), b.views.size());
    for (size_t i = 0; i < a.views.size(); i++) {
        ExpectSameRecords(*a.views[i], *b.views[i], "view copy " + std::to_string(i));
        ExpectSameRecords(*a.roundviews[i], *b.roundviews[i], "rounded view copy " + std::to_string(i));
    }
    EXPECT_EQ(a.showtable, b.showtable);
    EXPECT_EQ(a.looks, b.looks);
    EXPECT_EQ(a.colours, b.colours);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.picks, b.picks);
}

// Three small cubes side by side in the start view, drawn rounded and pickable.
void AddThreeCubes() {
    for (int i = 0; i < 3; i++) {
        auto cube = MakeCube();
        for (Vec3& p : cube->points) p = {0.12f * p.x + 0.3f * (i - 1), 0.12f * p.y + 0.05f * i, 0.12f * p.z};
        SetNormalsOfShape(*cube);
        AddShape(std::move(cube));
    }
    RebuildScene(CHANGE_COMPLETE);
}

using EditOfShape = std::function<std::vector<int>(Shape&)>;   // returns the moved points for CHANGE_POINTS

}  // namespace

// After an edit of one shape told to the chain with each change value, everything picking and
// drawing read equals what a scene built from scratch out of the same master copies gives: no
// stale pick box, view copy, rounded copy or active record is left.
TEST_F(SceneTest, EveryChangeValueLeavesWhatARebuildFromScratchGives) {
    struct Case {
        const char* name;
        ShapeChange change;
        EditOfShape edit;
    };
    const std::vector<Case> cases = {
        {"points, the moved named", CHANGE_POINTS,
         [](Shape& s) {
             s.points[7].x += 0.1f;
             s.points[7].y += 0.1f;
             s.points[6].y -= 0.02f;
             return std::vector<int>{7, 6};
         }},
        {"points, all", CHANGE_POINTS,
         [](Shape& s) {
             for (Vec3& p : s.points) p.y += 0.04f;
             return std::vector<int>{};
         }},
        {"topology: a sharp point", CHANGE_TOPOLOGY,
         [](Shape& s) {
             s.vertexes = {7};
             return std::vector<int>{};
         }},
        {"complete: a point into an edge", CHANGE_COMPLETE,
         [](Shape& s) {
             const int p = AddPointsToShape(s, {{s.points[5].x, 0.05f, s.points[5].z}});
             for (int j = 0; j < s.stripenumber(); j++)
                 if (s.stripes[j].points == std::vector<int>{5, 7} || s.stripes[j].points == std::vector<int>{7, 5})
                     InsertPointIntoStripe(s, j, 1, p);
             SetNormalsOfShape(s);
             return std::vector<int>{};
         }},
        {"looks", CHANGE_LOOK,
         [](Shape& s) {
             s.sides[0].visibility = 1;
             s.sides[2].colors.frontlight[0] = 0.25f;
             return std::vector<int>{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        width = 800;
        height = 600;
        AddThreeCubes();
        SeeTheScene();   // the pick boxes made
        // Twice, so that a move of named points takes the partial path the second time.
        for (int round = 0; round < 2; round++) {
            const std::vector<int> moved = c.edit(*shapes[1]);
            RebuildShape(1, c.change, moved);
            SeeTheScene();
        }
        const Seen edited = SeeTheScene();
        EXPECT_EQ(CheckShape(*shapes[1]), "");

        std::vector<std::unique_ptr<Shape>> masters;
        for (const auto& shape : shapes) masters.push_back(CopyShape(*shape));
        const ViewState view = mainview;
        ResetCoreGlobals();
        mainview = view;
        for (auto& shape : masters) AddShape(std::move(shape));
        RebuildScene(CHANGE_COMPLETE);
        ExpectSameSeen(edited, SeeTheScene());
    }
    width = height = 0;
}
