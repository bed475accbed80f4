// A shared library loaded at run time, when a backend or a service first needs
// it, so that a program maps only the libraries it uses. A library is never
// unloaded: the objects it made live as long as the program.
#pragma once

#include <string>

namespace platform {

struct LoadedLibrary {
    const char* fileName;  // its run-time name, stable across the ABI's versions
    void* handle{nullptr};
};

// Opens `library`. On failure `error` gets "cannot load WHAT (FILE): REASON",
// or "cannot load FILE: REASON" without `what`, unless it already holds a
// reason: several libraries loaded together keep the first.
bool OpenLibrary(LoadedLibrary& library, const char* what, std::string& error);

// The symbol `name` of an opened library, or null with "FILE has no NAME" and
// then `hint` in `error` (unless it already holds a reason). Null without a
// word for a library that did not open, whose reason is told already.
void* FindSymbol(const LoadedLibrary& library, const char* name, std::string& error, const char* hint = "");

}  // namespace platform
