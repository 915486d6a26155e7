// Tree insertion (a batch of entries files them exactly as one-by-one insertion does), the
// insertion place, the selection, re-filing, copy and paste, and deletion lists.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "edit/rebuild.h"
#include "geometry/shapeedit.h"
#include "scene/pvn.h"
#include "support/builders.h"
#include "support/near.h"
#include "support/same_shape.h"
#include "support/scene_fixture.h"

namespace {

// [SECTION] A store stand-in

// Rows by parent entry, as the window's store nests them; every insert is logged so that its
// position and its ancestors' positions at that moment can be checked.
std::map<int, std::vector<int>> rows;
// The value -1 marks an entry that has no row yet; the root keeps -1 for good, which is why
// InsertRow exempts parent 0 from its check.
std::vector<int> rowparent;   // by entry, the entry whose rows hold it
bool allatfront = true;       // every insert so far at position 0, under ancestors at position 0

// Stands in for the window's store as treemirror.insert. A failed ASSERT returns from this
// function before anything is inserted, so a bad call shows up as a failure here and again as a
// missing row in the snapshot.
void InsertRow(int parent, int position, int entry) {
    std::vector<int>& list = rows[parent];
    ASSERT_TRUE(parent == 0 || rowparent[parent] >= 0) << "a row under an entry that has no row";
    ASSERT_LE(position, static_cast<int>(list.size()));
    list.insert(list.begin() + position, entry);
    // Entries can get their rows out of index order. Growing to entry + 1 fills the gap with -1,
    // so that lower entries still count as having no row until their own insert comes.
    if (rowparent.size() <= static_cast<size_t>(entry)) rowparent.resize(entry + 1, -1);
    rowparent[entry] = parent;
    // The stamp ties the entry's iterator to its row; Take copies it, so an entry whose iterator
    // was never set, or was set to another row, makes two snapshots differ.
    treeiters[entry].iter.stamp = entry;
    // Climbs from the new row to the root, checking that each ancestor is first in its own list.
    // For entry 5 under 2 under the root it asks that rows[2] begins with 5 and rows[0] begins
    // with 2. Entry 0 ends the loop, so the root's -1 is never used as an index.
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
    // The root is entry 0, so these become entries 1 to n, and parent 0 files an entry directly
    // under the root.
    std::vector<NewTreeIter> before;   // added one by one first; parents refer to indexes from 1
    // The first batch entry gets the index after the last entry of `before`. With five entries
    // there, the batch starts at 6, and a parent of 9 means the fourth batch entry.
    std::vector<NewTreeIter> batch;    // parents may refer to earlier batch entries
};

// A folder carries shape -1, as it refers to no shape. S and O differ in the kind alone.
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
             // Multiples of 3 become "S", the rest "s": 22 of one and 42 of the other. The shape
             // number k tells entries of equal name apart, so a change in their relative order is
             // noticed.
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
    // The standard fixes the sequence of mt19937 for a given seed, and the draws are reduced with
    // plain % instead of a distribution, whose results differ between libraries. The case is
    // therefore the same everywhere.
    std::mt19937 random(7);
    const char* names[] = {"a", "A", "b", "B", "ab", "aB", "Ab", "c"};
    Case c{"random", {}, {}};
    // The root is a possible parent from the start, so the list is never empty when the modulus is
    // taken.
    std::vector<int> folders = {0};
    int shape = 0;
    for (int k = 0; k < 600; k++) {
        // The first 150 entries are there before the batch, and the other 450 form the batch.
        std::vector<NewTreeIter>& list = k < 150 ? c.before : c.batch;
        const int parent = folders[random() % folders.size()];
        const char* name = names[random() % 8];
        // The draw of 0 to 2 is used directly as the entry's kind below.
        const int pick = random() % 3;
        // Each round adds exactly one entry and the root is 0, so round k makes entry k + 1, in
        // whichever list it lands. The folder joins the candidates after its own parent was drawn,
        // so it can't become its own parent.
        if (pick == TREE_FOLDER) folders.push_back(1 + k);
        // The conditional evaluates shape++ for non-folders alone, so shapes are numbered from 0
        // without gaps.
        list.push_back(pick == TREE_FOLDER ? F(parent, name) : NewTreeIter{parent, pick, name, shape++});
    }
    return c;
}

// [SECTION] Comparison

struct Snapshot {
    // Parallel lists by entry index. They are copies, so a snapshot stays valid while the tree is
    // reset and built again.
    std::vector<std::string> names;
    std::vector<int> kinds, shapes, parents, stamps;
    std::vector<std::vector<int>> children;
    std::map<int, std::vector<int>> rows;
    // Memberwise comparison: a difference in one field of one entry, or in the order of one list
    // of rows, makes the snapshots unequal.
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

// Builds each case twice from the same start, once entry by entry and once with AddTreeIters, and
// compares the snapshots. The row functions above are hooked into treemirror for the length of a
// test, so the rows are compared along with the table.
class TreeBatchTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        treemirror.insert = InsertRow;
        treemirror.clear = ClearRows;
    }
    void TearDown() override {
        // The hooks go before the base class tears down, so that nothing done to the tree there
        // reaches the row log.
        treemirror = TreeMirror{};
        SceneTest::TearDown();
    }
    static void Start(const Case& c) {
        ResetTree();
        for (const NewTreeIter& e : c.before) {
            const int entry = AddTreeIter(e.parent, e.kind, e.name);
            // AddTreeIter takes no shape number, so it is set afterwards; the batch entries carry
            // theirs with them.
            treeiters[entry].shape = e.shape;
        }
        // Entries of `before` may rightly land behind others. Resetting the flag here makes it
        // judge only the inserts that follow.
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
        // The next free index, which AddTreeIters must return as the place of its first entry.
        // This holds for the empty batch too, where no entry takes that index.
        const int first = treeiternumber();
        EXPECT_EQ(AddTreeIters(c.batch), first);
        EXPECT_EQ(Take(), expected);
        // Rows under parents that had none all went in first among siblings that were first.
        if (c.before.empty()) {
            // This asks for an order of inserts as well as a result: siblings sorted a, b, c must
            // go in as c, b, a, each at position 0. A folder's children must also follow it before
            // its preceding sibling is put in, or the folder would no longer be first.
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
    // The expected snapshot was taken with the hook in place. From here on InsertRow doesn't run,
    // so rows and stamps are not filled in, and the comparison below is limited to fields that
    // don't depend on it.
    treemirror.insert = nullptr;
    Start(c);
    AddTreeIters(c.batch);
    const Snapshot got = Take();
    EXPECT_EQ(got.children, expected.children);
    EXPECT_EQ(got.parents, expected.parents);
    EXPECT_EQ(got.names, expected.names);
}

// [SECTION] Insertion place, selection and re-filing

// On the sample tree of the test builders.
class TreeEditTest : public SceneTest, public SampleTree {
protected:
    // The expectations below rest on this tree: root { A { B { s1 }, s0 }, C, s2 }, where C is an
    // empty folder and s0, s1 and s2 hold shapes 0, 1 and 2.
    void SetUp() override {
        SceneTest::SetUp();
        Build();
    }
    // Returns the index of the new tree entry, not the number of its shape.
    static int Shape(const std::string& name, int parent) { return AddSquareEntry(name, parent); }
};

// Nothing selected gives the root, a single folder gives itself and a single shape gives its
// parent. Several entries give the parent they share, or the root if their parents differ: s0 in A
// and s1 in B give 0, although both lie below A.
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
    // CreateTreeIter is given no parent, so the entry must land at the put place, which is A while
    // s0 is selected.
    EXPECT_EQ(treeiters[CreateTreeIter(TREE_SIDE, "new")].parent, A);
}

// Bit 16 means shown and bit 64 selected, together 80; bit 32 and the low bits must come through
// unchanged. Selecting s0 with everything shown takes the three shapes to 83, 55 and 18. An entry
// below another selected one is dropped from the list, so A, B and s1 leave just A.
TEST_F(TreeEditTest, SelectionSetsTheSelectedAndShownBitsKeepingTheFade) {
    // Shape 1 starts out selected and shown and shape 2 shown, so the cases also prove that old
    // bits are cleared and not merely that new ones are set.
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

// Shapes come in the order of the selection, and within a folder in display order: A gives 1
// before 0 because its folder B precedes s0. Every shape is returned when the selection yields
// none, as with the empty folder C; C together with s0 yields just shape 0.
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
        // The position is the entry's index in the new parent's finished list. C moved to the
        // root, where it already is, gives 1 and leaves the list as it was.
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
        // Each case starts from the same tree, since a move changes the lists of both parents.
        treeiters = before;
        // Must be read before the move, which overwrites the parent.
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
        const char* refusal;   // nullptr: allowed
    } cases[] = {
        {"onto a shape", C, s2, notintofolder},
        {"the root", 0, A, notintofolder},
        {"into itself", A, A, notintofolder},
        {"into its own folder below", A, B, notintofolder},
        {"a folder beside one of the same name", sameB, A, samefolder},
        {"a folder beside one whose name differs in case", lowerb, A, nullptr},
        {"a shape beside one of the same name", sames0, A, nullptr},
        {"a shape path just at the limit", fits, longname, nullptr},
        {"a shape path past the limit", over, longname, pathtoolong},
        {"a folder line past the limit", wide, A, pathtoolong},
        {"a folder line at the limit", wide, 0, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanMoveTreeIter(c.entry, c.parent), c.refusal == nullptr) << c.what;
        EXPECT_EQ(MoveRefusal(c.entry, c.parent), c.refusal) << c.what;
    }
}

TEST_F(TreeEditTest, NamesTheSceneFileCannotHoldAreRefusedWithTheirReason) {
    const std::string shapefits(MAXTOKEN - 5, 'n');   // "/A/B/" and the name: 2047
    const struct {
        const char* what;
        // An entry of -1 asks about a new entry, any other about renaming that one. A renamed
        // folder must not collide with itself, so A may keep its name.
        int parent, entry, kind;
        std::string name;
        // nullptr means that the name is accepted. The comparison is between pointers, so
        // NameRefusal has to return these very constants and not an equal text.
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
    // A rename is also measured against the paths below the folder. For A the longest is "/" +
    // name + "/B/s1", six characters besides the name, so MAXTOKEN - 6 characters still fit and
    // MAXTOKEN - 5 do not.
    for (const auto& c : cases) EXPECT_EQ(NameRefusal(c.parent, c.entry, c.kind, c.name), c.reason) << c.what;
}

// [SECTION] Clipboard and deletion lists

// root: Src (1) { a (2) { deep (3) { L (4, shape 0) } }, b (5) { cube (6, shape 1) },
// Sq (7, shape 2) }, Dst (8) { a (9), m (10, shape 3) }. Shapes away from the origin, so
// that a move back lands somewhere else when it is wrong.
class TreeClipboardTest : public SceneTest {
protected:
    // These are entry indexes and follow from the order of the calls in SetUp; inserting or
    // swapping a call there shifts them, along with the literal 9 and 10 used for the entries in
    // Dst.
    static constexpr int Src = 1, a = 2, deep = 3, L = 4, b = 5, cube = 6, Sq = 7, Dst = 8;
    void SetUp() override {
        SceneTest::SetUp();
        AddTreeIter(0, TREE_FOLDER, "Src");
        AddTreeIter(Src, TREE_FOLDER, "a");
        AddTreeIter(a, TREE_FOLDER, "deep");
        Add(MakeLShape(), "L", deep, {0.5f, -1, 2});
        AddTreeIter(Src, TREE_FOLDER, "b");
        Add(MakeCube({0, 7}), "cube", b, {3, 1, -2});
        Add(MakeSquare(), "Sq", Src, {-2, 0.25f, 1});
        AddTreeIter(0, TREE_FOLDER, "Dst");
        AddTreeIter(Dst, TREE_FOLDER, "a");
        Add(MakeSquare(), "m", Dst, {0, 0, 0});
    }
    static void Add(std::unique_ptr<Shape> shape, const char* name, int parent, Vec3 offset) {
        for (Vec3& p : shape->points) p = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
        // Read before the std::move below, after which `shape` is null.
        const int kind = shape->sidenumber() > 1 ? TREE_SHAPE : TREE_SIDE;
        // The shape goes in before its entry. AddTreeIter is given no shape number, and the
        // numbers in the layout above follow this order: L 0, cube 1, Sq 2, m 3.
        AddShape(std::move(shape));
        AddTreeIter(parent, kind, name);
    }
    // A turned, zoomed and moved view.
    static void TurnAndZoom() {
        // Both target directions have length 1: (1 + 4 + 4) / 9 and 0.36 + 0.64. The two turns are
        // about different axes, so the view lines up with none of the model's.
        VectorRotate(mainview.rotation, {1, 0, 0}, {1.0f / 3, 2.0f / 3, 2.0f / 3});
        VectorRotate(mainview.rotation, {0, 0, 1}, {0, 0.6f, 0.8f});
        mainview.scale = 2.5f;
        mainview.position = {0.3f, -0.2f, 1};
    }
    // Kind, name and children, nested: "0Src(0a(0deep(1L))...)".
    static std::string Describe(int entry) {
        const TreeIter& node = treeiters[entry];
        std::string text = std::to_string(node.kind) + node.name;
        if (node.children.empty()) return text;
        text += '(';
        // The comma follows the last child too, so b reads "0b(1cube,)". Neither entry indexes nor
        // shape numbers appear, which lets a pasted subtree be compared with its original.
        for (const int child : node.children) text += Describe(child) + ",";
        return text + ')';
    }
    static std::vector<std::string> Names(int entry) {
        std::vector<std::string> names;
        for (const int child : treeiters[entry].children) names.push_back(treeiters[child].name);
        return names;
    }
};

// Points and centre within `tolerance` of want's turned by `turn` about `about`, the radius
// within it of want's; the sides, sharp points and stripes those of want; the triangles,
// normals and edges those the reader derives from got's own points (a cut that tied on want's
// points may fall either way on the turned ones).
void ExpectTurnedShape(const Shape& got, const Shape& want, const Matrix3& turn, Vec3 about, float tolerance) {
    auto turned = [&](Vec3 p, Vec3 c) {
        const Vec3 t = TurnVector(turn, {p.x - c.x, p.y - c.y, p.z - c.z});
        return Vec3{t.x + c.x, t.y + c.y, t.z + c.z};
    };
    ASSERT_EQ(got.pointnumber(), want.pointnumber());
    for (int i = 0; i < want.pointnumber(); i++) ExpectNear(got.points[i], turned(want.points[i], about), tolerance);
    ExpectNear(got.center, turned(want.center, about), tolerance);
    EXPECT_NEAR(got.radius, want.radius, tolerance);
    EXPECT_EQ(got.vertexes, want.vertexes);
    ASSERT_EQ(got.sidenumber(), want.sidenumber());
    for (int k = 0; k < want.sidenumber(); k++) {
        EXPECT_EQ(got.sides[k].points, want.sides[k].points);
        EXPECT_EQ(got.sides[k].visibility, want.sides[k].visibility);
        EXPECT_EQ(got.sides[k].owner, &got);
    }
    ASSERT_EQ(got.stripenumber(), want.stripenumber());
    for (int k = 0; k < want.stripenumber(); k++) EXPECT_EQ(got.stripes[k].points, want.stripes[k].points);
    std::unique_ptr<Shape> derived = CopyShape(got);
    DeriveShape(*derived, CHANGE_TOPOLOGY);
    ExpectSameRecords(got, *derived, "derived as the reader derives it");
}

TEST_F(TreeClipboardTest, APastedFolderIsTheCopiedOneFiledAtItsSortedPlace) {
    TurnAndZoom();
    mainview.perspective = 31;
    // The view copies stay as AddShape made them, as they do for shapes outside the view.
    ASSERT_EQ(CopyTreeIter(Src), 0);
    EXPECT_EQ(copyiternumber(), 7);
    EXPECT_EQ(copyshapenumber(), 3);
    // Clipboard entries refer to one another by clipboard index: Src 0, a 1, deep 2, L 3, b 4,
    // cube 5, Sq 6.
    EXPECT_EQ(copyiters[0].children, (std::vector<int>{1, 4, 6}));   // each after the previous subtree

    const int pasted = PasteTreeIter(Dst, 0);
    // The pasted subtree takes the last seven indexes with its top entry first: 11 to 17, after
    // the root and the ten entries of SetUp.
    ASSERT_EQ(pasted, treeiternumber() - 7);
    EXPECT_EQ(Names(Dst), (std::vector<std::string>{"a", "Src", "m"}));
    EXPECT_EQ(treeiters[pasted].parent, Dst);
    EXPECT_EQ(Describe(pasted), Describe(Src));

    // New shapes in clipboard order: L, cube, Sq; each equal to its original.
    const struct {
        std::vector<int> path;   // child positions below the pasted entry
        int original, shape;
    } shapesbypath[] = {{{0, 0, 0}, 0, 4}, {{1, 0}, 1, 5}, {{2}, 2, 6}};
    // Four shapes from SetUp and three copies, so the copies are numbered 4 to 6.
    ASSERT_EQ(shapenumber(), 7);
    for (const auto& c : shapesbypath) {
        SCOPED_TRACE(c.shape);
        int entry = pasted;
        for (const int k : c.path) entry = treeiters[entry].children[k];
        EXPECT_EQ(treeiters[entry].shape, c.shape);
        // Selected and shown (64 + 16), with the low bits at zero.
        EXPECT_EQ(selected[c.shape], 80);
        // A default Matrix3 is the identity. The view is the same at copy and paste, so each copy
        // must lie where its original does, up to rounding.
        ExpectTurnedShape(*shapes[c.shape], *shapes[c.original], Matrix3{}, {}, 1e-5f);
    }
    EXPECT_EQ(copyiternumber(), 7) << "a paste keeps the clipboard";
}

// A copy holds the shape as the view transfer shows it (without the perspective), bit for bit.
TEST_F(TreeClipboardTest, ACopyHoldsTheShapeAsTheViewShowsIt) {
    constexpr int m = 10;
    TurnAndZoom();
    mainview.position = {0.1f, -0.1f, 0};   // m in view
    TransferAllShape();
    const int s = treeiters[m].shape;
    ASSERT_NE(showtable[s], 0);
    ASSERT_EQ(CopyTreeIter(m), 0);
    const Shape &copy = *copyshapes[0], &view = *shapest[s];
    for (const auto& [got, want] : {std::pair{&copy.points, &view.points}, {&copy.normals, &view.normals},
                                    {&copy.trianglenormals, &view.trianglenormals}}) {
        ASSERT_EQ(got->size(), want->size());
        for (size_t k = 0; k < got->size(); k++) EXPECT_TRUE(SameBits((*got)[k], (*want)[k])) << k;
    }
    EXPECT_TRUE(SameBits(copy.center, view.center));
    EXPECT_EQ(copy.radius, view.radius);
}

// What the camera does between copy and paste: the paste looks on screen as the copy did.
TEST_F(TreeClipboardTest, APasteFollowsTheViewChangeSinceTheCopy) {
    Matrix3 quarter;   // view = (x, -z, y): a quarter turn about the x axis
    quarter.rows[1] = {0, 0, 1};
    quarter.rows[2] = {0, -1, 0};
    Matrix3 back;      // the pasted shape turned the other way about the view centre
    // The inverse of `quarter`: it takes (x, y, z) to (x, z, -y), which the turned view takes back
    // to (x, y, z). The pasted shape therefore appears as the original did before the turn.
    back.rows[1] = {0, 0, -1};
    back.rows[2] = {0, 1, 0};
    const struct {
        const char* what;
        Matrix3 rotation;
        int perspective;
        Matrix3 turn;
    } cases[] = {
        {"the view turned by 90 degrees", quarter, 0, back},
        {"perspective switched on", Matrix3{}, 31, Matrix3{}},   // moved back as a whole, sides flat
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies are appended to the clipboard, so without this the second case would paste the
        // first case's copy at index 0.
        ResetClipboard();
        mainview = ViewState{};
        mainview.position = {0.5f, -0.75f, 1.75f};   // the L off the view centre, in front of it
        mainview.scale = 2;
        ASSERT_EQ(CopyTreeIter(L), 0);
        mainview.rotation = c.rotation;
        mainview.perspective = c.perspective;
        const int pasted = PasteTreeIter(0, 0);
        // A refusal gives -1 and 0 is the root, so a larger index is needed before it is used
        // below.
        ASSERT_GT(pasted, 0);
        // Shapes pasted by earlier cases stay in the scene, so the number is looked up through the
        // entry.
        ExpectTurnedShape(*shapes[treeiters[pasted].shape], *shapes[0], c.turn, mainview.position, 1e-5f);
    }
}

TEST_F(TreeClipboardTest, APasteTheSceneFileCannotHoldChangesNothing) {
    // "/" + the long name + "/Src/a/deep/L": at the limit with 2033 characters, past it with 2034.
    const int atlimit = AddTreeIter(0, TREE_FOLDER, std::string(2033, 'k'));
    // The part after the long name has 13 characters, so this path comes to 1 + 2034 + 13 = 2048,
    // against 2047 for the other.
    const int pastlimit = AddTreeIter(0, TREE_FOLDER, std::string(2034, 'p'));
    CopyTreeIter(Src);   // clipboard 0..6
    CopyTreeIter(Sq);    // clipboard 7
    const struct {
        const char* what;
        int parent, clip;
        bool pasted;
        const char* name = nullptr;   // of the pasted entry, when it is not the copy's
    } cases[] = {
        {"a folder beside a folder of the same name takes a free name", 0, 0, true, "Src-2"},
        {"and the next one the next free name", 0, 0, true, "Src-3"},
        {"a shape beside a shape of the same name", Src, 7, true},
        {"a shape path past the limit", pastlimit, 0, false},
        {"a shape path at the limit", atlimit, 0, true},
        {"under a shape entry", Sq, 7, false},
        {"a parent out of range", 99, 7, false},
        {"a clipboard entry out of range", Dst, 8, false},
    };
    // Successful pastes stay in the tree, so the order of the cases matters: "Src-3" is the next
    // free name because the case before it took "Src-2".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TreeIter> tree = treeiters;
        const int shapecount = shapenumber();
        // An unchanged stamp shows that a refused paste doesn't mark the scene as changed either.
        const unsigned long long stamp = scenestamp;
        const int got = PasteTreeIter(c.parent, c.clip);
        EXPECT_EQ(got >= 0, c.pasted);
        if (c.pasted) {
            EXPECT_EQ(treeiters[got].parent, c.parent);
            if (c.name) {
                EXPECT_EQ(treeiters[got].name, c.name);
            }
            continue;
        }
        EXPECT_EQ(got, -1);
        // Stops here if the number of entries differs, since the loop indexes both tables.
        ASSERT_EQ(treeiternumber(), static_cast<int>(tree.size()));
        for (int e = 0; e < treeiternumber(); e++) EXPECT_EQ(treeiters[e].children, tree[e].children);
        EXPECT_EQ(shapenumber(), shapecount);
        EXPECT_EQ(scenestamp, stamp);
    }
}

TEST_F(TreeClipboardTest, DeletionListsHoldParentsFirst) {
    const struct {
        int entry;
        std::vector<int> list;
    } cases[] = {
        {Src, {-1, Src, a, deep, L, b, cube, Sq}},
        {Sq, {-1, Sq}},
        {0, {-1, 0, Dst, 9, 10, Src, a, deep, L, b, cube, Sq}},
    };
    for (const auto& c : cases) {
        std::vector<int> list = {-1};   // appended to
        // DelTreeIter just collects entries and leaves the tree alone: the last case still finds
        // Src and Sq, which were listed by the cases before it. The leading -1 must survive, as
        // the list is extended and not replaced.
        DelTreeIter(c.entry, list);
        EXPECT_EQ(list, c.list) << c.entry;
    }
}

}  // namespace
