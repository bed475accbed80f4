/* Reports whether the X server shows a cursor at the pointer: "hidden" when the
   current cursor image has no visible pixel, else "visible WxH". Used by the
   end-to-end test to check that no cursor shows over the saver. */
#include <stdio.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cursor_probe: cannot open the display\n");
        return 2;
    }
    int eventBase, errorBase;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        fprintf(stderr, "cursor_probe: the display has no XFIXES\n");
        return 2;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        fprintf(stderr, "cursor_probe: no cursor image\n");
        return 2;
    }
    int visible = 0;
    for (int i = 0; i < image->width * image->height; ++i) {
        if ((image->pixels[i] >> 24) & 0xFF) visible = 1;
    }
    if (visible)
        printf("visible %dx%d\n", image->width, image->height);
    else
        printf("hidden\n");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
