// Reading the screen saver's command line.
#include "saver_arguments.h"

#include <cerrno>
#include <cstdlib>

namespace tarvo::windows {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A window handle as Windows writes it (decimal), or in hexadecimal with 0x;
// false for anything else, zero included.
bool ReadWindow(const std::string& text, uint64_t& window) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && Lower(text[1]) == 'x';
    const unsigned long long value = std::strtoull(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value == 0) return false;
    window = value;
    return true;
}

}  // namespace

SaverRequest ReadSaverArguments(const std::vector<std::string>& arguments) {
    SaverRequest request;
    if (arguments.empty()) return request;
    const std::string& first = arguments[0];
    // "/s", "-s" or "s", as the module reads its command line.
    const size_t at = !first.empty() && (first[0] == '/' || first[0] == '-') ? 1 : 0;
    if (first.size() <= at) return request;
    const char letter = Lower(first[at]);
    // The window after a colon ("/c:1234") or as the next argument ("/p 1234").
    std::string window;
    bool given = false;
    if (first.size() > at + 1) {
        if (first[at + 1] != ':') return request;
        window = first.substr(at + 2);
        given = true;
    } else if (arguments.size() > 1) {
        window = arguments[1];
        given = true;
    }
    switch (letter) {
    case 's': request.run = SaverRun::Saver; return request;
    case 'c':
        // An owner that is not a number is no owner.
        if (given && !ReadWindow(window, request.window)) request.window = 0;
        return request;
    case 'p':
        request.run = SaverRun::Preview;
        if (!given || !ReadWindow(window, request.window)) {
            request.run = SaverRun::Error;
            request.error = given ? "the preview window \"" + window + "\" is not a window handle"
                                  : "the preview needs the window to draw in: /p HWND";
        }
        return request;
    default: return request;
    }
}

const char* ModuleCommandLine(const SaverRequest& request) {
    switch (request.run) {
    case SaverRun::Saver:
    case SaverRun::Preview: return "/s";
    case SaverRun::Configure: return request.window != 0 ? "/c" : "";
    case SaverRun::Error: break;
    }
    return "";
}

}  // namespace tarvo::windows
