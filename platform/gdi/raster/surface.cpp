// Surfaces and their pixel stores, rectangles, and the binary raster operations.
#include "gdi/raster/surface.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace platform::gdi::raster {

// Rectangles that do not overlap give the zero rectangle, never one with crossed edges.
Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.Empty()) return {};
    return r;
}

// The bounding box of both. An empty operand is skipped, otherwise a zero rectangle would stretch
// the box to the origin.
Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

namespace {

// Pixel stores of deleted surfaces, kept for the next surfaces of the same size.
// Only stores large enough to come from the system's own pages are kept, and
// no more than a scene's frames (5 x 5) with room to spare.
class PixelCache {
public:
    // Reuses a store only when its size matches exactly, and clears it, so the caller gets zeroed
    // pixels whether the store is new or reused.
    std::vector<uint8_t> Take(size_t bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_stores.size(); ++i) {
            if (m_stores[i].size() != bytes) continue;
            std::vector<uint8_t> store = std::move(m_stores[i]);
            m_stores.erase(m_stores.begin() + static_cast<ptrdiff_t>(i));
            m_bytes -= bytes;
            std::fill(store.begin(), store.end(), 0);
            return store;
        }
        return std::vector<uint8_t>(bytes, 0);
    }
    // A store outside the size limits is not taken and stays with the caller. Otherwise the oldest
    // stores are dropped until both the count and the byte total leave room; as the store itself
    // is at most MaxBytes, an empty cache can always hold it.
    void Give(std::vector<uint8_t>&& store) {
        if (store.size() < MinBytes || store.size() > MaxBytes) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        while (!m_stores.empty() && (m_stores.size() >= MaxStores || m_bytes + store.size() > MaxBytes)) {
            m_bytes -= m_stores.front().size();
            m_stores.erase(m_stores.begin());
        }
        m_bytes += store.size();
        m_stores.push_back(std::move(store));
    }

private:
    static constexpr size_t MinBytes = 64 * 1024;
    static constexpr size_t MaxBytes = 32 * 1024 * 1024;
    static constexpr size_t MaxStores = 32;
    std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_stores;  // oldest first
    size_t m_bytes{0};
};

PixelCache& Cache() {
    static PixelCache cache;
    return cache;
}

}  // namespace

Surface::Surface(Format format, int width, int height, uint32_t mask, Store store)
    : m_format(format), m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_mask(mask) {
    // Rows are packed without padding: 10 pixels of Rgb32 take 40 bytes. StretchBlit relies on
    // this when it copies a whole stride as one row of pixels.
    m_stride = m_width * (format == Format::Rgb32 ? 4 : 1);
    const size_t bytes = static_cast<size_t>(m_stride) * m_height;
    // An empty surface uses the vector even when sparse pages were asked for.
    if (store == Store::SparsePages && bytes > 0)
        m_pages = ZeroedPages(bytes);
    else
        m_pixels = Cache().Take(bytes);
    m_data = StoreBytes();
}

Surface::~Surface() { Cache().Give(std::move(m_pixels)); }

// The data pointer is worked out anew from this surface's own store; copying the other's pointer
// would tie this surface to the other's lifetime.
Surface::Surface(const Surface& other)
    : m_format(other.m_format),
      m_width(other.m_width),
      m_height(other.m_height),
      m_stride(other.m_stride),
      m_mask(other.m_mask),
      m_pixels(other.m_pixels),
      m_pages(other.m_pages) {
    m_data = StoreBytes();
}

// The copy is completed before it is moved in, so a failed allocation leaves this surface as it
// was.
Surface& Surface::operator=(const Surface& other) {
    if (this != &other) *this = Surface(other);
    return *this;
}

Surface::Surface(Surface&& other) noexcept
    : m_format(other.m_format),
      m_width(other.m_width),
      m_height(other.m_height),
      m_stride(other.m_stride),
      m_mask(other.m_mask),
      m_pixels(std::move(other.m_pixels)),
      m_pages(std::move(other.m_pages)) {
    m_data = StoreBytes();
    // The source keeps its width and height but has no pixels, so it must be assigned to again
    // before anything draws on it or reads it.
    other.m_pixels.clear();
    other.m_data = nullptr;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        // The old pixels go to the cache before they are replaced, as in the destructor.
        Cache().Give(std::move(m_pixels));
        m_format = other.m_format;
        m_width = other.m_width;
        m_height = other.m_height;
        m_stride = other.m_stride;
        m_mask = other.m_mask;
        m_pixels = std::move(other.m_pixels);
        m_pages = std::move(other.m_pages);
        m_data = StoreBytes();
        other.m_pixels.clear();
        other.m_data = nullptr;
    }
    return *this;
}

// Does nothing for a surface whose pixels are in the vector.
void Surface::MarkDrawn(const Rect& r) {
    if (!m_pages.size()) return;
    const Rect area = Intersect(r, Bounds());
    if (area.Empty()) return;
    const int bytes = m_format == Format::Rgb32 ? 4 : 1;
    // Rows of a page's width or more: one mark a row; narrower rows lie in
    // few pages, marked as one span.
    const size_t first = static_cast<size_t>(area.top) * m_stride + static_cast<size_t>(area.left) * bytes;
    const size_t width = static_cast<size_t>(area.right - area.left) * bytes;
    if (static_cast<size_t>(m_stride) < PageBytes()) {
        // The span runs from the first row's left edge to the last row's right edge, bytes beside
        // the area included. With a stride of 400 and one byte a pixel, columns 10 to 19 of rows 2
        // and 3 give 810 to 1220.
        const size_t last = static_cast<size_t>(area.bottom - 1) * m_stride + static_cast<size_t>(area.right) * bytes;
        m_pages.MarkWritten(first, last - first);
        return;
    }
    for (int y = area.top; y < area.bottom; ++y)
        m_pages.MarkWritten(first + static_cast<size_t>(y - area.top) * m_stride, width);
}

void Surface::Fill(uint32_t value) {
    MarkDrawn(Bounds());
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) Set(x, y, value);
}

// Bit i of the result is the output for pattern bit 2, source bit 1 and destination bit 0 of i.
// The source bit is ignored, so its value never matters. R2_COPYPEN, 13, gives table 12, set where
// p is 1, hence 0xF0; R2_XORPEN, 7, gives 0x5A.
uint8_t Rop2ToRop3(int rop2) {
    if (rop2 < 1 || rop2 > 16) rop2 = 13;  // R2_COPYPEN
    unsigned table = static_cast<unsigned>(rop2 - 1);
    uint8_t rop = 0;
    for (int i = 0; i < 8; ++i) {
        int p = (i >> 2) & 1;
        int d = i & 1;
        if ((table >> (p * 2 + d)) & 1) rop |= static_cast<uint8_t>(1 << i);
    }
    return rop;
}

}  // namespace platform::gdi::raster
