// Zeroed blocks that give back their zero pages. On Linux the block is an
// anonymous private mapping: its pages are the system's shared zero page until
// written, and MADV_DONTNEED turns a page back into that (its next read gives
// zeros). Elsewhere it is calloc's, and nothing is given back.
#include "platform/zeroed_pages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#ifdef __linux__
#include <unistd.h>
#include <sys/mman.h>
#endif

namespace platform {
namespace {

// Whether the page of `bytes` bytes holds zeros alone: 64 bytes at a time, so
// that a page with something in it (one under a walker) is left early.
bool AllZero(const uint8_t* page, size_t bytes) {
    for (size_t at = 0; at < bytes; at += 64) {
        uint64_t words[8];
        std::memcpy(words, page + at, sizeof words);
        uint64_t any = 0;
        for (uint64_t w : words) any |= w;
        if (any != 0) return false;
    }
    return true;
}

}  // namespace

size_t PageBytes() {
#ifdef __linux__
    static const size_t bytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
#else
    return 4096;
#endif
}

ZeroedPages::ZeroedPages(size_t bytes) : m_size(bytes) {
    if (bytes == 0) return;
#ifdef __linux__
    const size_t page = PageBytes();
    const size_t mapped = (bytes + page - 1) / page * page;
    void* block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block != MAP_FAILED) {
        // Huge pages would take 2 MB at the first write: the point is to take
        // only the pages written.
        madvise(block, mapped, MADV_NOHUGEPAGE);
        m_data = static_cast<uint8_t*>(block);
        m_mapped = mapped;
        m_marked.assign((PageCount() + 63) / 64, 0);
        return;
    }
#endif
    // Without the system's pages: a heap block, never given back.
    m_data = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!m_data) throw std::bad_alloc();
}

ZeroedPages::~ZeroedPages() { Free(); }

void ZeroedPages::Free() {
#ifdef __linux__
    if (m_mapped) munmap(m_data, m_mapped);
#endif
    if (!m_mapped) std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
    m_marked.clear();
}

ZeroedPages::ZeroedPages(const ZeroedPages& other) : ZeroedPages(other.m_size) {
    if (!m_mapped) {
        if (m_size) std::memcpy(m_data, other.m_data, m_size);
        return;
    }
    // The new block is zero already: only pages with something in them are
    // copied (and marked, to be looked at again).
    const size_t page = PageBytes();
    for (size_t at = 0; at < m_size; at += page) {
        const size_t bytes = std::min(page, m_size - at);
        if (bytes == page && AllZero(other.m_data + at, page)) continue;
        std::memcpy(m_data + at, other.m_data + at, bytes);
        MarkWritten(at, bytes);
    }
}

ZeroedPages& ZeroedPages::operator=(const ZeroedPages& other) {
    if (this != &other) *this = ZeroedPages(other);
    return *this;
}

ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)),
      m_marked(std::move(other.m_marked)),
      m_tended(std::exchange(other.m_tended, 0)) {
    other.m_marked.clear();
}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept {
    if (this != &other) {
        Free();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
        m_marked = std::move(other.m_marked);
        m_tended = std::exchange(other.m_tended, 0);
        other.m_marked.clear();
    }
    return *this;
}

size_t ZeroedPages::PageCount() const { return m_mapped / PageBytes(); }

void ZeroedPages::MarkWritten(size_t offset, size_t length) {
    if (!m_mapped || length == 0 || offset >= m_size) return;
    const size_t page = PageBytes();
    const size_t first = offset / page;
    const size_t last = (std::min(offset + length, m_size) - 1) / page;
    for (size_t i = first; i <= last; ++i) m_marked[i / 64] |= uint64_t{1} << (i % 64);
}

void ZeroedPages::GiveBackZeroPages() {
#ifdef __linux__
    if (!m_mapped) return;
    const size_t page = PageBytes();
    for (size_t word = 0; word < m_marked.size(); ++word) {
        for (uint64_t bits = m_marked[word]; bits != 0; bits &= bits - 1) {
            const size_t i = word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
            uint8_t* at = m_data + i * page;
            if (!AllZero(at, page)) continue;
            // A page that holds zeros reads the same once given back.
            if (madvise(at, page, MADV_DONTNEED) == 0) m_marked[word] &= ~(uint64_t{1} << (i % 64));
        }
    }
#endif
}

void ZeroedPages::TendZeroPages() {
    if (++m_tended < TendPeriod) return;
    m_tended = 0;
    GiveBackZeroPages();
}

size_t ZeroedPages::MarkedPages() const {
    size_t count = 0;
    for (uint64_t bits : m_marked) count += static_cast<size_t>(__builtin_popcountll(bits));
    return count;
}

}  // namespace platform
