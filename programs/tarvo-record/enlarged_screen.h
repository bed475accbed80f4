// The saver's screen as a desktop of another size shows it: each pixel as
// scale x scale pixels from the top-left corner, black beyond, in the screen's
// own mode and palette (index 0 is black in both palette modes).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace record {

class EnlargedScreen {
public:
    // The desktop's picture of `screen`; `screen` itself when nothing changes.
    // Only what changed since the last call is enlarged again.
    const platform::ScreenPixels& Show(const platform::ScreenPixels& screen, int scale, int width, int height);
    // The rows of the picture (top .. bottom - 1) that Show changed since the
    // last call; all rows when the picture is the screen itself.
    void TakeChanged(int& top, int& bottom);

private:
    std::vector<uint8_t> m_bits;    // the picture
    std::vector<uint8_t> m_source;  // the screen pixels it shows, as they were
    platform::ColorMode m_mode{platform::ColorMode::Colors256};
    int m_scale{0};
    int m_columns{0};
    int m_rows{0};
    platform::ScreenPixels m_pixels;
    bool m_itself{false};
    int m_changedTop{0};
    int m_changedBottom{0};
};

}  // namespace record
