// The monitors of an X screen, as the server tells them: RandR's monitors
// (version 1.5), else Xinerama's heads, else the whole screen as one. The X
// headers stay out of this header.
#pragma once

#include <cstddef>
#include <vector>

struct _XDisplay;

namespace platform::x11 {

struct MonitorRect {
    int x{0}, y{0}, width{0}, height{0};
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const MonitorRect&) const = default;
};

// The monitors of the display's default screen, never empty; those that lie
// wholly outside the root window are left out, the others cut to it.
std::vector<MonitorRect> ReadMonitors(_XDisplay* display);
// The size of the root window as the server has it now.
void RootSize(_XDisplay* display, int& width, int& height);
// The index of the monitor that holds the point, else of the nearest one.
size_t MonitorAt(const std::vector<MonitorRect>& monitors, int x, int y);

// Asks for an event whenever the monitors change (RandR's screen change);
// false where the server has no RandR. IsMonitorChange then tells such an event
// (and brings Xlib's idea of the screen's size up to date).
bool WatchMonitors(_XDisplay* display);
bool IsMonitorChange(_XDisplay* display, void* event);

}  // namespace platform::x11
