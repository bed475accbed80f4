// The per-window state of a standard control: made at WM_CREATE, dropped at
// WM_NCDESTROY, and never made for a handle that asks for it at another time.
#pragma once

#include <map>

#include "win16/user.h"

namespace platform::user {

template <typename T>
class ControlStates {
public:
    // WM_CREATE: the control starts from T's initial values.
    T& Start(HWND hwnd) { return m_states[hwnd] = T{}; }
    // WM_NCDESTROY.
    void Forget(HWND hwnd) { m_states.erase(hwnd); }
    // The control's state, nullptr for a window that is not (or no longer) one.
    // The pointer stays valid until the control is destroyed: look it up again
    // after a call that may run a window procedure.
    T* Find(HWND hwnd) {
        auto it = m_states.find(hwnd);
        return it == m_states.end() ? nullptr : &it->second;
    }
    // The control's state; for a window that is not one, a blank state that is
    // kept nowhere (what is written to it is lost).
    T& Of(HWND hwnd) {
        if (T* state = Find(hwnd)) return *state;
        m_blank = T{};
        return m_blank;
    }

private:
    std::map<HWND, T> m_states;
    T m_blank{};
};

}  // namespace platform::user
