// The help program's state: the folders it looks in, the file it has open and
// the window that shows a topic of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "platform/testing.h"
#include "win16/types.h"

namespace platform::help {

struct HelpState {
    HWND window{0};  // the help window, 0 while none is open
    HelpFile file;   // the file whose topic it shows
    std::string path;
    uint32_t context{0};  // the topic shown
    std::string text;     // the topic's paragraphs as one text, "\n" between lines
    // Text lines scrolled off the top. The wrapped text is counted in 32 bits:
    // a long topic (2000 entries of up to 8000 characters) runs far past what
    // 16-bit pixels or lines can hold.
    int32_t scrollLines{0};
    // The topic wrapped at the text width wrappedWidth (-1: not yet): the first
    // text line of each of its entries, and the lines of them all.
    std::vector<int32_t> entryFirstLine;
    int32_t wrappedLines{0};
    int16_t wrappedWidth{-1};
    std::vector<uint32_t> history;  // the topics shown before, for Back (the last one last)
    HWND contentsButton{0};         // the button bar's buttons and the text's scroll bar
    HWND backButton{0};
    HWND scrollBar{0};
    HFONT buttonFont{0};
};
inline HelpState helpState;

// Every WinHelp call since the platform last started, for tests; kept after it
// stops, until the next start.
inline std::vector<platform::testing::HelpCall> helpCalls;

// Where help files are looked for (platform::SetHelpFolders); kept across runs.
inline std::vector<std::string> helpFolders;

// The path of the help file of that name, "" when no folder holds it or the
// name is not a plain file name.
std::string LocateHelpFile(const char* name);
// Opens the help window on the topic, or shows the topic in the open one (the
// one it showed goes to the history that Back returns to), and brings it to the
// front; false when the window cannot be made.
bool ShowTopic(HelpFile file, const std::string& path, const HelpTopic& topic);
// Closes the help window, when one is open.
void CloseHelpWindow();
// The platform starts: the help calls of the last run are forgotten.
void Startup();

}  // namespace platform::help
