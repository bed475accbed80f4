// The command line of tarvo-record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace record {

struct Options {
    std::string out{"tarvo.gif"};
    int seconds{30};                 // used unless scenes is set
    std::optional<int> scenes;       // stop after this many whole scenes
    int width{640};
    int height{480};
    platform::ColorMode mode{platform::ColorMode::Colors256};
    int fps{20};
    std::optional<uint32_t> clock;   // calendar time to start from; default now
    bool virtualTime{false};
    std::string trace;               // empty: no trace
    bool help{false};
    bool version{false};
};

// Parses argv; false with a message (naming the option) on a bad command line.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

extern const char* const usageText;

}  // namespace record
