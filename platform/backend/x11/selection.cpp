/*
 * Asks the owner of a selection for its text and waits for the reply without running the caller's
 * event loop. ReadSelectionText requests one target at a time, UTF-8 before Latin-1, and
 * WaitForText turns each reply into an Answer that decides whether the next target is tried. Both
 * attempts share one deadline and one property on the requestor window, so they must run one after
 * the other.
 */
#include "backend/x11/selection.h"

#include <poll.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>

namespace platform::x11 {
namespace {

// Latin-1, the text of the STRING target, as UTF-8.
std::string Latin1ToUtf8(const unsigned char* text, unsigned long length) {
    std::string out;
    for (unsigned long i = 0; i < length; ++i) {
        unsigned char c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // Two bytes cover the rest of Latin-1: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
            // 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// NoText lets the caller try its next target; NoAnswer means the deadline has passed and ends the
// read.
enum class Answer { Text, NoText, NoAnswer };

// Waits for the owner's SelectionNotify about `selection`, reads and deletes the
// property it names.
Answer WaitForText(Display* display, Window requestor, Atom selection, Atom target, Atom property,
                   std::chrono::steady_clock::time_point deadline, std::string& text) {
    for (;;) {
        XEvent event;
        // Takes only this event type for this window out of the queue. Looking before checking the
        // time still accepts a reply that has already arrived when the timeout is 0.
        if (XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) {
            if (event.xselection.selection != selection) continue;
            if (event.xselection.property == None) return Answer::NoText;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // The length counts 32-bit units: 65536 / 4 = 16384. Anything longer leaves `after`
            // above 0, and then the server keeps the property despite True.
            int status = XGetWindowProperty(display, requestor, property, 0, MaxSelectionBytes / 4, True,
                                            AnyPropertyType, &type, &format, &count, &after, &data);
            Answer answer = Answer::NoText;
            Atom incr = XInternAtom(display, "INCR", False);
            if (status == Success && data && format == 8 && after == 0 && type != incr) {
                const auto* bytes = data;
                text = target == XA_STRING ? Latin1ToUtf8(bytes, count)
                                           : std::string(reinterpret_cast<const char*>(bytes), count);
                answer = Answer::Text;
            }
            if (data) XFree(data);
            if (after > 0 || type == incr) XDeleteProperty(display, requestor, property);
            return answer;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Answer::NoAnswer;
        // Any traffic on the connection ends the poll, so the loop looks again and works out the
        // remaining time afresh.
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}

}  // namespace

std::optional<std::string> ReadSelectionText(Display* display, Window requestor, const char* selection,
                                             int timeoutMillis) {
    if (!display || !requestor) return std::nullopt;
    Atom selectionAtom = XInternAtom(display, selection, False);
    if (XGetSelectionOwner(display, selectionAtom) == None) return std::nullopt;
    Atom property = XInternAtom(display, "PLATFORM_PASTE", False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    for (Atom target : {XInternAtom(display, "UTF8_STRING", False), XA_STRING}) {
        // Clears what an earlier request may have left, so that old text is not read as this
        // reply.
        XDeleteProperty(display, requestor, property);
        XConvertSelection(display, selectionAtom, target, property, requestor, CurrentTime);
        XFlush(display);
        std::string text;
        Answer answer = WaitForText(display, requestor, selectionAtom, target, property, deadline, text);
        if (answer == Answer::Text) return text;
        if (answer == Answer::NoAnswer) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace platform::x11
