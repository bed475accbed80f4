// The command line of tarvo-record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace record {

struct Options {
    std::string out{"tarvo.gif"};
    int seconds{30};            // used unless scenes is set
    std::optional<int> scenes;  // stop after this many whole scenes
    int width{640};             // the desktop shown, in pixels: the GIF's size
    int height{480};
    int scale{0};  // the saver's enlargement; 0: the display's own rule
    platform::ColorMode mode{platform::ColorMode::Colors256};
    int fps{20};
    std::optional<uint32_t> clock;  // calendar time to start from; default now
    bool virtualTime{false};
    std::string trace;      // empty: no trace
    bool keepStart{false};  // keep the black of the calibration before the first animal
    bool help{false};
    bool version{false};
};

// The smallest saver screen a recording makes, in each direction.
constexpr int MinScreenSide = 16;

// Parses argv; the scale is then chosen (never 0); false with a message (naming the option) on a bad command line.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

extern const char* const usageText;

}  // namespace record
