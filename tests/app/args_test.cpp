// The command-line check of the program.
#include "app/args.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
