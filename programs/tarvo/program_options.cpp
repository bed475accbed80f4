// tarvo's own options in front of the module's command line.
#include "program_options.h"

#include "engine/walker.h"
#include "environment.h"

#include <strings.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifndef TARVO_VERSION
#define TARVO_VERSION "unknown"
#endif

namespace tarvo {

// Written by hand, so it must be changed together with hackOptions, speciesNames and the checks in
// ReadProgramRequest. The scale's upper limit stands here as 16, while ParseScale takes it from
// platform::MaxDisplayScale.
const char* const helpText =
    "Usage: tarvo [/s | /c]\n"
    "       tarvo -root | -window-id ID [-species NAME] [-colors 16|256|true] [-scale N]\n"
    "                   [-pacing gentle|busy]\n"
    "       tarvo --help | --version\n"
    "Tarvolin sends dinosaurs across a black screen.\n"
    "\n"
    "  /s               run the saver on the whole desktop until the mouse or a key\n"
    "                   wakes it (asking for the password when protection is on)\n"
    "  /c, or nothing   open the configuration dialog: the scenes, the password\n"
    "                   protection and the password\n"
    "\n"
    "Display-hack mode, for a screen-saver daemon such as XScreenSaver, which keeps\n"
    "the keyboard, the mouse and the lock; tarvo only draws:\n"
    "  -root            draw on the root window (or in $XSCREENSAVER_WINDOW when set)\n"
    "  -window-id ID    draw in window ID (decimal or 0x hexadecimal)\n"
    "  -species NAME    random (the default), stegosaurus, triceratops, trex or\n"
    "                   pterosaur, for this run only: control.ini is not changed\n"
    "  -colors MODE     16, 256 or true colours (default: $TARVO_COLORS, else 256)\n"
    "  -scale N         enlarge each saver pixel at most N times, 1 to 16 (default:\n"
    "                   $TARVO_SCALE, else chosen from the window's height); the\n"
    "                   saver's screen stays at least 640 x 480, and a smaller window\n"
    "                   shows it scaled down\n"
    "  -pacing PACING   gentle (the default: $TARVO_PACING, else gentle) sleeps the\n"
    "                   animation's delays away; busy spends them in a busy loop,\n"
    "                   as the Windows 3.1 saver did, one core held all along\n"
    "Each option may also be written with two dashes, as the daemon writes them.\n"
    "With XSCREENSAVER_WINDOW set, tarvo without arguments draws in that window.\n"
    "\n"
    "  --help           show this text and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "$TARVO_PACING chooses the pacing of /s in the same way.\n"
    "\n"
    "Settings are in control.ini in $TARVO_HOME, else $XDG_CONFIG_HOME/tarvo, else\n"
    "~/.config/tarvo. Exit status: 0 when the saver ends normally, 1 when there is\n"
    "no display or the configuration ran, 2 for a bad option.\n"
    "See tarvo(6).\n";

// The macro is joined to its neighbours by the compiler, so a build that sets TARVO_VERSION must
// define it as a quoted string.
const char* const versionText = "tarvo (Tarvolin) " TARVO_VERSION
                                "\n"
                                "A rebuild of the TARVO screen saver for Windows 3.1 on a platform layer of its own.\n";

namespace {

struct Option {
    const char* name;
    // Decides whether ReadProgramRequest takes the next argument as the value when none follows an
    // equals sign.
    bool takesValue;
};
// A name added here also needs its own branch in ReadProgramRequest; without one the option would
// be accepted and then ignored.
constexpr Option hackOptions[] = {
    {"root", false}, {"window-id", true}, {"species", true}, {"colors", true}, {"scale", true}, {"pacing", true},
};

// The option's name without its one or two dashes and without "=value";
// nullptr when the argument is no hack option.
const Option* FindOption(const std::string& argument, std::string& inlineValue, bool& hasInline) {
    // The length test comes first because the next line reads argument[1]. A lone "-" is therefore
    // no option.
    if (argument.size() < 2 || argument[0] != '-') return nullptr;
    // "--scale=4" gives the name "scale" and the inline value "4"; "-scale" gives the same name
    // with hasInline false. "-scale=" still counts as having a value, an empty one, so the caller
    // does not go on to take the next argument.
    std::string name = argument.substr(argument[1] == '-' ? 2 : 1);
    hasInline = false;
    if (size_t equals = name.find('='); equals != std::string::npos) {
        inlineValue = name.substr(equals + 1);
        name.resize(equals);
        hasInline = true;
    }
    for (const Option& option : hackOptions)
        if (name == option.name) return &option;
    return nullptr;
}

// Accepts 1 to 0xFFFFFFFF, so "26" and "0x1a" both give 26, while "0", "032" and "26x" are
// refused. The caller's window is written only on success.
bool ParseWindow(const std::string& text, uint64_t& window) {
    // strtoull would take a sign and wrap a negative number round to a large positive one, so
    // signs are turned away before it runs.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // strtoull takes a leading 0 as octal; a window id is decimal or 0x-hex.
    const bool octal = text.size() > 1 && text[0] == '0' && text[1] != 'x' && text[1] != 'X';
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull || octal) return false;
    window = value;
    return true;
}

// Reads base 10 only, so "010" is ten and "0x4" fails at the x. Zero is refused as well: a scale
// of 0 stands for the automatic choice, which is had by leaving the option out.
bool ParseScale(const std::string& text, int& scale) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || value < 1 || value > platform::MaxDisplayScale) return false;
    scale = static_cast<int>(value);
    return true;
}

// What -species takes: a name for each of the module's species (engine/walker.h),
// or random. "Tarvtype" keeps a species as its number + 1, random scenes as 0.
struct SpeciesName {
    const char* text;
    int16_t species;
};
// Several spellings may share a species, as the two for TRex do, because ParseSpecies takes the
// first match and keeps just the number. A new spelling should also go into the help text and the
// error message for -species.
constexpr SpeciesName speciesNames[] = {
    {"random", RandomSpecies}, {"stegosaurus", Stegosaurus}, {"triceratops", Triceratops}, {"trex", TRex},
    {"t-rex", TRex},           {"pterosaur", Pterosaur},
};
// Runs at compile time over the numbers 0 to SpeciesCount - 1, so a species added to the engine
// without a name here stops the build instead of being impossible to choose.
constexpr bool EverySpeciesNamed() {
    for (int16_t species = 0; species < SpeciesCount; ++species) {
        bool named = false;
        for (const SpeciesName& name : speciesNames) named = named || name.species == species;
        if (!named) return false;
    }
    return true;
}
static_assert(EverySpeciesNamed(), "-species names every species");

bool ParseSpecies(const std::string& text, int& tarvtype) {
    for (const SpeciesName& name : speciesNames) {
        // Case does not matter but the whole word must match: "TRex" is found, "tri" is not.
        if (strcasecmp(text.c_str(), name.text) == 0) {
            // Shifts to the stored form, so species 0 becomes 1 and 0 stays free for random
            // scenes.
            tarvtype = name.species + 1;
            return true;
        }
    }
    return false;
}

// Starts from a fresh request, so nothing parsed before the error reaches the caller; main prints
// the text and exits with 2.
ProgramRequest Failure(std::string text) {
    ProgramRequest request;
    request.kind = RunKind::Error;
    request.error = std::move(text);
    return request;
}

}  // namespace

// Sorts the arguments into one of three paths: help or version, the module's own command line, or
// display-hack mode. Only the last is checked here; the module's command line is passed on as it
// is, for WinMain to judge.
ProgramRequest ReadProgramRequest(int argc, const char* const* argv, const ProgramEnvironment& environment) {
    ProgramRequest request;
    // Counts only as the sole argument. Next to others, "--help" becomes part of the module's
    // command line or, after a hack option, an unknown option.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        request.kind = RunKind::Help;
        return request;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        request.kind = RunKind::Version;
        return request;
    }
    // A variable that is set but empty counts as not set.
    const bool daemonWindow = environment.screensaverWindow && *environment.screensaverWindow;
    std::string unused;
    bool hasInline = false;
    // The first argument alone chooses the mode: "/s -root" goes to the module as one command
    // line, while "-root /s" is hack mode and fails on "/s".
    const bool hackOptionsFirst = argc > 1 && FindOption(argv[1], unused, hasInline) != nullptr;
    // The daemon's window matters here only when there are no arguments, so "tarvo /s" runs the
    // saver even with XSCREENSAVER_WINDOW set.
    if (!hackOptionsFirst && !(daemonWindow && argc == 1)) {
        for (int i = 1; i < argc; ++i) {
            if (i > 1) request.commandLine += ' ';
            request.commandLine += argv[i];
        }
        return request;
    }

    HackRequest& hack = request.hack;
    // The environment's values go in first as defaults, and the options read below overwrite them.
    // When an option is repeated, the last one wins, but each value must be valid.
    hack.scale = environment.display.scale;
    hack.mode = environment.display.mode;
    hack.busyPacing = environment.busyPacing;
    bool windowGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string value;
        const Option* option = FindOption(argument, value, hasInline);
        if (!option) return Failure("unknown option \"" + argument + "\" in display-hack mode (see tarvo --help)");
        const std::string name = option->name;
        if (!option->takesValue) {
            if (hasInline) return Failure("-" + name + " takes no value");
        } else if (!hasInline) {
            if (i + 1 >= argc) return Failure("-" + name + " needs a value (see tarvo --help)");
            // Takes the next argument whatever it looks like and steps over it: "-scale -root"
            // tries "-root" as the scale and fails, rather than reading it as an option.
            value = argv[++i];
        }
        if (name == "root") {
            hack.root = true;
        } else if (name == "window-id") {
            if (!ParseWindow(value, hack.window))
                return Failure("-window-id needs a window id, decimal or 0x hexadecimal, not \"" + value + "\"");
            windowGiven = true;
        } else if (name == "species") {
            if (!ParseSpecies(value, hack.tarvtype))
                return Failure("-species must be random, stegosaurus, triceratops, trex or pterosaur, not \"" + value +
                               "\"");
        } else if (name == "colors") {
            if (!ParseColorMode(value, hack.mode))
                return Failure("-colors must be 16, 256 or true, not \"" + value + "\"");
        } else if (name == "pacing") {
            if (value != "gentle" && value != "busy")
                return Failure("-pacing must be gentle or busy, not \"" + value + "\"");
            hack.busyPacing = value == "busy";
        } else if (name == "scale") {
            if (!ParseScale(value, hack.scale))
                return Failure("-scale must be a whole number from 1 to 16, not \"" + value + "\"");
        }
    }
    // The window: -window-id first, then the daemon's variable, then the root.
    if (!windowGiven && daemonWindow) {
        // Blanks around the id, as a shell script may leave them, are no part of it.
        std::string id = environment.screensaverWindow;
        // " 0x1a " becomes "0x1a". If there are only blanks, this call already empties the string,
        // the next one has nothing to remove, and ParseWindow refuses the empty id.
        id.erase(0, id.find_first_not_of(" \t"));
        id.erase(id.find_last_not_of(" \t") + 1);
        if (!ParseWindow(id, hack.window))
            return Failure(std::string("XSCREENSAVER_WINDOW must be a window id, not \"") +
                           environment.screensaverWindow + "\"");
        windowGiven = true;
    }
    // Tested after the variable has had its turn, so the daemon's window is enough without any
    // option that names a place.
    if (!windowGiven && !hack.root) return Failure("say where to draw: -root or -window-id ID (see tarvo --help)");
    // A window wins over -root, wherever it came from, so RunHack passes on just one of the two
    // targets.
    if (windowGiven) hack.root = false;
    request.kind = RunKind::Hack;
    return request;
}

}  // namespace tarvo
