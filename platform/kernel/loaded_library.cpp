/*
 * Wraps dlopen and dlsym: OpenLibrary stores the handle in the LoadedLibrary and FindSymbol looks
 * names up through it, so opening comes first.
 */
#include "kernel/loaded_library.h"

#include <dlfcn.h>

namespace platform {

bool OpenLibrary(LoadedLibrary& library, const char* what, std::string& error) {
    // RTLD_NOW resolves the library's undefined symbols here, so a missing one fails the load and
    // not a later call.
    library.handle = dlopen(library.fileName, RTLD_NOW | RTLD_LOCAL);
    if (library.handle) return true;
    const char* why = dlerror();
    if (error.empty())
        error = std::string("cannot load ") +
                (what ? std::string(what) + " (" + library.fileName + ")" : std::string(library.fileName)) + ": " +
                (why ? why : "not found");
    return false;
}

void* FindSymbol(const LoadedLibrary& library, const char* name, std::string& error, const char* hint) {
    if (!library.handle) return nullptr;
    void* symbol = dlsym(library.handle, name);
    if (!symbol && error.empty()) error = std::string(library.fileName) + " has no " + name + hint;
    return symbol;
}

}  // namespace platform
