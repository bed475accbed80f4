// The platform core's internal interface for the window system and the backends:
// the error that ended a run, and handing the screen's changes to the backend.
#pragma once

#include <string>

namespace platform::core {

// Records why the run had to end (the first reason of a run is kept).
void SetRunError(const std::string& text);
bool HasRunError();
// Hands the area of the screen that changed since the last call to the backend.
void PresentScreen();
// A window's device context was released: what was drawn through it is shown at
// once, as a display shows a drawing the moment it is made, not only after the
// message that drew it (a saver's tick draws, then busy-waits, walker after
// walker). Not for a backend that shows the top-level windows one by one: it
// hears of new windows only between messages.
void PresentDrawing();

}  // namespace platform::core
