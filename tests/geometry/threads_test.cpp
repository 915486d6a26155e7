// The geometry kernel's thread count.
#include "geometry/threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <climits>
#include <thread>

namespace {

// The count the kernel starts with: the processors of the thread's affinity, kept to 1 .. 8.
int StartingCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 means the calling thread. If the call fails, hardware_concurrency() may return 0,
    // which the clamp lifts to 1.
    const int available =
        sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(available, 1, 8);
}

TEST(GeometryThreads, SetCountIsKeptToOneToTheMost) {
    struct Case {
        int asked, given;  // given -1: the starting count
    };
    // An explicit count may pass the starting cap of 8: 9 stays 9, and only above 64 is it cut, so
    // 65 gives 64.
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

TEST(GeometryThreads, OneCoreOfAffinityMeansOneThread) {
    cpu_set_t kept;
    CPU_ZERO(&kept);
    ASSERT_EQ(sched_getaffinity(0, sizeof kept, &kept), 0);
    // The search ends because a successful sched_getaffinity reports at least one processor.
    int first = 0;
    while (!CPU_ISSET(first, &kept)) first++;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    SetGeometryThreads(0);
    // EXPECT, not ASSERT: a failure here must still reach the line that restores the affinity, or
    // later tests would run on one core.
    EXPECT_EQ(GeometryThreads(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof kept, &kept), 0);
    SetGeometryThreads(0);
    EXPECT_EQ(GeometryThreads(), std::clamp(CPU_COUNT(&kept), 1, 8));
}

}  // namespace
