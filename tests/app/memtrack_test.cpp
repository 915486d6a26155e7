// The allocation tracker: growth, order of the records, realloc, the totals and misuse.
#include "app/memtrack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The tracker keeps its tables in globals, so they are reset before and after each test to keep
// records from leaking into the next one. blocks owns the memory itself, apart from the records.
class MemTrackTest : public testing::Test {
protected:
    void SetUp() override { InitMemTrack(); }
    // free2 only forgets records, so every block a test made is released here.
    void TearDown() override {
        for (void* block : blocks) std::free(block);
        InitMemTrack();
    }
    // The pointer is kept in blocks even if free2 later drops its record, so TearDown still
    // releases it exactly once.
    void* Track(size_t size) {
        void* block = malloc2(size);
        blocks.push_back(block);
        return block;
    }
    std::vector<void*> blocks;
};

std::string Printed(void (*action)()) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

TEST_F(MemTrackTest, StartsEmptyWithRoomForTenThousand) {
    EXPECT_EQ(memszam, 0);
    EXPECT_EQ(memtabla.size(), 10000u);
    EXPECT_EQ(memsize.size(), 10000u);
}

// The table grows on entry to malloc2 with 9999 records, before the 10000th is stored: 10000 slots
// become 20000, and the new block lands in slot 9999. The old records must survive the growth;
// slot 9998, for example, still holds size 9998 % 7 + 1 = 3.
TEST_F(MemTrackTest, GrowsOnceWhenEnteredWith9999InUse) {
    for (int i = 0; i < 9999; i++) Track(static_cast<size_t>(i % 7 + 1));
    EXPECT_EQ(memtabla.size(), 10000u);
    void* first = memtabla[0];
    void* last = memtabla[9998];

    void* block = Track(40);
    EXPECT_EQ(memtabla.size(), 20000u);
    EXPECT_EQ(memsize.size(), 20000u);
    EXPECT_EQ(memszam, 10000);
    EXPECT_EQ(memtabla[9999], block);
    EXPECT_EQ(memsize[9999], 40);
    EXPECT_EQ(memtabla[0], first);
    EXPECT_EQ(memtabla[9998], last);
    EXPECT_EQ(memsize[9998], 9998 % 7 + 1);
}

// The table doubles only once. With 20000 records in use the next block is still returned, but the
// count and the table stay as they are.
TEST_F(MemTrackTest, FullTableReturnsBlocksUnrecorded) {
    for (int i = 0; i < 20000; i++) Track(1);
    ASSERT_EQ(memszam, 20000);
    void* block = Track(8);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(memszam, 20000);
    EXPECT_EQ(memtabla.size(), 20000u);
}

TEST_F(MemTrackTest, Free2RemovesAndKeepsAllocationOrder) {
    void* a = Track(1);
    void* b = Track(2);
    void* c = Track(3);
    void* d = Track(4);
    // Removing b moves the later records down one slot, pointers and sizes together, so c with
    // size 3 ends up in slot 1.
    free2(b);
    ASSERT_EQ(memszam, 3);
    EXPECT_EQ(memtabla[0], a);
    EXPECT_EQ(memtabla[1], c);
    EXPECT_EQ(memtabla[2], d);
    EXPECT_EQ(memsize[0], 1);
    EXPECT_EQ(memsize[1], 3);
    EXPECT_EQ(memsize[2], 4);
    // The last and the first record are the edge cases of that shift.
    free2(d);
    free2(a);
    ASSERT_EQ(memszam, 1);
    EXPECT_EQ(memtabla[0], c);
}

TEST_F(MemTrackTest, Free2OfUnknownPointerComplainsAndLeavesTable) {
    void* a = Track(5);
    void* b = Track(6);
    // The address of a static variable is valid but never comes from malloc2, so it can't match a
    // record.
    static int other;
    testing::internal::CaptureStdout();
    free2(&other);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Free: Baj van\n");
    ASSERT_EQ(memszam, 2);
    EXPECT_EQ(memtabla[0], a);
    EXPECT_EQ(memtabla[1], b);
    EXPECT_EQ(memsize[1], 6);
}

TEST_F(MemTrackTest, Realloc2KeepsTheEntry) {
    void* a = Track(4);
    void* b = Track(8);
    // realloc2 may move the block and release the old one, so a, the first one tracked, leaves the
    // list before the call; otherwise TearDown could free a stale pointer. The new address takes
    // its place below.
    blocks.erase(blocks.begin());
    void* grown = realloc2(a, 4096);
    blocks.push_back(grown);
    ASSERT_EQ(memszam, 2);
    EXPECT_EQ(memtabla[0], grown);
    EXPECT_EQ(memsize[0], 4096);
    EXPECT_EQ(memtabla[1], b);
}

TEST_F(MemTrackTest, Realloc2OfUnknownPointerEndsWithStatus1) {
    // The threadsafe style starts the test program afresh for the child instead of continuing from
    // a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static int other;
    // The message goes to standard output; the child sends it to standard error to be matched.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            realloc2(&other, 16);
        },
        testing::ExitedWithCode(1), "(^|\n)Realloc: Baj van\n$");
}

TEST_F(MemTrackTest, PrintOsszMemAddsTheSizesInUse) {
    EXPECT_EQ(Printed(PrintOsszMem), "Össz: 0\n");
    Track(10);
    void* b = Track(200);
    Track(3000);
    free2(b);
    // The released 200 no longer counts: 10 + 3000 = 3010.
    EXPECT_EQ(Printed(PrintOsszMem), "Össz: 3010\n");
}

}  // namespace
