// Finding the changed parts of a dirty rectangle.
#include "backend/desktop/changed_tiles.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::desktop {
namespace {

int BytesOf(const ScreenPixels& screen) { return screen.mode == ColorMode::TrueColor ? 4 : 1; }

RECT MakeRect(int left, int top, int right, int bottom) {
    return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                static_cast<int16_t>(bottom)};
}

// The first byte of [0, count) in which a and b differ, count when none does:
// eight bytes at a time, the differing byte found in the difference word.
size_t FirstDifferentByte(const uint8_t* a, const uint8_t* b, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const uint64_t d = x ^ y;
            return i + static_cast<size_t>(std::endian::native == std::endian::little ? std::countr_zero(d)
                                                                                      : std::countl_zero(d)) /
                           8;
        }
    }
    for (; i < count; ++i)
        if (a[i] != b[i]) return i;
    return count;
}

// One past the last byte of [0, count) in which a and b differ, 0 when none does.
size_t LastDifferentByteEnd(const uint8_t* a, const uint8_t* b, size_t count) {
    size_t end = count;
    for (; end >= 8; end -= 8) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a + end - 8, 8);
        std::memcpy(&y, b + end - 8, 8);
        if (x != y) {
            const uint64_t d = x ^ y;
            return end - static_cast<size_t>(std::endian::native == std::endian::little ? std::countl_zero(d)
                                                                                        : std::countr_zero(d)) /
                             8;
        }
    }
    for (; end > 0; --end)
        if (a[end - 1] != b[end - 1]) return end;
    return 0;
}

// One row of the shown copy against the same row of the screen.
struct RowPair {
    const uint8_t* shown;
    const uint8_t* now;
    int bytes;
    const uint32_t* shownColours;  // both null: bytes are compared
    const uint32_t* colours;

    bool PixelDiffers(int x) const { return shownColours[shown[x]] != colours[now[x]]; }
    bool Differs(int left, int right) const {
        if (shownColours) {
            for (int x = left; x < right; ++x)
                if (PixelDiffers(x)) return true;
            return false;
        }
        const ptrdiff_t at = static_cast<ptrdiff_t>(left) * bytes;
        const auto count = static_cast<size_t>(right - left) * bytes;
        return FirstDifferentByte(shown + at, now + at, count) != count;
    }
    // The first and one past the last pixel of [left, right) that differ; left
    // stays at right when none does. A pixel differs when any of its bytes does.
    void Bounds(int& left, int& right) const {
        if (shownColours) {
            while (left < right && !PixelDiffers(left)) ++left;
            while (right > left && !PixelDiffers(right - 1)) --right;
            return;
        }
        if (left >= right) return;
        const ptrdiff_t at = static_cast<ptrdiff_t>(left) * bytes;
        const auto count = static_cast<size_t>(right - left) * bytes;
        const size_t first = FirstDifferentByte(shown + at, now + at, count);
        if (first == count) {
            left = right;
            return;
        }
        const size_t end = LastDifferentByteEnd(shown + at, now + at, count);
        right = left + static_cast<int>((end + bytes - 1) / bytes);
        left += static_cast<int>(first / bytes);
    }
};

}  // namespace

bool ShownScreen::Fits(const ScreenPixels& screen) const {
    return screen.width == m_width && screen.height == m_height && BytesOf(screen) == m_bytes && m_bits.size() > 0;
}

void ShownScreen::ShowBlack(const ScreenPixels& screen) {
    m_width = screen.width;
    m_height = screen.height;
    m_bytes = BytesOf(screen);
    m_bits = ZeroedPages(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * static_cast<size_t>(m_bytes));
    m_valid = true;
}

std::vector<RECT> ShownScreen::Changed(const ScreenPixels& screen, const RECT& area, const uint32_t* shownColours,
                                       const uint32_t* colours) {
    std::vector<RECT> changed;
    const int bytes = BytesOf(screen);
    const int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
    const int right = std::min<int>(area.right, screen.width), bottom = std::min<int>(area.bottom, screen.height);
    if (!screen.bits || left >= right || top >= bottom) return changed;
    const size_t stride = static_cast<size_t>(screen.width) * bytes;
    const bool whole = !m_valid || !Fits(screen);
    if (!Fits(screen)) {
        m_width = screen.width;
        m_height = screen.height;
        m_bytes = bytes;
        m_bits = ZeroedPages(stride * static_cast<size_t>(m_height));
    }
    if (bytes != 1 || !shownColours || !colours) shownColours = colours = nullptr;
    auto shownRow = [&](int y) { return m_bits.data() + static_cast<size_t>(y) * stride; };
    auto screenRow = [&](int y) { return screen.bits + static_cast<ptrdiff_t>(y) * screen.stride; };
    auto row = [&](int y) { return RowPair{shownRow(y), screenRow(y), bytes, shownColours, colours}; };
    auto remember = [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(r.left) * bytes;
            const size_t length = static_cast<size_t>(r.right - r.left) * bytes;
            std::memcpy(m_bits.data() + at, screenRow(y) + static_cast<ptrdiff_t>(r.left) * bytes, length);
            m_bits.MarkWritten(at, length);
        }
    };
    if (whole) {
        const RECT all = MakeRect(left, top, right, bottom);
        remember(all);
        m_bits.GiveBackZeroPages();
        m_valid = true;
        changed.push_back(all);
        return changed;
    }
    for (int tileTop = top / TileSize * TileSize; tileTop < bottom; tileTop += TileSize) {
        const int rowsTop = std::max(tileTop, top), rowsBottom = std::min(tileTop + TileSize, bottom);
        int runLeft = -1;
        int runRight = -1;
        // The run of differing tiles, cut to the pixels that differ in it.
        auto flush = [&] {
            if (runLeft < 0) return;
            int boundsLeft = runRight, boundsRight = runLeft, boundsTop = -1, boundsBottom = -1;
            for (int y = rowsTop; y < rowsBottom; ++y) {
                int first = runLeft, last = runRight;
                row(y).Bounds(first, last);
                if (first >= last) continue;
                if (boundsTop < 0) boundsTop = y;
                boundsBottom = y + 1;
                boundsLeft = std::min(boundsLeft, first);
                boundsRight = std::max(boundsRight, last);
            }
            if (boundsTop >= 0) {
                const RECT r = MakeRect(boundsLeft, boundsTop, boundsRight, boundsBottom);
                if (!shownColours) remember(r);
                changed.push_back(r);
            }
            runLeft = -1;
        };
        for (int tileLeft = left / TileSize * TileSize; tileLeft < right; tileLeft += TileSize) {
            const int colsLeft = std::max(tileLeft, left), colsRight = std::min(tileLeft + TileSize, right);
            bool differs = false;
            for (int y = rowsTop; y < rowsBottom && !differs; ++y) differs = row(y).Differs(colsLeft, colsRight);
            if (differs) {
                if (runLeft < 0) runLeft = colsLeft;
                runRight = colsRight;
            } else {
                flush();
            }
        }
        flush();
    }
    // After a recolouring the whole area is taken as shown: a pixel of another
    // index in the colour it was shown in is shown in its new index's colour.
    if (shownColours) remember(MakeRect(left, top, right, bottom));
    // What was shown black again (a walker gone on) costs nothing from here.
    m_bits.TendZeroPages();
    return changed;
}

}  // namespace platform::desktop
