// Reading the text of an X selection (CLIPBOARD or PRIMARY) from the program
// that owns it, as the ICCCM describes: ask for UTF8_STRING (STRING, Latin-1,
// when the owner has no UTF-8) into a property of our window, and wait for the
// owner's SelectionNotify.
#pragma once

#include <optional>
#include <string>

// Xlib's Display, without Xlib's macros (None, Bool, TrueColor) in every file
// that includes this one.
struct _XDisplay;

namespace platform::x11 {

// The longest selection read: far more than any field holds. A longer text
// (one the owner would send in pieces, INCR) reads as none.
inline constexpr long MaxSelectionBytes = 64 * 1024;

// The selection's text as UTF-8; nullopt when nobody owns it, the owner has no
// text, the text is too long, or the owner does not answer within timeoutMillis.
// Every other event stays in the queue, in its order.
// requestor: a window of ours (an XID) that receives the text.
std::optional<std::string> ReadSelectionText(_XDisplay* display, unsigned long requestor, const char* selection,
                                             int timeoutMillis);

}  // namespace platform::x11
