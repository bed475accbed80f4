// The dialog font and the base units of dialog units: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its
// character height.
#include <cstring>

#include "user/dialog_internal.h"
#include "win16/gdi.h"

namespace platform::user {

// Until the platform draws text, every face measures as the system fonts of a VGA
// screen: 8-point faces 6 by 13 pixels, the system font 8 by 16.
void DialogFont(const DialogTemplate& t, HFONT& font, bool& ownFont, int16_t& baseX, int16_t& baseY) {
    font = 0;
    ownFont = false;
    if ((t.style & DS_SETFONT) && t.fontName) {
        baseX = 6;
        baseY = 13;
        return;
    }
    baseX = 8;
    baseY = 16;
}

POINT MeasureWrappedText(HFONT, const char* text, int16_t maxWidth) {
    // Six pixels a character, thirteen a line, wrapped at maxWidth.
    int16_t perLine = static_cast<int16_t>(maxWidth / 6 > 0 ? maxWidth / 6 : 1);
    int16_t lines = 1, column = 0, widest = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n' || column == perLine) {
            ++lines;
            column = 0;
            if (*p == '\n') continue;
        }
        ++column;
        if (column > widest) widest = column;
    }
    return POINT{static_cast<int16_t>(widest * 6), static_cast<int16_t>(lines * 13)};
}

}  // namespace platform::user
