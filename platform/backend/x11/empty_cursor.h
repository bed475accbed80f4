// A cursor that shows nothing, made without libXcursor (empty_cursor.c).
#pragma once

#include <X11/Xlib.h>

#ifdef __cplusplus
extern "C" {
#endif

// A cursor that shows nothing (a one-pixel bitmap, cleared, as its source and
// mask) on the screen of `root`: the core protocol's requests, sent by hand.
// Xlib's XCreateBitmapFromData and XCreatePixmapCursor would first tell
// libXcursor of the bitmaps, loading it (and libXfixes) for that, only for it
// to find that an empty bitmap is no cursor of a theme.
Cursor x11_create_empty_cursor(Display* display, Window root);

#ifdef __cplusplus
}
#endif
