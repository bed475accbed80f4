// The test's compositor, on libwayland-server.
#include "fake_compositor.h"

#include <unistd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <set>

#include <wayland-server.h>

#include "viewporter-server-protocol.h"

namespace platform::wayland::fake {

namespace {

// What a commit sets: the buffer (when one was attached, null included) and
// the viewport's source size and destination (-1: unset).
struct Content {
    bool attached{false};
    wl_resource* buffer{nullptr};
    int sourceWidth{-1}, sourceHeight{-1};
    int destinationWidth{-1}, destinationHeight{-1};

    // Folds a newer commit into one still waiting. A commit without an attach keeps the waiting
    // buffer: attach A and commit, then change only the viewport and commit, and A still waits
    // with the new sizes. The sizes are copied unconditionally because Commit carries them over in
    // each new pending state.
    void Over(const Content& later) {
        if (later.attached) {
            attached = true;
            buffer = later.buffer;
        }
        sourceWidth = later.sourceWidth;
        sourceHeight = later.sourceHeight;
        destinationWidth = later.destinationWidth;
        destinationHeight = later.destinationHeight;
    }
};

// One per wl_surface. The resource owns it through its destroy function, ForgetSurface, which also
// clears the raw pointers that parent, children and subsurface resource hold to it.
struct Surface {
    FakeCompositor::State* state{nullptr};
    wl_resource* resource{nullptr};
    Content pending;
    Content cached;  // a synchronised subsurface's commit, until its parent's
    bool hasCached{false};
    Content current;
    // What it shows: the held buffer's pixels, or the copy made at its commit.
    wl_resource* held{nullptr};
    // Rows packed without padding, width pixels each; filled only with CopiedAtCommit.
    std::vector<uint32_t> copy;
    int width{0}, height{0};
    bool shows{false};
    Surface* parent{nullptr};
    wl_resource* subsurface{nullptr};
    std::vector<Surface*> children;
    // A position set by the client waits in pendingX and pendingY until the parent commits.
    int x{0}, y{0}, pendingX{0}, pendingY{0};
};

struct BufferWatch {
    wl_listener listener;  // first, so that the listener is the watch
    FakeCompositor::State* state;
};

}  // namespace

struct FakeCompositor::State {
    Buffers buffers;
    wl_display* display{nullptr};
    wl_client* client{nullptr};
    int clientFd{-1};
    std::vector<Surface*> surfaces;  // in the order made
    // A surface keeps a raw pointer to its buffer, which the client may destroy at any time; this
    // set tells whether that pointer may still be used.
    std::set<wl_resource*> alive;    // buffers not destroyed
    std::set<wl_resource*> held;     // buffers shown and not handed back

    // Keeps a buffer in `alive` until its resource is destroyed. The early return covers a null
    // attach and gives a buffer attached again and again a single listener.
    void Watch(wl_resource* buffer) {
        if (!buffer || alive.count(buffer)) return;
        alive.insert(buffer);
        auto* watch = new BufferWatch{};
        watch->state = this;
        watch->listener.notify = [](wl_listener* listener, void* data) {
            auto* w = reinterpret_cast<BufferWatch*>(listener);
            w->state->alive.erase(static_cast<wl_resource*>(data));
            w->state->held.erase(static_cast<wl_resource*>(data));
            // The link lies inside the watch, so it has to leave the list before the watch is
            // deleted.
            wl_list_remove(&w->listener.link);
            delete w;
        };
        wl_resource_add_destroy_listener(buffer, &watch->listener);
    }

    // Hands a buffer back to the client, which may then draw in it again. No event goes out for a
    // buffer already destroyed, since its resource is freed memory by then.
    void Release(wl_resource* buffer) {
        held.erase(buffer);
        if (alive.count(buffer)) wl_buffer_send_release(buffer);
    }

    // Makes a commit's content the shown one. Without an attach the buffer stays as it is and only
    // the viewport's sizes change; a null buffer hides the surface.
    void Apply(Surface& s, const Content& c) {
        if (c.attached) {
            wl_resource* buffer = c.buffer;
            // Showing B after A hands A back. The same buffer attached again is not released here,
            // as the surface goes on reading it.
            if (s.held && s.held != buffer) Release(s.held);
            s.held = nullptr;
            s.shows = buffer != nullptr;
            if (buffer) {
                // wl_shm is the one global here that makes buffers, so each is taken to be a
                // shared memory one.
                wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
                s.width = wl_shm_buffer_get_width(shm);
                s.height = wl_shm_buffer_get_height(shm);
                if (buffers == Buffers::CopiedAtCommit) {
                    s.copy.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
                    // Between begin and end, libwayland catches the fault raised when the client
                    // has shrunk the file behind the pool.
                    wl_shm_buffer_begin_access(shm);
                    const auto* data = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
                    // Row by row, because the client's stride may be wider than the width * 4
                    // bytes that a row of the copy takes.
                    for (int y = 0; y < s.height; ++y)
                        std::memcpy(&s.copy[static_cast<size_t>(y * s.width)],
                                    data + static_cast<ptrdiff_t>(y) * wl_shm_buffer_get_stride(shm),
                                    static_cast<size_t>(s.width) * 4);
                    wl_shm_buffer_end_access(shm);
                    // The copy is all that Pixel reads in this mode, so the buffer goes back at
                    // once and s.held stays null.
                    Release(buffer);
                } else {
                    s.held = buffer;
                    held.insert(buffer);
                }
            }
        }
        const bool attached = s.current.attached;
        s.current = c;
        s.current.attached = attached || c.attached;
    }

    // A subsurface's commit only gathers in its cache. A surface without a parent applies its own
    // content and then, in the same step, its children's positions and caches, so a picture never
    // mixes old and new tiles. This goes one level deep: children of children are not visited.
    void Commit(Surface& s) {
        if (s.parent) {
            s.cached.Over(s.pending);
            s.hasCached = true;
        } else {
            Apply(s, s.pending);
            for (Surface* child : s.children) {
                // Positions take effect even for a child that has committed nothing since.
                child->x = child->pendingX;
                child->y = child->pendingY;
                if (child->hasCached) Apply(*child, child->cached);
                // Emptying the cache loses no viewport size: the child's pending state still has
                // them, and Over copies them in at its next commit.
                child->cached = Content{};
                child->hasCached = false;
            }
        }
        // Clearing `attached` matters: otherwise a later commit without an attach would apply the
        // old buffer again, although it may be back with the client.
        const Content kept = s.pending;
        s.pending = Content{};
        // The viewport's state lasts until it is set again.
        s.pending.sourceWidth = kept.sourceWidth;
        s.pending.sourceHeight = kept.sourceHeight;
        s.pending.destinationWidth = kept.destinationWidth;
        s.pending.destinationHeight = kept.destinationHeight;
    }

    // The pixel of what `s` shows at (u, v) of its buffer.
    uint32_t Pixel(const Surface& s, int u, int v) const {
        // The copy has no padding, so its rows are s.width pixels apart; the client's buffer below
        // goes by its stride in bytes. With a stride of 128, pixel (3, 2) lies at byte 2 * 128 + 3
        // * 4 = 268.
        if (buffers == Buffers::CopiedAtCommit) return s.copy[static_cast<size_t>(v * s.width + u)];
        wl_shm_buffer* shm = wl_shm_buffer_get(s.held);
        const auto* data = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
        uint32_t value;
        std::memcpy(&value, data + static_cast<ptrdiff_t>(v) * wl_shm_buffer_get_stride(shm) + u * 4, 4);
        return value & 0x00FFFFFFu;
    }

    // Paints one surface into the picture with its top-left corner at (left, top). There is no
    // blending: what is drawn later replaces what is there, so the caller's order is the stacking
    // order.
    void Draw(const Surface& s, int left, int top, std::vector<uint32_t>& picture, int width, int height) const {
        // A held buffer that the client has destroyed is skipped, as its memory may be gone.
        if (!s.shows || (buffers == Buffers::HeldWhileShown && !alive.count(s.held))) return;
        // Unset sizes fall back in turn: the source to the buffer's size, the destination to the
        // source's. A 32 x 32 buffer with no viewport is shown 32 x 32; with only a destination of
        // 64 x 64, each pixel appears as 2 x 2.
        const int sourceWidth = s.current.sourceWidth > 0 ? s.current.sourceWidth : s.width;
        const int sourceHeight = s.current.sourceHeight > 0 ? s.current.sourceHeight : s.height;
        const int shownWidth = s.current.destinationWidth > 0 ? s.current.destinationWidth : sourceWidth;
        const int shownHeight = s.current.destinationHeight > 0 ? s.current.destinationHeight : sourceHeight;
        // As a software renderer samples: the centre of each pixel through a
        // 16.16 fixed-point scale, rounded to the nearest; a centre past the
        // buffer's edge shows nothing.
        const int64_t scaleX = (int64_t{sourceWidth} * 65536 + shownWidth / 2) / shownWidth;
        // Rounding the scale up can push the last centres past the source. One row shown as 1080
        // gives 65536 / 1080 = 60.7, rounded to 61; row 1073 samples 2147 * 61 / 131072 = 0, but
        // row 1074 gets 2149 * 61 / 131072 = 1, so rows 1074 to 1079 stay unpainted.
        const int64_t scaleY = (int64_t{sourceHeight} * 65536 + shownHeight / 2) / shownHeight;
        for (int y = 0; y < shownHeight; ++y)
            for (int x = 0; x < shownWidth; ++x) {
                const int px = left + x, py = top + y;
                // A surface may reach past any side of the picture; without this the index below
                // would leave the vector or land in another row.
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                // The centre of pixel x is x + 1/2, written as (2x + 1) / 2 to stay in integers.
                // For 32 shown as 64 the scale is 32768, and x = 63 gives 127 * 32768 / 131072 =
                // 31, the last column.
                const int64_t u = (2 * x + 1) * scaleX / (2 * 65536);
                const int64_t v = (2 * y + 1) * scaleY / (2 * 65536);
                if (u >= sourceWidth || v >= sourceHeight) continue;
                picture[static_cast<size_t>(py * width + px)] = Pixel(s, static_cast<int>(u), static_cast<int>(v));
            }
    }
};

namespace {

using State = FakeCompositor::State;

Surface* SurfaceOf(wl_resource* resource) { return static_cast<Surface*>(wl_resource_get_user_data(resource)); }
// Destroying the resource also runs the destroy function it was given, such as ForgetSurface, so
// clean-up is the same for a request and for a client that goes away.
void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// Unlinks the surface from everything that points at it before freeing it. When the whole client
// goes, its buffers may go before its surfaces, which is why Release checks `alive`.
void ForgetSurface(wl_resource* resource) {
    Surface* s = SurfaceOf(resource);
    State* state = s->state;
    if (s->held) state->Release(s->held);
    if (s->parent) {
        auto& siblings = s->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), s), siblings.end());
    }
    // From now on such a child's commits apply at once, since Commit looks only at `parent`.
    for (Surface* child : s->children) child->parent = nullptr;
    // The subsurface's resource can outlive the surface; its handlers take the null as a sign that
    // there is nothing left to do.
    if (s->subsurface) wl_resource_set_user_data(s->subsurface, nullptr);
    state->surfaces.erase(std::remove(state->surfaces.begin(), state->surfaces.end(), s), state->surfaces.end());
    delete s;
}

// libwayland picks a handler by its position, so the order must be the protocol's. Empty handlers
// accept a request and ignore it; damage can be ignored because the whole buffer is read in either
// mode.
const struct wl_surface_interface surfaceImplementation = {
    DestroyResource,
    [](wl_client*, wl_resource* resource, wl_resource* buffer, int32_t, int32_t) {
        Surface* s = SurfaceOf(resource);
        // Watched from the attach on, so that a destruction before or after the commit is noticed.
        s->state->Watch(buffer);
        s->pending.attached = true;
        s->pending.buffer = buffer;
    },
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},  // damage
    [](wl_client* client, wl_resource* resource, uint32_t id) {
        // Frames are not paced here: done at once.
        wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
        wl_callback_send_done(callback, 0);
        // A callback fires once and the server ends it, after the event has been queued.
        wl_resource_destroy(callback);
        (void)resource;
    },
    [](wl_client*, wl_resource*, wl_resource*) {},  // set_opaque_region
    [](wl_client*, wl_resource*, wl_resource*) {},  // set_input_region
    [](wl_client*, wl_resource* resource) { SurfaceOf(resource)->state->Commit(*SurfaceOf(resource)); },
    [](wl_client*, wl_resource*, int32_t) {},                             // set_buffer_transform
    [](wl_client*, wl_resource*, int32_t) {},                             // set_buffer_scale
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},  // damage_buffer
    [](wl_client*, wl_resource*, int32_t, int32_t) {},                    // offset
};

// Regions exist only so that clients can create and pass them; their contents are not kept.
const struct wl_region_interface regionImplementation = {
    DestroyResource,
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
};

const struct wl_compositor_interface compositorImplementation = {
    [](wl_client* client, wl_resource* compositor, uint32_t id) {
        auto* s = new Surface{};
        s->state = static_cast<State*>(wl_resource_get_user_data(compositor));
        s->resource = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
        // From here the resource owns the surface, and ForgetSurface deletes it.
        wl_resource_set_implementation(s->resource, &surfaceImplementation, s, ForgetSurface);
        // Picture takes the first surface without a parent as its root, so the order of creation
        // counts.
        s->state->surfaces.push_back(s);
    },
    [](wl_client* client, wl_resource* compositor, uint32_t id) {
        wl_resource* region = wl_resource_create(client, &wl_region_interface, wl_resource_get_version(compositor), id);
        wl_resource_set_implementation(region, &regionImplementation, nullptr, nullptr);
    },
};

// A subsurface's resource points at its surface; it ends with it or before.
void ForgetSubsurface(wl_resource* resource) {
    auto* s = static_cast<Surface*>(wl_resource_get_user_data(resource));
    // Null when ForgetSurface ran first; the surface is freed already.
    if (!s) return;
    s->subsurface = nullptr;
    // The parent was destroyed earlier, and its list of children with it.
    if (!s->parent) return;
    auto& siblings = s->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), s), siblings.end());
    s->parent = nullptr;
    // Without its role the surface leaves the picture at once, not at a parent's commit.
    s->shows = false;
}

const struct wl_subsurface_interface subsurfaceImplementation = {
    DestroyResource,
    [](wl_client*, wl_resource* resource, int32_t x, int32_t y) {
        auto* s = static_cast<Surface*>(wl_resource_get_user_data(resource));
        // The surface may be gone while the client still has its subsurface object.
        if (!s) return;
        s->pendingX = x;
        s->pendingY = y;
    },
    [](wl_client*, wl_resource*, wl_resource*) {},  // place_above
    [](wl_client*, wl_resource*, wl_resource*) {},  // place_below
    [](wl_client*, wl_resource*) {},                // set_sync: the default, and all the tiles use
    [](wl_client*, wl_resource*) {},                // set_desync
};

const struct wl_subcompositor_interface subcompositorImplementation = {
    DestroyResource,
    [](wl_client* client, wl_resource*, uint32_t id, wl_resource* surface, wl_resource* parent) {
        Surface* s = SurfaceOf(surface);
        s->parent = SurfaceOf(parent);
        // Children are drawn in this order, later ones on top, as place_above and place_below
        // change nothing.
        s->parent->children.push_back(s);
        wl_resource* sub = wl_resource_create(client, &wl_subsurface_interface, 1, id);
        wl_resource_set_implementation(sub, &subsurfaceImplementation, s, ForgetSubsurface);
        // The way back from the surface, which lets ForgetSurface clear the resource's pointer.
        s->subsurface = sub;
    },
};

const struct wp_viewport_interface viewportImplementation = {
    DestroyResource,
    [](wl_client*, wl_resource* resource, wl_fixed_t, wl_fixed_t, wl_fixed_t width, wl_fixed_t height) {
        auto* s = static_cast<Surface*>(wl_resource_get_user_data(resource));
        // wl_fixed_t counts in 1/256, so 4096 means 16; a negative size unsets the source. The
        // source's x and y are not kept, and Draw samples from the buffer's top-left corner.
        s->pending.sourceWidth = width < 0 ? -1 : wl_fixed_to_int(width);
        s->pending.sourceHeight = height < 0 ? -1 : wl_fixed_to_int(height);
    },
    [](wl_client*, wl_resource* resource, int32_t width, int32_t height) {
        auto* s = static_cast<Surface*>(wl_resource_get_user_data(resource));
        // Passed on as sent: -1 means unset, and Draw uses only sizes above 0.
        s->pending.destinationWidth = width;
        s->pending.destinationHeight = height;
    },
};

const struct wp_viewporter_interface viewporterImplementation = {
    DestroyResource,
    [](wl_client* client, wl_resource*, uint32_t id, wl_resource* surface) {
        wl_resource* viewport = wl_resource_create(client, &wp_viewport_interface, 1, id);
        wl_resource_set_implementation(viewport, &viewportImplementation, SurfaceOf(surface), nullptr);
    },
};

// What BindGlobal needs to know of one advertised interface, so that one function serves all
// three.
struct Global {
    State* state;
    const wl_interface* interface;
    const void* implementation;
};

// Runs for each bind by the client. The state becomes the resource's user data, where
// create_surface finds it.
void BindGlobal(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* global = static_cast<Global*>(data);
    wl_resource* resource = wl_resource_create(client, global->interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, global->implementation, global->state, nullptr);
}

}  // namespace

FakeCompositor::FakeCompositor(Buffers buffers) : m(std::make_unique<State>()) {
    m->buffers = buffers;
    m->display = wl_display_create();
    // Adds libwayland's own wl_shm global, so pools and buffers need no handlers here.
    wl_display_init_shm(m->display);
    // libwayland keeps the pointers to these entries until a client binds, so they must outlive
    // the constructor. They are shared by all instances, and each new one points them at its own
    // state: use one compositor at a time.
    static Global globals[3];
    globals[0] = {m.get(), &wl_compositor_interface, &compositorImplementation};
    globals[1] = {m.get(), &wl_subcompositor_interface, &subcompositorImplementation};
    globals[2] = {m.get(), &wp_viewporter_interface, &viewporterImplementation};
    // The 4 is the highest version a client may bind; the `offset` request of later versions
    // therefore never arrives.
    wl_global_create(m->display, &wl_compositor_interface, 4, &globals[0], BindGlobal);
    wl_global_create(m->display, &wl_subcompositor_interface, 1, &globals[1], BindGlobal);
    wl_global_create(m->display, &wp_viewporter_interface, 1, &globals[2], BindGlobal);
    int fds[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
    m->client = wl_client_create(m->display, fds[0]);
    // The client library takes this end over in wl_display_connect_to_fd and closes it on
    // disconnecting; the other end belongs to the wl_client.
    m->clientFd = fds[1];
}

// Destroying the client runs ForgetSurface and the buffer watches, which use the State, so this
// must happen while `m` still exists.
FakeCompositor::~FakeCompositor() {
    // The client first: the display alone leaves it and its objects behind.
    wl_display_destroy_clients(m->display);
    wl_display_destroy(m->display);
}

int FakeCompositor::ClientFd() const { return m->clientFd; }

// The timeout of 0 makes it return even when nothing has come in. Events are only queued by the
// handlers, so without the flush the client might not see them. One call is one round; an exchange
// back and forth takes several.
void FakeCompositor::Dispatch() {
    wl_event_loop_dispatch(wl_display_get_event_loop(m->display), 0);
    wl_display_flush_clients(m->display);
}

// Reads only applied state: commits and positions still waiting for the parent do not show. With
// no root surface the whole picture is Uncovered.
std::vector<uint32_t> FakeCompositor::Picture(int width, int height) const {
    std::vector<uint32_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height), Uncovered);
    auto root = std::find_if(m->surfaces.begin(), m->surfaces.end(), [](const Surface* s) { return !s->parent; });
    if (root == m->surfaces.end()) return picture;
    m->Draw(**root, 0, 0, picture, width, height);
    // After the root, so that the tiles cover it; their positions are relative to its top-left
    // corner.
    for (const Surface* child : (*root)->children) m->Draw(*child, child->x, child->y, picture, width, height);
    return picture;
}

// Always 0 with CopiedAtCommit, where Apply puts nothing in the set.
size_t FakeCompositor::HeldBuffers() const { return m->held.size(); }

// Apply sets `shows`, so a subsurface counts only once its parent has committed.
size_t FakeCompositor::ShownSubsurfaces() const {
    return static_cast<size_t>(
        std::count_if(m->surfaces.begin(), m->surfaces.end(), [](const Surface* s) { return s->parent && s->shows; }));
}

}  // namespace platform::wayland::fake
