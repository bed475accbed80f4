// frametool's commands, callable from tests: encode, decode, info, --help.
#pragma once

#include <ostream>

namespace frametool {

inline constexpr int ExitOk = 0;
inline constexpr int ExitDataError = 1;  // unreadable, damaged or unsuitable file
inline constexpr int ExitUsage = 2;

// Runs one command line (argv[0] is the program name); messages go to out and err.
int RunFrametool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace frametool
