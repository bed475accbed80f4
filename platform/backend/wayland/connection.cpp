// The connection and its globals.
#include "backend/wayland/connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <wayland-client.h>

#include "idle-inhibit-unstable-v1-client.h"
#include "keyboard-shortcuts-inhibit-unstable-v1-client.h"
#include "primary-selection-unstable-v1-client.h"
#include "viewporter-client.h"
#include "wlr-input-inhibitor-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace platform::wayland {
namespace {

// The versions this backend speaks; a compositor that offers less is bound at
// its own (below the first, not at all).
constexpr uint32_t CompositorVersion = 4;  // damage in buffer pixels
constexpr uint32_t SeatVersion = 7;        // the wheel's notches (axis_discrete)
constexpr uint32_t OutputVersion = 3;
constexpr uint32_t OutputManagerVersion = 2;
constexpr uint32_t LayerShellVersion = 3;
constexpr uint32_t DataDeviceManagerVersion = 3;

// xdg_wm_base asks to be answered, or the compositor takes the client for hung.
const xdg_wm_base_listener wmBaseListener = {
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const wl_output_listener outputListener = {
    // geometry: the position (used without xdg-output) and the transform
    [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
       int32_t transform) {
        auto* output = static_cast<Output*>(data);
        if (!output->logicalKnown) {
            output->x = x;
            output->y = y;
        }
        output->transform = transform;
    },
    // mode: the current one's size in device pixels
    [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        auto* output = static_cast<Output*>(data);
        output->modeWidth = width;
        output->modeHeight = height;
    },
    // done: the output is whole, and the saver may cover it
    [](void* data, wl_output*) {
        auto* output = static_cast<Output*>(data);
        output->described = true;
        if (output->connection) output->connection->OutputChanged();
    },
    [](void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
    [](void*, wl_output*, const char*) {},  // name (version 4)
    [](void*, wl_output*, const char*) {},  // description (version 4)
};

const zxdg_output_v1_listener xdgOutputListener = {
    [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
        auto* output = static_cast<Output*>(data);
        output->x = x;
        output->y = y;
        output->logicalKnown = true;
    },
    [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        auto* output = static_cast<Output*>(data);
        output->width = width;
        output->height = height;
        output->logicalKnown = true;
    },
    [](void*, zxdg_output_v1*) {},               // done
    [](void*, zxdg_output_v1*, const char*) {},  // name
    [](void*, zxdg_output_v1*, const char*) {},  // description
};

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

int32_t Output::LogicalWidth() const {
    if (logicalKnown && width > 0) return width;
    const bool turned = transform % 2 == 1;  // 90 and 270 degrees, flipped or not
    return (turned ? modeHeight : modeWidth) / std::max(1, scale);
}

int32_t Output::LogicalHeight() const {
    if (logicalKnown && height > 0) return height;
    const bool turned = transform % 2 == 1;
    return (turned ? modeWidth : modeHeight) / std::max(1, scale);
}

bool Connection::Open(std::string& error) {
    const char* variable = std::getenv("WAYLAND_DISPLAY");
    m_name = variable && *variable ? variable : "wayland-0";
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        error = "cannot connect to the Wayland display \"" + m_name + "\"";
        return false;
    }
    static const wl_registry_listener registryListener = {OnGlobal, OnGlobalRemove};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    // The globals, then what the outputs tell of themselves.
    if (!Roundtrip()) {
        error = "the Wayland display \"" + m_name + "\" closed the connection: " + Failure();
        return false;
    }
    if (m_globals.outputManager)
        for (auto& output : m_outputs) DescribeOutput(*output);
    if (!Roundtrip()) {
        error = "the Wayland display \"" + m_name + "\" closed the connection: " + Failure();
        return false;
    }
    if (!m_globals.compositor || !m_globals.shm) {
        error = "the Wayland display \"" + m_name + "\" offers no compositor or no shared memory";
        return false;
    }
    return true;
}

void Connection::Close() {
    if (!m_display) return;
    for (auto& output : m_outputs) {
        if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
        if (output->output) wl_output_destroy(output->output);
    }
    m_outputs.clear();
    Globals& g = m_globals;
    if (g.primarySelections) zwp_primary_selection_device_manager_v1_destroy(g.primarySelections);
    // (The manager has no destructor request: this frees the proxy alone.)
    if (g.dataDevices) wl_data_device_manager_destroy(g.dataDevices);
    if (g.viewporter) wp_viewporter_destroy(g.viewporter);
    if (g.shortcutsInhibit) zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(g.shortcutsInhibit);
    if (g.idleInhibit) zwp_idle_inhibit_manager_v1_destroy(g.idleInhibit);
    if (g.inputInhibit) zwlr_input_inhibit_manager_v1_destroy(g.inputInhibit);
    if (g.layerShell) zwlr_layer_shell_v1_destroy(g.layerShell);
    if (g.decorations) zxdg_decoration_manager_v1_destroy(g.decorations);
    if (g.outputManager) zxdg_output_manager_v1_destroy(g.outputManager);
    if (g.wmBase) xdg_wm_base_destroy(g.wmBase);
    if (g.seat) wl_seat_destroy(g.seat);
    if (g.subcompositor) wl_subcompositor_destroy(g.subcompositor);
    if (g.shm) wl_shm_destroy(g.shm);
    if (g.compositor) wl_compositor_destroy(g.compositor);
    m_globals = Globals{};
    m_seatChanged = nullptr;
    if (m_registry) wl_registry_destroy(m_registry);
    m_registry = nullptr;
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
    m_display = nullptr;
}

int Connection::Fd() const { return m_display ? wl_display_get_fd(m_display) : -1; }

void Connection::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<Connection*>(data);
    Globals& g = self->m_globals;
    const std::string which = interface;
    if (which == wl_compositor_interface.name && !g.compositor) {
        g.compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, CompositorVersion);
        g.compositorVersion = std::min(version, CompositorVersion);
    } else if (which == wl_shm_interface.name && !g.shm) {
        g.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (which == wl_subcompositor_interface.name && !g.subcompositor) {
        g.subcompositor = Bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
    } else if (which == wl_seat_interface.name && !g.seat) {
        // The first seat: a desktop with several seats is rare, and the
        // saver's input is that of the seat the user sits at.
        g.seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, SeatVersion);
        g.seatVersion = std::min(version, SeatVersion);
        static const wl_seat_listener seatListener = {
            [](void* data, wl_seat*, uint32_t capabilities) {
                auto* connection = static_cast<Connection*>(data);
                connection->m_globals.seatCapabilities = capabilities;
                if (connection->m_seatChanged) connection->m_seatChanged(capabilities);
            },
            [](void*, wl_seat*, const char*) {},  // name
        };
        wl_seat_add_listener(g.seat, &seatListener, self);
    } else if (which == wl_output_interface.name) {
        self->AddOutput(name, version);
    } else if (which == xdg_wm_base_interface.name && !g.wmBase) {
        g.wmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(g.wmBase, &wmBaseListener, nullptr);
    } else if (which == zxdg_output_manager_v1_interface.name && !g.outputManager) {
        g.outputManager = Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version,
                                                       OutputManagerVersion);
    } else if (which == zxdg_decoration_manager_v1_interface.name && !g.decorations) {
        g.decorations =
            Bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (which == zwlr_layer_shell_v1_interface.name && !g.layerShell) {
        g.layerShell =
            Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, LayerShellVersion);
    } else if (which == zwlr_input_inhibit_manager_v1_interface.name && !g.inputInhibit) {
        g.inputInhibit =
            Bind<zwlr_input_inhibit_manager_v1>(registry, name, &zwlr_input_inhibit_manager_v1_interface, version, 1);
    } else if (which == zwp_idle_inhibit_manager_v1_interface.name && !g.idleInhibit) {
        g.idleInhibit =
            Bind<zwp_idle_inhibit_manager_v1>(registry, name, &zwp_idle_inhibit_manager_v1_interface, version, 1);
    } else if (which == zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name && !g.shortcutsInhibit) {
        g.shortcutsInhibit = Bind<zwp_keyboard_shortcuts_inhibit_manager_v1>(
            registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, version, 1);
    } else if (which == wp_viewporter_interface.name && !g.viewporter) {
        g.viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (which == wl_data_device_manager_interface.name && !g.dataDevices) {
        g.dataDevices = Bind<wl_data_device_manager>(registry, name, &wl_data_device_manager_interface, version,
                                                     DataDeviceManagerVersion);
        g.dataDevicesVersion = std::min(version, DataDeviceManagerVersion);
    } else if (which == zwp_primary_selection_device_manager_v1_interface.name && !g.primarySelections) {
        g.primarySelections = Bind<zwp_primary_selection_device_manager_v1>(
            registry, name, &zwp_primary_selection_device_manager_v1_interface, version, 1);
    }
}

void Connection::OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<Connection*>(data);
    for (auto& output : self->m_outputs) {
        if (output->name != name || output->gone) continue;
        output->gone = true;
        self->m_outputsChanged = true;
    }
}

bool Connection::TakeOutputsChanged() {
    const bool changed = m_outputsChanged;
    m_outputsChanged = false;
    return changed;
}

void Connection::AddOutput(uint32_t name, uint32_t version) {
    auto output = std::make_unique<Output>();
    output->name = name;
    output->connection = this;
    output->output = Bind<wl_output>(m_registry, name, &wl_output_interface, version, OutputVersion);
    // Before version 2 an output tells no end of its description.
    output->described = version < 2;
    wl_output_add_listener(output->output, &outputListener, output.get());
    if (m_globals.outputManager) DescribeOutput(*output);
    m_outputs.push_back(std::move(output));
}

void Connection::DescribeOutput(Output& output) {
    if (output.xdgOutput) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(m_globals.outputManager, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &xdgOutputListener, &output);
}

DesktopRect Connection::Desktop() const {
    bool any = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (const auto& output : m_outputs) {
        if (output->gone || output->LogicalWidth() < 1 || output->LogicalHeight() < 1) continue;
        const int32_t r = output->x + output->LogicalWidth(), b = output->y + output->LogicalHeight();
        if (!any) {
            left = output->x, top = output->y, right = r, bottom = b;
            any = true;
            continue;
        }
        left = std::min(left, output->x);
        top = std::min(top, output->y);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    return DesktopRect{left, top, right - left, bottom - top};
}

bool Connection::Flush() {
    if (!m_display) return false;
    // A full socket (EAGAIN) keeps the rest for the next flush.
    return wl_display_flush(m_display) >= 0 || errno == EAGAIN;
}

bool Connection::Dispatch(int timeoutMillis) {
    if (!m_display) return false;
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0) return false;
    if (!Flush()) {
        wl_display_cancel_read(m_display);
        return false;
    }
    pollfd fd{wl_display_get_fd(m_display), POLLIN, 0};
    int ready = ::poll(&fd, 1, timeoutMillis);
    if (ready > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR))) {
        if (wl_display_read_events(m_display) < 0) return false;
    } else {
        wl_display_cancel_read(m_display);
    }
    return wl_display_dispatch_pending(m_display) >= 0;
}

bool Connection::Roundtrip() { return m_display && wl_display_roundtrip(m_display) >= 0; }

std::string Connection::Failure() const {
    if (!m_display) return "";
    const int code = wl_display_get_error(m_display);
    if (code == 0) return "";
    if (code != EPROTO) return std::strerror(code);
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t protocolCode = wl_display_get_protocol_error(m_display, &interface, &id);
    return std::string("protocol error ") + std::to_string(protocolCode) + " on " +
           (interface ? interface->name : "an unknown object");
}

}  // namespace platform::wayland
