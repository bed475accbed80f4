// Reading the monitors: RandR first, Xinerama where RandR has none to tell.
#include "backend/x11/monitors.h"

#include <algorithm>
#include <climits>

#include <X11/Xlib.h>
#ifdef PLATFORM_HAVE_XRANDR
#include <X11/extensions/Xrandr.h>
#endif
#ifdef PLATFORM_HAVE_XINERAMA
#include <X11/extensions/Xinerama.h>
#endif

namespace platform::x11 {
namespace {

// Cut to the screen; false when nothing of it is on the screen.
bool CutToScreen(MonitorRect& m, int width, int height) {
    // Right and bottom are exclusive edges. On a 1920-wide screen, a monitor at x = -100 and 300
    // wide gives left 0 and right 200, so it is kept as 200 wide from 0.
    const int left = std::max(m.x, 0), top = std::max(m.y, 0);
    const int right = std::min(m.x + m.width, width), bottom = std::min(m.y + m.height, height);
    // A monitor that starts exactly at the screen's edge, or has no size, also ends here, and `m`
    // is left as it was.
    if (right <= left || bottom <= top) return false;
    m = MonitorRect{left, top, right - left, bottom - top};
    return true;
}

void Add(std::vector<MonitorRect>& monitors, MonitorRect m, int width, int height) {
    // The cut comes first because it changes `m`: the search then compares what is visible, so
    // mirrored monitors with the same visible rectangle count once.
    if (CutToScreen(m, width, height) && std::find(monitors.begin(), monitors.end(), m) == monitors.end())
        monitors.push_back(m);
}

#ifdef PLATFORM_HAVE_XRANDR
// -1 until WatchMonitors has found RandR; IsMonitorChange matches no event before that.
struct RandrState {
    int eventBase{-1};
};
// One state for the whole process, not one per display: a later WatchMonitors replaces the base.
RandrState& Randr() {
    static RandrState state;
    return state;
}

std::vector<MonitorRect> RandrMonitors(Display* display, int width, int height) {
    std::vector<MonitorRect> monitors;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // XRRGetMonitors came with RandR 1.5. With 1.4 the list stays empty, which sends ReadMonitors
    // on to its other sources.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) || major < 1 ||
        (major == 1 && minor < 5))
        return monitors;
    int count = 0;
    // True asks for the active monitors only.
    XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!info) return monitors;
    for (int i = 0; i < count; ++i) Add(monitors, {info[i].x, info[i].y, info[i].width, info[i].height}, width, height);
    XRRFreeMonitors(info);
    return monitors;
}
#endif

#ifdef PLATFORM_HAVE_XINERAMA
std::vector<MonitorRect> XineramaHeads(Display* display, int width, int height) {
    std::vector<MonitorRect> monitors;
    int eventBase = 0, errorBase = 0;
    // The extension can be present without being in use, hence the second question.
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display)) return monitors;
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    if (!heads) return monitors;
    for (int i = 0; i < count; ++i)
        Add(monitors, {heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height}, width, height);
    XFree(heads);
    return monitors;
}
#endif

}  // namespace

void RootSize(Display* display, int& width, int& height) {
    // Asked of the server: Xlib's own record follows only the changes it was told of.
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h, &border, &depth)) {
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    } else {
        width = DisplayWidth(display, DefaultScreen(display));
        height = DisplayHeight(display, DefaultScreen(display));
    }
}

std::vector<MonitorRect> ReadMonitors(Display* display) {
    int width = 0, height = 0;
    RootSize(display, width, height);
    std::vector<MonitorRect> monitors;
#ifdef PLATFORM_HAVE_XRANDR
    monitors = RandrMonitors(display, width, height);
#endif
#ifdef PLATFORM_HAVE_XINERAMA
    // A server that joins screens with Xinerama may tell RandR of one monitor
    // only: the heads then count.
    if (monitors.size() < 2) {
        std::vector<MonitorRect> heads = XineramaHeads(display, width, height);
        // Only a longer list wins: one RandR monitor against two heads gives the heads, one
        // against one keeps RandR's.
        if (heads.size() > monitors.size()) monitors = std::move(heads);
    }
#endif
    if (monitors.empty()) monitors.push_back({0, 0, width, height});
    return monitors;
}

// Where monitors overlap, the first in the list that holds the point wins. An empty list gives 0,
// which is then no valid index.
size_t MonitorAt(const std::vector<MonitorRect>& monitors, int x, int y) {
    size_t best = 0;
    long bestDistance = LONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const MonitorRect& m = monitors[i];
        if (m.Contains(x, y)) return i;
        // Zero between the monitor's edges, else the pixels to its nearest column: for a monitor
        // at 0 and 1920 wide, x = 1930 gives 1930 - 1919 = 11. The two axes are added, and on a
        // tie the earlier monitor stays.
        const long dx = std::max({m.x - x, 0, x - (m.x + m.width - 1)});
        const long dy = std::max({m.y - y, 0, y - (m.y + m.height - 1)});
        if (dx + dy < bestDistance) {
            bestDistance = dx + dy;
            best = i;
        }
    }
    return best;
}

bool WatchMonitors(Display* display) {
#ifdef PLATFORM_HAVE_XRANDR
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return false;
    // The server assigns extension event numbers at run time, so the base is kept for
    // IsMonitorChange to compare with.
    Randr().eventBase = eventBase;
    XRRSelectInput(display, DefaultRootWindow(display), RRScreenChangeNotifyMask);
    return true;
#else
    (void)display;
    return false;
#endif
}

bool IsMonitorChange(Display* display, void* event) {
#ifdef PLATFORM_HAVE_XRANDR
    XEvent* x = static_cast<XEvent*>(event);
    if (Randr().eventBase < 0 || x->type != Randr().eventBase + RRScreenChangeNotify) return false;
    // This also refreshes the DisplayWidth and DisplayHeight that RootSize falls back on.
    XRRUpdateConfiguration(x);
    return true;
#else
    (void)display;
    (void)event;
    return false;
#endif
}

}  // namespace platform::x11
