// The GDI's calls into the window manager, through the link it set.
#include "gdi/user_link.h"

#include "gdi/display.h"

namespace platform::gdi {
namespace {

struct LinkState {
    const WindowManagerLink* link{nullptr};
};
LinkState linkState;

}  // namespace

void SetWindowManagerLink(const WindowManagerLink* link) { linkState.link = link; }

HWND ActiveWindowForPalette() { return linkState.link ? linkState.link->activeWindow() : 0; }

void NotifyPaletteChanged(HWND realizer) {
    if (linkState.link) linkState.link->paletteChanged(realizer);
}

void NotifySysColorChange() {
    if (linkState.link) linkState.link->sysColorChanged();
}

}  // namespace platform::gdi
