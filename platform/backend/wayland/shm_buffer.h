// Shared-memory buffers of 32-bit XRGB pixels for a surface. The compositor
// reads a buffer after a commit and hands it back with a release; until then it
// is busy and must not be drawn in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "backend/desktop/enlarge.h"
#include "platform/backend.h"

struct wl_buffer;
struct wl_shm;
struct wl_surface;

namespace platform::wayland {

// The pixels as the enlargement writes them: XRGB8888, the one format every
// compositor takes.
desktop::DeviceFormat XrgbFormat();

// A file of memory only (never on a disk) of `bytes`, mapped shared for a
// wl_shm pool: its pixels, with the descriptor in `fd` for the pool; null when
// it cannot be had. It reads as zeros, and no page of it is held until written.
void* MapMemoryFile(const char* name, size_t bytes, int& fd);

class ShmBuffer {
public:
    ShmBuffer() = default;
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;
    ~ShmBuffer() { Destroy(); }

    // Makes (or remakes) a buffer of width x height device pixels, black.
    // False when the memory cannot be had.
    bool Make(wl_shm* shm, int width, int height);
    void Destroy();

    bool IsMade() const { return m_buffer != nullptr; }
    bool Busy() const { return m_busy; }
    // Called on the platform's thread when the compositor hands the buffer back.
    void OnRelease(std::function<void()> released) { m_released = std::move(released); }
    // The buffer goes to the compositor with the next commit.
    wl_buffer* Attach() {
        m_busy = true;
        return m_buffer;
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The whole buffer as device pixels at device (0, 0).
    desktop::DevicePixels Pixels() const;
    void FillBlack();

private:
    static void Released(void* data, wl_buffer* buffer);

    wl_buffer* m_buffer{nullptr};
    uint8_t* m_pixels{nullptr};
    size_t m_bytes{0};
    int m_width{0};
    int m_height{0};
    bool m_busy{false};
    std::function<void()> m_released;
};

}  // namespace platform::wayland

namespace platform::wayland {

// What one surface shows: two buffers that take turns where the compositor
// keeps the buffer it shows until another replaces it (wlroots' software
// renderer reads the client's memory at every repaint), one where it copies it. Each remembers the
// parts of the screen that changed since it was last drawn, so that only
// those are enlarged into it.
class SurfaceBuffers {
public:
    // Both buffers at width x height device pixels, everything to be drawn
    // anew; nothing is remade when they have that size. False when the memory
    // cannot be had.
    bool Resize(wl_shm* shm, int width, int height);
    void Destroy();
    bool IsMade() const { return m_buffers[0].IsMade(); }
    // Called when the compositor hands a buffer back.
    void OnRelease(const std::function<void()>& released);

    // The screen's `area` changed: each buffer draws it before it is shown again.
    void Changed(const RECT& area);
    // Everything is to be drawn anew (a new part of the screen shows).
    void Invalidate();
    // Whether a buffer lacks something.
    bool HasWork() const;

    // Draws into a free buffer what it lacks of `screen`'s `area` (screen
    // pixels), each screen pixel `enlarge` x `enlarge` device pixels and the
    // screen's pixel (0, 0) at the buffer's device pixel (-originX, -originY),
    // black beyond the screen; attaches it to `surface` with the damage and
    // commits. False (nothing done) when both buffers are busy.
    bool Show(wl_surface* surface, const ScreenPixels& screen, const RECT& area, int enlarge, int originX, int originY,
              const desktop::PaletteMap& palette);

private:
    ShmBuffer m_buffers[2];
    wl_shm* m_shm{nullptr};
    std::function<void()> m_released;
    std::vector<RECT> m_pending[2];
    bool m_whole[2]{true, true};
};

}  // namespace platform::wayland
