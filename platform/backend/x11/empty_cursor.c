/* The empty cursor's requests, in C: Xlib's request macros (Xlibint.h) are
 * written for C and clash with the platform's Win16 types. */
#include "backend/x11/empty_cursor.h"

#include <X11/Xlibint.h>

Cursor x11_create_empty_cursor(Display* dpy, Window root) {
    xCreatePixmapReq* pixmapReq;
    xCreateCursorReq* cursorReq;
    Pixmap empty;
    Cursor cursor;
    GC gc;

    /* A one-pixel bitmap, cleared: made by hand too, since XCreatePixmap of
     * depth 1 tells libXcursor of each new bitmap. */
    LockDisplay(dpy);
    GetReq(CreatePixmap, pixmapReq);
    empty = XAllocID(dpy);
    pixmapReq->depth = 1;
    pixmapReq->pid = (CARD32)empty;
    pixmapReq->drawable = (CARD32)root;
    pixmapReq->width = 1;
    pixmapReq->height = 1;
    UnlockDisplay(dpy);
    SyncHandle();
    gc = XCreateGC(dpy, empty, 0, NULL); /* foreground 0 */
    XFillRectangle(dpy, empty, gc, 0, 0, 1, 1);
    XFreeGC(dpy, gc);

    LockDisplay(dpy);
    GetReq(CreateCursor, cursorReq);
    cursor = XAllocID(dpy);
    cursorReq->cid = (CARD32)cursor;
    cursorReq->source = (CARD32)empty;
    cursorReq->mask = (CARD32)empty;
    cursorReq->foreRed = cursorReq->foreGreen = cursorReq->foreBlue = 0;
    cursorReq->backRed = cursorReq->backGreen = cursorReq->backBlue = 0;
    cursorReq->x = cursorReq->y = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    XFreePixmap(dpy, empty);
    return cursor;
}
