// WinHelp: the help program's entry point. HELP_CONTEXT opens the help window
// on a topic of a help file found in the help folders; HELP_QUIT closes it.
#include "help/help_state.h"
#include "kernel/kernel_internal.h"
#include "platform/help.h"
#include "platform/regular_file.h"
#include "win16/user.h"

namespace platform::help {
namespace {

// The help file and its topic for a request; false when either is missing or
// the file cannot be read whole.
bool LoadTopic(const char* name, UINT command, DWORD context, HelpFile& file, std::string& path,
               const HelpTopic*& topic) {
    path = LocateHelpFile(name);
    if (path.empty()) return false;
    std::string bytes;
    if (kernel::ReadWholeFile(path, bytes) != kernel::ReadStatus::Ok) return false;
    std::string error;
    if (!ParseHelpFile(bytes, file, error)) return false;
    topic = command == HELP_INDEX ? &file.topics.front() : FindTopic(file, context);
    return topic != nullptr;
}

}  // namespace

std::string LocateHelpFile(const char* name) {
    if (!kernel::ValidFileName(name)) return "";
    const std::string lower = kernel::LowerFileName(name);
    for (const std::string& folder : helpFolders) {
        if (folder.empty()) continue;
        for (const std::string& candidate : {std::string(name), lower}) {
            const std::string path = folder + "/" + candidate;
            if (IsRegularFile(path)) return path;
        }
    }
    return "";
}

void Startup() { helpCalls.clear(); }

}  // namespace platform::help

namespace platform {

void SetHelpFolders(std::vector<std::string> folders) { help::helpFolders = std::move(folders); }

const std::vector<std::string>& HelpFolders() { return help::helpFolders; }

}  // namespace platform

namespace platform::testing {

const std::vector<HelpCall>& HelpCalls() { return platform::help::helpCalls; }

}  // namespace platform::testing

using namespace platform::help;

BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data) {
    const bool named = helpFile != nullptr && !IS_INTRESOURCE(helpFile);
    helpCalls.push_back(platform::testing::HelpCall{hwnd, named ? helpFile : "", command, data});
    switch (command) {
    case HELP_QUIT: CloseHelpWindow(); return TRUE;
    case HELP_CONTEXT:
    case HELP_INDEX: {
        // Without a desktop window the window system is not running.
        if (GetDesktopWindow() == 0 || !named) return FALSE;
        HelpFile file;
        std::string path;
        const HelpTopic* topic = nullptr;
        if (!LoadTopic(helpFile, command, data, file, path, topic)) return FALSE;
        const HelpTopic shown = *topic;
        return ShowTopic(std::move(file), path, shown) ? TRUE : FALSE;
    }
    default: return FALSE;
    }
}
