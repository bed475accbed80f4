// An animated GIF of the screen, written frame by frame: each frame is stored as
// the rectangle that changed since the one before, and a frame equal to the one
// before only lengthens that one's delay.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"

struct GifFileType;

namespace record {

class GifWriter {
public:
    GifWriter() = default;
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Opens the file for a screen of the given size; false with a reason.
    bool Open(const std::string& path, int width, int height, std::string& error);
    // Adds what the screen shows now, to be shown for `delayCentis` hundredths of a second.
    bool AddFrame(const platform::ScreenPixels& screen, int delayCentis, std::string& error);
    // Writes the last frame and closes the file.
    bool Close(std::string& error);

    int FramesWritten() const { return m_framesWritten; }

private:
    struct Frame {
        std::vector<uint32_t> rgb;  // 0x00RRGGBB per pixel
        int delay{0};
        bool valid{false};
    };
    void ToRgb(const platform::ScreenPixels& screen, std::vector<uint32_t>& out) const;
    bool Flush(std::string& error);
    uint8_t IndexOf(uint32_t rgb);

    GifFileType* m_gif{nullptr};
    int m_width{0};
    int m_height{0};
    std::vector<uint32_t> m_shown;      // what the GIF shows after the frames written so far
    Frame m_pending;                    // the newest frame, not yet written (its delay may still grow)
    std::vector<uint32_t> m_palette;    // the colours given an index so far
    std::unordered_map<uint32_t, uint8_t> m_indexOf;
    std::vector<uint32_t> m_writtenPalette;
    int m_framesWritten{0};
};

}  // namespace record
