// Shared-memory buffers.
#include "backend/wayland/shm_buffer.h"

#include <unistd.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include <wayland-client.h>

namespace platform::wayland {

desktop::DeviceFormat XrgbFormat() {
    desktop::DeviceFormat format;
    format.bytesPerPixel = 4;
    // With these shifts red 0x12, green 0x34 and blue 0x56 make the pixel value 0x00123456.
    format.redShift = 16;
    format.greenShift = 8;
    format.blueShift = 0;
    format.opaque = 0;  // the X of XRGB: ignored by the compositor
    return format;
}

// On success the caller owns both the mapping and the descriptor and has to release each. On
// failure `fd` is -1 and nothing is left to close or unmap.
void* MapMemoryFile(const char* name, size_t bytes, int& fd) {
    // Sealing is not needed: the memory is ours.
    fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    // A new memory file has length zero, so it gets its size before its pages can be touched
    // through the mapping.
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory != MAP_FAILED) return memory;
    }
    close(fd);
    fd = -1;
    return nullptr;
}

bool ShmBuffer::Make(wl_shm* shm, int width, int height) {
    // The old buffer goes first, so a failure further down leaves the object unmade rather than
    // with its previous size. The release callback survives a remake.
    Destroy();
    if (!shm || width < 1 || height < 1) return false;
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bytes = stride * static_cast<size_t>(height);
    // The protocol carries the pool's size as a signed 32-bit number. 1920 x 1080 gives a stride
    // of 7680 and 8294400 bytes, well inside it.
    if (bytes > static_cast<size_t>(INT32_MAX)) return false;
    int fd = -1;
    void* memory = MapMemoryFile("display-buffer", bytes, fd);
    if (!memory) return false;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    m_buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory; the pool and the file can go.
    wl_shm_pool_destroy(pool);
    close(fd);
    m_pixels = static_cast<uint8_t*>(memory);
    m_bytes = bytes;
    m_width = width;
    m_height = height;
    m_busy = false;
    // The library keeps the pointer to the listener, not a copy, hence the static. `this` goes
    // along as the data for Released, so the object must stay at its address while the buffer
    // exists.
    static const wl_buffer_listener listener = {Released};
    wl_buffer_add_listener(m_buffer, &listener, this);
    // A new memory file reads as zeros: black in XRGB, and no page of it is
    // held until it is drawn in.
    return true;
}

void ShmBuffer::Destroy() {
    if (m_buffer) wl_buffer_destroy(m_buffer);
    // The unmapping needs the old m_bytes, so the fields are reset only afterwards; the nulls make
    // a second call harmless.
    if (m_pixels) munmap(m_pixels, m_bytes);
    m_buffer = nullptr;
    m_pixels = nullptr;
    m_bytes = 0;
    m_width = m_height = 0;
    m_busy = false;
}

desktop::DevicePixels ShmBuffer::Pixels() const {
    desktop::DevicePixels pixels;
    pixels.pixels = m_pixels;
    pixels.pitch = m_width * 4;
    pixels.width = m_width;
    pixels.height = m_height;
    return pixels;
}

void ShmBuffer::FillBlack() {
    if (m_pixels) std::memset(m_pixels, 0, m_bytes);
}

void ShmBuffer::Released(void* data, wl_buffer*) {
    auto* self = static_cast<ShmBuffer*>(data);
    // Cleared before the callback runs, so that a callback that draws at once finds this buffer
    // free.
    self->m_busy = false;
    if (self->m_released) self->m_released();
}

}  // namespace platform::wayland

namespace platform::wayland {
namespace {

// Past this many separate areas waiting for a buffer, their bounding box is
// drawn instead.
constexpr size_t MaxPendingAreas = 64;

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Right and bottom are exclusive, so areas that merely touch give the empty rectangle.
    if (r.left >= r.right || r.top >= r.bottom) return RECT{0, 0, 0, 0};
    return r;
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

bool SurfaceBuffers::Resize(wl_shm* shm, int width, int height) {
    if (IsMade() && m_buffers[0].Width() == width && m_buffers[0].Height() == height) return true;
    // The second buffer only when the compositor keeps the first one while
    // another is drawn (a compositor that copies what it is given releases
    // it at once, and one buffer is all it takes).
    m_buffers[1].Destroy();
    // Kept for Show, which makes the second buffer on demand.
    m_shm = shm;
    if (!m_buffers[0].Make(shm, width, height)) {
        Destroy();
        return false;
    }
    Invalidate();
    return true;
}

void SurfaceBuffers::Destroy() {
    for (ShmBuffer& buffer : m_buffers) buffer.Destroy();
    Invalidate();
}

void SurfaceBuffers::OnRelease(const std::function<void()>& released) {
    m_released = released;
    for (ShmBuffer& buffer : m_buffers) buffer.OnRelease(released);
}

void SurfaceBuffers::Changed(const RECT& area) {
    if (IsEmpty(area)) return;
    for (int i = 0; i < 2; ++i) {
        // A buffer that is to be drawn whole needs no list of parts.
        if (m_whole[i]) continue;
        std::vector<RECT>& pending = m_pending[i];
        pending.push_back(area);
        // The 65th area folds the list into one box: {0,0,2,2} and {10,10,12,12} become
        // {0,0,12,12}. Unchanged pixels inside it are merely drawn again.
        if (pending.size() <= MaxPendingAreas) continue;
        RECT box = pending.front();
        for (const RECT& r : pending) {
            box.left = std::min(box.left, r.left);
            box.top = std::min(box.top, r.top);
            box.right = std::max(box.right, r.right);
            box.bottom = std::max(box.bottom, r.bottom);
        }
        pending.assign(1, box);
    }
}

void SurfaceBuffers::Invalidate() {
    for (int i = 0; i < 2; ++i) {
        m_whole[i] = true;
        m_pending[i].clear();
    }
}

bool SurfaceBuffers::HasWork() const {
    return m_whole[0] || m_whole[1] || !m_pending[0].empty() || !m_pending[1].empty();
}

bool SurfaceBuffers::Show(wl_surface* surface, const ScreenPixels& screen, const RECT& area, int enlarge, int originX,
                          int originY, const desktop::PaletteMap& palette) {
    // The first buffer is preferred. A second one not yet made is not busy either, so it is
    // chosen, and made below, only while the first is held.
    int i = !m_buffers[0].Busy() ? 0 : !m_buffers[1].Busy() ? 1 : -1;
    if (i == 1 && !m_buffers[1].IsMade()) {
        if (!m_buffers[1].Make(m_shm, m_buffers[0].Width(), m_buffers[0].Height())) return false;
        m_buffers[1].OnRelease(m_released);
        m_whole[1] = true;
        m_pending[1].clear();
    }
    if (i < 0 || !m_buffers[i].IsMade()) return false;
    ShmBuffer& buffer = m_buffers[i];
    if (!screen.bits) {
        // Nothing drawn yet: black, so that the surface shows at once.
        wl_surface_damage_buffer(surface, 0, 0, buffer.Width(), buffer.Height());
        // m_whole and m_pending stay as they are, so the first Show with pixels still draws
        // everything.
        wl_surface_attach(surface, buffer.Attach(), 0, 0);
        wl_surface_commit(surface);
        return true;
    }
    desktop::DevicePixels target = buffer.Pixels();
    target.left = originX;
    target.top = originY;
    const desktop::DeviceFormat format = XrgbFormat();
    if (m_whole[i]) {
        buffer.FillBlack();
        // The whole area replaces the collected parts, so the loop below draws it once.
        m_pending[i].assign(1, area);
        wl_surface_damage_buffer(surface, 0, 0, buffer.Width(), buffer.Height());
    }
    for (const RECT& part : m_pending[i]) {
        // Parts outside `area` are skipped and then forgotten with the list, so showing a
        // different area calls for Invalidate first.
        const RECT r = Intersect(part, area);
        if (IsEmpty(r)) continue;
        desktop::EnlargeArea(screen, r, enlarge, format, palette, target);
        // Damage is in buffer pixels: with enlarge 3 and originX 30, screen column 12 starts at 12
        // * 3 - 30 = 6. A whole redraw has already damaged everything.
        if (!m_whole[i])
            wl_surface_damage_buffer(surface, r.left * enlarge - originX, r.top * enlarge - originY,
                                     (r.right - r.left) * enlarge, (r.bottom - r.top) * enlarge);
    }
    // Only this buffer has caught up; the other keeps its own list until its turn.
    m_pending[i].clear();
    m_whole[i] = false;
    wl_surface_attach(surface, buffer.Attach(), 0, 0);
    wl_surface_commit(surface);
    return true;
}

}  // namespace platform::wayland
