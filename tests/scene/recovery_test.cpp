// The recovery copy of unsaved work: written a part per tick while the scene has unsaved
// changes, removed once they are saved, offered again to a later program and kept aside when
// it cannot be read.
#include "scene/recovery.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "scene/fileio.h"
#include "scene/pvn.h"
#include "scene/session.h"
#include "support/builders.h"
#include "support/measure.h"
#include "support/scene_fixture.h"

namespace {

class RecoveryTest : public SceneTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        SceneTest::SetUp();
        char made[] = "/tmp/tolvane-recovery-XXXXXX";
        ASSERT_TRUE(mkdtemp(made));
        dir = made;
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        ASSERT_TRUE(StartRecovery());
    }
    void TearDown() override {
        ResetRecovery();
        unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(dir);
        SceneTest::TearDown();
    }
    // Ticks until the copy is there (or gone), as the frame timer would.
    static bool TickUntil(bool present) {
        for (int k = 0; k < 2000; k++) {
            RecoveryTick();
            if (std::filesystem::exists(RecoveryPath()) == present) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    static void Edit() {
        PushScene();
        AddShape(MakeCube());
        AddTreeIter(0, TREE_SHAPE, "cube");
    }
    std::string Folder() const { return (dir / "tolvane").string(); }
};

TEST_F(RecoveryTest, UnsavedChangesAreCopiedInTheSceneFormatAndASaveRemovesTheCopy) {
    RecoveryTick();
    EXPECT_FALSE(std::filesystem::exists(RecoveryPath())) << "nothing to keep";
    MarkSceneSaved("/somewhere/scene.pvn");
    Edit();
    ASSERT_TRUE(SceneHasChanges());
    ASSERT_TRUE(TickUntil(true));
    EXPECT_EQ(std::filesystem::path(RecoveryPath()).parent_path().string(), Folder());
    std::string text;
    ASSERT_TRUE(ReadWholeFile(RecoveryPath().c_str(), text));
    EXPECT_NE(text.find("#Recovery of: /somewhere/scene.pvn\n"), std::string::npos);
    PvnScene parsed;
    ASSERT_TRUE(ParsePvn(text, parsed));
    ASSERT_EQ(parsed.shapes.size(), 1u);
    EXPECT_EQ(parsed.shapes[0].shape->pointnumber(), 8);

    // Saved: the copy goes.
    ASSERT_TRUE(SavePvn((dir / "saved.pvn").c_str()));
    ASSERT_TRUE(TickUntil(false));
}

TEST_F(RecoveryTest, ALaterProgramRestoresACopyAsTheChangedSceneOfItsFile) {
    Edit();
    MarkSceneSaved("/work/kept.pvn");
    MarkSceneChanged();
    ASSERT_TRUE(WriteRecoveryNow());
    // The copy of a program that ran as pid 1 and is gone (no one holds its lock).
    const std::string orphan = Folder() + "/recovery-1.pvn";
    std::filesystem::rename(RecoveryPath(), orphan);
    // And one of a program that still runs: its lock is held.
    std::filesystem::copy_file(orphan, Folder() + "/recovery-2.pvn");
    const int lock = open((Folder() + "/recovery-2.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    ResetCoreGlobals();
    ASSERT_TRUE(StartRecovery());

    // The lock of a program that ended with nothing to keep goes with the search.
    std::ofstream(Folder() + "/recovery-4.lock");
    const std::vector<OrphanRecovery> found = FindOrphanRecoveries();
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/recovery-4.lock"));
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/recovery-2.lock")) << "a running program's lock stays";
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, orphan);
    EXPECT_EQ(found[0].scene, "/work/kept.pvn");
    EXPECT_GT(found[0].written, 0);
    ASSERT_TRUE(RestoreRecovery(found[0]));
    EXPECT_EQ(shapenumber(), 1);
    EXPECT_EQ(scenefile, "/work/kept.pvn");
    EXPECT_TRUE(SceneHasChanges());
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_TRUE(std::filesystem::exists(RecoveryPath())) << "it became this program's copy";
    EXPECT_TRUE(FindOrphanRecoveries().empty());
    close(lock);
}

TEST_F(RecoveryTest, ADamagedCopyIsKeptAsideAndReported) {
    const std::string orphan = Folder() + "/recovery-3.pvn";
    std::ofstream(orphan) << "Tolvane v1.0\nShapeNumber: 7\n";
    const std::vector<OrphanRecovery> found = FindOrphanRecoveries();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(RestoreRecovery(found[0]));
    ASSERT_EQ(ReportedErrors().size(), 1u);
    EXPECT_NE(ReportedErrors()[0].find("recovery-3.pvn.damaged"), std::string::npos) << ReportedErrors()[0];
    EXPECT_TRUE(std::filesystem::exists(orphan + ".damaged"));
    EXPECT_EQ(shapenumber(), 0);
    EXPECT_TRUE(FindOrphanRecoveries().empty());
}

TEST_F(RecoveryTest, AnEditDuringTheCopyStartsItsShapeAgain) {
    Edit();
    recoverystepmicroseconds = 0;   // a part per tick
    RecoveryTick();   // the copy begins: the points
    EXPECT_FALSE(std::filesystem::exists(RecoveryPath()));
    // The shape changes before the copy is written: the copy must hold the new points.
    shapes[0]->points[0].x = 5;
    MarkShapeEdited(0);
    ASSERT_TRUE(TickUntil(true));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(RecoveryPath().c_str(), text));
    PvnScene parsed;
    ASSERT_TRUE(ParsePvn(text, parsed));
    EXPECT_EQ(parsed.shapes[0].shape->points[0].x, 5);
    recoverystepmicroseconds = 4000;
}

}  // namespace
