// Starting and stopping the platform, and running a module on it.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/module.h"

namespace platform {

// Whether the platform may start without its font. A run that shows text needs
// it: Start then fails, naming the font's package. A run that shows none (an
// animation only) may go without: text is then drawn as blanks of the dialog
// font's size, so that windows and dialogs keep their layout.
enum class TextNeed { Required, Optional };

// Starts the platform over a backend, which it then owns. One platform runs at a
// time; Start fails (false) while one runs. The KERNEL services that need no
// screen (memory, strings, profile files, clocks) also work without Start.
bool Start(std::unique_ptr<Backend> backend, TextNeed text = TextNeed::Required);
// Whether the font can be read, as Start checks it; false with the message
// (naming the package to install) when it cannot. Works without Start, so that
// a program can refuse before it shows anything.
bool FontAvailable(std::string& error);
// Destroys every window, timer, hook, GDI object and module, and forgets all
// state, so that the next Start begins afresh (tests start one per case).
void Stop();
bool IsRunning();
Backend* CurrentBackend();

// Why the last run had to end, "" when it ended by itself: the message loop would
// have waited forever, the time limit was reached, or a screenshot failed. Such a
// run ends with WM_QUIT carrying RunErrorQuitCode. Cleared by Start.
const char* LastRunError();
inline constexpr WPARAM RunErrorQuitCode = 0x7FFF;

using WinMainProc = int16_t (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int16_t show);

// Loads the module and calls its WinMain with the command line; `previous` is the
// instance handle reported for another running instance (0 for none). Returns the
// exit code and unloads the module.
int16_t RunModule(const ModuleDefinition& module, WinMainProc winMain, const char* commandLine, HINSTANCE previous = 0);

}  // namespace platform
