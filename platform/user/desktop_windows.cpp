// Top-level windows for a backend that shows each as a window of the desktop:
// the list of visible ones, front first, handed over whenever it changes.
#include "platform/platform.h"
#include "user/window_internal.h"
#include "user/window_state.h"

namespace platform::user {
namespace {

RECT CaptionOf(const Window& w) {
    if ((w.style & WS_CAPTION) != WS_CAPTION) return RECT{};
    RECT in = NonClientInsets(w.style, w.exStyle);
    RECT whole = WindowRectOnScreenOf(w);
    RECT caption{in.left, in.left, static_cast<int16_t>(whole.right - whole.left - in.right),
                 static_cast<int16_t>(in.top - 1)};
    RECT box = SystemMenuBoxRect(w);
    if (!IsRectEmpty(&box)) caption.left = static_cast<int16_t>(box.right + 1);
    return caption;
}

}  // namespace

void ReportTopLevelWindows() {
    Backend* backend = CurrentBackend();
    if (!backend || !backend->ShowsTopLevelWindows()) return;
    std::vector<TopLevelWindow> list;
    for (HWND h : TopLevelWindows()) {
        Window* w = FindWindowPtr(h);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        list.push_back(TopLevelWindow{h, WindowRectOnScreenOf(*w), CaptionOf(*w), w->text});
    }
    if (list == windowState.reportedTopLevels) return;
    windowState.reportedTopLevels = list;
    backend->TopLevelWindowsChanged(list);
}

}  // namespace platform::user
