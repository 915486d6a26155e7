// Where the program's pictures and examples are looked for: the working folder first, then the
// data folders of an installation; a file found nowhere is named once with the folders searched.
#include "scene/datafiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh empty working folder, and goes back after.
class DataFilesTest : public testing::Test {
protected:
    fs::path before, folder;
    void SetUp() override {
        ResetDataFiles();
        before = fs::current_path();
        folder = fs::temp_directory_path() / ("tolvane-datafiles-" + std::to_string(getpid()));
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    void TearDown() override {
        fs::current_path(before);
        fs::remove_all(folder);
        ResetDataFiles();
    }
};

TEST_F(DataFilesTest, TheWorkingFolderComesFirstThenTheInstalledDataFolders) {
    const std::vector<std::string> folders = DataFolders();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], ".");
    // Beside the running program: BIN/../share/tolvane.
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(folders[1], (bin.parent_path() / "share" / "tolvane").lexically_normal().string());
    for (size_t k = 1; k < folders.size(); k++) EXPECT_TRUE(fs::path(folders[k]).is_absolute()) << folders[k];

    fs::create_directories("icons");
    std::ofstream("icons/here.png") << "x";
    EXPECT_EQ(FindDataFile("icons/here.png"), "icons/here.png");
    fs::create_directories("examples");
    EXPECT_EQ(FindDataFolder("examples"), "examples");
    EXPECT_EQ(FindDataFolder("no-such-folder"), "");
}

TEST_F(DataFilesTest, AFileFoundNowhereIsNamedOnceWithTheFoldersSearched) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(FindDataFile("icons/no-such-picture.png"), "icons/no-such-picture.png");
    EXPECT_EQ(FindDataFile("icons/no-such-picture.png"), "icons/no-such-picture.png");
    const std::string said = testing::internal::GetCapturedStderr();
    std::string searched;
    for (const std::string& f : DataFolders()) searched += (searched.empty() ? "" : ", ") + f;
    EXPECT_EQ(said, "tolvane: can't find icons/no-such-picture.png in " + searched + "\n");
}

}  // namespace
