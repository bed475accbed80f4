// A block of zeroed memory that costs only the pages that hold something: for
// large pixel stores that are black nearly everywhere (the screen, a copy of
// what a window shows). The block comes straight from the system, so a page
// takes memory only once it is written, and a written page that holds zeros
// alone again can be given back: it reads as zeros after that, and costs
// nothing until it is written once more. Where the system offers no such pages
// (Windows, the browser) the block is plain zeroed memory and nothing is given
// back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class ZeroedPages {
public:
    ZeroedPages() = default;
    explicit ZeroedPages(size_t bytes);
    ~ZeroedPages();
    // A copy holds the same bytes (only the written pages are copied).
    ZeroedPages(const ZeroedPages& other);
    ZeroedPages& operator=(const ZeroedPages& other);
    ZeroedPages(ZeroedPages&& other) noexcept;
    ZeroedPages& operator=(ZeroedPages&& other) noexcept;

    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

    // Bytes [offset, offset + length) may have been written: their pages are
    // looked at by the next GiveBackZeroPages. A write that is not marked only
    // keeps its page taken.
    void MarkWritten(size_t offset, size_t length);
    // Gives back every page marked written that holds only zeros, and forgets
    // their marks. The block's bytes stay as they are.
    void GiveBackZeroPages();
    // GiveBackZeroPages at every TendPeriod-th call, for a block drawn into
    // between the calls (a present): the black margin of a moving walker
    // writes the pages at its edges at every step, so giving them back each
    // time would only take them again at the next, and looking at every page
    // under the walkers at every present costs more than the saver's drawing.
    void TendZeroPages();
    static constexpr unsigned TendPeriod = 32;
    // How many pages are marked written (for tests: what stays taken).
    size_t MarkedPages() const;

private:
    void Free();
    size_t PageCount() const;

    uint8_t* m_data{nullptr};
    size_t m_size{0};
    size_t m_mapped{0};              // bytes taken from the system (a whole number of pages), 0 if from the heap
    std::vector<uint64_t> m_marked;  // one bit a page: written since it was last looked at
    unsigned m_tended{0};            // TendZeroPages calls since the last give-back
};

// The system's page size.
size_t PageBytes();

}  // namespace platform
