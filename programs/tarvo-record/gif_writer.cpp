// Animated GIF output through giflib.
#include "gif_writer.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace record {
namespace {

constexpr int MaxColors = 256;

std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown GIF error";
}

}  // namespace

GifWriter::~GifWriter() {
    if (m_gif) {
        int code = 0;
        EGifCloseFile(m_gif, &code);
    }
}

bool GifWriter::Open(const std::string& path, int width, int height, std::string& error) {
    // Opened here rather than by giflib, which would make the file private to
    // its owner; a recording gets the permissions the user's umask gives.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    int code = 0;
    m_gif = EGifOpenFileHandle(fd, &code);
    if (!m_gif) {
        close(fd);
        error = "cannot write " + path + ": " + GifError(code);
        return false;
    }
    m_width = width;
    m_height = height;
    m_shown.assign(static_cast<size_t>(width) * height, 0);
    m_palette = {0x000000};
    m_indexOf = {{0x000000, 0}};
    EGifSetGifVersion(m_gif, true);
    return true;
}

void GifWriter::ToRgb(const platform::ScreenPixels& screen, std::vector<uint32_t>& out) const {
    out.resize(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* row = screen.bits + static_cast<ptrdiff_t>(y) * screen.stride;
        uint32_t* dst = out.data() + static_cast<size_t>(y) * m_width;
        for (int x = 0; x < m_width; ++x) {
            if (screen.mode == platform::ColorMode::TrueColor) {
                uint32_t v;
                std::memcpy(&v, row + x * 4, 4);
                dst[x] = v & 0x00FFFFFFu;
            } else {
                const platform::PaletteColor& c = screen.palette[row[x]];
                dst[x] = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
            }
        }
    }
}

bool GifWriter::AddFrame(const platform::ScreenPixels& screen, int delayCentis, std::string& error) {
    if (!m_gif) {
        error = "the GIF is not open";
        return false;
    }
    if (screen.width != m_width || screen.height != m_height || !screen.bits) {
        error = "the screen changed size while recording";
        return false;
    }
    std::vector<uint32_t> rgb;
    ToRgb(screen, rgb);
    if (m_pending.valid && rgb == m_pending.rgb) {
        m_pending.delay += delayCentis;
        return true;
    }
    if (m_pending.valid && !Flush(error)) return false;
    m_pending.rgb = std::move(rgb);
    m_pending.delay = delayCentis;
    m_pending.valid = true;
    return true;
}

// The index of a colour in the GIF's colour table: the screen shows at most 256
// colours in its palette modes; in true colour the first 256 distinct colours get
// entries and any later one the nearest of them.
uint8_t GifWriter::IndexOf(uint32_t rgb) {
    if (auto it = m_indexOf.find(rgb); it != m_indexOf.end()) return it->second;
    if (m_palette.size() < MaxColors) {
        m_palette.push_back(rgb);
        uint8_t index = static_cast<uint8_t>(m_palette.size() - 1);
        m_indexOf.emplace(rgb, index);
        return index;
    }
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < m_palette.size(); ++i) {
        long dr = static_cast<long>((m_palette[i] >> 16) & 0xFF) - static_cast<long>((rgb >> 16) & 0xFF);
        long dg = static_cast<long>((m_palette[i] >> 8) & 0xFF) - static_cast<long>((rgb >> 8) & 0xFF);
        long db = static_cast<long>(m_palette[i] & 0xFF) - static_cast<long>(rgb & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<uint8_t>(best);
}

bool GifWriter::Flush(std::string& error) {
    const std::vector<uint32_t>& rgb = m_pending.rgb;
    // The rectangle that changed; the first frame is written whole.
    int left = m_width, top = m_height, right = -1, bottom = -1;
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* a = rgb.data() + static_cast<size_t>(y) * m_width;
        const uint32_t* b = m_shown.data() + static_cast<size_t>(y) * m_width;
        for (int x = 0; x < m_width; ++x) {
            if (m_framesWritten == 0 || a[x] != b[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {  // nothing changed since the frame before: one pixel keeps the timing
        left = right = top = bottom = 0;
    }
    int w = right - left + 1;
    int h = bottom - top + 1;
    std::vector<GifPixelType> indices(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* now = rgb.data() + static_cast<size_t>(top + y) * m_width + left;
        for (int x = 0; x < w; ++x) indices[static_cast<size_t>(y) * w + x] = IndexOf(now[x]);
    }
    GifColorType colors[MaxColors] = {};
    for (size_t i = 0; i < m_palette.size(); ++i) {
        colors[i].Red = static_cast<GifByteType>(m_palette[i] >> 16);
        colors[i].Green = static_cast<GifByteType>(m_palette[i] >> 8);
        colors[i].Blue = static_cast<GifByteType>(m_palette[i]);
    }
    ColorMapObject* map = GifMakeMapObject(MaxColors, colors);
    if (!map) {
        error = "out of memory for the GIF's colour table";
        return false;
    }
    bool ok = true;
    if (m_framesWritten == 0) {
        ok = EGifPutScreenDesc(m_gif, m_width, m_height, 8, 0, map) == GIF_OK;
        // Loop for ever.
        GifByteType loop[3] = {1, 0, 0};
        ok = ok && EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(m_gif, 11, "NETSCAPE2.0") == GIF_OK &&
             EGifPutExtensionBlock(m_gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(m_gif) == GIF_OK;
        m_writtenPalette = m_palette;
    }
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = std::min(m_pending.delay, 65535);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    ok = ok && EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
    // A frame whose colours the first table lacks carries its own table.
    bool local = m_palette != m_writtenPalette;
    ok = ok && EGifPutImageDesc(m_gif, left, top, w, h, false, local ? map : nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(m_gif, indices.data() + static_cast<size_t>(y) * w, w) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) {
        error = "writing the GIF failed: " + GifError(m_gif->Error);
        return false;
    }
    for (int y = top; y <= bottom; ++y) {
        std::copy_n(rgb.data() + static_cast<size_t>(y) * m_width + left, w,
                    m_shown.data() + static_cast<size_t>(y) * m_width + left);
    }
    ++m_framesWritten;
    m_pending.valid = false;
    return true;
}

bool GifWriter::Close(std::string& error) {
    if (!m_gif) return true;
    bool ok = true;
    if (m_pending.valid) ok = Flush(error);
    int code = 0;
    if (EGifCloseFile(m_gif, &code) != GIF_OK && ok) {
        error = "closing the GIF failed: " + GifError(code);
        ok = false;
    }
    m_gif = nullptr;
    return ok;
}

}  // namespace record
