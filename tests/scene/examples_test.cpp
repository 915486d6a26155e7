// The shipped example scenes are exactly what the writer makes of them, and read back whole;
// the scenes built through the editing operations hold what they are meant to show.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>

#include "geometry/shapeedit.h"
#include "scene/pvn.h"
#include "support/examples.h"
#include "support/files.h"
#include "support/scene_fixture.h"

namespace {

class ExamplesTest : public SceneTest {};

TEST_F(ExamplesTest, FilesAreWhatTheWriterWrites) {
    for (const ExampleScene& example : examplescenes) {
        SCOPED_TRACE(example.file);
        Reset();
        const std::string text = ExampleText(example);
        EXPECT_EQ(GestureFailures(), std::vector<std::string>{});
        EXPECT_EQ(ReadFile(std::string(TOLVANE_SOURCE_DIR) + "/examples/" + example.file), text) << "regenerate with build/make_examples from the repository root";
        ASSERT_TRUE(OpenPvnFromMemory(text));
        EXPECT_EQ(ScenePvnText(), text);
    }
}

bool SameColor(const float* a, const float* b) { return std::memcmp(a, b, 4 * sizeof(float)) == 0; }

// Each shape of the drawn scenes a sound closed solid turned outwards: every edge between two
// different triangles, every directed side edge met once by its reverse, V - E + F = 2 per
// shape of genus 0 (a ring's is 0); and, where the scene says so, sharp points and front
// colours unlike the back ones on every side.
TEST_F(ExamplesTest, DrawnScenesAreClosedSolidsWithSharpPointsAndTwoSidedColours) {
    struct Case {
        const char* file;
        std::map<std::string, int> euler;   // per shape name: V - E + F of its sides
        bool sharp, twosided;
    };
    const Case cases[] = {
        {"mug.pvn", {{"mug", 0}}, true, true},
        {"pawns.pvn", {{"pawn", 2}, {"pawn2", 2}, {"collar", 0}, {"collar2", 0}}, true, true},
        {"gear.pvn", {{"gear", 2}}, true, true},
        {"guide-2-split.pvn", {{"shape", 2}}, false, false},
        {"guide-3-box.pvn", {{"shape", 2}}, false, false},
        {"guide-4-roof.pvn", {{"shape", 2}}, false, false},
        {"guide-5-sharp-colors.pvn", {{"shape", 2}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Reset();
        ASSERT_TRUE(OpenPvnFromMemory(ReadFile(std::string(TOLVANE_SOURCE_DIR) + "/examples/" + c.file)));
        ASSERT_EQ(shapenumber(), static_cast<int>(c.euler.size()));
        int sharp = 0;
        for (int e = 1; e < treeiternumber(); e++) {
            if (treeiters[e].kind == TREE_FOLDER) continue;
            SCOPED_TRACE(treeiters[e].name);
            const Shape& shape = *shapes[treeiters[e].shape];
            EXPECT_EQ(CheckShape(shape), "");
            for (const Edge& edge : shape.edges) EXPECT_NE(edge.triangles[0], edge.triangles[1]);
            std::map<std::pair<int, int>, int> directed;
            int sideedges = 0;
            for (const Side& side : shape.sides)
                for (int k = 0; k < side.pointnumber(); k++, sideedges++)
                    directed[{side.points[k], side.points[(k + 1) % side.pointnumber()]}]++;
            for (const auto& [edge, count] : directed) {
                EXPECT_EQ(count, 1);
                EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << " -> " << edge.second;
            }
            EXPECT_EQ(shape.pointnumber() - sideedges / 2 + shape.sidenumber(), c.euler.at(treeiters[e].name));
            EXPECT_GT(Volume6(shape), 0);
            sharp += shape.vertexnumber();
            if (c.twosided) {
                for (const Side& side : shape.sides) {
                    EXPECT_FALSE(SameColor(side.colors.frontlight, side.colors.backlight) &&
                                 SameColor(side.colors.frontshadow, side.colors.backshadow));
                }
            }
        }
        if (c.sharp) {
            EXPECT_GT(sharp, 0);
        }
    }
}

}  // namespace
