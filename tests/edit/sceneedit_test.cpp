// The scene edit commands on the tree selection: copy, paste, cut, rename, delete, and the
// removal of a shape through one of its sides.
#include "edit/sceneedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit/rebuild.h"
#include "scene/pvn.h"
#include "support/builders.h"
#include "support/same_shape.h"
#include "support/scene_fixture.h"

namespace {

// Runs the edit commands on a small sample tree and checks the global tables they change: the
// entries, the shapes, the selection and the undo position pindex. A test calls Build, marks
// entries with Select, runs commands, then reads the result back through Names and Child. Deletion
// closes gaps in the entry and shape numbers, so entries are mostly looked up again by name.
// ExpectConsistent then checks that the tree, the shapes and the active tables still agree.
class SceneEditTest : public SceneTest, public SampleTree {
protected:
    static void Select(std::vector<int> entries) { ApplyTreeSelection(entries, false); }

    // Keeps the stored child order, so comparing with a list checks the filing as well as the
    // contents.
    static std::vector<std::string> Names(int entry) {
        std::vector<std::string> names;
        for (int c : treeiters[entry].children) names.push_back(treeiters[c].name);
        return names;
    }

    // The && lowers skip only on a name match: with two children "s0" and skip 1, the first lowers
    // it to 0 and the second is returned. The result is -1 when too few match.
    static int Child(int parent, const std::string& name, int skip = 0) {
        for (int c : treeiters[parent].children)
            if (treeiters[c].name == name && skip-- == 0) return c;
        return -1;
    }

    // Every entry's children point back at it and are sorted, and every shape has exactly one
    // entry, which refers to it; with `tables`, the active tables were rebuilt for the scene.
    static void ExpectConsistent(bool tables = true) {
        std::vector<int> entriesofshape(shapenumber(), 0);
        for (int e = 0; e < treeiternumber(); e++) {
            const TreeIter& node = treeiters[e];
            // Entry 0 is the root and stands in no sibling list.
            if (e > 0) {
                const std::vector<int>& siblings = treeiters[node.parent].children;
                EXPECT_EQ(std::count(siblings.begin(), siblings.end(), e), 1) << "entry " << e;
            }
            for (size_t k = 0; k < node.children.size(); k++) {
                const TreeIter& child = treeiters[node.children[k]];
                EXPECT_EQ(child.parent, e);
                if (k > 0) {
                    const TreeIter& before = treeiters[node.children[k - 1]];
                    // A folder may precede a shape whatever their names; a shape before a folder
                    // makes both flags false and fails. Equal names pass.
                    const bool folderfirst = before.kind == TREE_FOLDER && child.kind != TREE_FOLDER;
                    const bool sameclass = (before.kind == TREE_FOLDER) == (child.kind == TREE_FOLDER);
                    EXPECT_TRUE(folderfirst || (sameclass && CompareNames(before.name, child.name) <= 0))
                        << before.name << " before " << child.name;
                }
            }
            if (node.kind != TREE_FOLDER) {
                // These must stop the check, since the value indexes entriesofshape next.
                ASSERT_GE(node.shape, 0);
                ASSERT_LT(node.shape, shapenumber());
                entriesofshape[node.shape]++;
            }
        }
        for (int count : entriesofshape) EXPECT_EQ(count, 1);
        if (!tables) return;
        EXPECT_EQ(activesidenumber(), [] {
            int sides = 0;
            for (const auto& s : shapes) sides += s->sidenumber();
            return sides;
        }());
    }
};

TEST_F(SceneEditTest, AFolderPastedTwiceGivesTwoIndependentCopiesInsideTheSelectedFolder) {
    Build();
    Select({A});
    CopySelection();
    EXPECT_EQ(shapenumber(), 3);
    EXPECT_EQ(pindex, 0) << "a copy records no step";
    EXPECT_EQ(PasteClipboard(), 1);
    EXPECT_EQ(PasteClipboard(), 1);
    // Inside A, which stays selected: the copies are not selected; the second one takes the
    // first free name beside the first.
    EXPECT_EQ(Names(A), (std::vector<std::string>{"A", "A-2", "B", "s0"}));
    EXPECT_EQ(treeselected, std::vector<int>{A});
    // The second paste adds two shapes, not four, although A holds the first copy by then: 3 + 2 +
    // 2. The clipboard keeps what was copied.
    EXPECT_EQ(shapenumber(), 7);
    const int first = Child(A, "A"), second = Child(A, "A-2");
    std::vector<int> shapesoffirst, shapesofsecond;
    GetSelectedShapesRecursive(first, shapesoffirst);
    GetSelectedShapesRecursive(second, shapesofsecond);
    EXPECT_EQ(shapesoffirst, (std::vector<int>{3, 4}));   // B's s1, then s0, as filed
    EXPECT_EQ(shapesofsecond, (std::vector<int>{5, 6}));
    ASSERT_EQ(shapes[3]->pointnumber(), shapes[0]->pointnumber());
    for (int k = 0; k < shapes[0]->pointnumber(); k++) {
        EXPECT_NEAR(shapes[3]->points[k].x, shapes[0]->points[k].x, 1e-6f);
        EXPECT_NEAR(shapes[3]->points[k].y, shapes[0]->points[k].y, 1e-6f);
    }
    ExpectConsistent();

    EXPECT_EQ(pindex, 2) << "one step per paste";
    Undo();
    Undo();
    EXPECT_EQ(shapenumber(), 3);
    EXPECT_EQ(Names(A), (std::vector<std::string>{"B", "s0"}));
}

// The pasted entries inside a selected folder are not listed in treeselected, the folder is;
// their shapes are selected through it, as every shape below a selected folder is.
TEST_F(SceneEditTest, ShapesPastedIntoASelectedFolderAreSelectedThroughIt) {
    Build();
    Select({B, s2});
    CopySelection();
    Select({A});
    EXPECT_EQ(PasteClipboard(), 2);
    EXPECT_EQ(treeselected, std::vector<int>{A});
    ASSERT_EQ(shapenumber(), 5);
    for (int shape : {3, 4}) {
        EXPECT_EQ(selected[shape] & 80, 80) << "pasted shape " << shape << " is selected and shown";
    }
    EXPECT_EQ(GetSelectedShapes(), (std::vector<int>{1, 3, 0, 4}));   // B, B-2 with s1's copy, s0, the copy of s2
    ExpectConsistent();
}

TEST_F(SceneEditTest, PastingBesideOneSelectedShapeSelectsTheCopy) {
    Build();
    Select({s0});
    CopySelection();
    PasteClipboard();
    // A pasted shape keeps its name, unlike a pasted folder, so the copy is the second "s0" in A.
    const int copy = Child(A, "s0", 1);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(treeselected, (std::vector<int>{s0, copy}));
    // Masked, so the other bits of the byte do not matter.
    EXPECT_EQ(selected[treeiters[copy].shape] & 64, 64);
    ExpectConsistent();
}

TEST_F(SceneEditTest, CutThenPasteMovesTheSelectionInTwoSteps) {
    Build();
    Select({s2});
    CopySelection();
    DeleteSelection();   // the x key: copy, then delete
    EXPECT_EQ(shapenumber(), 2);
    EXPECT_EQ(Child(0, "s2"), -1);
    EXPECT_TRUE(treeselected.empty());
    // C is still addressed by its number from Build, so removing s2 must not shift it.
    Select({C});
    PasteClipboard();
    EXPECT_EQ(Names(C), std::vector<std::string>{"s2"});
    EXPECT_EQ(treeselected, std::vector<int>{C}) << "pasted into the selected folder: not selected";
    // The deletion and the paste; the copy adds none.
    EXPECT_EQ(pindex, 2);
    ExpectConsistent();
}

TEST_F(SceneEditTest, DeletingAFolderTakesEveryShapeBelowItAndKeepsTheRestConsistent) {
    Build();
    // The address shows below that the surviving shape is the same object moved from slot 2 to
    // slot 0, not a copy.
    const Shape* last = shapes[2].get();
    DeleteSelection();
    EXPECT_EQ(pindex, 1) << "an empty selection records the step only";
    EXPECT_EQ(shapenumber(), 3);

    Select({A});
    DeleteSelection();
    ASSERT_EQ(shapenumber(), 1);
    EXPECT_EQ(Names(0), (std::vector<std::string>{"C", "s2"}));
    EXPECT_EQ(treeiters[Child(0, "s2")].shape, 0);
    EXPECT_EQ(shapes[0].get(), last);
    ExpectConsistent();
    Undo();
    EXPECT_EQ(shapenumber(), 3);
    // Reading through A also requires the undo to bring back the old entry numbers.
    EXPECT_EQ(Names(A), (std::vector<std::string>{"B", "s0"}));
}

TEST_F(SceneEditTest, RenamingRefilesAmongTheSiblings) {
    Build();
    for (const char* name : {"a", "b", "c"}) AddSquareEntry(name, C);
    RenameEntry(Child(C, "a"), "Z");
    // Z comes last because the order ignores case; plain character codes would put it first.
    EXPECT_EQ(Names(C), (std::vector<std::string>{"b", "c", "Z"}));
    RenameEntry(C, "zz");
    EXPECT_EQ(Names(0), (std::vector<std::string>{"A", "zz", "s2"})) << "a folder stays before the shapes";
    EXPECT_EQ(pindex, 0);
    ExpectConsistent(false);
}

TEST_F(SceneEditTest, AMiddleClickOnASideRemovesItsShapeAndEntry) {
    Build();
    TransferAllShape();
    SetActives();
    Select({A});
    // Taken by value, because the removal rebuilds the table it comes from. Index 1 belongs to
    // shape 1 only while shape 0 has a single side.
    const Active side = activesides[1];   // shape 1: s1 in B
    RemoveShapeOfSide(side);
    ASSERT_EQ(shapenumber(), 2);
    // The emptied folder stays.
    EXPECT_TRUE(Names(B).empty());
    // s2 was shape 2 and moves down one place.
    EXPECT_EQ(treeiters[Child(0, "s2")].shape, 1);
    EXPECT_EQ(treeselected, std::vector<int>{A});
    // Shown at full level without the selection mark, unless hidden as not selected.
    EXPECT_EQ(selected, (std::vector<unsigned char>{0x1f, 0}));
    EXPECT_EQ(pindex, 1);
    ExpectConsistent();

    Active point = activepoints[0];
    RemoveShapeOfSide(point);
    EXPECT_EQ(shapenumber(), 2) << "not a side";
    EXPECT_EQ(pindex, 1);
}

// Removing a shape listed before the selected entry renumbers the entries and the shapes: the
// selection follows the entry it held.
TEST_F(SceneEditTest, AMiddleClickRemovalBeforeTheSelectedEntryKeepsItSelected) {
    Build();
    TransferAllShape();
    SetActives();
    Select({s2});
    RemoveShapeOfSide(activesides[0]);   // shape 0: s0 in A, listed before s2
    ASSERT_EQ(shapenumber(), 2);
    ASSERT_EQ(treeselected.size(), 1u);
    EXPECT_EQ(treeiters[treeselected[0]].name, "s2");
    EXPECT_EQ(treeiters[treeselected[0]].shape, 1);
    EXPECT_EQ(GetSelectedShapes(), std::vector<int>{1});
    ExpectConsistent();
}

// The window's store hears of each change: the removed rows before the table changes, the
// renumbering after, the refiled and the selected rows.
TEST_F(SceneEditTest, TheMirrorHearsOfEveryChange) {
    // Static, so the lambdas can use it without a capture; it outlives the test body, hence the
    // clear.
    static std::vector<std::string> heard;
    heard.clear();
    // Reads the name during the call, which works only while the entry is still in the table.
    treemirror.remove = [](int e) { heard.push_back("remove " + treeiters[e].name); };
    treemirror.renumber = [] { heard.push_back("renumber " + std::to_string(treeiternumber())); };
    treemirror.refile = [](int e) { heard.push_back("refile " + treeiters[e].name); };
    treemirror.select = [](int e) {
        heard.push_back("select " + treeiters[e].name);
        // The hook itself has to extend the selection: it adds the entry to a copy of the current
        // one and applies the whole list.
        std::vector<int> entries = treeselected;
        entries.push_back(e);
        ApplyTreeSelection(entries, false);
    };
    Build();
    Select({s2});
    CopySelection();
    PasteClipboard();
    RenameEntry(Child(0, "s2", 1), "t");
    Select({A, C});
    DeleteSelection();
    // Removing A reports A alone, not the entries below it. The three entries left are the root,
    // s2 and t. The direct Select calls are not heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"select s2", "refile t", "remove A", "remove C", "renumber 3"}));
}

// The paste turns the copy back from the view space of the copy to model space; rounded, the
// cube's points no longer tie as they did, and a side cut as the copy was cut is not what the
// reader, cutting the sides again, gives back from the saved file.
TEST_F(SceneEditTest, APasteInATurnedViewIsWhatTheSavedFileGivesBack) {
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "cube");
    RebuildScene(CHANGE_COMPLETE);
    Select({1});
    CopySelection();
    VectorRotate(mainview.rotation, {0, 0, 1}, {0.3f, 0.4f, 0.866f});
    mainview.freerotation = mainview.rotation;
    Select({});
    PasteClipboard();
    ASSERT_EQ(shapenumber(), 2);
    std::vector<std::unique_ptr<Shape>> shown, rounded;
    for (int i = 0; i < 2; i++) {
        shown.push_back(CopyShape(*shapes[i]));
        rounded.push_back(CopyShape(*round1[i]));
    }
    ASSERT_TRUE(OpenPvnFromMemory(ScenePvnText()));
    ASSERT_EQ(shapenumber(), 2);
    for (int i = 0; i < 2; i++) {
        ExpectSameRecords(*shown[i], *shapes[i], "shape " + std::to_string(i));
        ExpectSameRecords(*rounded[i], *round1[i], "rounded copy " + std::to_string(i));
    }
}

}  // namespace
