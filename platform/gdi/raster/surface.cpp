// Surfaces and their pixel stores, rectangles, and the binary raster operations.
#include "gdi/raster/surface.h"

#include <algorithm>
#include <mutex>

namespace platform::gdi::raster {

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.Empty()) return {};
    return r;
}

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

Surface::Surface(Format format, int width, int height, uint32_t mask)
    : m_format(format), m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_mask(mask) {
    m_stride = m_width * (format == Format::Rgb32 ? 4 : 1);
    m_pixels = Cache().Take(static_cast<size_t>(m_stride) * m_height);
}

Surface::~Surface() { Cache().Give(std::move(m_pixels)); }

void Surface::Fill(uint32_t value) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) Set(x, y, value);
}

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
