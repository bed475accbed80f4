// Reading the programs' environment variables.
#include "environment.h"

#include <cstdlib>
#include <utility>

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

// Whether a folder is named by its absolute path: from the root ("/"), or on
// Windows from a drive ("C:\\", "C:/") or a share ("\\\\server").
bool AbsolutePath(const std::string& path) {
#ifdef _WIN32
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
    return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
#else
    return !path.empty() && path[0] == '/';
#endif
}

}  // namespace

bool ApplicationFromEnvironment(platform::Application& application, std::string& error) {
    application = platform::Application{};
#ifdef _WIN32
    // %APPDATA%\Tarvolin, as Windows programs name their folders.
    application.name = "Tarvolin";
#else
    application.name = "tarvo";
#endif
    // A folder named by the user is taken as it stands or not at all: an empty
    // or relative one would quietly put the settings (or the instance locks)
    // somewhere else than the user meant.
    for (const auto& [name, folder] : {std::pair{"TARVO_HOME", &application.settingsFolder},
                                       std::pair{"TARVO_RUNTIME_DIR", &application.runtimeFolder}}) {
        if (std::getenv(name) == nullptr) continue;
        const std::string value = Variable(name);
        if (!AbsolutePath(value)) {
            error = std::string(name) + " must name a folder by its absolute path, not \"" + value + "\"";
            return false;
        }
        *folder = value;
    }
    return true;
}

bool UseApplicationFromEnvironment(std::string& error) {
    platform::Application application;
    const bool ok = ApplicationFromEnvironment(application, error);
    platform::SetApplication(application);
    return ok;
}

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
        // The whole text must be a number: "2x" stops at the x and is refused. A number too large
        // for long comes back as LONG_MAX and fails the upper limit.
        if (*end != '\0' || value < 1 || value > platform::MaxDisplayScale) {
            error = "TARVO_SCALE must be a whole number from 1 to 16, not \"" + scale + "\"";
            return false;
        }
        settings.scale = static_cast<int>(value);
    }
    if (std::string colors = Variable("TARVO_COLORS"); !colors.empty()) {
        // A refused colour does not undo a scale already stored above.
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
        // `idle` keeps its earlier value here.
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
