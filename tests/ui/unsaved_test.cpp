// New and Open ask before unsaved changes go: Save, Discard or Cancel.
#include "ui/unsaved.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "edit/rebuild.h"
#include "scene/pvn.h"
#include "scene/session.h"
#include "support/builders.h"
#include "support/dialog_steps.h"
#include "support/gui_fixture.h"
#include "ui/filecommands.h"

namespace {

// Checks that New guards a changed scene behind a dialog. Each case builds a one-shape scene that
// counts as changed, queues the dialog answers, calls New, then compares the shape count, the
// change state and the file's write time with the expected outcome. The answers must be queued
// before New runs, since the dialogs come up inside that call.
class UnsavedTest : public GuiFolderTest {
protected:
    // A scene of one shape with a change since it was saved to `file` ("": never saved).
    static void ChangedScene(const std::string& file) {
        AddShape(MakeCube());
        AddTreeIter(0, TREE_SHAPE, "cube");
        RebuildScene(CHANGE_COMPLETE);
        if (!file.empty()) {
            ASSERT_TRUE(SavePvn(file.c_str()));
        }
        filepaths.scene = file;
        // Comes after the save, so the scene counts as changed even though its file was just
        // written.
        PushScene();
        ASSERT_TRUE(SceneHasChanges());
    }
};

TEST_F(UnsavedTest, NewAsksFirstAndGoesOnOnlyWhenTheChangesAreSavedOrDiscarded) {
    struct Case {
        const char* what;
        bool named;                           // the scene has a file
        std::vector<std::function<bool()>> answers;
        bool replaced;                        // New went on
        bool written;                         // the scene's file holds the change
    };
    const std::vector<Case> cases = {
        {"cancel", true, {Click("Unsaved changes", "Cancel")}, false, false},
        {"closed", true, {Answer("Unsaved changes", GTK_RESPONSE_DELETE_EVENT)}, false, false},
        {"discard", true, {Click("Unsaved changes", "Discard")}, true, false},
        {"save to its file", true, {Click("Unsaved changes", "Save")}, true, true},
        {"save without a file, Save As cancelled", false,
         {Click("Unsaved changes", "Save"), Answer("Save scene", GTK_RESPONSE_CANCEL)}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWindowState();
        const std::string file = c.named ? dir + "/scene.pvn" : "";
        ChangedScene(file);
        // Read after ChangedScene has saved, so only a write during New can make the time differ.
        const auto before = c.named ? std::filesystem::last_write_time(file) : std::filesystem::file_time_type{};
        Script(c.answers);
        New(nullptr, nullptr);
        // Leftover steps would mean an expected dialog never came up, such as "Save scene" in the
        // unnamed case.
        EXPECT_TRUE(steps.empty());
        EXPECT_EQ(shapenumber(), c.replaced ? 0 : 1);
        // Discard gives !true && !false = false: the changes went with the old scene, though
        // nothing was written.
        EXPECT_EQ(SceneHasChanges(), !c.replaced && !c.written);
        if (c.named) {
            EXPECT_EQ(std::filesystem::last_write_time(file) != before, c.written);
        }
        // remove_all deletes the folder itself too, so it is made again for the next case's
        // scene.pvn.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // Without changes nothing is asked.
    ResetWindowState();
    // No PushScene follows and no answers are queued, so New has to clear the shape unprompted.
    AddShape(MakeCube());
    New(nullptr, nullptr);
    EXPECT_EQ(shapenumber(), 0);
}

}  // namespace
