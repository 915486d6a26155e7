// The geometry kernel's thread count.
#include "geometry/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>

namespace {

// The count the kernel starts with: the hardware threads, kept to 1 .. 8.
int StartingCount() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8); }

TEST(GeometryThreads, SetCountIsKeptToOneToTheMost) {
    struct Case {
        int asked, given;  // given -1: the starting count
    };
    const Case cases[] = {
        {1, 1},   {2, 2},   {8, 8},     {9, 9},        {17, 17}, {33, 33}, {63, 63},
        {64, 64}, {65, 64}, {1000, 64}, {INT_MAX, 64}, {0, -1},  {-1, -1}, {INT_MIN, -1},
    };
    for (const Case& c : cases) {
        SetGeometryThreads(c.asked);
        EXPECT_EQ(GeometryThreads(), c.given < 0 ? StartingCount() : c.given) << "asked for " << c.asked;
    }
    SetGeometryThreads(0);
}

}  // namespace
