// What tarvo's command line asks for. Three kinds of run:
// - --help and --version, alone, answer and end without starting the module;
// - hack mode, for a screen-saver daemon: -root, -window-id ID, the variable
//   XSCREENSAVER_WINDOW, and -species, -colors, -scale and -pacing (each also with two
//   dashes, as the daemon writes them, and as -opt=value);
// - anything else is the module's own command line, the arguments joined with
//   single blanks ("/s" runs the saver, "/c" or nothing configures it).
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/display.h"

namespace tarvo {

enum class RunKind { Module, Hack, Help, Version, Error };

// "Tarvtype" values that -species gives: 0 random scenes, 1 .. 4 one species.
inline constexpr int NoSpeciesOption = -1;

struct HackRequest {
    uint64_t window{0};  // 0: the root window
    bool root{false};
    int scale{0};  // 0: chosen from the window's size
    platform::ColorMode mode{platform::ColorMode::Colors256};
    int tarvtype{NoSpeciesOption};
    bool busyPacing{false};  // -pacing busy; $TARVO_PACING otherwise
};

struct ProgramRequest {
    RunKind kind{RunKind::Module};
    std::string commandLine;  // RunKind::Module
    HackRequest hack;         // RunKind::Hack
    std::string error;        // RunKind::Error: what was wrong, for one line on stderr
};

// What the options read from the environment: the daemon's window (null when
// XSCREENSAVER_WINDOW is unset), the display settings of TARVO_SCALE and
// TARVO_COLORS, which -scale and -colors replace, and the pacing of
// TARVO_PACING, which -pacing replaces.
struct ProgramEnvironment {
    const char* screensaverWindow{nullptr};
    platform::DisplaySettings display;
    bool busyPacing{false};
};

ProgramRequest ReadProgramRequest(int argc, const char* const* argv, const ProgramEnvironment& environment);

extern const char* const helpText;
extern const char* const versionText;  // has the version of this build

}  // namespace tarvo
