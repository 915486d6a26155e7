// Scene file: tokens, the writer's exact layout, reading back, and malformed files.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>

#include "edit/active.h"
#include "scene/fileio.h"
#include "scene/pvn.h"
#include "support/builders.h"
#include "support/scene_fixture.h"

namespace {

const char* const example = R"(Tolvane v1.0

#Created by Pavrin v1.0

#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~

ShapeNumber: 1

Folders:

/Walls

#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~

Name:
/Walls/Tri

PointNumber: 3
Points:
0	0	0	#0.
1	0	0	#1.
0,5	1	0	#2.
#----------------------------------------------------------------------
TriangleNumber: 1
Triangles:
0	1	2	#0.
#----------------------------------------------------------------------
SideNumber: 1
Sides:
#- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - 
PointNumber: 3
Points:
0	1	2	

TriangleNumber: 1
Triangles:
0	

Visibility: frontback

Colors:
0,800000 0,800000 0,800000 1,000000
0,200000 0,200000 0,200000 1,000000
1,000000
0,800000 0,800000 0,800000 1,000000
0,200000 0,200000 0,200000 1,000000
1,000000
)";

const char* const emptyscene =
    "Tolvane v1.0\n\n#Created by Pavrin v1.0\n\n"
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n\n"
    "ShapeNumber: 0\n\nFolders:\n\n\n";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BuildExampleScene() {
    const int walls = AddTreeIter(0, TREE_FOLDER, "Walls");
    AddShape(MakeOneSide({{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}}));
    AddTreeIter(walls, TREE_SIDE, "Tri");
}

// The names of the children of an entry, in display order.
std::string Children(int entry) {
    std::string names;
    for (int c : treeiters[entry].children) names += (names.empty() ? "" : " ") + treeiters[c].name;
    return names;
}

class PvnTest : public SceneTest {};

// ---------------------------------------------------------------------------------------
// Tokens

std::vector<std::string> Tokens(std::string_view text) {
    TokenReader reader{text.data(), text.size(), 0};
    std::vector<std::string> tokens;
    std::string_view token;
    int result;
    while ((result = ReadToken(reader, token)) == TOKEN_READ) tokens.emplace_back(token);
    if (result == TOKEN_TOO_LONG) tokens.emplace_back("<too long>");
    return tokens;
}

TEST(ReadToken, SplitsByTheTokenCharacters) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"Tolvane v1.0\n", {"Tolvane", "v1", "0"}},
        {"PointNumber: 3\nPoints:", {"PointNumber", "3", "Points"}},
        {"a_b+c.d e:f", {"a", "b", "c", "d", "e", "f"}},
        {"x\xc3\xa9y\x80z", {"x", "y", "z"}},
        {"-1,5e-05\t/a/b-c,d", {"-1,5e-05", "/a/b-c,d"}},
        {"0\t#0. comment 1 2\n7", {"0", "7"}},
        {"0#0.\n", {"0", "0"}},           // a '#' ending a token is no comment
        {"# only a comment", {}},
        {"5\t# trailing comment without newline", {"5"}},
        {"#c1\n#c2\n\n9", {"9"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ReadToken, EndLeavesTheTokenAndOverlongTokensAreRefused) {
    std::string text = "abc";
    TokenReader reader{text.data(), text.size(), 0};
    std::string_view token;
    ASSERT_EQ(ReadToken(reader, token), TOKEN_READ);
    EXPECT_EQ(ReadToken(reader, token), TOKEN_END);
    EXPECT_EQ(token, "abc");

    EXPECT_EQ(Tokens(std::string(MAXTOKEN, 'a')).back().size(), MAXTOKEN);
    EXPECT_EQ(Tokens(std::string(MAXTOKEN + 1, 'a')).back(), "<too long>");
}

// ---------------------------------------------------------------------------------------
// Writer

// Runs the body under a locale whose decimal mark is a comma, made on the fly when the
// machine has none installed.
bool UseCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "hu_HU.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) return true;
    const std::string dir = (std::filesystem::temp_directory_path() / "tolvane-locale").string();
    std::filesystem::create_directories(dir);
    const std::string command = "localedef -i de_DE -c -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir + "/de_DE.UTF-8")) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST_F(PvnTest, WritesTheExampleByteForByteInEitherLocale) {
    BuildExampleScene();
    EXPECT_EQ(ScenePvnText(), example);

    if (!UseCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(ScenePvnText(), example);
    ASSERT_TRUE(OpenPvnFromMemory(example));
    EXPECT_EQ(shapes[0]->points[2].x, 0.5f);
    EXPECT_EQ(ScenePvnText(), example);
    std::setlocale(LC_ALL, "C");
}

TEST_F(PvnTest, EmptySceneIsTheHeaderAndAnEmptyLine) {
    EXPECT_EQ(ScenePvnText(), emptyscene);
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "cube");
    ASSERT_TRUE(OpenPvnFromMemory(emptyscene));
    EXPECT_EQ(shapenumber(), 0);
    EXPECT_EQ(treeiternumber(), 1);
}

TEST_F(PvnTest, NumbersKeepTheirValueAndListsBreakAfterTen) {
    // Twenty significant digits, shortest of fixed and exponent form, exponent '+' dropped.
    std::vector<Vec3> points = {{0.1f, -2.5f, 1.5e-5f}, {1e20f, -0.0f, 123456792.0f}, {3, 0, 0}};
    std::vector<int> corners;
    for (int i = 0; i < 25; i++) {
        const float a = 6.2831853f * static_cast<float>(i) / 25;
        points.push_back({std::cos(a), std::sin(a), 0});
        corners.push_back(i + 3);
    }
    AddShape(MakeShape(points, {corners}));
    AddTreeIter(0, TREE_SIDE, "round");
    const std::string text = ScenePvnText();
    EXPECT_NE(text.find("0,10000000149011611938\t-2,5\t1,4999999621068127453e-05\t#0.\n"), std::string::npos);
    EXPECT_NE(text.find("1,0000000200408773427e20\t-0\t123456792\t#1.\n"), std::string::npos);
    EXPECT_NE(text.find("Points:\n3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t\n13\t14\t15\t16\t17\t18\t19\t20\t21\t22\t\n"
                        "23\t24\t25\t26\t27\t\n\nTriangleNumber: 23\n"),
              std::string::npos);

    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(shapes[0]->points[0].z, 1.5e-5f);
    EXPECT_EQ(shapes[0]->points[1].x, 1e20f);
    EXPECT_TRUE(std::signbit(shapes[0]->points[1].y));
    EXPECT_EQ(ScenePvnText(), text);
}

TEST_F(PvnTest, ExponentWithCommaReadsAsOneNumber) {
    std::string text = example;
    text.replace(text.find("0,5\t1\t0"), 7, "1,5e-05\t1\t0");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(shapes[0]->points[2].x, 1.5e-05f);
}

// ---------------------------------------------------------------------------------------
// Reader

TEST_F(PvnTest, ReadWriteReadGivesTheSameBytes) {
    // Nested folders, sharp points, shapes in several folders and at the root.
    const int a = AddTreeIter(0, TREE_FOLDER, "Alpha");
    const int b = AddTreeIter(a, TREE_FOLDER, "beta");
    AddTreeIter(0, TREE_FOLDER, "Empty");
    AddShape(MakeCube({0, 3, 5}));
    AddTreeIter(b, TREE_SHAPE, "cube");
    AddShape(MakeLShape());
    AddTreeIter(a, TREE_SIDE, "ell");
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "top");
    const std::string first = ScenePvnText();

    ASSERT_TRUE(OpenPvnFromMemory(first));
    EXPECT_EQ(shapenumber(), 3);
    EXPECT_EQ(Children(0), "Alpha Empty top");
    EXPECT_EQ(ScenePvnText(), first);
    EXPECT_EQ(shapes[0]->vertexes, (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(selected[0], 80);
    EXPECT_TRUE(ReportedErrors().empty());
}

TEST_F(PvnTest, FoldersAreFiledByDepthAndSorted) {
    const std::string text = std::string(emptyscene).replace(std::string(emptyscene).find("Folders:\n\n") + 10, 0,
                                                             "/b\n///lost\n//x\n/A\n/c\n//y\n///z\n");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(Children(0), "A b c");
    EXPECT_EQ(treeiternumber(), 7);   // root, six folders; the depth-3 line after depth 1 is ignored
    EXPECT_EQ(GetTreePath(treeiternumber() - 1), "/c/y/z");
}

TEST_F(PvnTest, ShapesUnderAnIgnoredFolderAreNotFiledAboveIt) {
    std::string text = example;
    text.replace(text.find("/Walls\n"), 7, "/Walls\n///Deep\n");
    text.replace(text.find("/Walls/Tri"), 10, "/Walls/x/Deep/Tri");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(Children(0), "Walls Tri");   // matched no folder: kept at the root
    EXPECT_EQ(Children(1), "");
}

TEST_F(PvnTest, WrongKeywordsAreToleratedAndSideTriangleCountsIgnored) {
    std::string text = example;
    text.replace(text.find("Points:\n0\t0"), 7, "Pointz:");
    text.replace(text.find("SideNumber"), 10, "SideNumbr");
    // The side's stored triangle count is ignored: three corners give one triangle index.
    text.replace(text.find("TriangleNumber: 1\nTriangles:\n0\t\n"), 30, "TriangleNumber: 7\nTriangles:\n5\t\n");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(shapes[0]->trianglenumber(), 1);
    EXPECT_EQ(shapes[0]->sides[0].triangles, (std::vector<int>{0}));
}

TEST_F(PvnTest, FivePointSideGetsThreeTrianglesWhateverTheFileSays) {
    AddShape(MakeOneSide({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}}));
    AddTreeIter(0, TREE_SIDE, "five");
    std::string text = ScenePvnText();
    const size_t at = text.find("TriangleNumber: 3\nTriangles:\n0\t1\t2\t");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 17, "TriangleNumber: 9");
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(shapes[0]->sides[0].trianglenumber(), 3);
}

TEST_F(PvnTest, CommentAtTheVeryEndEndsTheReading) {
    ASSERT_TRUE(OpenPvnFromMemory(std::string(example) + "#the end, no newline"));
    EXPECT_EQ(shapenumber(), 1);
    ASSERT_TRUE(OpenPvnFromMemory(std::string(emptyscene) + "/Only\n#folders"));
    EXPECT_EQ(Children(0), "Only");
}

// Every case must be refused whole, leaving the loaded scene as it was.
TEST_F(PvnTest, MalformedFilesLeaveTheSceneAsItWas) {
    struct Case {
        const char* what;
        std::string text;
    };
    auto edit = [](const char* from, const char* to) {
        std::string t = example;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return t.replace(at, std::strlen(from), to);
    };
    const std::string ex = example;
    const Case cases[] = {
        {"wrong header", edit("Tolvane v1.0", "Tolvane v2.0")},
        {"no header", "ShapeNumber: 1\n"},
        {"empty file", ""},
        {"Folders missing", edit("Folders:", "Folder:")},
        {"ends before its shapes", ex.substr(0, ex.find("Sides:"))},
        {"ends inside the colours", ex.substr(0, ex.size() - 12)},
        {"more shapes than blocks", edit("ShapeNumber: 1", "ShapeNumber: 2")},
        {"negative point count", edit("PointNumber: 3\nPoints:\n0\t0", "PointNumber: -3\nPoints:\n0\t0")},
        {"count beyond the file", edit("PointNumber: 3\nPoints:\n0\t0", "PointNumber: 2000000000\nPoints:\n0\t0")},
        {"huge shape count", edit("ShapeNumber: 1", "ShapeNumber: 999999999")},
        {"index outside the points", edit("Points:\n0\t1\t2\t", "Points:\n0\t1\t3\t")},
        {"negative index", edit("Points:\n0\t1\t2\t", "Points:\n0\t-1\t2\t")},
        {"triangle index outside", edit("0\t1\t2\t#0.", "0\t1\t9\t#0.")},
        {"side of two corners", edit("PointNumber: 3\nPoints:\n0\t1\t2\t", "PointNumber: 2\nPoints:\n0\t1\t")},
        {"keyword where a number belongs", edit("PointNumber: 3\nPoints:\n0\t0", "PointNumber: Points:\n0\t0")},
        {"number where a keyword belongs", edit("Colors:\n", "")},
        {"word where a real belongs", edit("0,200000 0,200000 0,200000 1,000000\n1,000000\n0,8",
                                           "0,200000 zero 0,200000 1,000000\n1,000000\n0,8")},
        {"point with two values", edit("1\t0\t0\t#1.", "1\t0\t#1.")},
        {"token too long", edit("/Walls/Tri", ("/Walls/" + std::string(3000, 'x')).c_str())},
        {"overlong folder", edit("/Walls\n", ("/" + std::string(5000, 'w') + "\n").c_str())},
        {"integer overflow", edit("TriangleNumber: 1\nTriangles:\n0\t1", "TriangleNumber: 99999999999\nTriangles:\n0\t1")},
        {"vertex outside the points", edit("#----------------------------------------------------------------------\nTriangleNumber",
                                           "VertexNumber: 1\nVertexes:\n7\t\nTriangleNumber")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        AddShape(MakeCube({1, 2}));
        AddTreeIter(AddTreeIter(0, TREE_FOLDER, "Keep"), TREE_SHAPE, "mine");
        const std::string before = ScenePvnText();
        EXPECT_FALSE(OpenPvnFromMemory(c.text));
        EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"Can't open the scene!"}));
        EXPECT_EQ(ScenePvnText(), before);
        EXPECT_EQ(round1.size(), 1u);
    }
}

TEST_F(PvnTest, ALoadedSceneCanBePicked) {
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "cube");
    const std::string text = ScenePvnText();
    ResetScene();
    ResetTree();
    ASSERT_TRUE(OpenPvnFromMemory(text));
    EXPECT_EQ(showtable[0], 2);
    ASSERT_EQ(activesidenumber(), 6);
    EXPECT_EQ(activesides[0].pickable, 1);
}

TEST_F(PvnTest, MissingFileIsReported) {
    EXPECT_FALSE(OpenPvn("/nonexistent/dir/none.pvn"));
    EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"Can't open the scene!"}));
}

// ---------------------------------------------------------------------------------------
// Saving

TEST_F(PvnTest, SaveReplacesTheFileAndAFailedSaveKeepsTheOldOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("tolvane-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "scene.pvn";
    BuildExampleScene();
    ASSERT_TRUE(SavePvn(path.c_str()));
    EXPECT_EQ(ReadFile(path), example);

    // A save that cannot be written whole (the file size limit stands in for a full disk).
    AddShape(MakeCube());
    AddTreeIter(0, TREE_SHAPE, "big");
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldhandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = SavePvn(path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldhandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"Can't save the scene!"}));
    EXPECT_EQ(ReadFile(path), example);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "temporary file left";

    EXPECT_FALSE(SavePvn((dir / "no" / "such.pvn").c_str()));
    std::filesystem::remove_all(dir);
}

}  // namespace
