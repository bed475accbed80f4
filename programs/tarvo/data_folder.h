// Where tarvo's data lives (the help file and what else the programs read
// besides the module): a program running in its build tree uses that tree's
// share/tarvo folder; anywhere else it is installed, and uses <prefix>/share/tarvo
// next to the <prefix>/bin that holds it.
#pragma once

#include <string>

namespace tarvo {

// `program` is the running program's path (/proc/self/exe), `buildRoot` the
// build tree it was built in.
std::string DataFolder(const std::string& program, const std::string& installedRelative, const std::string& buildRoot,
                       const std::string& buildTreeFolder);
std::string DataFolder();

}  // namespace tarvo
