// The text dump of one shape.
#include <gtest/gtest.h>

#include <filesystem>

#include "scene/dump.h"
#include "support/builders.h"
#include "support/files.h"
#include "support/scene_fixture.h"

namespace {

// Adds shapes to the scene, dumps one by index to a temporary file and compares the text read
// back. The index follows the order of adding: the one-sided shape is 0, the cube 1.
class DumpTest : public SceneTest {};

// The process id in the name keeps test processes running side by side off each other's file.
std::string DumpOf(int index) {
    const auto path = std::filesystem::temp_directory_path() / ("tolvane-dump-" + std::to_string(getpid()));
    EXPECT_TRUE(SaveShapeInTxt(index, path.c_str()));
    std::string text = ReadFile(path);
    std::filesystem::remove(path);
    return text;
}

// The leading newline follows a record's own line end, which gives the blank line before the rule.
const std::string tildes = "\n" + std::string(68, '~') + "\n";
const std::string dashes = "\n" + std::string(68, '-') + "\n";

TEST_F(DumpTest, WritesEveryRecordInItsPlace) {
    AddShape(MakeOneSide({{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}}));
    EXPECT_EQ(DumpOf(0),
              "Pointnumber: 3\n\n0: 0.000000, 0.000000, 0.000000\n1: 1.000000, 0.000000, 0.000000\n"
              "2: 0.500000, 1.000000, 0.000000\n" + tildes +
              "Trianglenumber: 1\n\n0: 0, 1, 2\n" + tildes +
              "Stripenumber: 1\n" + dashes + "0: Pointnumber: 4\nPoints: 0, 1, 2, 0\n" + dashes + tildes +
              "Sidenumber: 1\n" + dashes + "0: Pointnumber: 3\nPoints: 0, 1, 2\n\n0: Trianglenumber: 1\nTriangles: 0\n" +
              dashes);

    AddShape(MakeCube({1, 6}));
    const std::string text = DumpOf(1);
    // Only this shape was given sharp points, so shape 0 goes from points straight to triangles.
    EXPECT_NE(text.find(tildes + "Vertexnumber: 2\n\nVertexes: 1, 6\n" + tildes + "Trianglenumber: 12\n"),
              std::string::npos);
}

TEST_F(DumpTest, NoShapeNoFile) {
    const auto path = std::filesystem::temp_directory_path() / "tolvane-dump-none";
    SaveShapeInTxt(0, path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
