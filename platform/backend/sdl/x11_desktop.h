// The size of the X server's root window, which spans every screen of a
// desktop joined by Xinerama. Kept apart from the SDL code because the X
// headers define names (None, Bool, Status) that clash with everything else.
#pragma once

namespace platform::sdl {

// false when there is no X server to ask (or the build has no X11).
bool X11RootSize(int& width, int& height);

}  // namespace platform::sdl
