// Global memory: zeroed and unzeroed blocks, lock counts, bad handles, the
// fail-the-n-th-allocation switch and the shutdown that frees everything.
#include <algorithm>
#include <cstdint>

#include "kernel_fixture.h"
#include "platform/testing.h"
#include "win16/kernel.h"

using GlobalMemory = KernelTest;

// Both blocks are live at once, so their handles must differ and the live count must reach 2
// before the frees bring it back to 0.
TEST_F(GlobalMemory, ZeroInitGivesZeroedBlockAndOtherwiseNot) {
    HGLOBAL zeroed = GlobalAlloc(GMEM_ZEROINIT, 4096);
    HGLOBAL plain = GlobalAlloc(GMEM_MOVEABLE, 4096);
    ASSERT_NE(zeroed, 0);
    ASSERT_NE(plain, 0);
    EXPECT_NE(zeroed, plain);
    auto* z = static_cast<uint8_t*>(GlobalLock(zeroed));
    auto* p = static_cast<uint8_t*>(GlobalLock(plain));
    ASSERT_NE(z, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::all_of(z, z + 4096, [](uint8_t b) { return b == 0; }));
    // Fresh memory often happens to read as zeros, so this holds only if the allocator puts
    // something else into a block that did not ask for zeroing.
    EXPECT_FALSE(std::all_of(p, p + 4096, [](uint8_t b) { return b == 0; }))
        << "an unzeroed block must not look zeroed by chance";
    EXPECT_EQ(GlobalSize(zeroed), 4096u);
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), 2);
    GlobalUnlock(zeroed);
    GlobalUnlock(plain);
    // GlobalFree gives 0 on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(zeroed), 0);
    EXPECT_EQ(GlobalFree(plain), 0);
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), 0);
}

TEST_F(GlobalMemory, LockCountAndBadHandles) {
    HGLOBAL block = GlobalAlloc(GHND, 16);
    ASSERT_NE(block, 0);
    void* first = GlobalLock(block);
    // The second lock returns the same address and raises the count to 2. The unlocks then report
    // whether the block is still locked: 2 to 1 is true, 1 to 0 is false.
    EXPECT_EQ(GlobalLock(block), first);
    EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block)) << "unlocking an unlocked block stays at 0";
    EXPECT_EQ(GlobalFree(block), 0);

    // The freed handle is dead: every call refuses it.
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalFree(block), block) << "a double free reports failure";
    EXPECT_EQ(GlobalLock(0x7777), nullptr);

    // A freed handle is not handed out again at once.
    HGLOBAL next = GlobalAlloc(GHND, 16);
    EXPECT_NE(next, block);
    GlobalFree(next);
}

TEST_F(GlobalMemory, SizesOutsideTheLimitsAreRefused) {
    EXPECT_EQ(GlobalAlloc(GHND, 0), 0);
    // One byte above 16 MiB, the smallest size over the limit.
    EXPECT_EQ(GlobalAlloc(GHND, 16u * 1024u * 1024u + 1u), 0);
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), 0);
}

TEST_F(GlobalMemory, FailNthAllocationFailsOnlyThatOne) {
    // Counting starts at this call, so c, the third allocation, fails and d succeeds again; a, b
    // and d make the three live blocks.
    platform::testing::FailNthGlobalAlloc(3);
    HGLOBAL a = GlobalAlloc(GHND, 8);
    HGLOBAL b = GlobalAlloc(GHND, 8);
    HGLOBAL c = GlobalAlloc(GHND, 8);
    HGLOBAL d = GlobalAlloc(GHND, 8);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_NE(d, 0);
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), 3);

    platform::testing::FailNthGlobalAlloc(1);
    // Without this second call, the switch set to 1 would make the next allocation fail.
    platform::testing::FailNthGlobalAlloc(0);
    HGLOBAL e = GlobalAlloc(GHND, 8);
    EXPECT_NE(e, 0) << "0 turns the switch off";
    for (HGLOBAL h : {a, b, d, e}) GlobalFree(h);
}

TEST_F(GlobalMemory, ShutdownFreesEveryBlockAndClearsTheSwitch) {
    // The handles are dropped on purpose, so only the reset can free these blocks.
    for (int i = 0; i < 5; ++i) GlobalAlloc(GHND, 100);
    // Armed for the next allocation, which would fail below if the reset left the switch set.
    platform::testing::FailNthGlobalAlloc(1);
    platform::testing::ResetKernel();
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), 0);
    HGLOBAL block = GlobalAlloc(GHND, 8);
    EXPECT_NE(block, 0);
    GlobalFree(block);
}

TEST_F(GlobalMemory, HandlesFitInSixteenBitsAcrossManyBlocks) {
    // More allocations than a handle can number: freed handles come back round.
    for (int i = 0; i < 70000; ++i) {
        // At most one block is live at a time, so 70000 rounds use up handle numbers, not memory.
        HGLOBAL block = GlobalAlloc(GMEM_FIXED, 1);
        ASSERT_NE(block, 0) << "allocation " << i;
        ASSERT_EQ(GlobalFree(block), 0);
    }
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), 0);
}

TEST_F(GlobalMemory, AllocationFailsWhenEveryHandleIsTaken) {
    int allocated = 0;
    while (GlobalAlloc(GMEM_FIXED, 1) != 0 && allocated <= 0x10000) ++allocated;
    // A 16-bit handle has 65536 values and 0 means failure, which leaves 65535. The bound in the
    // loop ends it if allocations never fail.
    EXPECT_EQ(allocated, 0xFFFF);
    platform::testing::ResetKernel();
    // The reset has released all the handles, so allocation works again.
    EXPECT_NE(GlobalAlloc(GMEM_FIXED, 1), 0);
}
