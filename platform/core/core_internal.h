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

}  // namespace platform::core
