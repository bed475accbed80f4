// The headless backend's input-script parser on any text: events or
// "line N: reason", never a crash, and never more events than the bounded lines
// can ask for.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::ScriptEvent> events;
    std::string error;
    if (platform::ParseInputScript(text, events, error)) {
        // A "type" line makes at most a few events per character.
        if (events.size() > 8 * (size + 1)) __builtin_trap();
    } else if (error.rfind("line ", 0) != 0 || !events.empty()) {
        __builtin_trap();
    }
    return 0;
}
