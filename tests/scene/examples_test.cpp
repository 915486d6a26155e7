// The shipped example scenes are exactly what the writer makes of them, and read back whole.
#include <gtest/gtest.h>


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
        example.build();
        const std::string text = ScenePvnText();
        EXPECT_EQ(ReadFile(std::string(TOLVANE_SOURCE_DIR) + "/examples/" + example.file), text) << "regenerate with build/make_examples from the repository root";
        ASSERT_TRUE(OpenPvnFromMemory(text));
        EXPECT_EQ(ScenePvnText(), text);
    }
}

}  // namespace
