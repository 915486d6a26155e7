// Tree insertion (a batch of entries files them exactly as one-by-one insertion does), the
// insertion place, the selection and re-filing.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "scene/pvn.h"
#include "support/builders.h"
#include "support/scene_fixture.h"

namespace {

// [SECTION] A store stand-in

// Rows by parent entry, as the window's store nests them; every insert is logged so that its
// position and its ancestors' positions at that moment can be checked.
std::map<int, std::vector<int>> rows;
std::vector<int> rowparent;   // by entry, the entry whose rows hold it
bool allatfront = true;       // every insert so far at position 0, under ancestors at position 0

void InsertRow(int parent, int position, int entry) {
    std::vector<int>& list = rows[parent];
    ASSERT_TRUE(parent == 0 || rowparent[parent] >= 0) << "a row under an entry that has no row";
    ASSERT_LE(position, static_cast<int>(list.size()));
    list.insert(list.begin() + position, entry);
    if (rowparent.size() <= static_cast<size_t>(entry)) rowparent.resize(entry + 1, -1);
    rowparent[entry] = parent;
    treeiters[entry].iter.stamp = entry;
    for (int e = entry; e > 0; e = rowparent[e])
        if (rows[rowparent[e]].front() != e) allatfront = false;
}

void ClearRows() {
    rows.clear();
    rowparent.assign(1, -1);
}

// [SECTION] Cases

struct Case {
    const char* what;
    std::vector<NewTreeIter> before;   // added one by one first; parents refer to indexes from 1
    std::vector<NewTreeIter> batch;    // parents may refer to earlier batch entries
};

NewTreeIter F(int parent, const char* name) { return {parent, TREE_FOLDER, name, -1}; }
NewTreeIter S(int parent, const char* name, int shape) { return {parent, TREE_SHAPE, name, shape}; }
NewTreeIter O(int parent, const char* name, int shape) { return {parent, TREE_SIDE, name, shape}; }

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"empty batch", {F(0, "a")}, {}},
        {"mixed kinds under the root",
         {},
         {F(0, "b"), S(0, "z", 0), F(0, "A"), O(0, "a", 1), F(0, "c"), S(0, "a", 2), O(0, "Z", 3)}},
        {"equal names differing in case",
         {},
         {S(0, "x", 0), F(0, "F"), S(0, "X", 1), O(0, "x", 2), F(0, "f"), S(0, "X", 3), F(0, "F")}},
        {"names in reverse",
         {},
         {F(0, "e"), F(0, "d"), F(0, "c"), F(0, "b"), F(0, "a"), S(0, "e", 0), S(0, "d", 1), S(0, "c", 2),
          S(0, "b", 3), S(0, "a", 4)}},
        {"many equal names", {}, [] {
             std::vector<NewTreeIter> batch;
             for (int k = 0; k < 64; k++) batch.push_back(S(0, k % 3 ? "s" : "S", k));
             return batch;
         }()},
        {"names in forward order", {}, {F(0, "a"), F(0, "b"), S(0, "a", 0), S(0, "b", 1), S(0, "c", 2)}},
        {"nested folders, parents from the batch",
         {},
         {F(0, "top"), F(1, "y"), F(1, "x"), F(0, "a"), S(2, "s", 0), S(3, "r", 1), F(3, "deep"),
          S(7, "q", 2), S(1, "p", 3), F(4, "inner"), S(2, "S", 4), S(10, "o", 5), F(7, "deeper"),
          S(13, "n", 6)}},
        {"a chain of folders", {}, {F(0, "a"), F(1, "b"), F(2, "c"), F(3, "d"), S(4, "e", 0), S(2, "f", 1)}},
        {"parents that already have children",
         {F(0, "b"), F(0, "d"), S(0, "m", 0), S(2, "k", 1), S(2, "K", 2)},
         {F(0, "a"), F(0, "c"), F(0, "B"), F(0, "d"), S(0, "M", 3), S(0, "a", 4), S(0, "m", 5), S(2, "k", 6),
          S(2, "a", 7), S(2, "z", 8), F(2, "K"), S(9, "x", 9), S(1, "new", 10), S(10, "under", 11)}},
    };
    return cases;
}

// A larger mixed case from a fixed seed: few distinct names, so that equal names abound, and
// parents drawn among the folders added so far, old and new.
Case RandomCase() {
    std::mt19937 random(7);
    const char* names[] = {"a", "A", "b", "B", "ab", "aB", "Ab", "c"};
    Case c{"random", {}, {}};
    std::vector<int> folders = {0};
    int shape = 0;
    for (int k = 0; k < 600; k++) {
        std::vector<NewTreeIter>& list = k < 150 ? c.before : c.batch;
        const int parent = folders[random() % folders.size()];
        const char* name = names[random() % 8];
        const int pick = random() % 3;
        if (pick == TREE_FOLDER) folders.push_back(1 + k);
        list.push_back(pick == TREE_FOLDER ? F(parent, name) : NewTreeIter{parent, pick, name, shape++});
    }
    return c;
}

// [SECTION] Comparison

struct Snapshot {
    std::vector<std::string> names;
    std::vector<int> kinds, shapes, parents, stamps;
    std::vector<std::vector<int>> children;
    std::map<int, std::vector<int>> rows;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
    Snapshot s;
    for (const TreeIter& e : treeiters) {
        s.names.push_back(e.name);
        s.kinds.push_back(e.kind);
        s.shapes.push_back(e.shape);
        s.parents.push_back(e.parent);
        s.stamps.push_back(e.iter.stamp);
        s.children.push_back(e.children);
    }
    s.rows = rows;
    return s;
}

class TreeBatchTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        treemirror.insert = InsertRow;
        treemirror.clear = ClearRows;
    }
    void TearDown() override {
        treemirror = TreeMirror{};
        SceneTest::TearDown();
    }
    static void Start(const Case& c) {
        ResetTree();
        for (const NewTreeIter& e : c.before) {
            const int entry = AddTreeIter(e.parent, e.kind, e.name);
            treeiters[entry].shape = e.shape;
        }
        allatfront = true;
    }
    static Snapshot OneByOne(const Case& c) {
        Start(c);
        for (const NewTreeIter& e : c.batch) {
            const int entry = AddTreeIter(e.parent, e.kind, e.name);
            treeiters[entry].shape = e.shape;
        }
        return Take();
    }
    static void Check(const Case& c) {
        SCOPED_TRACE(c.what);
        const Snapshot expected = OneByOne(c);
        Start(c);
        const int first = treeiternumber();
        EXPECT_EQ(AddTreeIters(c.batch), first);
        EXPECT_EQ(Take(), expected);
        // Rows under parents that had none all went in first among siblings that were first.
        if (c.before.empty()) {
            EXPECT_TRUE(allatfront);
        }
    }
};

TEST_F(TreeBatchTest, ABatchFilesEntriesAsOneByOneInsertionDoes) {
    for (const Case& c : Cases()) Check(c);
    Check(RandomCase());
}

TEST_F(TreeBatchTest, WithoutAMirrorTheTableIsTheSame) {
    const Case c = RandomCase();
    const Snapshot expected = OneByOne(c);
    treemirror.insert = nullptr;
    Start(c);
    AddTreeIters(c.batch);
    const Snapshot got = Take();
    EXPECT_EQ(got.children, expected.children);
    EXPECT_EQ(got.parents, expected.parents);
    EXPECT_EQ(got.names, expected.names);
}

// [SECTION] Insertion place, selection and re-filing

// root: A (folder 1) { B (folder 3) { s1 (4, shape 1) }, s0 (2, shape 0) }, C (empty folder 5),
// s2 (6, shape 2).
class TreeEditTest : public SceneTest {
protected:
    static constexpr int A = 1, s0 = 2, B = 3, s1 = 4, C = 5, s2 = 6;
    void SetUp() override {
        SceneTest::SetUp();
        AddTreeIter(0, TREE_FOLDER, "A");
        Shape("s0", A);
        AddTreeIter(A, TREE_FOLDER, "B");
        Shape("s1", B);
        AddTreeIter(0, TREE_FOLDER, "C");
        Shape("s2", 0);
    }
    static int Shape(const std::string& name, int parent) {
        AddShape(MakeSquare());
        return AddTreeIter(parent, TREE_SIDE, name);
    }
};

TEST_F(TreeEditTest, PutPlaceFollowsTheSelection) {
    const struct {
        std::vector<int> selection;
        int place;
    } cases[] = {
        {{}, 0}, {{s0}, A}, {{B}, B}, {{s2}, 0}, {{B, s0}, A}, {{s0, s1}, 0}, {{C, s2}, 0},
    };
    for (const auto& c : cases) {
        treeselected = c.selection;
        EXPECT_EQ(GetTreePutPlace(), c.place) << testing::PrintToString(c.selection);
    }
    treeselected = {s0};
    EXPECT_EQ(treeiters[CreateTreeIter(TREE_SIDE, "new")].parent, A);
}

TEST_F(TreeEditTest, SelectionSetsTheSelectedAndShownBitsKeepingTheFade) {
    const std::vector<unsigned char> start = {3, 16 | 64 | 32 | 7, 16 | 2};
    const struct {
        std::vector<int> rows;
        bool onlyselected;
        std::vector<int> listed;
        std::vector<unsigned char> bits;
    } cases[] = {
        {{}, true, {}, {3, 32 | 7, 2}},
        {{}, false, {}, {16 | 3, 16 | 32 | 7, 16 | 2}},
        {{A}, true, {A}, {80 | 3, 80 | 32 | 7, 2}},
        {{A, B, s1}, true, {A}, {80 | 3, 80 | 32 | 7, 2}},
        {{B, s2}, true, {B, s2}, {3, 80 | 32 | 7, 80 | 2}},
        {{C}, true, {C}, {3, 32 | 7, 2}},
        {{s0}, false, {s0}, {80 | 3, 16 | 32 | 7, 16 | 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rows) + (c.onlyselected ? " only selected" : " all shown"));
        selected = start;
        ApplyTreeSelection(c.rows, c.onlyselected);
        EXPECT_EQ(treeselected, c.listed);
        EXPECT_EQ(selected, c.bits);
    }
}

TEST_F(TreeEditTest, SelectedShapesDepthFirstOrEveryShape) {
    const struct {
        std::vector<int> selection;
        std::vector<int> shapes;
    } cases[] = {
        {{}, {0, 1, 2}}, {{C}, {0, 1, 2}}, {{A}, {1, 0}}, {{s2, B}, {2, 1}}, {{C, s0}, {0}},
    };
    for (const auto& c : cases) {
        treeselected = c.selection;
        EXPECT_EQ(GetSelectedShapes(), c.shapes) << testing::PrintToString(c.selection);
    }
}

TEST_F(TreeEditTest, AMovedEntryIsFiledAtItsSortedPlace) {
    const int a = Shape("a", A);   // A: B, a, s0
    const struct {
        int entry, parent, position;
        std::vector<int> children, oldchildren;
    } cases[] = {
        {s2, A, 3, {B, a, s0, s2}, {A, C}},
        {B, 0, 1, {A, B, C, s2}, {a, s0}},
        {s0, 0, 2, {A, C, s0, s2}, {B, a}},
        {C, 0, 1, {A, C, s2}, {A, C, s2}},
        {a, B, 0, {a, s1}, {B, s0}},
    };
    const std::vector<TreeIter> before = treeiters;
    for (const auto& c : cases) {
        SCOPED_TRACE(treeiters[c.entry].name);
        treeiters = before;
        const int old = treeiters[c.entry].parent;
        ASSERT_TRUE(CanMoveTreeIter(c.entry, c.parent));
        EXPECT_EQ(MoveTreeIter(c.entry, c.parent), c.position);
        EXPECT_EQ(treeiters[c.entry].parent, c.parent);
        EXPECT_EQ(treeiters[c.parent].children, c.children);
        EXPECT_EQ(treeiters[old].children, c.oldchildren);
    }
}

TEST_F(TreeEditTest, MovesThatTheTreeOrTheSceneFileCannotHoldAreRefused) {
    // Under the root: a folder whose shapes' paths would end just at and just past the limit
    // below `longname`, an empty folder whose line fills the limit at depth 1, and a folder B.
    const int longname = AddTreeIter(0, TREE_FOLDER, std::string(2000, 'l'));
    const int fits = AddTreeIter(0, TREE_FOLDER, "f");
    Shape(std::string(43, 'x'), fits);   // "/lll.../f/xxx..." : 2001 + 2 + 44 = 2047
    const int over = AddTreeIter(0, TREE_FOLDER, "o");
    Shape(std::string(44, 'x'), over);
    const int wide = AddTreeIter(0, TREE_FOLDER, std::string(MAXTOKEN - 1, 'w'));
    const int sameB = AddTreeIter(0, TREE_FOLDER, "B");
    const int lowerb = AddTreeIter(0, TREE_FOLDER, "b");
    const int sames0 = Shape("s0", 0);
    const struct {
        const char* what;
        int entry, parent;
        bool allowed;
    } cases[] = {
        {"onto a shape", C, s2, false},
        {"the root", 0, A, false},
        {"into itself", A, A, false},
        {"into its own folder below", A, B, false},
        {"a folder beside one of the same name", sameB, A, false},
        {"a folder beside one whose name differs in case", lowerb, A, true},
        {"a shape beside one of the same name", sames0, A, true},
        {"a shape path just at the limit", fits, longname, true},
        {"a shape path past the limit", over, longname, false},
        {"a folder line past the limit", wide, A, false},
        {"a folder line at the limit", wide, 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(CanMoveTreeIter(c.entry, c.parent), c.allowed) << c.what;
}

TEST_F(TreeEditTest, NamesTheSceneFileCannotHoldAreRefusedWithTheirReason) {
    const std::string shapefits(MAXTOKEN - 5, 'n');   // "/A/B/" and the name: 2047
    const struct {
        const char* what;
        int parent, entry, kind;
        std::string name;
        const char* reason;
    } cases[] = {
        {"a new folder", 0, -1, TREE_FOLDER, "Walls-2,b", nullptr},
        {"an empty name", 0, -1, TREE_FOLDER, "", namecharacters},
        {"a blank", 0, -1, TREE_FOLDER, "a b", namecharacters},
        {"a slash", 0, -1, TREE_SIDE, "a/b", namecharacters},
        {"a letter outside ASCII", 0, -1, TREE_FOLDER, "\xc3\xa4", namecharacters},
        {"a new folder beside one of the same name", 0, -1, TREE_FOLDER, "A", samefolder},
        {"a new folder beside one whose name differs in case", 0, -1, TREE_FOLDER, "a", nullptr},
        {"a new shape beside a folder of the same name", 0, -1, TREE_SIDE, "A", nullptr},
        {"a folder keeping its own name", 0, A, TREE_FOLDER, "A", nullptr},
        {"a folder renamed as its sibling", 0, C, TREE_FOLDER, "A", samefolder},
        {"a shape path at the limit", B, -1, TREE_SIDE, shapefits, nullptr},
        {"a shape path past the limit", B, -1, TREE_SIDE, shapefits + "n", pathtoolong},
        {"a folder line at the limit", 0, -1, TREE_FOLDER, std::string(MAXTOKEN - 1, 'w'), nullptr},
        {"a folder line past the limit", A, -1, TREE_FOLDER, std::string(MAXTOKEN - 1, 'w'), pathtoolong},
        {"a rename that keeps the paths below at the limit", 0, A, TREE_FOLDER, std::string(MAXTOKEN - 6, 'a'),
         nullptr},
        {"a rename that takes a path below past the limit", 0, A, TREE_FOLDER, std::string(MAXTOKEN - 5, 'a'),
         pathtoolong},
    };
    for (const auto& c : cases) EXPECT_EQ(NameRefusal(c.parent, c.entry, c.kind, c.name), c.reason) << c.what;
}

}  // namespace
