// The help program behind WinHelp: where it looks for help files. The program
// that runs a module hands the folders over (the platform has no idea which
// product it runs); the format of a help file is described in platform/help/help_file.h.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The folders where WinHelp looks, in this order, for a help file named without
// a folder; the first folder holding a file of that name (or of that name in
// lower case) gives the file. Empty entries are skipped. Kept across Start and
// Stop; a program sets them once, before it runs the module.
void SetHelpFolders(std::vector<std::string> folders);
const std::vector<std::string>& HelpFolders();

}  // namespace platform
