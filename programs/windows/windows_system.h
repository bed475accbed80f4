// What Tarvolin.scr asks of Windows itself, apart from the platform (whose
// Win16 names would clash with the system's): its arguments, its folder, a
// message box, and the priority of the saver.
#pragma once

#include <string>
#include <vector>

namespace tarvo::windows {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments();
// The folder of the program file, with "/" between folders; "" when unknown.
std::string ProgramFolder();
// Shows text in a message box with the stop icon (and on standard error).
void ShowError(const std::string& text);
// The saver's busy delays take only the time nobody else wants.
void UseIdlePriority();

}  // namespace tarvo::windows
