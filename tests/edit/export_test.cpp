// The OBJ export: the text of given shapes, and the export of the scene's shown shapes.
#include "edit/export.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <filesystem>

#include "edit/rebuild.h"
#include "support/builders.h"
#include "support/files.h"
#include "support/locale.h"
#include "support/objfile.h"
#include "support/scene_fixture.h"

namespace {

namespace fs = std::filesystem;

// Builds a shape with no sides and appends the triangles by hand, so the faces in the text come
// from exactly the indices given here, which count from 0.
std::unique_ptr<Shape> PointsAndTriangles(const std::vector<Vec3>& points, const std::vector<std::array<int, 3>>& triangles) {
    auto shape = MakeRawShape(points, {});
    for (const auto& t : triangles) {
        Triangle triangle;
        for (int c = 0; c < 3; c++) triangle.points[c] = t[c];
        shape->triangles.push_back(triangle);
    }
    return shape;
}

// The fixed text around the vertex lines: head stands before them, middle between them and the
// face lines. The "(null)" is literal text that the comparison expects.
const char* const head = "#Created by Tolvane v1.0\nmtllib untitled.mtl\n";
const char* const middle = "usemtl (null)\ns off\n";

// Owns its shapes through unique_ptr, so a case can be moved but not copied.
struct TextCase {
    const char* what;
    std::vector<std::unique_ptr<Shape>> shapes;
    std::string text;
};

std::vector<TextCase> TextCases() {
    std::vector<TextCase> cases;
    // With nothing to write, the fixed lines still appear, head directly followed by middle.
    cases.push_back({"no shapes", {}, std::string(head) + middle});

    TextCase point{"x, z and -y, ten times, with six decimals", {}, ""};
    // The point (1, 2, 3) becomes 10, 30, -20. The second point checks rounding, 0.12345678 giving
    // 1.234568, a tiny z of 1e-7 that still shows as 0.000001, and a negative y that turns
    // positive.
    point.shapes.push_back(PointsAndTriangles({{1, 2, 3}, {0.12345678f, -4.5f, 1e-7f}}, {}));
    point.text = std::string(head) + "v 10.000000 30.000000 -20.000000\nv 1.234568 0.000001 45.000000\n" + middle;
    cases.push_back(std::move(point));

    TextCase two{"two shapes of 8 and 6 points: the second's faces from offset 9", {}, ""};
    // Face numbers count from 1 and run on across shapes: {7, 6, 5} here becomes 8 7 6, while {0,
    // 1, 2} of the second shape becomes 9 10 11 after these 8 points.
    two.shapes.push_back(PointsAndTriangles(CubePoints(), {{0, 1, 2}, {7, 6, 5}}));
    std::vector<Vec3> row;
    for (int k = 1; k <= 6; k++) row.push_back({0.5f * k, -0.25f * k, 1.0f * k});
    two.shapes.push_back(PointsAndTriangles(row, {{0, 1, 2}, {5, 4, 3}}));
    two.text = std::string(head) +
               "v -10.000000 -10.000000 10.000000\n"
               "v 10.000000 -10.000000 10.000000\n"
               "v -10.000000 -10.000000 -10.000000\n"
               "v 10.000000 -10.000000 -10.000000\n"
               "v -10.000000 10.000000 10.000000\n"
               "v 10.000000 10.000000 10.000000\n"
               "v -10.000000 10.000000 -10.000000\n"
               "v 10.000000 10.000000 -10.000000\n"
               "v 5.000000 10.000000 2.500000\n"
               "v 10.000000 20.000000 5.000000\n"
               "v 15.000000 30.000000 7.500000\n"
               "v 20.000000 40.000000 10.000000\n"
               "v 25.000000 50.000000 12.500000\n"
               "v 30.000000 60.000000 15.000000\n" +
               middle +
               "f 1 2 3\n"
               "f 8 7 6\n"
               "f 9 10 11\n"
               "f 14 13 12\n";
    cases.push_back(std::move(two));
    return cases;
}

// Shapes are passed in the order of the case, which fixes the order of the vertex lines and so the
// face offsets.
std::string TextOf(const TextCase& c) {
    std::vector<DrawnShape> drawn;
    for (const auto& shape : c.shapes) drawn.emplace_back(*shape);
    return ObjText(drawn);
}

// In the C locale, then in one with a decimal comma, which the window runs with.
TEST(ObjTextTest, WritesTheTableOfLinesInAnyLocale) {
    const std::vector<TextCase> cases = TextCases();
    for (const TextCase& c : cases) EXPECT_EQ(TextOf(c), c.text) << c.what;

    const bool comma = UseCommaLocale();
    if (comma) {
        // Shows that the comma is really in force; otherwise the second pass would only repeat the
        // first.
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
        for (const TextCase& c : cases) EXPECT_EQ(TextOf(c), c.text) << c.what << ", under a comma locale";
    }
    // The locale belongs to the whole process, so it is put back before the skip below, which
    // returns from the test.
    std::setlocale(LC_ALL, "C");
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma can be made here";
}

class ExportTest : public SceneTest {
protected:
    fs::path dir;
    void SetUp() override {
        SceneTest::SetUp();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and dir
        // is taken from it only afterwards.
        std::string name = (fs::temp_directory_path() / "tolvane-export-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override {
        fs::remove_all(dir);
        SceneTest::TearDown();
    }
};

// Shape 0 in the view, shape 1 far outside it, shape 2 transferred and then hidden: its view copy
// still holds that transfer, but only the shown shapes are written, the outside one included,
// and the faces refer to their own shape's vertex lines.
TEST_F(ExportTest, WritesEveryShownShapeOfTheSelectionAndOnlyThose) {
    std::vector<Vec3> far = CubePoints();
    // Written at ten times the size, x values of 99 to 101 become 990 to 1010, which the check
    // against 980 further down relies on.
    for (Vec3& p : far) p.x += 100;
    AddShape(MakeCube());
    AddShape(MakeShape(far, CubeSides()));
    AddShape(MakeSquare());
    RebuildScene(CHANGE_COMPLETE);
    ASSERT_EQ(showtable[1], 0);
    ASSERT_NE(showtable[2], 0);
    // Cleared only after the first rebuild has put shape 2 in the view; the second rebuild then
    // hides it.
    selected[2] = 0;
    RebuildScene(CHANGE_COMPLETE);
    ASSERT_TRUE(ViewCopyFits(*round1[2], *round1t[2]));

    const fs::path path = dir / "out.obj";
    ASSERT_TRUE(ExportObj(path.c_str()));
    EXPECT_TRUE(ReportedErrors().empty());
    const ObjFile obj = ReadObj(ReadFile(path));
    EXPECT_TRUE(obj.layout);
    EXPECT_TRUE(obj.facesfit);
    const size_t points0 = round1[0]->points.size(), points1 = round1[1]->points.size();
    const size_t faces0 = round1[0]->triangles.size();
    // Vertices of shape 2 would make this sum too large.
    ASSERT_EQ(obj.vertices.size(), points0 + points1);
    ASSERT_EQ(obj.faces.size(), faces0 + round1[1]->triangles.size());
    for (size_t k = 0; k < obj.faces.size(); k++)
        for (long long index : obj.faces[k]) {
            // Shape 0 owns the numbers 1 to points0, so its faces may reach points0 itself, while
            // those of shape 1 must start above it.
            if (k < faces0) EXPECT_LE(index, static_cast<long long>(points0)) << "face " << k;
            else EXPECT_GT(index, static_cast<long long>(points0)) << "face " << k;
        }
    for (size_t v = points0; v < obj.vertices.size(); v++) EXPECT_GT(obj.vertices[v][0], 980) << "vertex " << v;

    // The view copies are the screen's again: the far shape is not drawn.
    EXPECT_EQ(showtable[1], 0);
    EXPECT_EQ(cisign, 0);
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    AddShape(MakeCube());
    RebuildScene(CHANGE_COMPLETE);
    fs::create_directories(dir / "folder");
    // Two ways to fail: the parent folder does not exist, or the target is itself a folder.
    for (const fs::path& path : {dir / "missing" / "out.obj", dir / "folder"}) {
        // Emptied on each pass, so that the comparison below proves exactly one report per failed
        // export.
        ReportedErrors().clear();
        EXPECT_FALSE(ExportObj(path.c_str())) << path;
        EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"Can't export the obj file!"}) << path;
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    // Listing the whole directory also catches a partial or temporary file left under another name
    // beside the target.
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"folder"});
}

}  // namespace
