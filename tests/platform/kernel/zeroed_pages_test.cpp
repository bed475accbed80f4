// A zeroed block keeps its bytes whatever is given back, gives back exactly the
// pages that hold zeros alone, and takes no memory for pages never written.
#include "platform/zeroed_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

using platform::PageBytes;
using platform::ZeroedPages;

// Which pages of the block are in memory (Linux); empty elsewhere.
std::vector<bool> Resident(const ZeroedPages& block) {
    std::vector<bool> resident;
#ifdef __linux__
    const size_t pages = (block.size() + PageBytes() - 1) / PageBytes();
    std::vector<unsigned char> flags(pages);
    if (mincore(const_cast<uint8_t*>(block.data()), block.size(), flags.data()) != 0) return resident;
    for (unsigned char f : flags) resident.push_back((f & 1) != 0);
#endif
    return resident;
}

bool AllBytes(const ZeroedPages& block, size_t from, size_t to, uint8_t value) {
    for (size_t i = from; i < to; ++i)
        if (block.data()[i] != value) return false;
    return true;
}

TEST(ZeroedPages, StartsZeroAndTakesNoPagesUntilWritten) {
    const size_t page = PageBytes();
    ZeroedPages block(5 * page + 100);
    ASSERT_NE(block.data(), nullptr);
    for (bool r : Resident(block)) EXPECT_FALSE(r) << "never written";
    EXPECT_TRUE(AllBytes(block, 0, block.size(), 0));
    EXPECT_EQ(block.MarkedPages(), 0u);
}

TEST(ZeroedPages, GivesBackOnlyMarkedPagesThatAreZeroAndKeepsEveryByte) {
    const size_t page = PageBytes();
    ZeroedPages block(4 * page + 10);
    uint8_t* bytes = block.data();
    // Page 0: written, then black again. Page 1: its last byte stays set.
    // Page 2: written zeros across its end into page 3, which keeps a byte.
    // The last, partial page: set.
    std::memset(bytes + 10, 7, 100);
    std::memset(bytes + 10, 0, 100);
    bytes[2 * page - 1] = 1;
    std::memset(bytes + 2 * page + 5, 0, page);
    bytes[3 * page + 200] = 3;
    bytes[4 * page + 9] = 4;
    block.MarkWritten(10, 100);
    block.MarkWritten(2 * page - 1, 1);
    block.MarkWritten(2 * page + 5, page);
    block.MarkWritten(3 * page + 200, 1);
    block.MarkWritten(4 * page + 9, 1);
    EXPECT_EQ(block.MarkedPages(), 5u);

    block.GiveBackZeroPages();
    EXPECT_EQ(block.MarkedPages(), 3u) << "pages 0 and 2 given back; 1, 3 and the last kept";
    const std::vector<bool> resident = Resident(block);
    if (!resident.empty()) {
        EXPECT_FALSE(resident[0]);
        EXPECT_TRUE(resident[1]);
        EXPECT_FALSE(resident[2]);
        EXPECT_TRUE(resident[3]);
        EXPECT_TRUE(resident[4]);
    }
    EXPECT_TRUE(AllBytes(block, 0, 2 * page - 1, 0));
    EXPECT_EQ(bytes[2 * page - 1], 1);
    EXPECT_TRUE(AllBytes(block, 2 * page, 3 * page + 200, 0));
    EXPECT_EQ(bytes[3 * page + 200], 3);
    EXPECT_EQ(bytes[4 * page + 9], 4);

    // A page given back is written again like any other.
    bytes[5] = 9;
    block.MarkWritten(5, 1);
    block.GiveBackZeroPages();
    EXPECT_EQ(bytes[5], 9);
}

TEST(ZeroedPages, AnUnmarkedWriteIsKeptNotLost) {
    const size_t page = PageBytes();
    ZeroedPages block(3 * page);
    block.data()[page + 1] = 5;  // not marked
    block.GiveBackZeroPages();
    EXPECT_EQ(block.data()[page + 1], 5);
    ZeroedPages copy(block);
    const std::vector<bool> resident = Resident(copy);
    if (!resident.empty()) {
        EXPECT_FALSE(resident[0]) << "zero pages are not copied";
        EXPECT_TRUE(resident[1]);
        EXPECT_FALSE(resident[2]);
    }
    EXPECT_EQ(copy.data()[page + 1], 5) << "a copy looks at the bytes, not at the marks";
    EXPECT_TRUE(AllBytes(copy, 0, page + 1, 0));
    EXPECT_TRUE(AllBytes(copy, page + 2, copy.size(), 0));
}

TEST(ZeroedPages, MovesAndAssignmentsKeepTheBytes) {
    ZeroedPages block(2 * PageBytes() + 1);
    block.data()[PageBytes() * 2] = 8;
    block.MarkWritten(PageBytes() * 2, 1);
    ZeroedPages moved(std::move(block));
    EXPECT_EQ(moved.data()[PageBytes() * 2], 8);
    EXPECT_EQ(block.size(), 0u);
    ZeroedPages assigned;
    assigned = moved;
    EXPECT_EQ(assigned.data()[PageBytes() * 2], 8);
    EXPECT_EQ(assigned.MarkedPages(), 1u);
    assigned = ZeroedPages(10);
    EXPECT_EQ(assigned.size(), 10u);
    EXPECT_TRUE(AllBytes(assigned, 0, 10, 0));
}

}  // namespace
