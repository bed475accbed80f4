// The start-up trace: when a program turns it on, the platform writes to
// standard error the moments of a run's start, in milliseconds from the moment
// it was turned on, until the first lit pixel reaches the display:
//   program: start +4.1 ms: the display and its window are open
// The moments are the window's creation (WM_CREATE sent and returned), the
// first timer messages (dispatched and done, their drawing presented) and the
// first present that shows a pixel that is not black; a program adds its own.
// Off, it costs one test per dispatch.
#pragma once

namespace platform {

// Turns the trace on; the time from here is the origin of every moment.
void EnableStartTrace();
bool StartTraceOn();
// Writes one moment, when the trace is on and the first lit pixel has not yet
// been shown; the Once form only the first time it is given that text.
void TraceStart(const char* what);
void TraceStartOnce(const char* what);
// The first lit pixel has been shown: writes that moment, and nothing after it.
void EndStartTrace(const char* what);

}  // namespace platform
