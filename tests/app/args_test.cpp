// The command-line check of the program.
#include "app/args.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The shortest accepted name, a.pvn, has five characters; .pvn alone has four and fails. apvn and
// a_pvn separate the two conditions: the first is too short, the second is long enough but has no
// dot before the letters.
TEST(IsScenePath, AcceptsOnlyLongerThanFourEndingInLowerCasePvn) {
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"a.pvn", true},          {"examples/cube.pvn", true}, {"/tmp/x y.pvn", true},
        {".pvn", false},          {"pvn", false},              {"", false},
        {"x.PVN", false},         {"a.Pvn", false},            {"a.pvn.bak", false},
        {"a.pvn ", false},        {"apvn", false},             {"a_pvn", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsScenePath(c.path), c.accepted) << '"' << c.path << '"';
}

TEST(CanOpenForReading, OpensWithoutWaitingAndRefusesWhatCannotBeRead) {
    char folder[] = "/tmp/tolvane-args-XXXXXX";
    // mkdtemp overwrites the X characters in place, so folder has to be a writable array.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    const std::string fifo = dir + "/scene.pvn";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A fifo without a writer would block a plain open for reading.
    EXPECT_TRUE(CanOpenForReading(fifo.c_str()));
    EXPECT_TRUE(CanOpenForReading(TOLVANE_SOURCE_DIR "/examples/cube.pvn"));
    EXPECT_FALSE(CanOpenForReading((dir + "/missing.pvn").c_str()));
    // rmdir removes only an empty directory, so the fifo has to go first.
    std::remove(fifo.c_str());
    rmdir(folder);
}

}  // namespace
