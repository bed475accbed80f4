// The table of backends, in the order of preference: the first entry that
// serves a use and can serve here is opened, the way a portable media library
// lists its video drivers. backends.cpp holds the table and the choice.
//
// How a backend joins:
//  1. Its own folder under backend/ with its own CMake target, made only where
//     its dependencies exist; its CMakeLists.txt ends with
//     platform_backend(<target> PLATFORM_BACKEND_<NAME>), which links it into
//     platform_backends and defines the macro there.
//  2. One BackendEntry constant of its own, declared in its folder's
//     <name>_entry.h and defined beside its backend.
//  3. One line in the table of backends.cpp, under #ifdef PLATFORM_BACKEND_<NAME>,
//     at its place in the order.
// Nothing else names it: programs ask for a use (platform/backends.h).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/backends.h"

namespace platform {

// The uses an entry serves, one bit per BackendUse.
constexpr uint8_t UseBit(BackendUse use) { return static_cast<uint8_t>(1u << static_cast<unsigned>(use)); }

struct BackendEntry {
    const char* name;  // what a user names it by ("x11")
    uint8_t uses;      // UseBit of each use it serves
    // Whether the environment offers it a display: a cheap look (variables),
    // no connection. A backend the user chose is opened without this look.
    bool (*canServeHere)(const BackendRequest& request);
    // Opens it; nullptr with the reason in `error`, and `refused` set when it
    // reached its display but must not show there (OpenBackend then tries no
    // other backend).
    std::unique_ptr<Backend> (*create)(const BackendRequest& request, std::string& error, bool& refused);
};

// The variable's value, "" when it is unset.
inline std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace platform
