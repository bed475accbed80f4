// The connection to a Wayland compositor: the display, the globals this
// backend binds and the outputs with their place on the desktop. Everything
// here runs on the platform's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_compositor;
struct wl_data_device_manager;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_subcompositor;
struct wp_viewporter;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_input_inhibit_manager_v1;
struct zwp_idle_inhibit_manager_v1;
struct zwp_primary_selection_device_manager_v1;
struct zwp_keyboard_shortcuts_inhibit_manager_v1;
struct zxdg_decoration_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace platform::wayland {

class Connection;

// One output, in the desktop's logical coordinates.
struct Output {
    Connection* connection{nullptr};
    wl_output* output{nullptr};
    zxdg_output_v1* xdgOutput{nullptr};
    uint32_t name{0};  // the registry's
    int32_t x{0}, y{0};
    int32_t width{0}, height{0};          // logical size (xdg-output's, else the mode's over the scale)
    int32_t modeWidth{0}, modeHeight{0};  // device pixels
    int32_t scale{1};
    int32_t transform{0};
    bool logicalKnown{false};  // xdg-output told the logical geometry
    bool described{false};     // every property told once (the first done)
    bool gone{false};          // removed by the compositor

    // The logical size, from xdg-output or from the mode.
    int32_t LogicalWidth() const;
    int32_t LogicalHeight() const;
};

struct Globals {
    wl_compositor* compositor{nullptr};
    uint32_t compositorVersion{0};
    wl_shm* shm{nullptr};
    wl_subcompositor* subcompositor{nullptr};  // surfaces inside a surface
    wl_seat* seat{nullptr};
    uint32_t seatVersion{0};
    uint32_t seatCapabilities{0};  // what the seat told last: keyboard, pointer
    xdg_wm_base* wmBase{nullptr};
    zxdg_output_manager_v1* outputManager{nullptr};
    zxdg_decoration_manager_v1* decorations{nullptr};
    zwlr_layer_shell_v1* layerShell{nullptr};
    zwlr_input_inhibit_manager_v1* inputInhibit{nullptr};
    zwp_idle_inhibit_manager_v1* idleInhibit{nullptr};
    zwp_keyboard_shortcuts_inhibit_manager_v1* shortcutsInhibit{nullptr};
    wp_viewporter* viewporter{nullptr};            // buffers shown at another size
    wl_data_device_manager* dataDevices{nullptr};  // the clipboard
    uint32_t dataDevicesVersion{0};
    zwp_primary_selection_device_manager_v1* primarySelections{nullptr};
};

// A rectangle of the desktop in logical coordinates.
struct DesktopRect {
    int32_t x{0}, y{0}, width{0}, height{0};
};

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    // Connects to WAYLAND_DISPLAY (or wayland-0), binds the globals and waits
    // until every output has told its geometry. False with the reason.
    bool Open(std::string& error);
    void Close();

    // The display's name as the user gave it (WAYLAND_DISPLAY, or wayland-0).
    const std::string& Name() const { return m_name; }
    wl_display* Display() const { return m_display; }
    int Fd() const;
    Globals& Bound() { return m_globals; }
    const std::vector<std::unique_ptr<Output>>& Outputs() const { return m_outputs; }
    // The union of the outputs still there.
    DesktopRect Desktop() const;
    // Outputs come and go while the program runs: true once after each change
    // (an output described or removed).
    bool TakeOutputsChanged();
    void OutputChanged() { m_outputsChanged = true; }

    // Dispatches the events that have come, waiting for them at most
    // `timeoutMillis` (0: not at all, -1: as long as it takes), after sending
    // every request. False when the connection is gone or broken by a protocol
    // error.
    bool Dispatch(int timeoutMillis);
    // Sends every request and waits until the compositor has answered them.
    bool Roundtrip();
    // Sends every request; false when the connection is gone.
    bool Flush();
    // Why the connection broke (a protocol error names its interface), or "".
    std::string Failure() const;
    // Called whenever the seat's keyboard or pointer comes or goes (the seat
    // tells at once, so it is heard from the bind on).
    void OnSeatCapabilities(std::function<void(uint32_t)> changed) { m_seatChanged = std::move(changed); }

private:
    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);
    void AddOutput(uint32_t name, uint32_t version);
    void DescribeOutput(Output& output);

    std::string m_name;
    wl_display* m_display{nullptr};
    wl_registry* m_registry{nullptr};
    Globals m_globals;
    std::vector<std::unique_ptr<Output>> m_outputs;
    std::function<void(uint32_t)> m_seatChanged;
    bool m_outputsChanged{false};
};

}  // namespace platform::wayland
