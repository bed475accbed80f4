// A surface shown as tiles.
#include "backend/wayland/tiled_surface.h"

#include <unistd.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include <wayland-client.h>

#include "backend/wayland/shm_buffer.h"
#include "viewporter-client.h"

namespace platform::wayland {
namespace {

constexpr size_t PageBytes = 4096;
constexpr int TileWidth = TiledSurface::TileWidth;
constexpr int TileHeight = TiledSurface::TileHeight;
constexpr int TileStride = TileWidth * 4;
constexpr size_t SlotBytes = static_cast<size_t>(TileStride) * TileHeight;
static_assert(SlotBytes % PageBytes == 0, "a slot's memory is given back in whole pages");
// A free buffer keeps its memory this many Shows (a few ticks), so that the
// tiles of a walker take turns in the same pages instead of new ones.
constexpr uint32_t KeepFreeShows = 8;

// The side of the black buffer stretched over `shown` logical pixels. The
// software renderer samples through a 16.16 fixed-point scale whose rounding
// can carry the centre of the last pixels past the buffer's edge, where
// nothing is drawn (one black pixel over 1080 rows left the last six
// uncovered); the last centre stays inside while the side is more than
// shown^2 / 2^16, and twice that is kept.
int BlackSide(int shown) { return std::min(shown, shown * shown / 32768 + 2); }

// The pixels of `r` that are not black.
int LitPixels(const ScreenPixels& screen, const RECT& r, const desktop::PaletteMap& palette) {
    int lit = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = screen.bits + static_cast<ptrdiff_t>(y) * screen.stride;
        if (screen.mode == ColorMode::TrueColor) {
            for (int x = r.left; x < r.right; ++x) {
                const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
                lit += (p[0] | p[1] | p[2]) != 0;
            }
        } else {
            for (int x = r.left; x < r.right; ++x) lit += palette.device[row[x]] != 0;
        }
    }
    return lit;
}

}  // namespace

bool TiledSurface::Open(const Globals& globals, wl_surface* surface, const RECT& area, int scale) {
    Close();
    if (!globals.shm || !globals.subcompositor || !globals.viewporter || !surface) return false;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width < 1 || height < 1 || scale < 1) return false;
    m_columns = (width + TileWidth - 1) / TileWidth;
    m_rows = (height + TileHeight - 1) / TileHeight;
    const size_t tiles = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows);
    // Two buffers a tile at most: the one shown and the one replacing it.
    const size_t slots = 2 * tiles;
    const int blackWidth = BlackSide(width * scale);
    const int blackHeight = BlackSide(height * scale);
    const size_t blackBytes = (static_cast<size_t>(blackWidth) * static_cast<size_t>(blackHeight) * 4 + PageBytes - 1) /
                              PageBytes * PageBytes;
    const size_t bytes = blackBytes + slots * SlotBytes;
    if (bytes > static_cast<size_t>(INT32_MAX)) return false;
    int fd = -1;
    void* memory = MapMemoryFile("display-tiles", bytes, fd);
    if (!memory) return false;
    m_pool = wl_shm_create_pool(globals.shm, fd, static_cast<int32_t>(bytes));
    close(fd);
    m_memory = static_cast<uint8_t*>(memory);
    m_bytes = bytes;
    m_globals = globals;
    m_surface = surface;
    m_area = area;
    m_scale = scale;
    // The first pages read as zeros: black.
    m_black = wl_shm_pool_create_buffer(m_pool, 0, blackWidth, blackHeight, blackWidth * 4, WL_SHM_FORMAT_XRGB8888);
    m_blackWidth = blackWidth;
    m_blackHeight = blackHeight;
    m_slotsOffset = blackBytes;
    m_blackShown = false;
    m_tiles.assign(tiles, Tile{});
    m_slots.assign(slots, Slot{});
    m_free.clear();
    m_free.reserve(slots);
    // Taken from the end: the first slots first.
    for (size_t i = slots; i-- > 0;) {
        m_slots[i].owner = this;
        m_free.push_back(static_cast<int>(i));
    }
    m_freeWithoutMemory = slots;
    m_shows = 0;
    Invalidate();
    return true;
}

void TiledSurface::Close() {
    for (Tile& tile : m_tiles) {
        if (tile.viewport) wp_viewport_destroy(tile.viewport);
        if (tile.subsurface) wl_subsurface_destroy(tile.subsurface);
        if (tile.surface) wl_surface_destroy(tile.surface);
    }
    m_tiles.clear();
    for (Slot& slot : m_slots)
        if (slot.buffer) wl_buffer_destroy(slot.buffer);
    m_slots.clear();
    m_free.clear();
    m_freeWithoutMemory = 0;
    if (m_black) wl_buffer_destroy(m_black);
    m_black = nullptr;
    if (m_pool) wl_shm_pool_destroy(m_pool);
    m_pool = nullptr;
    if (m_memory) munmap(m_memory, m_bytes);
    m_memory = nullptr;
    m_bytes = 0;
    m_surface = nullptr;
    m_dirtyCount = 0;
    m_columns = m_rows = 0;
}

bool TiledSurface::Fits(const RECT& area, int scale) const {
    return IsOpen() && scale == m_scale && area.left == m_area.left && area.top == m_area.top &&
           area.right == m_area.right && area.bottom == m_area.bottom;
}

RECT TiledSurface::TileRect(int tile) const {
    const int column = tile % m_columns;
    const int row = tile / m_columns;
    const int left = m_area.left + column * TileWidth;
    const int top = m_area.top + row * TileHeight;
    return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top),
                static_cast<int16_t>(std::min<int>(left + TileWidth, m_area.right)),
                static_cast<int16_t>(std::min<int>(top + TileHeight, m_area.bottom))};
}

void TiledSurface::Changed(const RECT& area) {
    if (!IsOpen()) return;
    const int left = std::max<int>(area.left, m_area.left) - m_area.left;
    const int top = std::max<int>(area.top, m_area.top) - m_area.top;
    const int right = std::min<int>(area.right, m_area.right) - m_area.left;
    const int bottom = std::min<int>(area.bottom, m_area.bottom) - m_area.top;
    if (left >= right || top >= bottom) return;
    for (int row = top / TileHeight; row <= (bottom - 1) / TileHeight; ++row)
        for (int column = left / TileWidth; column <= (right - 1) / TileWidth; ++column) {
            Tile& tile = m_tiles[static_cast<size_t>(row * m_columns + column)];
            const auto l = static_cast<int16_t>(std::max(left - column * TileWidth, 0));
            const auto t = static_cast<int16_t>(std::max(top - row * TileHeight, 0));
            const auto r = static_cast<int16_t>(std::min(right - column * TileWidth, TileWidth));
            const auto b = static_cast<int16_t>(std::min(bottom - row * TileHeight, TileHeight));
            if (!tile.dirty) {
                ++m_dirtyCount;
                tile.dirty = true;
                tile.left = l;
                tile.top = t;
                tile.right = r;
                tile.bottom = b;
                continue;
            }
            tile.left = std::min(tile.left, l);
            tile.top = std::min(tile.top, t);
            tile.right = std::max(tile.right, r);
            tile.bottom = std::max(tile.bottom, b);
        }
}

void TiledSurface::Invalidate() {
    for (Tile& tile : m_tiles) {
        tile.dirty = true;
        tile.left = tile.top = 0;
        tile.right = TileWidth;
        tile.bottom = TileHeight;
    }
    m_dirtyCount = m_tiles.size();
}

void TiledSurface::Show(const ScreenPixels& screen, const desktop::PaletteMap& palette) {
    if (!IsOpen()) return;
    ++m_shows;
    bool sent = false;
    if (!m_blackShown) {
        wl_surface_attach(m_surface, m_black, 0, 0);
        wl_surface_damage_buffer(m_surface, 0, 0, m_blackWidth, m_blackHeight);
        m_blackShown = true;
        sent = true;
    }
    if (screen.bits && m_dirtyCount > 0) {
        for (size_t i = 0; i < m_tiles.size(); ++i) {
            if (!m_tiles[i].dirty || !DrawTile(static_cast<int>(i), screen, palette, sent)) continue;
            m_tiles[i].dirty = false;
            --m_dirtyCount;
        }
    }
    // The tiles' subsurfaces are synchronised: what they were given shows
    // with this commit, all at once. With nothing given (every changed tile
    // still waits for a buffer) there is nothing to commit.
    if (sent) wl_surface_commit(m_surface);
    ReturnIdleMemory();
}

bool TiledSurface::DrawTile(int index, const ScreenPixels& screen, const desktop::PaletteMap& palette, bool& sent) {
    Tile& tile = m_tiles[static_cast<size_t>(index)];
    const RECT r = TileRect(index);
    // Only what changed is looked at, drawn and damaged: the rest of a tile
    // shown stands (a hidden tile's rest is black), and whether the tile is
    // black follows from what it showed there and what the screen has now.
    const RECT part{static_cast<int16_t>(r.left + tile.left), static_cast<int16_t>(r.top + tile.top),
                    static_cast<int16_t>(std::min<int>(r.left + tile.right, r.right)),
                    static_cast<int16_t>(std::min<int>(r.top + tile.bottom, r.bottom))};
    const int before = tile.shown >= 0 ? LitInSlot(tile.shown, r, part) : 0;
    const int lit = tile.lit - before + LitPixels(screen, part, palette);
    if (lit <= 0) {
        if (tile.shown >= 0) {
            wl_surface_attach(tile.surface, nullptr, 0, 0);
            wl_surface_commit(tile.surface);
            Replace(tile.shown);
            tile.shown = -1;
            sent = true;
        }
        tile.lit = 0;
        return true;
    }
    int slot = tile.shown;
    // A compositor that copies what it is given hands the buffer back at
    // once: it is drawn again in place.
    if (slot < 0 || m_slots[static_cast<size_t>(slot)].busy) {
        if (tile.replaced > 0) return false;
        slot = TakeSlot();
        if (slot < 0) return false;
    }
    if (!tile.surface && !MakeTileSurface(index)) return false;
    Slot& s = m_slots[static_cast<size_t>(slot)];
    if (!s.buffer) {
        s.buffer = wl_shm_pool_create_buffer(m_pool, static_cast<int32_t>(SlotPixels(slot) - m_memory), TileWidth,
                                             TileHeight, TileStride, WL_SHM_FORMAT_XRGB8888);
        static const wl_buffer_listener listener = {Released};
        wl_buffer_add_listener(s.buffer, &listener, &s);
    }
    // A new buffer gets the rest from the one shown; a tile that was hidden
    // is drawn whole.
    RECT drawn = r;
    if (tile.shown >= 0) {
        if (slot != tile.shown) std::memcpy(SlotPixels(slot), SlotPixels(tile.shown), SlotBytes);
        drawn = part;
    }
    desktop::DevicePixels target;
    target.pixels = SlotPixels(slot);
    target.pitch = TileStride;
    target.width = r.right - r.left;
    target.height = r.bottom - r.top;
    target.left = r.left;
    target.top = r.top;
    desktop::EnlargeArea(screen, drawn, 1, XrgbFormat(), palette, target);
    wl_surface_attach(tile.surface, s.buffer, 0, 0);
    wl_surface_damage_buffer(tile.surface, drawn.left - r.left, drawn.top - r.top, drawn.right - drawn.left,
                             drawn.bottom - drawn.top);
    wl_surface_commit(tile.surface);
    sent = true;
    tile.lit = static_cast<uint16_t>(lit);
    s.busy = true;
    if (slot != tile.shown) {
        if (tile.shown >= 0) Replace(tile.shown);
        tile.shown = slot;
        s.use = Use::Shown;
        s.tile = index;
    }
    return true;
}

bool TiledSurface::MakeTileSurface(int index) {
    Tile& tile = m_tiles[static_cast<size_t>(index)];
    const RECT r = TileRect(index);
    tile.surface = wl_compositor_create_surface(m_globals.compositor);
    if (!tile.surface) return false;
    tile.subsurface = wl_subcompositor_get_subsurface(m_globals.subcompositor, tile.surface, m_surface);
    wl_subsurface_set_position(tile.subsurface, (r.left - m_area.left) * m_scale, (r.top - m_area.top) * m_scale);
    // The pointer goes through to the surface below, whose coordinates the
    // input reads.
    wl_region* nothing = wl_compositor_create_region(m_globals.compositor);
    wl_surface_set_input_region(tile.surface, nothing);
    wl_region_destroy(nothing);
    tile.viewport = wp_viewporter_get_viewport(m_globals.viewporter, tile.surface);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // A tile cut by the area's edge shows only the part of its buffer inside.
    if (width < TileWidth || height < TileHeight)
        wp_viewport_set_source(tile.viewport, 0, 0, wl_fixed_from_int(width), wl_fixed_from_int(height));
    wp_viewport_set_destination(tile.viewport, width * m_scale, height * m_scale);
    return true;
}

int TiledSurface::TakeSlot() {
    if (m_free.empty()) return -1;
    const int slot = m_free.back();
    m_free.pop_back();
    m_freeWithoutMemory = std::min(m_freeWithoutMemory, m_free.size());
    return slot;
}

// The tile no longer shows `slot`: it is free once the compositor lets it go.
void TiledSurface::Replace(int slot) {
    Slot& s = m_slots[static_cast<size_t>(slot)];
    if (!s.busy) {
        Free(slot);
        return;
    }
    s.use = Use::Replaced;
    ++m_tiles[static_cast<size_t>(s.tile)].replaced;
}

void TiledSurface::Free(int slot) {
    Slot& s = m_slots[static_cast<size_t>(slot)];
    s.use = Use::Free;
    s.tile = -1;
    s.freedAt = m_shows;
    m_free.push_back(slot);
}

void TiledSurface::Released(void* data, wl_buffer*) {
    auto* s = static_cast<Slot*>(data);
    TiledSurface* self = s->owner;
    s->busy = false;
    if (s->use == Use::Replaced) {
        --self->m_tiles[static_cast<size_t>(s->tile)].replaced;
        self->Free(static_cast<int>(s - self->m_slots.data()));
    }
    if (self->m_released) self->m_released();
}

void TiledSurface::ReturnIdleMemory() {
    // The free list runs from the longest free to the most recently freed.
    while (m_freeWithoutMemory < m_free.size()) {
        const int slot = m_free[m_freeWithoutMemory];
        if (m_shows - m_slots[static_cast<size_t>(slot)].freedAt < KeepFreeShows) break;
        madvise(SlotPixels(slot), SlotBytes, MADV_REMOVE);
        ++m_freeWithoutMemory;
    }
}

int TiledSurface::LitInSlot(int slot, const RECT& r, const RECT& part) const {
    const uint8_t* pixels = SlotPixels(slot);
    int lit = 0;
    for (int y = part.top; y < part.bottom; ++y) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y - r.top) * TileStride;
        for (int x = part.left; x < part.right; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x - r.left) * 4, 4);
            lit += (pixel & 0x00ffffffu) != 0;
        }
    }
    return lit;
}

uint8_t* TiledSurface::SlotPixels(int slot) const {
    return m_memory + m_slotsOffset + static_cast<size_t>(slot) * SlotBytes;
}

}  // namespace platform::wayland
