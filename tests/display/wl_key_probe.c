/* A Wayland client that shows whether it can be seen and whether it gets keys:
   maps an xdg_toplevel titled "key probe" filled with one solid colour (0xRRGGBB,
   2ad4b3 unless given), so that a screenshot tells whether any of it shows, and
   writes to LOG one line per event, each flushed at once:
     mapped              its first configure acked and a filled frame committed
     enter               the keyboard's focus came to it
     leave               the keyboard's focus left it
     key KEYCODE STATE   a key (evdev code; STATE 1 pressed, 0 released)
   It runs until the compositor closes it or the connection ends.
   Usage: wl_key_probe LOG [RRGGBB] */
#define _GNU_SOURCE
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <sys/mman.h>
#include <wayland-client.h>

#include "xdg-shell-client.h"

/* One instance lives on main's stack and goes to the listeners as their data pointer. It starts
   zeroed, so a null pointer means the object has not been bound or created yet, which main,
   RegistryGlobal and SeatCapabilities test for. */
struct probe {
    FILE* log;
    struct wl_display* display;
    uint32_t colour;
    struct wl_compositor* compositor;
    struct wl_shm* shm;
    struct xdg_wm_base* wm_base;
    struct wl_seat* seat;
    struct wl_keyboard* keyboard;
    struct wl_surface* surface;
    struct xdg_surface* xdg_surface;
    struct xdg_toplevel* toplevel;
    int32_t width, height; /* the size the compositor asked for (0: ours) */
    /* Set at the first configure, so that later ones redraw without logging "mapped" again. */
    int mapped;
    /* Ends main's loop and tells an orderly close from a lost connection in the exit status. */
    int closed;
};

static void Log(struct probe* probe, const char* line) {
    fputs(line, probe->log);
    fputc('\n', probe->log);
    fflush(probe->log);
}

/* ---- Buffers: a new one for each configure, destroyed once released ---- */

static void BufferRelease(void* data, struct wl_buffer* buffer) {
    (void)data;
    /* Until this event the compositor may still read the pixels, so the buffer cannot be destroyed
       right after the commit. */
    wl_buffer_destroy(buffer);
}
static const struct wl_buffer_listener buffer_listener = {BufferRelease};

/* Gives back a buffer that BufferRelease later destroys. A failure to get or map the memory ends
   the process with 2, so the caller has no null to handle. At 400x300 the stride is 1600 bytes and
   the size 480000. */
static struct wl_buffer* FilledBuffer(struct probe* probe, int32_t width, int32_t height) {
    const int32_t stride = width * 4;
    const size_t size = (size_t)stride * (size_t)height;
    const int fd = memfd_create("wl_key_probe", MFD_CLOEXEC);
    /* A new memfd is empty; it needs its full length before it is mapped, since touching pages
       past the end of a file raises SIGBUS. */
    if (fd < 0 || ftruncate(fd, (off_t)size) != 0) {
        fprintf(stderr, "wl_key_probe: no shared memory for a %dx%d buffer: %s\n", width, height, strerror(errno));
        exit(2);
    }
    uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        fprintf(stderr, "wl_key_probe: cannot map the buffer: %s\n", strerror(errno));
        exit(2);
    }
    /* The default 2ad4b3 is stored as 0xff2ad4b3. XRGB8888 ignores the top byte, so the window is
       opaque whatever stands there. */
    for (size_t i = 0; i < size / 4; ++i) pixels[i] = 0xff000000u | probe->colour;
    munmap(pixels, size);
    struct wl_shm_pool* pool = wl_shm_create_pool(probe->shm, fd, (int32_t)size);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    /* The buffer keeps the pool's memory alive on the compositor's side, and libwayland duplicated
       the descriptor when the request was made, so both can go before the buffer is used. */
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer, &buffer_listener, probe);
    return buffer;
}

/* ---- The toplevel ---- */

static void WmBasePing(void* data, struct xdg_wm_base* wm_base, uint32_t serial) {
    (void)data;
    /* A client that leaves pings unanswered may be treated as hung; the pong must carry the ping's
       own serial. */
    xdg_wm_base_pong(wm_base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {WmBasePing};

/* Ends a configure sequence: ToplevelConfigure has already stored the size by the time this runs.
   The ack must come before the commit that answers it. */
static void SurfaceConfigure(void* data, struct xdg_surface* xdg_surface, uint32_t serial) {
    struct probe* probe = data;
    xdg_surface_ack_configure(xdg_surface, serial);
    /* Each dimension falls back on its own: a configure of 0x600 gives a 400x600 buffer. */
    const int32_t width = probe->width > 0 ? probe->width : 400;
    const int32_t height = probe->height > 0 ? probe->height : 300;
    /* The attached buffer and the damage are only pending state; the commit below applies them
       together. */
    wl_surface_attach(probe->surface, FilledBuffer(probe, width, height), 0, 0);
    wl_surface_damage(probe->surface, 0, 0, width, height);
    wl_surface_commit(probe->surface);
    if (!probe->mapped) {
        probe->mapped = 1;
        /* Sends the requests out before the log speaks of them; otherwise they could still sit in
           the client's queue when a reader sees "mapped". */
        wl_display_flush(probe->display);
        Log(probe, "mapped");
    }
}
static const struct xdg_surface_listener xdg_surface_listener = {SurfaceConfigure};

static void ToplevelConfigure(void* data, struct xdg_toplevel* toplevel, int32_t width, int32_t height,
                              struct wl_array* states) {
    struct probe* probe = data;
    (void)toplevel;
    (void)states;
    /* Only stored here, since the size takes effect with the xdg_surface configure that follows. */
    probe->width = width;
    probe->height = height;
}
static void ToplevelClose(void* data, struct xdg_toplevel* toplevel) {
    struct probe* probe = data;
    (void)toplevel;
    probe->closed = 1;
}
static const struct xdg_toplevel_listener toplevel_listener = {ToplevelConfigure, ToplevelClose};

/* ---- The keyboard ---- */

static void KeyboardKeymap(void* data, struct wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size) {
    (void)data;
    (void)keyboard;
    (void)format;
    (void)size;
    /* The descriptor belongs to the client once received, so each keymap event would leak one if
       it stayed open. The keymap itself is not needed, as raw key codes are logged. */
    close(fd);
}
static void KeyboardEnter(void* data, struct wl_keyboard* keyboard, uint32_t serial, struct wl_surface* surface,
                          struct wl_array* keys) {
    (void)keyboard;
    (void)serial;
    (void)surface;
    (void)keys;
    Log(data, "enter");
}
static void KeyboardLeave(void* data, struct wl_keyboard* keyboard, uint32_t serial, struct wl_surface* surface) {
    (void)keyboard;
    (void)serial;
    (void)surface;
    Log(data, "leave");
}
static void KeyboardKey(void* data, struct wl_keyboard* keyboard, uint32_t serial, uint32_t time, uint32_t key,
                        uint32_t state) {
    (void)keyboard;
    (void)serial;
    (void)time;
    char line[64];
    /* Pressing and releasing the A key, evdev code 30, gives "key 30 1" and "key 30 0". Two 32-bit
       numbers need at most 26 bytes with the terminator, well within the array. */
    snprintf(line, sizeof line, "key %u %u", key, state);
    Log(data, line);
}
/* Does nothing but must exist: libwayland aborts when an event arrives whose listener slot is
   null. */
static void KeyboardModifiers(void* data, struct wl_keyboard* keyboard, uint32_t serial, uint32_t depressed,
                              uint32_t latched, uint32_t locked, uint32_t group) {
    (void)data;
    (void)keyboard;
    (void)serial;
    (void)depressed;
    (void)latched;
    (void)locked;
    (void)group;
}
static void KeyboardRepeatInfo(void* data, struct wl_keyboard* keyboard, int32_t rate, int32_t delay) {
    (void)data;
    (void)keyboard;
    (void)rate;
    (void)delay;
}
/* The entries follow the order of the events in the wl_keyboard interface, which is how libwayland
   picks the handler. */
static const struct wl_keyboard_listener keyboard_listener = {KeyboardKeymap, KeyboardEnter,     KeyboardLeave,
                                                              KeyboardKey,    KeyboardModifiers, KeyboardRepeatInfo};

/* Runs again whenever the seat gains or loses devices. The null checks keep it to one keyboard at
   a time, and clearing the pointer lets a keyboard that returns be taken up anew. */
static void SeatCapabilities(void* data, struct wl_seat* seat, uint32_t capabilities) {
    struct probe* probe = data;
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !probe->keyboard) {
        probe->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(probe->keyboard, &keyboard_listener, probe);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && probe->keyboard) {
        wl_keyboard_release(probe->keyboard);
        probe->keyboard = NULL;
    }
}
static void SeatName(void* data, struct wl_seat* seat, const char* name) {
    (void)data;
    (void)seat;
    (void)name;
}
static const struct wl_seat_listener seat_listener = {SeatCapabilities, SeatName};

/* ---- The globals ---- */

static uint32_t Lower(uint32_t a, uint32_t b) { return a < b ? a : b; }

/* Runs for each global announced, first during main's roundtrip. Binding above the advertised
   version is a protocol error, hence Lower: a wl_compositor of version 6 is bound as 4, one of
   version 3 as 3. */
static void RegistryGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                           uint32_t version) {
    struct probe* probe = data;
    if (strcmp(interface, wl_compositor_interface.name) == 0) {
        probe->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, Lower(version, 4));
    } else if (strcmp(interface, wl_shm_interface.name) == 0) {
        probe->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
        probe->wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(probe->wm_base, &wm_base_listener, probe);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && !probe->seat) {
        /* Version 5 has every event the listeners above answer (keyboard's
           repeat_info, wl_keyboard.release), and none they do not. */
        probe->seat = wl_registry_bind(registry, name, &wl_seat_interface, Lower(version, 5));
        /* The seat's capabilities arrive only after this bind, so the keyboard is set up later, by
           an event, and main does not wait for it. */
        wl_seat_add_listener(probe->seat, &seat_listener, probe);
    }
}
static void RegistryGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}
static const struct wl_registry_listener registry_listener = {RegistryGlobal, RegistryGlobalRemove};

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: wl_key_probe LOG [RRGGBB]\n");
        return 2;
    }
    struct probe probe = {0};
    probe.colour = 0x2ad4b3u;
    if (argc == 3) {
        char* end = NULL;
        const unsigned long colour = strtoul(argv[2], &end, 16);
        /* Refuses an empty argument, trailing characters and values above 24 bits. Shorter numbers
           pass: "ff" means 0x0000ff, a pure blue. */
        if (*argv[2] == '\0' || *end != '\0' || colour > 0xffffffUL) {
            fprintf(stderr, "wl_key_probe: \"%s\" is not a colour RRGGBB\n", argv[2]);
            return 2;
        }
        probe.colour = (uint32_t)colour;
    }
    /* Opening with "w" empties a log left by an earlier run, so its lines cannot be taken for this
       one's. */
    probe.log = fopen(argv[1], "w");
    if (!probe.log) {
        fprintf(stderr, "wl_key_probe: cannot write %s: %s\n", argv[1], strerror(errno));
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    probe.display = display;
    if (!display) {
        fprintf(stderr, "wl_key_probe: cannot connect to the Wayland display\n");
        return 2;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &probe);
    /* Returns once the compositor has answered everything sent so far, so the globals have been
       announced and the check below can rely on the pointers. */
    wl_display_roundtrip(display);
    if (!probe.compositor || !probe.shm || !probe.wm_base) {
        fprintf(stderr, "wl_key_probe: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 2;
    }
    probe.surface = wl_compositor_create_surface(probe.compositor);
    probe.xdg_surface = xdg_wm_base_get_xdg_surface(probe.wm_base, probe.surface);
    xdg_surface_add_listener(probe.xdg_surface, &xdg_surface_listener, &probe);
    probe.toplevel = xdg_surface_get_toplevel(probe.xdg_surface);
    xdg_toplevel_add_listener(probe.toplevel, &toplevel_listener, &probe);
    xdg_toplevel_set_title(probe.toplevel, "key probe");
    /* This commit carries no buffer: it asks for the first configure, and attaching a buffer
       before that is acked would be a protocol error. The listeners are in place by now, and
       SurfaceConfigure does the drawing. */
    wl_surface_commit(probe.surface);
    /* Each dispatch sends queued requests, waits for events and runs the handlers above; -1 means
       the connection failed. */
    while (!probe.closed && wl_display_dispatch(display) != -1) {
    }
    /* Leaving the loop without a close request can only mean that dispatch failed. */
    const int lost = !probe.closed;
    if (lost) fprintf(stderr, "wl_key_probe: lost the connection to the Wayland display\n");
    wl_display_disconnect(display);
    fclose(probe.log);
    return lost ? 1 : 0;
}
