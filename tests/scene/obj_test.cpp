// OBJ import: the reader on a table of small texts and of refused ones, the installed scene,
// and the round trip through the export.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edit/export.h"
#include "edit/rebuild.h"
#include "geometry/shapeedit.h"
#include "scene/obj.h"
#include "scene/pvn.h"
#include "scene/session.h"
#include "scene/undo.h"
#include "support/builders.h"
#include "support/obj_checks.h"
#include "support/scene_fixture.h"

namespace {

// The parsed shapes, one per "; ": the name, the point count in brackets and the sides'
// corners, sides apart by " / "; then the dropped faces.
std::string Describe(PvnScene& scene, const ObjCounts& counts) {
    SetSidesOfPvnShapes(scene);
    std::string out;
    for (const PvnShape& r : scene.shapes) {
        if (!out.empty()) out += "; ";
        out += std::string(ShapeName(scene, r)) + " [" + std::to_string(r.shape->pointnumber()) + "]";
        for (size_t s = 0; s < r.shape->sides.size(); s++) {
            out += s == 0 ? " " : " / ";
            for (size_t k = 0; k < r.shape->sides[s].points.size(); k++)
                out += (k ? " " : "") + std::to_string(r.shape->sides[s].points[k]);
        }
    }
    return out + " (dropped " + std::to_string(counts.dropped) + ")";
}

const char* const square = "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\n";

class ObjImportTest : public SceneTest {};

// Each accepted text also goes through the whole import with every promise checked
// (objchecks::ImportFault).
TEST_F(ObjImportTest, TableOfTexts) {
    const struct {
        const char* name;
        std::string text;
        const char* parsed;
    } cases[] = {
        {"quad", std::string(square) + "f 1 2 3 4\n", "shape [4] 0 1 2 3 (dropped 0)"},
        {"hexagon", "v 2 0 0\nv 1 2 0\nv -1 2 0\nv -2 0 0\nv -1 -2 0\nv 1 -2 0\nf 1 2 3 4 5 6\n",
         "shape [6] 0 1 2 3 4 5 (dropped 0)"},
        // Negative indexes count back from the vertices read so far, not from the file's end.
        {"negative", std::string(square) + "f -1 -2 -3\nv 5 5 5\nf -1 -2 -3\n",
         "shape [4] 0 1 2 / 3 0 1 (dropped 0)"},
        {"four forms", std::string(square) + "f 1 2 3\nf 1/1 2/2 3/3\nf 1//4 2//5 3//6\nf 1/7/8 2/9/10 3/11/12\n",
         "shape [3] 0 1 2 / 0 1 2 / 0 1 2 / 0 1 2 (dropped 0)"},
        // Points in first use order; the vertices no face uses are left out.
        {"unused vertices", std::string(square) + "v 20 20 20\nf 5 3 2\n", "shape [3] 0 1 2 (dropped 0)"},
        // Repeats right after themselves collapse, the last before the first too; a face left
        // with fewer than three distinct corners is dropped and counted.
        {"repeated corners", std::string(square) + "f 1 2 2 3\nf 1 2 3 1\nf 1 2 1\nf 1 2\nf 3 3 3\nf\nf 1 2 1 2\n",
         "shape [3] 0 1 2 / 0 1 2 (dropped 5)"},
        {"repeat elsewhere kept", std::string(square) + "f 1 2 1 3\n", "shape [3] 0 1 0 2 (dropped 0)"},
        // Each group is a shape under its name; a name that comes back goes on with its group;
        // a group without faces makes none; faces before any group are "shape".
        {"groups", std::string(square) + "f 1 2 3\no Box\nf 4 3 2\ng empty\ng Lid\nf 1 3 4\no Box\nf 1 2 4\n",
         "shape [3] 0 1 2; Box [4] 0 1 2 / 3 2 0; Lid [3] 0 1 2 (dropped 0)"},
        {"names", std::string(square) + "o  my part_1.2 \nf 1 2 3\ng caf\xc3\xa9/x\nf 1 2 3\no\nf 1 2 3\n",
         "my-part-1-2 [3] 0 1 2; caf--x [3] 0 1 2; shape [3] 0 1 2 (dropped 0)"},
        {"all dropped in a group", std::string(square) + "o A\nf 1 1 1\no B\nf 1 2 3\n", "B [3] 0 1 2 (dropped 1)"},
        // Lines the import does not use, comments after statements and CRLF line ends.
        {"skipped lines",
         "# header\r\nmtllib a.mtl\r\nv 0 0 0 # origin\r\nv 1 0 0 1\r\nv 0 1 0 1 0.5 0.5\r\nvt 0 0\r\nvn 0 0 1\r\n"
         "vp 0.5\r\nusemtl red\r\ns 1\r\nl 1 2\r\np 1\r\ncstype bezier\r\n\r\nf 1 2 3\r\n",
         "shape [3] 0 1 2 (dropped 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PvnScene scene;
        ObjCounts counts;
        PvnError error;
        ASSERT_TRUE(ParseObj(c.text, scene, &counts, &error)) << DescribePvnError(error);
        EXPECT_EQ(objchecks::ParsedFault(scene), "");
        EXPECT_EQ(counts.shapes, scene.shapes.size());
        EXPECT_EQ(counts.sides, scene.sides.size());
        EXPECT_EQ(Describe(scene, counts), c.parsed);
        EXPECT_EQ(objchecks::ImportFault(c.text), "");
    }
}

TEST_F(ObjImportTest, RefusalsNameTheLine) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {std::string(square) + "f 1 2 5\n", "Line 5: the face names vertex 5, and 4 vertices come before it (counted from 1, or from -1 back)"},
        {std::string(square) + "f 0 1 2\n", "Line 5: the face names vertex 0, and 4 vertices come before it (counted from 1, or from -1 back)"},
        {std::string(square) + "f -5 1 2\n", "Line 5: the face names vertex -5, and 4 vertices come before it (counted from 1, or from -1 back)"},
        {"f 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n", "Line 1: the face names vertex 1, and 0 vertices come before it (counted from 1, or from -1 back)"},
        {std::string(square) + "f 1/ 2 3\n", "Line 5: \"1/\" is not a corner of a face (v, v/vt, v//vn or v/vt/vn)"},
        {std::string(square) + "f 1 2//3/4 3\n", "Line 5: \"2//3/4\" is not a corner of a face (v, v/vt, v//vn or v/vt/vn)"},
        {std::string(square) + "f 1 2 3 \\\n 4\n", "Line 5: \"\\\" is not a corner of a face (v, v/vt, v//vn or v/vt/vn)"},
        {std::string(square) + "f 1 2 x\n", "Line 5: \"x\" is not a corner of a face (v, v/vt, v//vn or v/vt/vn)"},
        {"v 0 0\n", "Line 1: a vertex needs three coordinates"},
        {"\n\nv 1.2.3 0 0\n", "Line 3: \"1.2.3\" is not a number"},
        {"v 1,5 0 0\n", "Line 1: \"1,5\" is not a number"},
        {"v 0 nan 0\n", "Line 1: \"nan\" is not a number"},
        {"v 0 0 inf\n", "Line 1: \"inf\" is not a number"},
        {"v 1e999 0 0\n", "Line 1: \"1e999\" is not a number"},
        {"v +-1 0 0\n", "Line 1: \"+-1\" is not a number"},
        {"v 0 0 0 w\n", "Line 1: \"w\" is not a number"},
        {std::string("v 0 \xc3\xa9") + '\0' + "x" + std::string(50, '1') + " 0\n",
         "Line 1: \"???x" + std::string(36, '1') + "...\" is not a number"},
        {"v 4e38 0 0\nv 0 0 4e39\n", "Line 2: a vertex lies beyond the range of a scene's coordinates"},
        {std::string(square), "the file holds no face: nothing to import"},
        {std::string(square) + "f 1 1 2\n", "no face of the file has three distinct corners: nothing to import"},
        {"", "the file holds no face: nothing to import"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PvnScene scene;
        PvnError error;
        EXPECT_FALSE(ParseObj(c.text, scene, nullptr, &error));
        EXPECT_EQ(DescribePvnError(error), c.error);
        EXPECT_TRUE(scene.shapes.empty());
    }
}

// The export's axes and scale turned back, numbers in the forms other programs write them; a
// number too small for a float is 0.
TEST_F(ObjImportTest, VerticesBecomePointsOfTheExportsInverse) {
    PvnScene scene;
    ASSERT_TRUE(ParseObj("v 10 20 30\nv +1.5E1 -2.5e-1 .5\nv 1e-999 -1e-999 3e39\nf 1 2 3\n", scene));
    const std::vector<Vec3>& p = scene.shapes[0].shape->points;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_FLOAT_EQ(p[0].x, 1);
    EXPECT_FLOAT_EQ(p[0].y, -3);
    EXPECT_FLOAT_EQ(p[0].z, 2);
    EXPECT_FLOAT_EQ(p[1].x, 1.5f);
    EXPECT_FLOAT_EQ(p[1].y, -0.05f);
    EXPECT_FLOAT_EQ(p[1].z, -0.025f);
    EXPECT_EQ(p[2].x, 0);
    EXPECT_FLOAT_EQ(p[2].y, -3e38f);
    EXPECT_EQ(p[2].z, 0);
    EXPECT_TRUE(std::signbit(p[2].z));
}

// A name is cut to what the path "/name" may hold.
TEST_F(ObjImportTest, LongNamesFitTheSceneFile) {
    PvnScene scene;
    ASSERT_TRUE(ParseObj(std::string(square) + "o " + std::string(5000, 'a') + "\nf 1 2 3\n", scene));
    EXPECT_EQ(ShapeName(scene, scene.shapes[0]), std::string(MAXTOKEN - 1, 'a'));
    EXPECT_EQ(objchecks::ImportFault(std::string(square) + "o " + std::string(5000, 'a') + "\nf 1 2 3\n"), "");
}

// [SECTION] The installed scene

TEST_F(ObjImportTest, InstallsCompleteShapesAtTheRootAsANewSceneWithoutAFile) {
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "old");
    PushScene();
    MarkSceneSaved("old.pvn");
    ObjCounts counts;
    // A cube of quads, a bent quad (not flat), a side of three points on one line, a 40-gon.
    std::string text = "o cube\n";
    for (const Vec3& p : CubePoints()) text += "v " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    for (const auto& side : CubeSides()) text += "f " + std::to_string(side[0] + 1) + " " + std::to_string(side[1] + 1) +
                                                 " " + std::to_string(side[2] + 1) + " " + std::to_string(side[3] + 1) + "\n";
    text += "o bent\nv 0 0 0\nv 1 0 0\nv 1 1 1\nv 0 1 0\nf -4 -3 -2 -1\n";
    text += "o line\nv 0 0 0\nv 1 0 0\nv 2 0 0\nf -3 -2 -1\n";
    text += "o disc\n";
    for (int k = 0; k < 40; k++) text += "v " + std::to_string(std::cos(k * 0.15707963)) + " 0 " + std::to_string(std::sin(k * 0.15707963)) + "\n";
    text += "f";
    for (int k = 40; k >= 1; k--) text += " -" + std::to_string(k);
    text += "\nf 1 1 2\n";
    ASSERT_TRUE(ImportObjFromMemory(text, &counts));
    EXPECT_EQ(DescribeObjCounts(counts), "4 shapes of 9 sides; 1 face of fewer than three corners dropped");
    EXPECT_EQ(shapenumber(), 4);
    for (int i = 0; i < shapenumber(); i++) {
        EXPECT_EQ(CheckShape(*shapes[i]), "") << i;
        for (const Side& side : shapes[i]->sides) {
            EXPECT_EQ(side.visibility, 3);
            EXPECT_EQ(side.colors.frontlight[0], ColorBlock{}.frontlight[0]);
            EXPECT_EQ(side.trianglenumber(), side.pointnumber() - 2);
        }
    }
    EXPECT_EQ(shapes[0]->stripenumber(), 12);
    EXPECT_EQ(shapes[0]->edgenumber(), 18);
    EXPECT_EQ(shapes[3]->trianglenumber(), 38);
    // Filed at the root, sorted; one side makes a side entry.
    ASSERT_EQ(treeiternumber(), 5);
    const std::vector<int> entries = GetShapeEntries(shapenumber());
    EXPECT_EQ(GetTreePath(entries[0]), "/cube");
    EXPECT_EQ(treeiters[entries[0]].kind, TREE_SHAPE);
    EXPECT_EQ(GetTreePath(entries[1]), "/bent");
    EXPECT_EQ(treeiters[entries[1]].kind, TREE_SIDE);
    EXPECT_EQ(treeiters[0].children.size(), 4u);
    EXPECT_EQ(scenefile, "");
    EXPECT_FALSE(SceneHasChanges());
    EXPECT_EQ(pnumber(), 0) << "the history goes with the old scene";
    EXPECT_TRUE(CanWriteScene());
    EXPECT_TRUE(ReportedErrors().empty());
}

// A refused file changes nothing: scene, tree, history, file and the note of changes.
TEST_F(ObjImportTest, ARefusedImportKeepsTheScene) {
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "kept");
    PushScene();
    MarkSceneSaved("kept.pvn");
    MarkSceneChanged();
    const std::string before = ScenePvnText();
    const int history = pnumber();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tolvane-obj-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bad.obj") << square << "f 1 2 3\nf 1 2 9\n";
    const struct {
        std::string path;   // "" for the text in memory
        const char* detail;
    } cases[] = {
        {(dir / "bad.obj").string(), "Line 6: the face names vertex 9, and 4 vertices come before it (counted from 1, or from -1 back)"},
        {(dir / "missing.obj").string(), "No such file or directory"},
        {"", "Line 1: \"x\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        ReportedErrors().clear();
        ReportedDetails().clear();
        ObjCounts counts;
        counts.shapes = 99;
        EXPECT_FALSE(c.path.empty() ? ImportObjFromMemory("v x 0 0\n", &counts) : ImportObj(c.path.c_str(), &counts));
        EXPECT_EQ(counts.shapes, 99u) << "counts of a refused import";
        ASSERT_EQ(ReportedErrors().size(), 1u);
        EXPECT_EQ(ReportedErrors()[0], "Can't import the obj file!");
        EXPECT_EQ(ReportedDetails()[0], c.detail);
        EXPECT_EQ(ScenePvnText(), before);
        EXPECT_EQ(pnumber(), history);
        EXPECT_EQ(scenefile, "kept.pvn");
        EXPECT_TRUE(SceneHasChanges());
    }
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(ReportedNotes().empty());
}

// The export of a scene imported again: every rounded point and triangle of the export comes
// back as a point and a side, at the point the start view shows (model space).
TEST_F(ObjImportTest, TheExportComesBackWhereTheStartViewShowedIt) {
    ASSERT_TRUE(OpenPvn((std::string(TOLVANE_SOURCE_DIR) + "/examples/nested.pvn").c_str()));
    ResetView();
    RebuildScene(CHANGE_COMPLETE);
    std::vector<std::unique_ptr<Shape>> rounded;
    for (int i = 0; i < shapenumber(); i++) rounded.push_back(CopyShape(*round1[i]));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tolvane-export-" + std::to_string(getpid()) + ".obj")).string();
    ASSERT_TRUE(ExportObj(path.c_str()));
    ObjCounts counts;
    ASSERT_TRUE(ImportObj(path.c_str(), &counts));
    std::filesystem::remove(path);
    EXPECT_EQ(ReportedNotes().back(), "Imported " + path + ": " + DescribeObjCounts(counts));
    ASSERT_EQ(shapenumber(), 1) << "the export names no groups";
    const Shape& back = *shapes[0];
    size_t points = 0, triangles = 0;
    for (const auto& r : rounded) points += r->points.size(), triangles += r->triangles.size();
    EXPECT_EQ(static_cast<size_t>(back.pointnumber()), points);
    ASSERT_EQ(static_cast<size_t>(back.sidenumber()), triangles);
    size_t side = 0;
    for (const auto& r : rounded)
        for (const Triangle& t : r->triangles) {
            for (int k = 0; k < 3; k++) {
                const Vec3 want = r->points[t.points[k]];
                const Vec3 got = back.points[back.sides[side].points[k]];
                EXPECT_NEAR(got.x, want.x, 1e-6) << side;
                EXPECT_NEAR(got.y, want.y, 1e-6) << side;
                EXPECT_NEAR(got.z, want.z, 1e-6) << side;
            }
            side++;
        }
}

TEST(ObjPath, TheSuffixIsExact) {
    EXPECT_TRUE(IsObjPath("a.obj"));
    EXPECT_TRUE(IsObjPath(".obj"));
    EXPECT_FALSE(IsObjPath("a.OBJ"));
    EXPECT_FALSE(IsObjPath("a.obj.pvn"));
    EXPECT_FALSE(IsObjPath("obj"));
}

}  // namespace
