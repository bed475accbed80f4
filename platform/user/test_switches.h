// Switches that tests set before the platform starts; Shutdown clears them.
#pragma once

#include "win16/user.h"

namespace platform::user {

struct TestSwitches {
    HMODULE penWindows{0};  // the pen extension's module
    int failSetTimerIn{0};  // the SetTimer call that fails, counted from now; 0 for none
};
inline TestSwitches testSwitches;

}  // namespace platform::user
