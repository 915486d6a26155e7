// The command-line companion, run as a separate program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/reset.h"
#include "scene/pvn.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "support/files.h"
#include "support/builders.h"
#include "support/objfile.h"
#include "support/searched.h"

namespace {

// Runs the command-line program as a child process and checks its exit status, its two output
// streams and the files it leaves. Each test works in a temporary directory of its own, where the
// fixture's Cli also captures the streams it returns in a CliRun. Several tests then open the same
// scenes in this process and hold the program's figures or files against shapes and round1. Those
// scene tables are global, so such tests call ResetCoreGlobals before another scene is opened and
// once they are done.
struct CliRun {
    int status = -1;
    std::string out, err;
};

class CliTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the test name keeps
        // the tests of one process apart.
        dir = std::filesystem::temp_directory_path() /
              ("tolvane-cli-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The shell splits args at spaces, so a path passed in must hold none. Each run overwrites the
    // captured streams of the run before, so a test may call this repeatedly, but only the
    // returned CliRun keeps the earlier text.
    CliRun Cli(const std::string& args) {
        const std::string command = std::string(TOLVANE_CLI) + " " + args + " >" + (dir / "out").string() + " 2>" +
                                    (dir / "err").string() + " </dev/null";
        CliRun r;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, which has to be taken out of it.
        // Anything but a normal exit becomes -1, a value no test expects.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(dir / "out");
        r.err = ReadFile(dir / "err");
        return r;
    }
    std::string Example(const char* name) { return std::string(TOLVANE_SOURCE_DIR) + "/examples/" + name; }
};

TEST_F(CliTest, InfoPrintsOneLinePerShapeAndTotals) {
    const CliRun r = Cli(Example("nested.pvn"));
    EXPECT_EQ(r.status, 2);   // no command

    const CliRun info = Cli("info " + Example("cube.pvn"));
    EXPECT_EQ(info.status, 0) << info.err;
    // The figures fit closed triangle meshes, where each edge is shared by two triangles. The
    // plain cube has 12 * 3 / 2 = 18 edges and 8 - 18 + 12 = 2; the rounded one has 108 * 3 / 2 =
    // 162 and 56 - 162 + 108 = 2.
    EXPECT_EQ(info.out,
              "shape 0 /cube points=8 sides=6 triangles=12 stripes=12 edges=18 normals=8 vertexes=0 "
              "rounded_points=56 rounded_triangles=108 rounded_vertexes=0\n"
              "total shapes=1 points=8 triangles=12 rounded_triangles=108\n");
    EXPECT_EQ(info.err, "");
}

TEST_F(CliTest, ConvertWritesTheSameSceneAgain) {
    for (const char* name : {"cube.pvn", "sharp.pvn", "nested.pvn"}) {
        const auto out = dir / "again.pvn";
        const CliRun r = Cli("convert " + Example(name) + " " + out.string());
        EXPECT_EQ(r.status, 0) << name << r.err;
        // The comparison is byte for byte, so the example files must stay in exactly the form the
        // program writes; a change of number format or record order fails here.
        EXPECT_EQ(ReadFile(out), ReadFile(Example(name))) << name;
    }
}

TEST_F(CliTest, DumpWritesTheShapeRecords) {
    const auto out = dir / "dump.txt";
    const CliRun r = Cli("dump " + Example("cube.pvn") + " 0 " + out.string());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = ReadFile(out);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(text.rfind("Pointnumber: 8\n\n0: -0.250000, -0.250000, -0.250000\n", 0), 0u);
    EXPECT_NE(text.find("\n~~~~"), std::string::npos);
    // The cube has no vertexes ("info" prints vertexes=0), and the dump then leaves the whole
    // section out.
    EXPECT_EQ(text.find("Vertexnumber"), std::string::npos);
    EXPECT_NE(text.find("Stripenumber: 12\n\n----"), std::string::npos);
}

// The rounded counts "info" prints for each shape.
struct RoundedCounts {
    long long points = 0, triangles = 0, vertexes = 0;
};
// Returns one entry per "shape " line, in the order printed. totaltriangles is written only when a
// "total " line is met, so callers start it at -1 to notice a missing one.
std::vector<RoundedCounts> RoundedCountsOf(const std::string& info, long long& totaltriangles) {
    std::vector<RoundedCounts> counts;
    std::istringstream in(info);
    std::string line;
    // The leading space and the "=" make the whole name match: "triangles" is not found inside
    // "rounded_triangles". The 2 added to the name's length skips those two characters, and stoll
    // stops at the next space, so " rounded_points=56 rounded_triangles=108" gives 56. A missing
    // field gives -1, which no real count equals.
    auto field = [](const std::string& text, const std::string& name) {
        const size_t at = text.find(" " + name + "=");
        return at == std::string::npos ? -1 : std::stoll(text.substr(at + name.size() + 2));
    };
    while (std::getline(in, line)) {
        if (line.starts_with("shape "))
            counts.push_back({field(line, "rounded_points"), field(line, "rounded_triangles"),
                              field(line, "rounded_vertexes")});
        if (line.starts_with("total ")) totaltriangles = field(line, "rounded_triangles");
    }
    return counts;
}

// Read back independently: as many vertices and faces as the rounded copies have, shape by
// shape, each shape's faces within its own vertex lines, the vertices where the start view puts
// them; nothing on standard output when it is not a terminal.
TEST_F(CliTest, ExportObjWritesEveryRoundedShapeAsInfoCountsIt) {
    for (const char* name : {"cube.pvn", "sharp.pvn", "nested.pvn"}) {
        SCOPED_TRACE(name);
        const auto out = dir / "out.obj";
        const CliRun r = Cli("export-obj " + Example(name) + " " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        const CliRun info = Cli("info " + Example(name));
        long long total = -1;
        const std::vector<RoundedCounts> counts = RoundedCountsOf(info.out, total);
        // With no counts parsed, the loop over the shapes below would check nothing.
        ASSERT_FALSE(counts.empty());

        const ObjFile obj = ReadObj(ReadFile(out));
        EXPECT_TRUE(obj.layout);
        EXPECT_TRUE(obj.facesfit);
        long long points = 0, triangles = 0;
        for (const RoundedCounts& c : counts) points += c.points, triangles += c.triangles;
        EXPECT_EQ(static_cast<long long>(obj.vertices.size()), points);
        EXPECT_EQ(static_cast<long long>(obj.faces.size()), triangles);
        EXPECT_EQ(triangles, total);
        size_t face = 0;
        // Vertex numbers in an obj file start at 1 and run on through the whole file. After a
        // first shape of 56 points the offset is 56, and the next shape's faces may name 57 and
        // up, to 56 plus its own count.
        long long offset = 0;
        for (size_t s = 0; s < counts.size(); s++) {
            // face runs on across the shapes, since the faces are expected in shape order. The
            // second condition stops the reading at the end of a file with too few faces.
            for (long long t = 0; t < counts[s].triangles && face < obj.faces.size(); t++, face++)
                for (long long index : obj.faces[face])
                    ASSERT_TRUE(index > offset && index <= offset + counts[s].points) << "shape " << s << " face " << face;
            offset += counts[s].points;
        }

        // The start view is model space itself (no turn, scale 1, centred on the origin): the
        // vertices are the rounded copies' points, x, z and -y, ten times.
        ResetCoreGlobals();
        ASSERT_TRUE(OpenPvn(Example(name).c_str()));
        size_t v = 0;
        for (int i = 0; i < shapenumber(); i++)
            for (const Vec3& p : round1[i]->points) {
                ASSERT_LT(v, obj.vertices.size());
                // A point (0.1, 0.2, 0.3) is expected at (1, 3, -2). This is a quarter turn about
                // x and no mirroring, so the order of a face's corners keeps its sense.
                const double want[3] = {p.x * 10.0, p.z * 10.0, p.y * -10.0};
                for (int c = 0; c < 3; c++) EXPECT_NEAR(obj.vertices[v][c], want[c], 1e-5) << "vertex " << v;
                v++;
            }
        ResetCoreGlobals();
    }
}

// An export imported again: the scene of one shape whose points and sides are the exported
// vertices and triangles, at the points the start view showed (model space), as info counts it.
TEST_F(CliTest, ImportObjOfTheExportGivesItsMeshBackAsAScene) {
    const auto obj = dir / "cube.obj";
    const auto back = dir / "back.pvn";
    ASSERT_EQ(Cli("export-obj " + Example("cube.pvn") + " " + obj.string()).status, 0);
    const CliRun r = Cli("import-obj " + obj.string() + " " + back.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "imported 1 shape of 108 sides; 0 faces of fewer than three corners dropped\n");
    EXPECT_EQ(r.err, "");
    const CliRun info = Cli("info " + back.string());
    // Only the part before " stripes=" is compared: the 56 rounded points come back as the shape's
    // own points, and the 108 rounded triangles as its sides.
    EXPECT_EQ(info.out.substr(0, info.out.find(" stripes=")), "shape 0 /shape points=56 sides=108 triangles=108");

    ResetCoreGlobals();
    ASSERT_TRUE(OpenPvn(Example("cube.pvn").c_str()));
    // A copy is needed because the reset and the second open replace round1 before the comparison.
    const std::unique_ptr<Shape> rounded = CopyShape(*round1[0]);
    ResetCoreGlobals();
    ASSERT_TRUE(OpenPvn(back.string().c_str()));
    ASSERT_EQ(shapes[0]->sidenumber(), rounded->trianglenumber());
    for (int t = 0; t < rounded->trianglenumber(); t++)
        for (int k = 0; k < 3; k++) {
            // Corners are compared by position, each through its own index list. The points may
            // therefore be numbered differently, but the order of the sides and of the corners
            // within each must survive the round trip.
            const Vec3 want = rounded->points[rounded->triangles[t].points[k]];
            const Vec3 got = shapes[0]->points[shapes[0]->sides[t].points[k]];
            ASSERT_NEAR(got.x, want.x, 1e-6) << t;
            ASSERT_NEAR(got.y, want.y, 1e-6) << t;
            ASSERT_NEAR(got.z, want.z, 1e-6) << t;
        }
    ResetCoreGlobals();
}

// "info" counts the rounded copies without making them; its counts are those of the copies an
// open makes for the window, on the example scenes and on a scene of shapes with sharp points,
// borders, one side, crowded points and stacked sides written for the test.
TEST_F(CliTest, InfoCountsTheRoundedCopiesAnOpenMakes) {
    ResetCoreGlobals();
    for (NamedShape& named : MakeComparisonShapes()) {
        if (named.name == "rounded cube") continue;   // its sides hold placeholder corners
        // The side count is read before the shape is moved into the scene, since named.shape is
        // empty afterwards.
        const int kind = named.shape->sidenumber() == 1 ? TREE_SIDE : TREE_SHAPE;
        AddShape(std::move(named.shape));
        AddTreeIter(0, kind, "s" + std::to_string(shapenumber()));
    }
    std::vector<std::vector<int>> open = CubeSides();
    // Without its first side the cube is open: the four edges around the gap belong to one side
    // each.
    open.erase(open.begin());
    AddShape(MakeShape(CubePoints(), open, {4, 5, 6, 7}));
    AddTreeIter(0, TREE_SHAPE, "open-cube");
    // A flat side of six corners, two of which, (2, 1) and (1, 2), turn inwards.
    AddShape(MakeShape({{0, 0, 0}, {4, 0, 0}, {2, 1, 0}, {4, 4, 0}, {1, 2, 0}, {0, 4, 0}}, {{0, 1, 2, 3, 4, 5}}, {0, 1, 3}));
    AddTreeIter(0, TREE_SIDE, "sharp-side");
    const std::string written = (dir / "shapes.pvn").string();
    // Saving the scene lets the program and this process read the same file.
    ASSERT_TRUE(SavePvn(written.c_str()));
    ResetCoreGlobals();

    for (const std::string& file :
         {Example("cube.pvn"), Example("sharp.pvn"), Example("nested.pvn"), written}) {
        SCOPED_TRACE(file);
        const CliRun info = Cli("info " + file);
        ASSERT_EQ(info.status, 0) << info.err;
        long long total = -1;
        const std::vector<RoundedCounts> counts = RoundedCountsOf(info.out, total);
        ASSERT_TRUE(OpenPvn(file.c_str()));
        // Must hold before the loop, which indexes counts by shape number.
        ASSERT_EQ(static_cast<int>(counts.size()), shapenumber());
        long long triangles = 0, vertexes = 0;
        for (int i = 0; i < shapenumber(); i++) {
            EXPECT_EQ(counts[i].points, round1[i]->pointnumber()) << "shape " << i;
            EXPECT_EQ(counts[i].triangles, round1[i]->trianglenumber()) << "shape " << i;
            EXPECT_EQ(counts[i].vertexes, round1[i]->vertexnumber()) << "shape " << i;
            triangles += round1[i]->trianglenumber();
            vertexes += round1[i]->vertexnumber();
        }
        EXPECT_EQ(total, triangles);
        // The equal counts above would also hold if every vertex count were 0, so the written
        // scene has to contain some.
        if (file == written) {
            EXPECT_GT(vertexes, 0);
        }
        ResetCoreGlobals();
    }
}

TEST_F(CliTest, FailuresHaveTheirMessagesAndStatuses) {
    std::ofstream(dir / "bad.pvn") << "Not a scene\n";
    // The face's first corner, 1, exists; the second, 2, is the one the expected message names.
    std::ofstream(dir / "bad.obj") << "v 0 0 0\nf 1 2 3\n";
    std::ofstream(dir / "good.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // The message, then the reason on a line of its own.
    const std::string notscene =
        "Can't open the scene!\nLine 1: not a scene file: it must begin with \"Tolvane v1.0\" and \"ShapeNumber:\"\n";
    struct Case {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"info " + (dir / "missing.pvn").string(), 1, "Can't open the scene!\nNo such file or directory\n"},
        {"info " + (dir / "bad.pvn").string(), 1, notscene},
        {"convert " + Example("cube.pvn") + " " + (dir / "no" / "x.pvn").string(), 1,
         "Can't save the scene!\nNo such file or directory\n"},
        {"dump " + Example("cube.pvn") + " 0 " + (dir / "no" / "x.txt").string(), 1, "Can't save the scene!\n"},
        {"export-obj " + (dir / "bad.pvn").string() + " " + (dir / "x.obj").string(), 1, notscene},
        {"export-obj " + Example("cube.pvn") + " " + (dir / "no" / "x.obj").string(), 1,
         "Can't export the obj file!\nNo such file or directory\n"},
        {"render " + (dir / "bad.pvn").string() + " " + (dir / "x.png").string(), 1, notscene},
        {"import-obj " + (dir / "missing.obj").string() + " " + (dir / "x.pvn").string(), 1,
         "Can't import the obj file!\nNo such file or directory\n"},
        {"import-obj " + (dir / "bad.obj").string() + " " + (dir / "x.pvn").string(), 1,
         "Can't import the obj file!\nLine 2: the face names vertex 2, and 1 vertex comes before it (counted from 1, or "
         "from -1 back)\n"},
        {"import-obj " + (dir / "good.obj").string() + " " + (dir / "no" / "x.pvn").string(), 1,
         "Can't save the scene!\nNo such file or directory\n"},
    };
    // Both streams are compared whole: a failed command prints its message on standard error and
    // nothing on standard output.
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // A failed command leaves no output file behind, and a missing target directory is not
    // created.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.obj"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.pvn"));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    // Wrong usage gives 2, not the 1 of a failed operation. The names a.pvn and a.obj need not
    // exist, as the argument count alone decides. cube.pvn holds only shape 0, so 5 and -1 are
    // refused like the non-number x.
    for (const std::string& args : std::vector<std::string>{"", "info", "frobnicate x.pvn", "info a b", "dump " + Example("cube.pvn") + " x o",
                                   "export-obj " + Example("cube.pvn"), "export-obj a.pvn b.obj c",
                                   "render " + Example("cube.pvn"), "render a.pvn b.png c",
                                   "import-obj a.obj", "import-obj a.obj b.pvn c",
                                   "dump " + Example("cube.pvn") + " 5 " + (dir / "d").string(),
                                   "dump " + Example("cube.pvn") + " -1 " + (dir / "d").string()}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("Usage: tolvane-cli"), std::string::npos) << args;
    }
    const CliRun help = Cli("--help");
    EXPECT_EQ(help.status, 0);
    // Help that was asked for goes to standard output with status 0, while the usage text after a
    // mistake goes to standard error.
    EXPECT_EQ(help.out.rfind("Usage: tolvane-cli info FILE.pvn\n", 0), 0u);
}

}  // namespace
