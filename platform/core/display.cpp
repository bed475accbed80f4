// The enlargement rule of real displays.
#include "platform/display.h"

namespace platform {

// Tries each scale up to MaxDisplayScale and keeps the one whose divided height lies nearest to
// 480 .. 800 lines. Equal distances keep the smaller scale, so a height of 800 stays at 1.
int ChooseDisplayScale(int desktopHeight) {
    constexpr int fewestLines = 480;
    constexpr int mostLines = 800;
    int best = 1;
    int bestDistance = -1;
    for (int scale = 1; scale <= MaxDisplayScale; ++scale) {
        int height = desktopHeight / scale;
        int distance = height < fewestLines ? fewestLines - height : (height > mostLines ? height - mostLines : 0);
        if (bestDistance < 0 || distance < bestDistance) {
            best = scale;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace platform
