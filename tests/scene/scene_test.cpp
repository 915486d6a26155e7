// Scene tables and the tree-entry table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scene/pvn.h"
#include "support/builders.h"
#include "support/scene_fixture.h"

namespace {

class SceneModelTest : public SceneTest {};

// Shape k is slot k of each table, so one table that misses an insert or a delete shifts its
// values onto other shapes.
void ExpectTablesInStep(int n) {
    EXPECT_EQ(shapenumber(), n);
    for (size_t size : {round1.size(), shapest.size(), round1t.size(), showtable.size(), selected.size()})
        EXPECT_EQ(size, static_cast<size_t>(n));
}

TEST_F(SceneModelTest, AddAndDeleteKeepTheSixTablesInStep) {
    AddShape(MakeCube());
    ExpectTablesInStep(1);
    // 80 is 64 + 16, the selected and shown bits, with the low fade bits at zero.
    EXPECT_EQ(selected[0], 80);
    EXPECT_EQ(round1[0]->trianglenumber(), 9 * shapes[0]->trianglenumber());
    // The view copies hold nothing until a transfer writes them, and never the topology.
    for (const Shape* view : {shapest[0].get(), round1t[0].get()}) {
        EXPECT_TRUE(view->points.empty() && view->normals.empty() && view->trianglenormals.empty());
        EXPECT_TRUE(view->triangles.empty() && view->sides.empty() && view->edges.empty() && view->stripes.empty());
    }
    // The transfer fills points and normals only; whoever needs the topology of a view copy must
    // take it from the source shape.
    TransferOneShape(0);
    EXPECT_EQ(shapest[0]->pointnumber(), 8);
    EXPECT_EQ(round1t[0]->normals.size(), round1[0]->normals.size());
    EXPECT_TRUE(round1t[0]->trianglenormals.empty());   // its readers compute the few they draw
    EXPECT_TRUE(shapest[0]->triangles.empty() && round1t[0]->sides.empty());
    DeleteShapeByIndex(0);
    ExpectTablesInStep(0);

    // Three sizes make the cubes distinguishable: corner 7 has x 1, 2 and 3, so after slot 0 is
    // deleted, slot 0 must read 2.
    for (float size : {1.0f, 2.0f, 3.0f}) {
        auto cube = MakeCube();
        for (Vec3& p : cube->points) p = {p.x * size, p.y * size, p.z * size};
        AddShape(std::move(cube));
    }
    // Each slot gets its own value, so removing the wrong slot shows up, not just a wrong length.
    selected = {80, 31, 16};
    showtable = {1, 2, 0};
    DeleteShapeByIndex(0);
    ExpectTablesInStep(2);
    EXPECT_EQ(shapes[0]->points[7].x, 2.0f);
    EXPECT_EQ(round1t[1]->center.x, 0.0f);
    EXPECT_EQ(selected, (std::vector<unsigned char>{31, 16}));
    EXPECT_EQ(showtable, (std::vector<int>{2, 0}));
}

TEST_F(SceneModelTest, CentreRadiusAndChangeShape) {
    AddShape(MakeCube());
    EXPECT_EQ(shapes[0]->center.x, 0.0f);
    EXPECT_EQ(shapes[0]->center.y, 0.0f);
    EXPECT_EQ(shapes[0]->center.z, 0.0f);
    // The corners lie at plus or minus 1 on each axis, so the farthest point is sqrt(1 + 1 + 1)
    // from the centre.
    EXPECT_FLOAT_EQ(shapes[0]->radius, std::sqrt(3.0f));

    // Values a new shape would not start with: 93 is 80 + 13, so a reset to 80 by ChangeShape
    // would be noticed.
    selected[0] = 93;
    showtable[0] = 2;
    // Writing the points directly leaves the centre at 0; ChangeShape has to derive it again.
    for (Vec3& p : shapes[0]->points) p.x += 4;
    ChangeShape(0);
    EXPECT_EQ(shapes[0]->center.x, 4.0f);
    EXPECT_TRUE(shapest[0]->points.empty()) << "the old view copies go with the old shape";
    EXPECT_EQ(round1[0]->center.x, 4.0f);
    EXPECT_EQ(round1t[0]->center.x, 4.0f);
    EXPECT_EQ(selected[0], 93);
    EXPECT_EQ(showtable[0], 2);
}

TEST_F(SceneModelTest, CopyIsDeepAndOwnsItsRecords) {
    auto cube = MakeCube({2, 4});
    auto copy = CopyShape(*cube);
    EXPECT_EQ(copy->vertexes, cube->vertexes);
    EXPECT_EQ(copy->edgenumber(), cube->edgenumber());
    // The owner is a back pointer, so a plain member-by-member copy would leave the sides pointing
    // at the source shape.
    for (const Side& s : copy->sides) EXPECT_EQ(s.owner, copy.get());
    copy->sides[0].points[0] = 7;
    copy->points[0].x = 9;
    EXPECT_EQ(cube->sides[0].points[0], 4);
    EXPECT_EQ(cube->points[0].x, -1.0f);

    auto plain = CopyShape(*MakeCube());
    EXPECT_EQ(plain->vertexnumber(), 0);
}

TEST_F(SceneModelTest, DelSceneEmptiesShapesAndTree) {
    DelScene();
    EXPECT_EQ(treeiternumber(), 1);
    EXPECT_EQ(treeiters[0].name, "scene");
    AddShape(MakeCube());
    AddTreeIter(AddTreeIter(0, TREE_FOLDER, "f"), TREE_SHAPE, "c");
    DelScene();
    ExpectTablesInStep(0);
    EXPECT_EQ(treeiternumber(), 1);
    EXPECT_EQ(treeiters[0].childnumber(), 0);
}

// Every way that removes shapes tells the programs' heap that their memory is free, once the
// tables no longer hold them; an edit that removes nothing does not.
int releases = 0;
// The lowest shape count seen by the hook during one removal.
int shapesatrelease = -1;
TEST_F(SceneModelTest, RemovingShapesTellsThatTheirMemoryIsFree) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything.
        void (*remove)();
        int left;
    };
    const Case cases[] = {
        {"DelScene", [] { DelScene(); }, 0},
        {"DeleteShapeByIndex", [] { DeleteShapeByIndex(1); }, 1},
        {"DeleteShapesByIndex", [] { DeleteShapesByIndex({0, 1}); }, 0},
        {"New", [] { NewPvn(); }, 0},
        {"Open of another scene", [] { ASSERT_TRUE(OpenPvnFromMemory(ScenePvnText())); }, 2},
    };
    scenereleased = [] {
        releases++;
        shapesatrelease = std::min(shapesatrelease, shapenumber());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelScene();
        AddShape(MakeCube());
        AddTreeIter(0, TREE_SHAPE, "a");
        AddShape(MakeCube());
        AddTreeIter(0, TREE_SHAPE, "b");
        ChangeShape(0);
        // Reset only after the setup, because the DelScene above can run the hook as well.
        releases = 0;
        // Starts at 2 and can only fall. For DeleteShapeByIndex a call after the removal gives
        // min(2, 1) = 1, while a call before it would leave 2 and fail.
        shapesatrelease = shapenumber();
        c.remove();
        EXPECT_GE(releases, 1);
        EXPECT_EQ(shapenumber(), c.left);
        // Told after the old shapes left the tables (an open tells before it adds the new ones).
        EXPECT_LE(shapesatrelease, c.left);
    }
    releases = 0;
    ChangeShape(0);
    EXPECT_EQ(releases, 0);
    // The hook is global and would otherwise keep counting in later tests.
    scenereleased = nullptr;
}

TEST_F(SceneModelTest, TreeChildrenStaySortedFoldersFirst) {
    for (const char* name : {"b", "A", "c"}) AddTreeIter(0, TREE_FOLDER, name);
    // The shape goes in before its entry, because the entry takes the index of the last shape
    // added: z gets 0, a gets 1, A gets 2.
    AddShape(MakeCube());
    const int z = AddTreeIter(0, TREE_SHAPE, "z");
    AddShape(MakeCube());
    const int a1 = AddTreeIter(0, TREE_SHAPE, "a");
    AddShape(MakeCube());
    // Equal to "a" when case is ignored, so it files after it in order of insertion; sides and
    // shapes sort as one group.
    const int a2 = AddTreeIter(0, TREE_SIDE, "A");
    std::vector<std::string> names;
    for (int c : treeiters[0].children) names.push_back(treeiters[c].name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c", "a", "A", "z"}));
    EXPECT_LT(std::find(treeiters[0].children.begin(), treeiters[0].children.end(), a1),
              std::find(treeiters[0].children.begin(), treeiters[0].children.end(), a2));
    EXPECT_EQ(treeiters[z].shape, 0);
    EXPECT_EQ(treeiters[a2].shape, 2);
    EXPECT_EQ(treeiters[1].shape, -1);
    // Indexed by shape: slot k holds the entry that shows shape k.
    EXPECT_EQ(GetShapeEntries(3), (std::vector<int>{z, a1, a2}));
}

TEST_F(SceneModelTest, TreePathsAndTheMirror) {
    // Static, so that the captureless hooks can reach it.
    static std::vector<std::string> log;
    log.clear();
    treemirror.insert = [](int parent, int position, int entry) {
        log.push_back(std::to_string(parent) + ":" + std::to_string(position) + ":" + std::to_string(entry));
    };
    treemirror.clear = [] { log.push_back("clear"); };
    const int f = AddTreeIter(0, TREE_FOLDER, "outer");
    const int g = AddTreeIter(f, TREE_FOLDER, "inner");
    AddShape(MakeCube());
    const int s = AddTreeIter(g, TREE_SHAPE, "cube");
    // Sorts before "outer" and so goes in at position 0, yet its index is 4: indexes follow
    // creation, not display order.
    AddTreeIter(0, TREE_FOLDER, "Alpha");
    EXPECT_EQ(GetTreePath(s), "/outer/inner/cube");
    // Runs while the mirror is still attached, so that its clear is logged.
    ResetTree();
    treemirror = TreeMirror{};
    EXPECT_EQ(log, (std::vector<std::string>{"0:0:1", "1:0:2", "2:0:3", "0:0:4", "clear"}));
}

}  // namespace
