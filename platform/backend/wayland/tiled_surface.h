// A surface shown as tiles: a small black buffer stretched over all of it, and above
// it a subsurface for each tile of the screen that is not black, with a buffer
// of its own that the compositor enlarges (wp_viewporter). wlroots' software
// renderer reads a buffer for as long as it shows it, so that whatever changes
// needs other memory until the new picture shows; in tiles that is the lit
// tiles and those that change, not two copies of the whole screen. The
// saver's screen is black but for its walkers and its prompt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "backend/desktop/enlarge.h"
#include "backend/wayland/connection.h"
#include "platform/backend.h"

struct wl_buffer;
struct wl_shm_pool;
struct wl_subsurface;
struct wl_surface;
struct wp_viewport;

namespace platform::wayland {

class TiledSurface {
public:
    // A tile is TileWidth x TileHeight screen pixels, its buffer whole pages
    // of XRGB pixels.
    static constexpr int TileWidth = 32;
    static constexpr int TileHeight = 32;

    TiledSurface() = default;
    TiledSurface(const TiledSurface&) = delete;
    TiledSurface& operator=(const TiledSurface&) = delete;
    ~TiledSurface() { Close(); }

    // Tiles on `surface` (which has a viewport whose destination is the
    // surface's size) for the screen's `area`, each screen pixel `scale` x
    // `scale` logical pixels, the area's top-left pixel at the surface's (0, 0).
    // Nothing is shown before the first Show. False when the shared memory
    // cannot be had.
    bool Open(const Globals& globals, wl_surface* surface, const RECT& area, int scale);
    void Close();
    bool IsOpen() const { return m_pool != nullptr; }
    // Whether the tiles are for this area and scale.
    bool Fits(const RECT& area, int scale) const;
    // Called when the compositor hands a tile's buffer back.
    void OnRelease(std::function<void()> released) { m_released = std::move(released); }

    // The screen's `area` changed: the tiles it touches are drawn again.
    void Changed(const RECT& area);
    // Every tile is to be drawn again.
    void Invalidate();
    // Whether a tile waits to be drawn.
    bool HasWork() const { return m_dirtyCount > 0; }

    // Draws every tile that changed and has a buffer free (a lit tile gets
    // one, a black one none), then commits the surface, so that they all show
    // at once. Before the screen has pixels the surface shows black.
    void Show(const ScreenPixels& screen, const desktop::PaletteMap& palette);

    // What the tiles hold now: buffers shown or waiting for the compositor, and
    // free ones that still have their memory.
    size_t BuffersInUse() const { return m_slots.size() - m_free.size(); }
    size_t FreeWithMemory() const { return m_free.size() - m_freeWithoutMemory; }

private:
    enum class Use : uint8_t { Free, Shown, Replaced };
    struct Slot {
        TiledSurface* owner{nullptr};
        wl_buffer* buffer{nullptr};
        int tile{-1};
        Use use{Use::Free};
        bool busy{false};     // the compositor has not handed it back
        uint32_t freedAt{0};  // the Show at which it became free
    };
    struct Tile {
        wl_surface* surface{nullptr};
        wl_subsurface* subsurface{nullptr};
        wp_viewport* viewport{nullptr};
        int shown{-1};    // the slot it shows, or -1: hidden, the black below shows
        int replaced{0};  // slots it showed before that the compositor still holds
        bool dirty{false};
        // What changed since it was last drawn, in its own pixels (0..TileWidth,
        // 0..TileHeight); the rest of what it shows stands.
        int16_t left{0}, top{0}, right{0}, bottom{0};
        // The pixels that are not black in what it shows (0 when hidden).
        uint16_t lit{0};
    };

    static void Released(void* data, wl_buffer* buffer);
    RECT TileRect(int tile) const;
    // Draws one tile; false when it has to wait for a buffer. `sent`: whether
    // it gave the compositor anything.
    bool DrawTile(int tile, const ScreenPixels& screen, const desktop::PaletteMap& palette, bool& sent);
    bool MakeTileSurface(int tile);
    int TakeSlot();
    void Replace(int slot);
    void Free(int slot);
    // Gives the memory of buffers free for a while back to the system.
    void ReturnIdleMemory();
    uint8_t* SlotPixels(int slot) const;
    // The pixels that are not black in `part` (screen pixels) of the tile
    // `r` as `slot` holds it.
    int LitInSlot(int slot, const RECT& r, const RECT& part) const;

    Globals m_globals;
    wl_surface* m_surface{nullptr};
    RECT m_area{0, 0, 0, 0};
    int m_scale{1};
    int m_columns{0};
    int m_rows{0};
    std::vector<Tile> m_tiles;
    size_t m_dirtyCount{0};

    // One pool of shared memory: the black buffer's pages first, then the
    // pages of each slot. Pages that were never drawn in, or were given back, hold
    // no memory.
    wl_shm_pool* m_pool{nullptr};
    uint8_t* m_memory{nullptr};
    size_t m_bytes{0};
    wl_buffer* m_black{nullptr};  // stretched over the surface
    int m_blackWidth{1};
    int m_blackHeight{1};
    size_t m_slotsOffset{0};
    bool m_blackShown{false};
    std::vector<Slot> m_slots;  // never resized while open: the buffers' listeners point into it
    std::vector<int> m_free;    // the most recently freed last; the first m_freeWithoutMemory hold no memory
    size_t m_freeWithoutMemory{0};
    uint32_t m_shows{0};
    std::function<void()> m_released;
};

}  // namespace platform::wayland
