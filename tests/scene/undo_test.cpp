// The undo history: recording, undo and redo, the glide back to the view of a step, restoring
// shapes and the tree, and the sharing of stored copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "edit/rebuild.h"
#include "geometry/normals.h"
#include "geometry/round.h"
#include "support/same_shape.h"
#include "support/builders.h"
#include "support/scene_fixture.h"

namespace {

std::vector<bool>& SensitivityCalls() {
    static std::vector<bool> calls;
    return calls;
}

// The last sensitivity the history reported; false when it never reported one.
bool UndoSensitive() { return !SensitivityCalls().empty() && SensitivityCalls().back(); }

class UndoTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Watch();
    }
    // Back to an empty scene and history, for loops over tables of cases.
    static void Restart() {
        Reset();
        Watch();
    }
    static void Watch() {
        SensitivityCalls().clear();
        undosensitivity = [](bool sensitive) { SensitivityCalls().push_back(sensitive); };
    }
};

// A cube moved by x, filed under parent as name.
void AddCube(const char* name, float x, int parent = 0) {
    auto cube = MakeCube();
    for (Vec3& p : cube->points) p.x += x;
    AddShape(std::move(cube));
    AddTreeIter(parent, TREE_SHAPE, name);
}

// An edit of shape i as an editor makes it: points, normals, ChangeShape.
void Edit(int i) {
    for (Vec3& p : shapes[i]->points) p.y += 0.5f;
    SetNormalsOfShape(*shapes[i]);
    ChangeShape(i);
}

void TwoCubes() {
    AddCube("a", 0);
    AddCube("b", 3);
}

// The tree from the root in display order: name, kind, shape index per entry, indented by
// depth; an entry whose parent reference disagrees with the list it is in is marked.
void WriteTree(std::ostringstream& out, int entry, int depth) {
    for (const int child : treeiters[entry].children) {
        const TreeIter& node = treeiters[child];
        out << std::string(2 * depth, ' ') << node.name << " kind " << node.kind << " shape " << node.shape
            << (node.parent == entry ? "" : " WRONG PARENT") << "\n";
        WriteTree(out, child, depth + 1);
    }
}

// Every shape's points and the tree, independent of the entries' indexes.
std::string SceneText() {
    std::ostringstream out;
    out << shapenumber() << " shapes, " << treeiternumber() << " entries\n";
    for (int i = 0; i < shapenumber(); i++) {
        out << "shape " << i << ":";
        for (const Vec3& p : shapes[i]->points) out << " " << p.x << "," << p.y << "," << p.z;
        out << "\n";
    }
    WriteTree(out, 0, 0);
    return out.str();
}

// Moves an entry under another parent at its sorted place, as a drop in the tree view does.
void Refile(int entry, int parent) {
    std::vector<int>& old = treeiters[treeiters[entry].parent].children;
    old.erase(std::find(old.begin(), old.end(), entry));
    const int position = GetSortedPosition(parent, treeiters[entry].kind, treeiters[entry].name);
    treeiters[parent].children.insert(treeiters[parent].children.begin() + position, entry);
    treeiters[entry].parent = parent;
}

// Removes shape i and its tree entry, renumbering later entries and shape references, as
// deleting a shape from the scene does.
void DeleteCube(int i) {
    DeleteShapeByIndex(i);
    const int gone = static_cast<int>(
        std::find_if(treeiters.begin(), treeiters.end(),
                     [i](const TreeIter& e) { return e.kind != TREE_FOLDER && e.shape == i; }) -
        treeiters.begin());
    std::vector<int>& siblings = treeiters[treeiters[gone].parent].children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), gone));
    treeiters.erase(treeiters.begin() + gone);
    for (TreeIter& entry : treeiters) {
        if (entry.parent > gone) entry.parent--;
        for (int& child : entry.children)
            if (child > gone) child--;
        if (entry.kind != TREE_FOLDER && entry.shape > i) entry.shape--;
    }
}

enum StepKind { SCENE_STEP, SHAPE_STEP };
const StepKind stepkinds[] = {SCENE_STEP, SHAPE_STEP};

void Record(StepKind kind) {
    if (kind == SCENE_STEP)
        PushScene();
    else
        PushShape(0);
}

void PlayGlide() {
    for (int k = 0; k < 16; k++) PlayCamera();
}

// A view that is neither the start view nor snapped to an axis.
void TiltedView() {
    mainview.position = {0.25f, -0.5f, 1};
    mainview.scale = 1.5f;
    VectorRotate(mainview.rotation, {0, 0, 1}, {0, 0.6f, 0.8f});
    mainview.freerotation = mainview.rotation;
}

void Turn(double degrees) {
    const double a = degrees * M_PI / 180;
    VectorRotate(mainview.rotation, {0, 0, 1}, {static_cast<float>(std::sin(a)), 0, static_cast<float>(std::cos(a))});
    mainview.freerotation = mainview.rotation;
}

TEST_F(UndoTest, UndoRestoresAtOnceAndRedoReturns) {
    for (const StepKind kind : stepkinds) {
        SCOPED_TRACE(kind == SCENE_STEP ? "scene step" : "shape step");
        Restart();
        TwoCubes();
        const std::string before = SceneText();
        Record(kind);
        EXPECT_EQ(pnumber(), 1);
        EXPECT_EQ(pindex, 1);
        EXPECT_TRUE(UndoSensitive());
        Edit(0);
        const std::string after = SceneText();

        rdstate = 0;
        Undo();
        EXPECT_EQ(SceneText(), before);
        EXPECT_EQ(pnumber(), 2);
        EXPECT_EQ(pindex, 0);
        EXPECT_EQ(puffer[1].wholescene, kind == SCENE_STEP);  // the live snapshot is of the same kind
        EXPECT_FALSE(UndoSensitive());
        EXPECT_EQ(rdstate & 1, 1);

        Undo();  // nothing left to undo
        EXPECT_EQ(SceneText(), before);
        EXPECT_EQ(pnumber(), 2);
        EXPECT_EQ(pindex, 0);

        Redo();
        EXPECT_EQ(SceneText(), after);
        EXPECT_EQ(pnumber(), 1);
        EXPECT_EQ(pindex, 1);
        EXPECT_TRUE(UndoSensitive());

        Redo();  // nothing to redo
        EXPECT_EQ(SceneText(), after);
        EXPECT_EQ(pnumber(), 1);

        Undo();  // the step is still intact
        EXPECT_EQ(SceneText(), before);
    }
}

TEST_F(UndoTest, AMovedViewGlidesBackBeforeAnythingIsRestored) {
    struct Case {
        const char* name;
        void (*change)();
        bool glides;
    };
    const Case cases[] = {
        {"turn by 90 degrees", [] { Turn(90); }, true},
        {"turn by 2 degrees", [] { Turn(2); }, true},
        {"turn by 0.1 degree (within the tolerance)", [] { Turn(0.1); }, false},
        {"pan by a little", [] { mainview.position.x += 0.001f; }, true},
        {"zoom by a little", [] { mainview.scale *= 1.0001f; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        TwoCubes();
        TiltedView();
        const ViewState recorded = mainview;
        const std::string before = SceneText();
        PushShape(0);
        Edit(0);
        const std::string after = SceneText();

        c.change();
        Undo();
        if (c.glides) {
            EXPECT_EQ(camposition, 0);
            EXPECT_EQ(SceneText(), after);
            EXPECT_EQ(pnumber(), 2);
            EXPECT_EQ(pindex, 1);
            EXPECT_TRUE(UndoSensitive());
            PlayGlide();
            EXPECT_EQ(camposition, 16);
            for (int k = 0; k < 3; k++) EXPECT_EQ(mainview.position[k], recorded.position[k]);
            EXPECT_EQ(mainview.scale, recorded.scale);
            Undo();
        }
        EXPECT_EQ(SceneText(), before);
        EXPECT_EQ(pnumber(), 2);
        EXPECT_EQ(pindex, 0);

        // Redo glides back to the view in which the change began, then redoes.
        c.change();
        Redo();
        if (c.glides) {
            EXPECT_EQ(camposition, 0);
            EXPECT_EQ(SceneText(), before);
            EXPECT_EQ(pindex, 0);
            PlayGlide();
            Redo();
        }
        EXPECT_EQ(SceneText(), after);
        EXPECT_EQ(pnumber(), 1);
        EXPECT_EQ(pindex, 1);
    }
}

// Redo into a step must return to what the undo out of it left, also where that step stores
// less than the undo before it restored: a shape step above a scene step, or above a shape
// step of another shape.
TEST_F(UndoTest, EveryRedoReturnsToWhatTheMatchingUndoLeft) {
    struct Case {
        const char* name;
        void (*changes)();   // from TwoCubes, each change after its step
    };
    const Case cases[] = {
        {"a scene step adding a shape, then a shape step on it",
         [] {
             PushScene();
             AddCube("c", 6);
             PushShape(2);
             Edit(2);
         }},
        {"a scene step deleting a shape, then a shape step on the one that took its index",
         [] {
             AddCube("c", 6);
             PushScene();
             DeleteCube(0);
             PushShape(0);
             Edit(0);
         }},
        {"shape 0 changed, then shape 1",
         [] {
             PushShape(0);
             Edit(0);
             PushShape(1);
             Edit(1);
         }},
        {"shape, scene with a deletion, then two shapes",
         [] {
             AddCube("c", 6);
             PushShape(1);
             Edit(1);
             PushScene();
             DeleteCube(0);
             PushShape(1);
             Edit(1);
             PushShape(0);
             Edit(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        TwoCubes();
        c.changes();
        const int changes = pnumber();
        std::vector<std::string> left = {SceneText()};   // left[k]: the state after k undos
        for (int k = 1; k <= changes; k++) {
            Undo();
            ASSERT_EQ(pindex, changes - k);
            left.push_back(SceneText());
        }
        for (int pass = 0; pass < 2; pass++) {   // the second pass redoes what the re-undos kept
            SCOPED_TRACE(pass == 0 ? "first redo" : "second redo");
            for (int k = changes - 1; k >= 0; k--) {
                SCOPED_TRACE("redo to the state after " + std::to_string(k) + " undos");
                Redo();
                ASSERT_EQ(pindex, changes - k);
                EXPECT_EQ(SceneText(), left[k]);
            }
            EXPECT_EQ(pnumber(), changes);
            for (int k = 1; k <= changes; k++) {
                Undo();
                EXPECT_EQ(SceneText(), left[k]);
            }
        }
    }
}

// A step whose shape is not in the table it would be restored into is refused: nothing is
// written, no glide starts and the history stays where it is.
TEST_F(UndoTest, AStepThatCannotApplyIsRefused) {
    struct Case {
        const char* name;
        void (*history)();   // from TwoCubes
        void (*request)();
    };
    const Case cases[] = {
        {"undo of a shape step whose shape was deleted without a scene step",
         [] {
             PushShape(1);
             DeleteCube(1);
         },
         Undo},
        {"redo into a shape step whose shape was deleted since the undo",
         [] {
             PushShape(1);
             Edit(1);
             Undo();
             DeleteCube(1);
         },
         Redo},
        {"redo that would put back a kept shape outside the table",
         [] {
             PushShape(0);
             Edit(0);
             PushShape(1);
             Edit(1);
             Undo();
             Undo();
             ASSERT_EQ(puffer[1].kept, KEPT_SHAPE);
             puffer[1].keptnumber = 2;
         },
         Redo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        TwoCubes();
        c.history();
        const std::string before = SceneText();
        const int index = pindex, number = pnumber();
        Turn(90);   // a request that applies would glide first
        c.request();
        EXPECT_EQ(camposition, 16);
        EXPECT_EQ(SceneText(), before);
        EXPECT_EQ(pindex, index);
        EXPECT_EQ(pnumber(), number);
    }
}

// A restore in a turned and zoomed view rebuilds the view copies in that view and the active
// tables for the restored counts.
TEST_F(UndoTest, ARestoreRebuildsViewCopiesAndPickingInTheCurrentView) {
    for (const StepKind kind : stepkinds) {
        SCOPED_TRACE(kind == SCENE_STEP ? "scene step" : "shape step");
        Restart();
        TwoCubes();
        // Turned, and zoomed out so far that every shape is drawn in detail.
        mainview.position = {1.5f, 0, 0};
        mainview.scale = 0.125f;
        VectorRotate(mainview.rotation, {0, 0, 1}, {0, 0.6f, 0.8f});
        mainview.freerotation = mainview.rotation;
        TransferAllShape();
        Record(kind);
        if (kind == SCENE_STEP) AddCube("c", 6);
        shapes[0] = MakeSquare();   // other counts than the cube
        RebuildShape(0, CHANGE_COMPLETE);

        Undo();
        ASSERT_EQ(pindex, 0);
        ASSERT_EQ(shapenumber(), 2);
        ASSERT_EQ(shapes[0]->pointnumber(), 8);
        int points = 0, stripes = 0, sides = 0;
        for (int i = 0; i < shapenumber(); i++) {
            SCOPED_TRACE("shape " + std::to_string(i));
            ASSERT_EQ(showtable[i], 2);
            const std::pair<const Shape*, const Shape*> copies[] = {{shapes[i].get(), shapest[i].get()},
                                                                    {round1[i].get(), round1t[i].get()}};
            for (const auto& [model, view] : copies) {
                std::vector<Vec3> fresh = model->points;
                TransferPoints(mainview, fresh.data(), static_cast<int>(fresh.size()));
                ASSERT_EQ(view->pointnumber(), static_cast<int>(fresh.size()));
                for (size_t k = 0; k < fresh.size(); k++) {
                    EXPECT_EQ(view->points[k].x, fresh[k].x);
                    EXPECT_EQ(view->points[k].y, fresh[k].y);
                    EXPECT_EQ(view->points[k].z, fresh[k].z);
                }
            }
            points += shapes[i]->pointnumber();
            stripes += shapes[i]->stripenumber();
            sides += shapes[i]->sidenumber();
        }
        EXPECT_EQ(activepointnumber(), points);
        EXPECT_EQ(activestripenumber(), stripes);
        EXPECT_EQ(activesidenumber(), sides);
        EXPECT_EQ(ActiveScenePointNumber(), points);
    }
}

TEST_F(UndoTest, ANewChangeAfterAnUndoDiscardsTheRedoSteps) {
    TwoCubes();
    PushShape(0);
    Edit(0);
    PushShape(1);
    Edit(1);
    Undo();
    ASSERT_EQ(pnumber(), 3);
    ASSERT_EQ(pindex, 1);
    const std::weak_ptr<const Shape> snapshot = puffer[2].pshapes[0];
    const std::string undone = SceneText();

    PushShape(0);
    Edit(0);
    EXPECT_EQ(pnumber(), 2);
    EXPECT_EQ(pindex, 2);
    EXPECT_TRUE(snapshot.expired());
    const std::string changed = SceneText();
    Redo();
    EXPECT_EQ(SceneText(), changed);
    EXPECT_EQ(pnumber(), 2);
    Undo();
    EXPECT_EQ(SceneText(), undone);
}

TEST_F(UndoTest, AShapeStepRestoresOnlyItsShape) {
    TwoCubes();
    selected = {31, 31};
    const std::vector<Vec3> original = shapes[0]->points;
    PushShape(0);
    Edit(0);
    Edit(1);                           // outside the step
    treeiters[2].name = "renamed";    // likewise
    const std::vector<Vec3> edited = shapes[1]->points;

    Undo();
    ASSERT_EQ(shapes[0]->pointnumber(), static_cast<int>(original.size()));
    for (size_t k = 0; k < original.size(); k++) EXPECT_EQ(shapes[0]->points[k].y, original[k].y);
    for (size_t k = 0; k < edited.size(); k++) EXPECT_EQ(shapes[1]->points[k].y, edited[k].y);
    EXPECT_EQ(shapest[0]->center.y, shapes[0]->center.y);  // the derived copies are rebuilt
    EXPECT_EQ(treeiters[2].name, "renamed");
    EXPECT_EQ(selected, (std::vector<unsigned char>{31, 31}));
}

// A drag as the drag tools make it: the shape's step when it starts, then point moves rebuilt
// one by one. Undo gives back the shape before the drag with its rounded copy, redo the one
// after; the step's stored copy is the shape before the drag, shared, not one per move.
TEST_F(UndoTest, ADragOfPointsIsOneStepThatUndoAndRedoRestore) {
    TwoCubes();
    selected = {31, 31};
    const std::unique_ptr<Shape> before = CopyShape(*shapes[0]);
    PushShape(0);
    const int steps = pnumber();
    for (int move = 0; move < 5; move++) {
        shapes[0]->points[move % 3].z += 0.125f;
        RebuildShape(0, CHANGE_POINTS, {move % 3});
    }
    EXPECT_EQ(pnumber(), steps) << "the moves record nothing of their own";
    const std::unique_ptr<Shape> after = CopyShape(*shapes[0]);

    Undo();
    ExpectSameRecords(*shapes[0], *before, "undone");
    ExpectSameRecords(*round1[0], *RoundShape(*before), "undone, rounded");
    Redo();
    ExpectSameRecords(*shapes[0], *after, "redone");
    ExpectSameRecords(*round1[0], *RoundShape(*after), "redone, rounded");
}

TEST_F(UndoTest, ASceneStepRestoresShapesTreeAndNames) {
    const int folder = AddTreeIter(0, TREE_FOLDER, "parts");
    AddCube("a", 0, folder);
    AddCube("b", 3);
    selected = {31, 31};
    const std::string before = SceneText();
    PushScene();
    DelScene();
    AddCube("c", 6);

    Undo();
    EXPECT_EQ(SceneText(), before);
    EXPECT_EQ(selected, (std::vector<unsigned char>{80, 80}));
    for (int i = 0; i < shapenumber(); i++) EXPECT_EQ(round1[i]->center.x, shapes[i]->center.x);
}

TEST_F(UndoTest, TreesAreRestoredWholeWhateverTheOrderOfTheirEntries) {
    struct Case {
        const char* name;
        void (*build)();
        bool keepsindexes;   // the parents already come first: rebuilt in index order
    };
    const Case cases[] = {
        {"parents before children",
         [] {
             const int box = AddTreeIter(0, TREE_FOLDER, "box");
             AddCube("a", 0, box);
             AddCube("b", 3);
         },
         true},
        {"a shape re-filed into a folder made later",
         [] {
             AddCube("a", 0);
             AddCube("b", 3);
             const int box = AddTreeIter(0, TREE_FOLDER, "box");
             const int inner = AddTreeIter(box, TREE_FOLDER, "Inner");
             Refile(1, inner);
         },
         false},
        {"a folder re-filed into a folder made later",
         [] {
             const int box = AddTreeIter(0, TREE_FOLDER, "box");
             AddCube("a", 0, box);
             AddCube("b", 3, box);
             const int late = AddTreeIter(0, TREE_FOLDER, "late");
             Refile(box, late);
         },
         false},
        {"siblings of equal name out of index order",
         [] {
             const int box = AddTreeIter(0, TREE_FOLDER, "box");
             AddCube("a", 0, box);
             AddCube("a", 3);
             Refile(2, 0);  // files after the other "a"
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        c.build();
        const std::string before = SceneText();
        std::vector<std::string> names;
        for (const TreeIter& entry : treeiters) names.push_back(entry.name);
        PushScene();
        DelScene();

        Undo();
        EXPECT_EQ(SceneText(), before);
        ASSERT_EQ(treeiternumber(), static_cast<int>(names.size()));
        if (c.keepsindexes) {
            for (int e = 0; e < treeiternumber(); e++) EXPECT_EQ(treeiters[e].name, names[e]);
        }
    }
}

TEST_F(UndoTest, StepsShareTheCopiesOfUnchangedShapes) {
    TwoCubes();
    AddCube("c", 6);
    PushScene();
    PushScene();
    for (int k = 0; k < 3; k++) EXPECT_EQ(puffer[0].pshapes[k], puffer[1].pshapes[k]);

    Edit(1);
    PushScene();
    for (int k = 0; k < 3; k++) EXPECT_EQ(puffer[2].pshapes[k] == puffer[1].pshapes[k], k != 1);
    EXPECT_EQ(puffer[2].pshapes[1]->points[0].y, shapes[1]->points[0].y);
    EXPECT_NE(puffer[1].pshapes[1]->points[0].y, shapes[1]->points[0].y);

    PushShape(2);
    EXPECT_EQ(puffer[3].pshapes[0], puffer[2].pshapes[2]);

    const std::weak_ptr<const Shape> stored = puffer[0].pshapes[0];
    DelPuffer();
    EXPECT_TRUE(stored.expired());
}

TEST_F(UndoTest, RestoredShapesAreSharedByTheNextRecording) {
    for (const StepKind kind : stepkinds) {
        SCOPED_TRACE(kind == SCENE_STEP ? "scene step" : "shape step");
        Restart();
        TwoCubes();
        Record(kind);
        Edit(0);
        Undo();
        const std::vector<std::shared_ptr<const Shape>> restored = puffer[0].pshapes;
        Record(kind);  // cuts every step; the restored shapes still match the kept copies
        ASSERT_EQ(pnumber(), 1);
        EXPECT_EQ(puffer[0].pshapes, restored);
    }
}

}  // namespace
