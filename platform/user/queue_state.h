// The window system's message queue: posted and input messages, the quit
// request, and the helpers that take messages from it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "win16/user.h"

namespace platform::user {

struct QueueState {
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quitPending{false};
    bool quitForced{false};  // the run is stuck: WM_QUIT passes any filter
    int16_t quitCode{0};
    bool polling{false};  // turning a backend event into messages
    MSG lastMessage{};    // time and cursor of the last message retrieved
    std::vector<std::string> registeredMessages;
};
inline QueueState queueState;

// ---- Messages (message.cpp) ---------------------------------------------------------------------
DWORD MessageTime();
uint64_t ClockMillis();
void PurgeMessagesFor(HWND hwnd);
// Ready the next matching message; false when there is none now.
bool TakeMessage(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove);
// Wait (in virtual time) until something for this filter may be ready.
void WaitForMessages(HWND hwnd, UINT first, UINT last);

}  // namespace platform::user
