/* Holds an X selection as a desktop program does after Ctrl+C: owns SELECTION
   (CLIPBOARD or PRIMARY) with TEXT and answers every request for it, as
   UTF8_STRING, STRING or TARGETS, until it is killed. Prints "ready" once it
   owns the selection. Used by the end-to-end test of pasting. */
#include <stdio.h>
#include <string.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: selection_owner CLIPBOARD|PRIMARY TEXT\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "selection_owner: cannot open the display\n");
        return 2;
    }
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom selection = XInternAtom(display, argv[1], False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom targets = XInternAtom(display, "TARGETS", False);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        fprintf(stderr, "selection_owner: cannot own %s\n", argv[1]);
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    const char* text = argv[2];
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) continue;
        XSelectionRequestEvent* request = &event.xselectionrequest;
        XEvent reply = {0};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request->requestor;
        reply.xselection.selection = request->selection;
        reply.xselection.target = request->target;
        reply.xselection.time = request->time;
        reply.xselection.property = request->property ? request->property : request->target;
        if (request->target == utf8 || request->target == XA_STRING) {
            XChangeProperty(display, request->requestor, reply.xselection.property, request->target, 8, PropModeReplace,
                            (const unsigned char*)text, (int)strlen(text));
        } else if (request->target == targets) {
            Atom offered[3] = {targets, utf8, XA_STRING};
            XChangeProperty(display, request->requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                            (const unsigned char*)offered, 3);
        } else {
            reply.xselection.property = None;
        }
        XSendEvent(display, request->requestor, False, NoEventMask, &reply);
        XFlush(display);
    }
}
