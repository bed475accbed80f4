// Reading the programs' environment variables.
#include "environment.h"

#include <cstdlib>

#ifdef _WIN32
#include "platform/wide_text.h"
#endif

namespace tarvo {
namespace {

#ifdef _WIN32
// Through the wide-character environment, so that a folder outside the ANSI
// code page arrives whole, as UTF-8.
std::string Variable(const char* name) {
    const std::u16string wideName = platform::Utf16FromUtf8(name);
    const wchar_t* value = _wgetenv(std::wstring(wideName.begin(), wideName.end()).c_str());
    if (!value) return "";
    std::u16string wide;
    for (const wchar_t* p = value; *p; ++p) wide += static_cast<char16_t>(*p);
    return platform::Utf8FromUtf16(wide);
}
#else
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
#endif

}  // namespace

platform::Application ApplicationFromEnvironment() {
    platform::Application application;
#ifdef _WIN32
    // %APPDATA%\Tarvolin, as Windows programs name their folders.
    application.name = "Tarvolin";
#else
    application.name = "tarvo";
#endif
    application.settingsFolder = Variable("TARVO_HOME");
    application.runtimeFolder = Variable("TARVO_RUNTIME_DIR");
    return application;
}

void UseApplicationFromEnvironment() { platform::SetApplication(ApplicationFromEnvironment()); }

bool ParseColorMode(const std::string& text, platform::ColorMode& mode) {
    if (text == "16")
        mode = platform::ColorMode::Colors16;
    else if (text == "256")
        mode = platform::ColorMode::Colors256;
    else if (text == "true" || text == "truecolor" || text == "24" || text == "32")
        mode = platform::ColorMode::TrueColor;
    else
        return false;
    return true;
}

bool DisplaySettingsFromEnvironment(platform::DisplaySettings& settings, std::string& error) {
    if (std::string scale = Variable("TARVO_SCALE"); !scale.empty()) {
        char* end = nullptr;
        long value = std::strtol(scale.c_str(), &end, 10);
        if (*end != '\0' || value < 1 || value > platform::MaxDisplayScale) {
            error = "TARVO_SCALE must be a whole number from 1 to 16, not \"" + scale + "\"";
            return false;
        }
        settings.scale = static_cast<int>(value);
    }
    if (std::string colors = Variable("TARVO_COLORS"); !colors.empty()) {
        if (!ParseColorMode(colors, settings.mode)) {
            error = "TARVO_COLORS must be 16, 256 or true, not \"" + colors + "\"";
            return false;
        }
    }
    return true;
}

bool IdlePriorityFromEnvironment(bool& idle, std::string& error) {
    const std::string priority = Variable("TARVO_PRIORITY");
    if (priority.empty() || priority == "idle") {
        idle = true;
    } else if (priority == "normal") {
        idle = false;
    } else {
        error = "TARVO_PRIORITY must be idle or normal, not \"" + priority + "\"";
        return false;
    }
    return true;
}

bool BusyPacingFromEnvironment(bool& busy, std::string& error) {
    const std::string pacing = Variable("TARVO_PACING");
    if (pacing.empty() || pacing == "gentle") {
        busy = false;
    } else if (pacing == "busy") {
        busy = true;
    } else {
        error = "TARVO_PACING must be gentle or busy, not \"" + pacing + "\"";
        return false;
    }
    return true;
}

}  // namespace tarvo
