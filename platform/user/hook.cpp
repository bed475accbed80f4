// Message-filter hooks. The platform keeps each chain itself: DefHookProc calls
// the hook after the running one in the chain as it was when the call began,
// skipping hooks removed meanwhile, so a stale "previous hook" is never called.
#include <algorithm>

#include "user/hook_state.h"
#include "user/window_internal.h"

namespace platform::user {
namespace {

std::vector<FARPROC>* ChainOf(int16_t hookType) {
    if (hookType == WH_MSGFILTER) return &hookState.msgFilterHooks;
    if (hookType == WH_SYSMSGFILTER) return &hookState.sysMsgFilterHooks;
    return nullptr;
}

bool Installed(FARPROC proc) {
    auto has = [proc](const std::vector<FARPROC>& chain) {
        return std::find(chain.begin(), chain.end(), proc) != chain.end();
    };
    return has(hookState.msgFilterHooks) || has(hookState.sysMsgFilterHooks);
}

LRESULT CallHook(FARPROC proc, int16_t code, WPARAM wParam, LPARAM lParam) {
    return FromFarProc<HOOKPROC>(proc)(code, wParam, lParam);
}

// Runs one chain from its front; the frame tells DefHookProc where it stands.
LRESULT RunChain(const std::vector<FARPROC>& chain, int16_t code, WPARAM wParam, LPARAM lParam) {
    if (chain.empty()) return 0;
    hookState.hookFrames.push_back(HookFrame{chain, 1});
    LRESULT result = CallHook(chain.front(), code, wParam, lParam);
    hookState.hookFrames.pop_back();
    return result;
}

}  // namespace

void ResetHooks() {
    hookState.msgFilterHooks.clear();
    hookState.sysMsgFilterHooks.clear();
    hookState.hookFrames.clear();
}

}  // namespace platform::user

using namespace platform::user;

FARPROC SetWindowsHook(int16_t hookType, FARPROC proc) {
    std::vector<FARPROC>* chain = ChainOf(hookType);
    if (!chain || !proc) return nullptr;
    FARPROC previous = chain->empty() ? nullptr : chain->front();
    chain->insert(chain->begin(), proc);
    return previous;
}

BOOL UnhookWindowsHook(int16_t hookType, FARPROC proc) {
    std::vector<FARPROC>* chain = ChainOf(hookType);
    if (!chain) return FALSE;
    auto it = std::find(chain->begin(), chain->end(), proc);
    if (it == chain->end()) return FALSE;
    chain->erase(it);
    return TRUE;
}

LRESULT DefHookProc(int16_t code, WPARAM wParam, LPARAM lParam, FARPROC* nextHook) {
    if (!hookState.hookFrames.empty()) {
        HookFrame& frame = hookState.hookFrames.back();
        while (frame.next < frame.chain.size()) {
            FARPROC proc = frame.chain[frame.next++];
            if (Installed(proc)) return CallHook(proc, code, wParam, lParam);
        }
        return 0;
    }
    // Called outside a call from the platform: the hook the caller names.
    if (nextHook && *nextHook && Installed(*nextHook)) return CallHook(*nextHook, code, wParam, lParam);
    return 0;
}

BOOL CallMsgFilter(MSG* msg, int16_t code) {
    if (!msg) return FALSE;
    auto lParam = reinterpret_cast<LPARAM>(msg);
    std::vector<FARPROC> system = hookState.sysMsgFilterHooks;
    if (RunChain(system, code, 0, lParam)) return TRUE;
    std::vector<FARPROC> task = hookState.msgFilterHooks;
    return RunChain(task, code, 0, lParam) ? TRUE : FALSE;
}
