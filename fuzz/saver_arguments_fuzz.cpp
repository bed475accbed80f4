// Tarvolin.scr's command line on any arguments (the input split at zero bytes):
// a request, never a crash; a preview always has its window, an error always
// its text, and the module's command line is one of its three.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "saver_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> arguments(1);
    for (size_t k = 0; k < size; ++k) {
        if (data[k] == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[k]);
    }
    if (size == 0) arguments.clear();
    const tarvo::windows::SaverRequest request = tarvo::windows::ReadSaverArguments(arguments);
    using tarvo::windows::SaverRun;
    if (request.run == SaverRun::Preview && request.window == 0) __builtin_trap();
    if (request.run == SaverRun::Error && request.error.empty()) __builtin_trap();
    if (request.run == SaverRun::Saver && request.window != 0) __builtin_trap();
    const char* line = tarvo::windows::ModuleCommandLine(request);
    if (std::strcmp(line, "/s") != 0 && std::strcmp(line, "/c") != 0 && std::strcmp(line, "") != 0) __builtin_trap();
    return 0;
}
