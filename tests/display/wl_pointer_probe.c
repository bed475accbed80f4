/* A pointer of the test's own on a wlroots compositor: makes a virtual pointer
   (zwlr_virtual_pointer_manager_v1) on the first seat and sends it the
   commands given, each as one frame, in order:
     at X Y W H          to pixel (X, Y) of a layout W x H pixels large
     move DX DY          by (DX, DY) pixels
     press BUTTON        left, right or middle pressed
     release BUTTON      and released
     click BUTTON        pressed and released
     wheel N             N notches of the wheel (positive: towards the user)
     hold SECONDS        keeps the pointer that long (the seat keeps a pointer
                         between the commands of other probes), or until the
                         compositor ends
   Then it waits until the compositor has had every request, and ends: 0 when
   all went, 1 when the connection was lost, 2 for a usage error or a
   compositor without virtual pointers.
   Usage: wl_pointer_probe COMMAND [ARGUMENTS] [COMMAND [ARGUMENTS]]... */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client.h"

struct probe {
    struct wl_seat* seat;
    struct zwlr_virtual_pointer_manager_v1* manager;
};

static void RegistryGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                           uint32_t version) {
    struct probe* probe = data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !probe->seat) {
        probe->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        probe->manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    }
}
static void RegistryGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}
static const struct wl_registry_listener registry_listener = {RegistryGlobal, RegistryGlobalRemove};

/* Milliseconds of the monotonic clock, as input events are stamped. */
static uint32_t Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)((uint64_t)t.tv_sec * 1000u + (uint64_t)t.tv_nsec / 1000000u);
}

static int Number(const char* text, long* value) {
    char* end = NULL;
    errno = 0;
    *value = strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && errno == 0;
}

static int ButtonCode(const char* name, uint32_t* code) {
    if (strcmp(name, "left") == 0)
        *code = BTN_LEFT;
    else if (strcmp(name, "right") == 0)
        *code = BTN_RIGHT;
    else if (strcmp(name, "middle") == 0)
        *code = BTN_MIDDLE;
    else
        return 0;
    return 1;
}

/* Keeps the connection for `seconds`, answering the compositor; 0 when it ended. */
static int Hold(struct wl_display* display, long seconds) {
    const uint32_t until = Now() + (uint32_t)(seconds * 1000);
    for (;;) {
        const int32_t left = (int32_t)(until - Now());
        if (left <= 0) break;
        if (wl_display_flush(display) < 0) return 0;
        struct pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
        const int ready = poll(&fd, 1, left);
        if (ready > 0 && wl_display_dispatch(display) < 0) return 0;
    }
    return 1;
}

static int Usage(const char* why) {
    fprintf(stderr, "wl_pointer_probe: %s\n", why);
    fprintf(stderr,
            "usage: wl_pointer_probe COMMAND...: at X Y W H | move DX DY | press|release|click left|right|middle |"
            " wheel N | hold SECONDS\n");
    return 2;
}

int main(int argc, char** argv) {
    if (argc < 2) return Usage("no command");
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_pointer_probe: cannot connect to the Wayland display\n");
        return 2;
    }
    struct probe probe = {0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &probe);
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "wl_pointer_probe: lost the connection to the Wayland display\n");
        return 1;
    }
    if (!probe.manager) {
        fprintf(stderr, "wl_pointer_probe: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
        return 2;
    }
    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(probe.manager, probe.seat);
    for (int i = 1; i < argc;) {
        const char* command = argv[i];
        long a[4] = {0, 0, 0, 0};
        int count = 0;
        if (strcmp(command, "at") == 0)
            count = 4;
        else if (strcmp(command, "move") == 0)
            count = 2;
        else if (strcmp(command, "wheel") == 0 || strcmp(command, "hold") == 0)
            count = 1;
        else if (strcmp(command, "press") == 0 || strcmp(command, "release") == 0 || strcmp(command, "click") == 0)
            count = -1; /* a button's name */
        else
            return Usage("unknown command");
        const int wanted = count < 0 ? 1 : count;
        if (i + wanted >= argc) return Usage("a command lacks its arguments");
        uint32_t button = 0;
        if (count < 0) {
            if (!ButtonCode(argv[i + 1], &button)) return Usage("a button is left, right or middle");
        } else {
            for (int k = 0; k < count; ++k)
                if (!Number(argv[i + 1 + k], &a[k])) return Usage("an argument is not a whole number");
        }
        i += 1 + wanted;
        if (strcmp(command, "at") == 0) {
            if (a[0] < 0 || a[1] < 0 || a[2] < 1 || a[3] < 1 || a[0] >= a[2] || a[1] >= a[3])
                return Usage("at X Y W H needs 0 <= X < W and 0 <= Y < H");
            zwlr_virtual_pointer_v1_motion_absolute(pointer, Now(), (uint32_t)a[0], (uint32_t)a[1], (uint32_t)a[2],
                                                    (uint32_t)a[3]);
        } else if (strcmp(command, "move") == 0) {
            zwlr_virtual_pointer_v1_motion(pointer, Now(), wl_fixed_from_int((int)a[0]), wl_fixed_from_int((int)a[1]));
        } else if (strcmp(command, "press") == 0 || strcmp(command, "click") == 0) {
            zwlr_virtual_pointer_v1_button(pointer, Now(), button, WL_POINTER_BUTTON_STATE_PRESSED);
            if (strcmp(command, "click") == 0) {
                zwlr_virtual_pointer_v1_frame(pointer);
                zwlr_virtual_pointer_v1_button(pointer, Now(), button, WL_POINTER_BUTTON_STATE_RELEASED);
            }
        } else if (strcmp(command, "release") == 0) {
            zwlr_virtual_pointer_v1_button(pointer, Now(), button, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (strcmp(command, "wheel") == 0) {
            /* A wheel's notch moves 15 units, as libinput reports one. */
            zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
            zwlr_virtual_pointer_v1_axis_discrete(pointer, Now(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                                  wl_fixed_from_int((int)a[0] * 15), (int32_t)a[0]);
        } else if (strcmp(command, "hold") == 0) {
            if (!Hold(display, a[0])) {
                fprintf(stderr, "wl_pointer_probe: lost the connection to the Wayland display\n");
                return 1;
            }
            continue;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "wl_pointer_probe: lost the connection to the Wayland display\n");
            return 1;
        }
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(probe.manager);
    if (probe.seat) wl_seat_destroy(probe.seat);
    wl_registry_destroy(registry);
    const int lost = wl_display_roundtrip(display) < 0;
    wl_display_disconnect(display);
    return lost ? 1 : 0;
}
