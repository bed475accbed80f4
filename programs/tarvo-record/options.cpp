// Parsing tarvo-record's command line.
#include "options.h"

#include "platform/display.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace record {

// Turns the command line into a filled Options, or into one error message that names what was
// wrong. ParseOptions walks the arguments once: switches set a flag, options with a value take the
// next argument, and the plain whole-number ones go through a table of bounds and setters. Checks
// that depend on more than one option wait until the walk is over, so the order of the options
// does not matter. The defaults come from Options itself and the ranges from the code below; this
// text repeats both by hand and has to change with them.
const char* const usageText =
    "Usage: tarvo-record [--out FILE] [--seconds N | --scenes N] [--screen WxH]\n"
    "                    [--scale N] [--colors 16|256|true] [--fps N]\n"
    "                    [--clock SECONDS] [--virtual] [--keep-start] [--trace FILE]\n"
    "\n"
    "Runs the Tarvolin saver on an invisible screen and writes what it shows as an\n"
    "animated GIF.\n"
    "\n"
    "  --out FILE        the GIF to write (default tarvo.gif)\n"
    "  --seconds N       record N seconds of animation (default 30)\n"
    "  --scenes N        record until N scenes have played to their end\n"
    "  --screen WxH      the desktop's size in pixels, the GIF's (default 640x480)\n"
    "  --scale N         each saver pixel shown as N x N desktop pixels, 1 to 16\n"
    "                    (default: as the real display does, the scale that\n"
    "                    brings the height nearest to 480 .. 800 lines; 2 for\n"
    "                    1920x1080)\n"
    "  --colors MODE     16, 256 or true colour (default 256)\n"
    "  --fps N           frames per second of the GIF, 1 to 100 (default 20)\n"
    "  --clock SECONDS   the calendar time to start from, in seconds since 1970\n"
    "                    (default now); the same time gives the same animation\n"
    "  --virtual         run in virtual time: fast and repeatable, the pacing\n"
    "                    delays cost no time (default: real time, the saver's\n"
    "                    true pace on this machine)\n"
    "  --keep-start      keep the black seconds of the start (the saver's delay\n"
    "                    calibration); by default the GIF and --seconds start at\n"
    "                    the first frame that shows an animal\n"
    "  --trace FILE      write one JSON object per line for every scene set up,\n"
    "                    every walker that finished and the face-off turn\n"
    "  --help            show this text\n"
    "  --version         show the version\n";

namespace {

// Accepts the text only if strtol uses it up and the number lies in low .. high, both included.
// "12x" fails because end stops at the x, and "abc" because end stays at the a. On failure value
// is left as it was.
bool ParseWhole(const char* text, long low, long high, long& value) {
    if (!text || !*text) return false;
    // strtol reports a number too large for long only through errno and never clears it, so an old
    // error would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

// The options that take a whole number in a range: the number's bounds, what
// the error says it takes, and where it goes.
struct NumericOption {
    const char* name;
    long low;
    long high;
    const char* takes;
    // A plain function pointer, so the lambdas in the table can't capture anything; they get the
    // Options to fill as an argument. The value has already passed the bounds, which is what makes
    // their narrowing casts lossless.
    void (*store)(Options& options, long value);
};
// The bounds and the wording are separate: 24 * 3600 is the 86400 of its message, and a changed
// bound needs its text changed too.
const NumericOption numericOptions[] = {
    {"--seconds", 1, 24 * 3600, "a whole number from 1 to 86400",
     [](Options& o, long n) { o.seconds = static_cast<int>(n); }},
    {"--scenes", 1, 100000, "a whole number from 1 to 100000",
     [](Options& o, long n) { o.scenes = static_cast<int>(n); }},
    {"--fps", 1, 100, "a whole number from 1 to 100", [](Options& o, long n) { o.fps = static_cast<int>(n); }},
    {"--clock", 0, 4294967295L, "seconds since 1970, 0 to 4294967295",
     [](Options& o, long n) { o.clock = static_cast<uint32_t>(n); }},
};

// Null means the name is not in the table, and ParseOptions then goes on to the remaining options.
const NumericOption* FindNumericOption(const std::string& name) {
    for (const NumericOption& option : numericOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

}  // namespace

// When an option is repeated, the last one wins. On failure options may already hold the values
// read before the bad argument.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    bool sawSeconds = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i on to the value, so the loop's own ++i then steps past it. It captures by
        // reference because it changes i and error.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument later on still makes the call fail.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--virtual") {
            options.virtualTime = true;
        } else if (arg == "--keep-start") {
            options.keepStart = true;
        } else if (arg == "--scale") {
            if (!value(v)) return false;
            if (!ParseWhole(v, 1, 16, n)) {
                error = std::string("--scale takes a whole number from 1 to 16, not \"") + v + "\"";
                return false;
            }
            options.scale = static_cast<int>(n);
        } else if (arg == "--out") {
            if (!value(v)) return false;
            if (!*v) {
                error = "--out needs a file name";
                return false;
            }
            options.out = v;
        } else if (arg == "--trace") {
            if (!value(v)) return false;
            if (!*v) {
                error = "--trace needs a file name";
                return false;
            }
            options.trace = v;
        } else if (const NumericOption* numeric = FindNumericOption(arg)) {
            if (!value(v)) return false;
            if (!ParseWhole(v, numeric->low, numeric->high, n)) {
                error = arg + " takes " + numeric->takes + ", not \"" + v + "\"";
                return false;
            }
            numeric->store(options, n);
            // seconds has a default of 30, so its value can't show whether the option was given;
            // scenes is optional and shows it by itself.
            if (arg == "--seconds") sawSeconds = true;
        } else if (arg == "--screen") {
            if (!value(v)) return false;
            const char* x = std::strchr(v, 'x');
            long w = 0, h = 0;
            std::string ws = x ? std::string(v, x) : std::string();
            // Splits at the first x: "640x480" gives "640" and "480", while "640x480x2" fails on
            // "480x2". Without an x the test stops before x + 1 is formed. Width and height are
            // stored only when both are good.
            if (!x || !ParseWhole(ws.c_str(), 16, 4096, w) || !ParseWhole(x + 1, 16, 4096, h)) {
                error = std::string("--screen takes WIDTHxHEIGHT, each 16 to 4096, not \"") + v + "\"";
                return false;
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (arg == "--colors" || arg == "--colours") {
            if (!value(v)) return false;
            std::string mode = v;
            if (mode == "16")
                options.mode = platform::ColorMode::Colors16;
            else if (mode == "256")
                options.mode = platform::ColorMode::Colors256;
            else if (mode == "true")
                options.mode = platform::ColorMode::TrueColor;
            else {
                error = "--colors takes 16, 256 or true, not \"" + mode + "\"";
                return false;
            }
        } else {
            error = "unknown option \"" + arg + "\" (see tarvo-record --help)";
            return false;
        }
    }
    if (sawSeconds && options.scenes) {
        error = "--seconds and --scenes cannot be given together";
        return false;
    }
    // Chosen only here because the automatic scale depends on the height, which a later --screen
    // may still change.
    const int scale = options.scale > 0 ? options.scale : platform::ChooseDisplayScale(options.height);
    // The division rounds down: a height of 200 at scale 16 gives 12 rows, below 16, and is
    // refused, while 480 gives 30 and passes.
    if (options.width / scale < MinScreenSide || options.height / scale < MinScreenSide) {
        error = "--scale " + std::to_string(scale) + " leaves a screen smaller than " + std::to_string(MinScreenSide) +
                " x " + std::to_string(MinScreenSide) + " pixels of the saver";
        return false;
    }
    // From here on the scale is at least 1, and main divides the width and height by it.
    options.scale = scale;
    return true;
}

}  // namespace record
