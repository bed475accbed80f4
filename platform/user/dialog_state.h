// The dialogs' own records, by window.
#pragma once

#include <cstdint>
#include <map>

#include "win16/user.h"

namespace platform::user {

// A dialog's own state, from its creation until WM_NCDESTROY.
struct DialogInfo {
    DLGPROC proc{nullptr};
    HFONT font{0};        // the DS_SETFONT font, 0 for the system font
    bool ownFont{false};  // made for this dialog, deleted with it
    int16_t baseX{8};     // pixels per 4 horizontal dialog units
    int16_t baseY{16};    // pixels per 8 vertical dialog units
    bool modal{false};
    bool ended{false};
    int16_t result{0};
    HWND owner{0};  // the owner DialogBox disabled
    bool ownerWasEnabled{false};
    HWND savedFocus{0};  // the control to give the focus back to on activation
    WORD defId{0};       // DM_SETDEFID's id, 0 for none (Enter then gives IDOK)
    int16_t hookCode{MSGF_DIALOGBOX};
};

struct DialogState {
    std::map<HWND, DialogInfo> dialogs;
};
inline DialogState dialogState;

}  // namespace platform::user
