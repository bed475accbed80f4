// The message-filter hooks and the chains of the calls that run them.
#pragma once

#include <cstddef>
#include <vector>

#include "win16/user.h"

namespace platform::user {

struct HookFrame {
    std::vector<FARPROC> chain;  // the chain as it was when the call began
    size_t next{0};              // the hook DefHookProc calls next
};

struct HookState {
    std::vector<FARPROC> msgFilterHooks;  // front first
    std::vector<FARPROC> sysMsgFilterHooks;
    std::vector<HookFrame> hookFrames;
};
inline HookState hookState;

// ---- Hooks (hook.cpp) ------------------------------------------------------------------------------
void ResetHooks();

}  // namespace platform::user
