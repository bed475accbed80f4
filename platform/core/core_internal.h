// The bottom of the platform core, for the window system and the backends: the
// backend of the run, the error that ended a run, and handing the screen's
// changes to the backend. It includes none of the layers that the top of the
// core (core/platform.cpp) starts; the screen's owner gives it the changes.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "win16/types.h"

namespace platform::core {

// Records why the run had to end (the first reason of a run is kept).
void SetRunError(const std::string& text);
bool HasRunError();
void ClearRunError();

// The backend of the run: Start hands it over, Stop takes it back.
void SetBackend(std::unique_ptr<Backend> backend);
std::unique_ptr<Backend> TakeBackend();

// Takes the area of the screen that changed since the last call, with the
// screen's pixels as they are now; false when nothing changed.
using ScreenChangeSource = bool (*)(ScreenPixels& screen, RECT& changed);
// Set by Start, cleared (nullptr) by Stop.
void SetScreenChangeSource(ScreenChangeSource source);
// Turns the screen's overlay (the moving outline) on and off in the pixels that
// the change source gave; called around every present, so the overlay shows
// on the screen and never stays in what windows draw on. Set like the source.
using ScreenOverlayToggle = void (*)();
void SetScreenOverlayToggle(ScreenOverlayToggle toggle);

// Hands the area of the screen that changed since the last call to the backend.
void PresentScreen();
// A window's device context was released: what was drawn through it is shown at
// once, as a display shows a drawing the moment it is made, not only after the
// message that drew it (a saver's tick draws, then busy-waits, walker after
// walker). Not for a backend that shows the top-level windows one by one: it
// hears of new windows only between messages.
void PresentDrawing();

}  // namespace platform::core
