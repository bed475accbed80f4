// Animated GIF output: frames found by comparing the screen with what the GIF
// shows, compressed on worker threads, written in order.
#include "gif_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "gif_lzw.h"
#include "platform/screen_pixels.h"

namespace record {
namespace {

constexpr size_t MaxColors = 256;
constexpr int MaxThreads = 8;
constexpr int MaxDelay = 65535;
// The logical screen descriptor's flags (the colour table's size) are byte
// 10; the descriptor ends, and the colour table starts, at byte 13.
constexpr off_t FlagsOffset = 10;
constexpr off_t ColorTableOffset = 13;
// The application extension that makes viewers loop the animation for ever.
constexpr uint8_t LoopForEver[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                   'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
// A frame's graphic control extension and image descriptor: 8 and 10 bytes;
// the flags (bit 0: a transparent index) are byte 3, that index byte 6.
constexpr size_t FrameHeadBytes = 18;
constexpr size_t ControlFlagsAt = 3;
constexpr size_t TransparentAt = 6;

void PutWord(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

bool IndexMode(platform::ColorMode mode) { return mode != platform::ColorMode::TrueColor; }

int BytesPerPixel(platform::ColorMode mode) { return IndexMode(mode) ? 1 : 4; }

// How many leading (trailing) bytes of two rows of `count` bytes are equal, in
// steps of eight: the rest is compared pixel by pixel.
size_t EqualPrefix(const uint8_t* a, const uint8_t* b, size_t count) {
    size_t n = 0;
    while (n + 8 <= count && std::memcmp(a + n, b + n, 8) == 0) n += 8;
    return n;
}

size_t EqualSuffix(const uint8_t* a, const uint8_t* b, size_t count) {
    size_t n = 0;
    while (n + 8 <= count && std::memcmp(a + count - n - 8, b + count - n - 8, 8) == 0) n += 8;
    return n;
}

}  // namespace

GifWriter::GifWriter(int threads) {
    if (threads <= 0) threads = static_cast<int>(std::min<unsigned>(std::thread::hardware_concurrency(), MaxThreads));
    m_threads = std::max(threads, 1);
}

GifWriter::~GifWriter() { Discard(); }

void GifWriter::StopWorkers() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    m_workers.clear();
}

// A GIF replaces a file only once it is complete: it is written to a
// temporary file beside the one it replaces (the file a symbolic link points
// at) and renamed over it at Close. A pipe, a terminal or a device is written
// directly.
bool GifWriter::Open(const std::string& path, int width, int height, std::string& error, int scale) {
    if (scale < 1 || width < scale || height < scale) {
        error = "a GIF of " + std::to_string(width) + " x " + std::to_string(height) +
                " cannot show a screen at scale " + std::to_string(scale);
        return false;
    }
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        m_fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } else {
        m_target = path;
        char resolved[PATH_MAX];
        if (exists && realpath(path.c_str(), resolved) != nullptr) m_target = resolved;
        const size_t slash = m_target.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : m_target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
        std::string temp = (slash == std::string::npos ? "" : folder) + "." + base + ".tmp-XXXXXX";
        m_fd = mkstemp(temp.data());
        if (m_fd >= 0) {
            m_temp = temp;
            // A new recording gets the permissions the user's umask gives; a
            // replaced one keeps its own.
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(m_fd, exists ? (info.st_mode & 07777) : (0666 & ~mask));
        }
    }
    if (m_fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        m_target.clear();
        return false;
    }
    m_path = path;
    // A pipe cannot be rewound to fill in the colour table: the file is then
    // held in memory and written whole at Close.
    m_seekable = lseek(m_fd, 0, SEEK_CUR) != -1;
    m_width = width;
    m_height = height;
    m_scale = scale;
    m_screenWidth = width / scale;
    m_screenHeight = height / scale;

    std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(head, width);
    PutWord(head, height);
    head.push_back(0xF7);                       // a colour table of 256 entries, 8 bits per primary (for now)
    head.push_back(0);                          // background: entry 0
    head.push_back(0);                          // square pixels
    head.insert(head.end(), MaxColors * 3, 0);  // filled in at Close
    head.insert(head.end(), std::begin(LoopForEver), std::end(LoopForEver));
    if (!Write(head.data(), head.size(), error)) return false;
    for (int i = 0; i < m_threads; ++i) m_workers.emplace_back([this] { Compress(); });
    return true;
}

bool GifWriter::Write(const void* bytes, size_t count, std::string& error) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    m_outputBytes += count;
    if (!m_seekable) {
        m_held.insert(m_held.end(), p, p + count);
        return true;
    }
    while (count > 0) {
        ssize_t n = write(m_fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "writing " + m_path + " failed: " + std::strerror(errno);
            return false;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool GifWriter::SameShape(const platform::ScreenPixels& screen) const {
    return screen.width == m_screenWidth && screen.height == m_screenHeight && screen.bits &&
           (!IndexMode(screen.mode) || screen.palette);
}

// The index of a colour in the file's colour table: the screen shows at most 256
// colours in its palette modes; in true colour the first 256 distinct colours get
// entries and any later one the nearest of them.
uint8_t GifWriter::IndexOf(uint32_t rgb) {
    if (auto it = m_indexOf.find(rgb); it != m_indexOf.end()) return it->second;
    if (m_palette.size() < MaxColors) {
        m_palette.push_back(rgb);
        auto index = static_cast<uint8_t>(m_palette.size() - 1);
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

// Keeps rows top .. bottom - 1 of the screen as what the GIF shows.
void GifWriter::Remember(const platform::ScreenPixels& screen, int top, int bottom) {
    const size_t rowBytes = static_cast<size_t>(m_screenWidth) * BytesPerPixel(m_mode);
    for (int y = top; y < bottom; ++y)
        std::memcpy(m_shown.data() + static_cast<size_t>(y) * rowBytes,
                    screen.bits + static_cast<ptrdiff_t>(y) * screen.stride, rowBytes);
    if (IndexMode(m_mode))
        for (int i = 0; i < 256; ++i) m_shownColors[i] = platform::RgbOf(screen.palette[i]);
}

// The frame that takes the GIF from what it shows to what the screen shows, or
// none when they look the same. The first frame is the whole GIF. Compared
// pixel by pixel of the screen: each shows as a block of the GIF's pixels,
// and the black beyond it (index 0) changes only with the colour of index 0.
std::unique_ptr<GifWriter::Frame> GifWriter::Difference(const platform::ScreenPixels& screen, Rows changed) {
    const bool indexed = IndexMode(m_mode);
    const int bytes = BytesPerPixel(m_mode);
    const int columns = m_screenWidth, rows = m_screenHeight;
    const size_t rowBytes = static_cast<size_t>(columns) * bytes;
    // The strips beyond the enlarged screen, at the right and at the bottom.
    const int stripWidth = m_width - columns * m_scale;
    const int stripHeight = m_height - rows * m_scale;
    uint32_t colors[256] = {};
    if (indexed)
        for (int i = 0; i < 256; ++i) colors[i] = platform::RgbOf(screen.palette[i]);
    auto rowOf = [&](int y) { return platform::ScreenRow(screen, y); };
    auto rgbAt = [&](const uint8_t* row, int x) { return indexed ? colors[row[x]] : platform::TrueColorRgb(row, x); };
    auto shownAt = [&](int x, int y) {
        const uint8_t* row = m_shown.data() + static_cast<size_t>(y) * rowBytes;
        return indexed ? m_shownColors[row[x]] : platform::TrueColorRgb(row, x);
    };

    auto frame = std::make_unique<Frame>();
    // The frame's cells: screen columns left .. right and rows top .. bottom,
    // where column `columns` stands for the strip at the right and row `rows`
    // for the one at the bottom.
    int left = 0, right = columns - (stripWidth > 0 ? 0 : 1);
    int top = 0, bottom = rows - (stripHeight > 0 ? 0 : 1);
    if (!m_started) {
        m_shown.assign(rowBytes * static_cast<size_t>(rows), 0);
    } else {
        // Rows whose bytes are the same look the same while the palette does.
        const bool samePalette = !indexed || std::memcmp(colors, m_shownColors, sizeof colors) == 0;
        // Under the palette the GIF shows, every row of the last screen looked
        // as the GIF shows it: only rows changed since can differ. A palette
        // that changed without a visible change leaves that unknown.
        int from = 0, to = rows;
        if (samePalette && !m_compareAll) {
            from = std::clamp(changed.top, 0, rows);
            to = std::clamp(changed.bottom, from, rows);
        }
        left = columns;
        right = -1;
        top = rows;
        bottom = -1;
        for (int y = from; y < to; ++y) {
            const uint8_t* now = rowOf(y);
            const uint8_t* was = m_shown.data() + static_cast<size_t>(y) * rowBytes;
            if (samePalette && std::memcmp(now, was, rowBytes) == 0) continue;
            // Equal bytes, eight at a time, need no look at the colours.
            int x0 = 0;
            if (samePalette) x0 = static_cast<int>(EqualPrefix(now, was, rowBytes) / bytes);
            while (x0 < columns && rgbAt(now, x0) == shownAt(x0, y)) ++x0;
            if (x0 == columns) continue;
            int x1 = columns - 1;
            if (samePalette) x1 = columns - 1 - static_cast<int>(EqualSuffix(now, was, rowBytes) / bytes);
            while (rgbAt(now, x1) == shownAt(x1, y)) --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = y;
        }
        // The strips change with the colour of index 0, each as a whole: the
        // one at the right from the top, the one below from the left.
        if (indexed && colors[0] != m_shownColors[0]) {
            if (stripWidth > 0) {
                left = std::min(left, columns);
                right = columns;
                top = 0;
                bottom = std::max(bottom, rows - (stripHeight > 0 ? 0 : 1));
            }
            if (stripHeight > 0) {
                left = 0;
                right = std::max(right, columns - (stripWidth > 0 ? 0 : 1));
                top = std::min(top, rows);
                bottom = rows;
            }
        }
        if (right < 0) {
            m_compareAll = m_compareAll || !samePalette;
            return nullptr;
        }
        // A new palette is kept below, with every row.
        m_compareAll = false;
    }
    frame->scale = m_scale;
    frame->columns = right - left + 1;
    frame->rows = bottom - top + 1;
    frame->lastWidth = right == columns ? stripWidth : m_scale;
    frame->lastHeight = bottom == rows ? stripHeight : m_scale;
    frame->left = left * m_scale;
    frame->top = top * m_scale;
    frame->width = (frame->columns - 1) * m_scale + frame->lastWidth;
    frame->height = (frame->rows - 1) * m_scale + frame->lastHeight;

    // The cells as they are now and as they are shown, for a worker to compare.
    // Colours get their indices on this thread, in frame order, so that the
    // table does not depend on which worker runs first: in true colour here,
    // cell by cell (a new colour can only come from a changed pixel), in the
    // index modes once a worker has found which screen indices the frame uses.
    const size_t count = static_cast<size_t>(frame->columns) * frame->rows;
    const int screenColumns = std::min(right + 1, columns) - left;  // the cells of the screen in a row
    const size_t screenBytes = static_cast<size_t>(std::max(screenColumns, 0)) * bytes;
    const size_t stripBytes = right == columns ? static_cast<size_t>(bytes) : 0;
    frame->first = !m_started;
    frame->indexed = indexed;
    frame->now.reserve(count * bytes);
    if (m_started) frame->was.reserve(count * bytes);
    const size_t from = static_cast<size_t>(left) * bytes;
    for (int y = top; y <= bottom; ++y) {
        if (y == rows) {  // the strip below: black
            frame->now.insert(frame->now.end(), static_cast<size_t>(frame->columns) * bytes, 0);
            if (m_started) frame->was.insert(frame->was.end(), static_cast<size_t>(frame->columns) * bytes, 0);
            continue;
        }
        const uint8_t* now = rowOf(y) + from;
        frame->now.insert(frame->now.end(), now, now + screenBytes);
        frame->now.insert(frame->now.end(), stripBytes, 0);
        if (m_started) {
            const uint8_t* was = m_shown.data() + static_cast<size_t>(y) * rowBytes + from;
            frame->was.insert(frame->was.end(), was, was + screenBytes);
            frame->was.insert(frame->was.end(), stripBytes, 0);
        }
    }
    if (indexed) {
        // A worker finds the screen indices in use; they get their file indices
        // (MapColors) in frame order.
        std::memcpy(frame->nowColors, colors, sizeof colors);
        std::memcpy(frame->wasColors, m_shownColors, sizeof colors);
        frame->stage = Frame::Stage::Scan;
    } else {
        frame->cellIndices.resize(count);
        uint32_t lastRgb = 0xFFFFFFFFu;
        uint8_t lastIndex = 0;
        for (size_t i = 0; i < count; ++i) {
            uint32_t rgb;
            std::memcpy(&rgb, frame->now.data() + i * 4, 4);
            rgb &= 0x00FFFFFFu;
            if (rgb != lastRgb) {
                lastRgb = rgb;
                lastIndex = IndexOf(rgb);
            }
            frame->cellIndices[i] = lastIndex;
        }
        frame->stage = Frame::Stage::Compress;
    }
    // A new palette changes what every stored index shows: keep the whole screen.
    const bool newPalette = indexed && std::memcmp(colors, m_shownColors, sizeof colors) != 0;
    if (!m_started || newPalette)
        Remember(screen, 0, rows);
    else
        Remember(screen, top, std::min(bottom + 1, rows));
    m_started = true;
    return frame;
}

bool GifWriter::AddFrame(const platform::ScreenPixels& screen, int delayCentis, std::string& error, Rows changed) {
    if (m_fd < 0) {
        error = "the GIF is not open";
        return false;
    }
    if (ReaderGone()) {
        error = "writing " + m_path + " failed: " + std::strerror(EPIPE) + " (its reader has gone)";
        return false;
    }
    if (!SameShape(screen)) {
        error = "the screen changed size while recording";
        return false;
    }
    if (m_started && screen.mode != m_mode) {
        error = "the screen changed its colour mode while recording";
        return false;
    }
    m_mode = screen.mode;
    std::unique_ptr<Frame> frame = Difference(screen, changed);
    if (!frame) {
        // Nothing changed: the newest frame, still unwritten, is shown longer.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.back()->delay += delayCentis;
        return true;
    }
    frame->delay = delayCentis;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back(std::move(frame));
    }
    // One new job: one worker is enough (waking all of them for every frame
    // costs the writer's thread more than the smallest frames take to code).
    m_work.notify_one();
    return WriteFinished(false, error);
}

// Gives each pixel of the frame its colour's index and finds the unchanged ones
// (they have the colour they are shown with). An unchanged pixel may then be
// coded as it is shown or as an index that no changed pixel uses, made
// transparent: the coder takes whichever makes longer strings. Worked out cell
// by cell, each row of cells enlarged to its rows of pixels.
void GifWriter::Index(Frame& frame) {
    const size_t columns = static_cast<size_t>(frame.columns);
    const size_t count = columns * static_cast<size_t>(frame.rows);
    const size_t rowPixels = static_cast<size_t>(frame.width);
    if (frame.indexed) {
        frame.cellIndices.resize(count);
        for (size_t i = 0; i < count; ++i) frame.cellIndices[i] = frame.lookUp[frame.now[i]];
    }
    auto enlarge = [&](const uint8_t* cells, std::vector<uint8_t>& pixels) {
        pixels.resize(rowPixels * static_cast<size_t>(frame.height));
        uint8_t* out = pixels.data();
        for (int row = 0; row < frame.rows; ++row) {
            EnlargeRow(frame, cells + static_cast<size_t>(row) * columns, out);
            const int height = row == frame.rows - 1 ? frame.lastHeight : frame.scale;
            for (int k = 1; k < height; ++k, out += rowPixels) std::memcpy(out + rowPixels, out, rowPixels);
            out += rowPixels;
        }
    };
    enlarge(frame.cellIndices.data(), frame.indices);
    for (uint8_t index : frame.cellIndices) frame.shownIndices[index] = true;
    if (frame.first) return;
    // Whether each cell is unchanged (kept in was[i], whose pixel has been read
    // by then), and the indices of the changed ones.
    bool used[256] = {};
    uint8_t* unchanged = frame.was.data();
    for (size_t i = 0; i < count; ++i) {
        bool same;
        if (frame.indexed) {
            same = frame.nowColors[frame.now[i]] == frame.wasColors[frame.was[i]];
        } else {
            uint32_t now, was;
            std::memcpy(&now, frame.now.data() + i * 4, 4);
            std::memcpy(&was, frame.was.data() + i * 4, 4);
            same = ((now ^ was) & 0x00FFFFFFu) == 0;
        }
        unchanged[i] = same ? 1 : 0;
        if (!same) used[frame.cellIndices[i]] = true;
    }
    std::vector<uint8_t>().swap(frame.now);
    const bool* free = std::find(std::begin(used), std::end(used), false);
    if (free != std::end(used)) {
        const auto clear = static_cast<uint8_t>(free - std::begin(used));
        // Written over the unchanged flags.
        for (size_t i = 0; i < count; ++i) unchanged[i] = unchanged[i] ? clear : frame.cellIndices[i];
        for (size_t i = 0; i < count; ++i) frame.transparentIndices[unchanged[i]] = true;
        enlarge(unchanged, frame.alternatives);
        frame.transparent = clear;
    }
    std::vector<uint8_t>().swap(frame.was);
}

// One row of cells as one row of pixels.
void GifWriter::EnlargeRow(const Frame& frame, const uint8_t* cells, uint8_t* out) {
    const int last = frame.columns - 1;
    switch (frame.scale) {
    case 1:
        std::memcpy(out, cells, static_cast<size_t>(last));
        out += last;
        break;
    case 2:
        for (int c = 0; c < last; ++c, out += 2) out[0] = out[1] = cells[c];
        break;
    case 3:
        for (int c = 0; c < last; ++c, out += 3) out[0] = out[1] = out[2] = cells[c];
        break;
    default:
        for (int c = 0; c < last; ++c, out += frame.scale) std::memset(out, cells[c], static_cast<size_t>(frame.scale));
        break;
    }
    std::memset(out, cells[last], static_cast<size_t>(frame.lastWidth));
}

// The frame's image data, the smallest of: its pixels as they are shown (in
// the best way of treating a full string table: keeping it to the end,
// keeping it while it does well, or clearing it whenever it fills), the
// unchanged ones transparent, and each string of them coded whichever way
// makes it longer (tried only when the transparent frame came within an
// eighth of the shown one: otherwise it never wins, and it costs most). Which
// of these wins differs from frame to frame by a few per cent each way.
void GifWriter::Encode(Frame& frame, std::vector<uint8_t>& data) {
    const size_t count = frame.indices.size();
    const uint8_t* pixels = frame.indices.data();
    EncodeGifImageSmallest(pixels, count, data);
    const bool* coded[2] = {frame.shownIndices, nullptr};  // the indices the data holds
    if (frame.transparent >= 0) {
        const uint8_t* transparent = frame.alternatives.data();
        std::vector<uint8_t> other;
        other.reserve(data.size());
        EncodeGifImage(transparent, count, ClearPolicy::WhenWorse, other);
        const size_t transparentBytes = other.size();
        bool shown = true;
        if (other.size() < data.size()) {
            data.swap(other);
            coded[0] = frame.transparentIndices;
            shown = false;
        }
        if (8 * transparentBytes <= 9 * data.size()) {
            other.clear();
            EncodeGifImageChoosing(pixels, transparent, count, ClearPolicy::WhenWorse, other);
            if (other.size() < data.size()) {
                data.swap(other);
                coded[0] = frame.shownIndices;
                coded[1] = frame.transparentIndices;
                shown = false;
            }
        }
        if (shown) frame.transparent = -1;
    }
    // The indices the data holds, but the transparent one.
    for (const bool* indices : coded)
        if (indices)
            for (int i = 0; i < 256; ++i) frame.coded[i] = frame.coded[i] || indices[i];
    if (frame.transparent >= 0) frame.coded[frame.transparent] = false;
}

// Which screen indices the frame's pixels use.
void GifWriter::Scan(Frame& frame) {
    for (uint8_t pixel : frame.now) frame.present[pixel] = true;
}

// Gives the screen indices in use in the frames whose scan is done, oldest
// first, their file indices: the colour table grows in frame order. Called on
// the writer's thread with the lock held; returns how many it mapped.
int GifWriter::MapColors() {
    int mapped = 0;
    for (std::unique_ptr<Frame>& frame : m_frames) {
        if (frame->stage == Frame::Stage::Scan || (frame->stage == Frame::Stage::Map && frame->busy)) break;
        if (frame->stage != Frame::Stage::Map) continue;
        for (int i = 0; i < 256; ++i)
            if (frame->present[i]) frame->lookUp[i] = IndexOf(frame->nowColors[i]);
        frame->stage = Frame::Stage::Compress;
        ++mapped;
    }
    return mapped;
}

void GifWriter::Compress() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        Frame* job = nullptr;
        m_work.wait(lock, [this, &job] {
            if (m_stopping) return true;
            for (std::unique_ptr<Frame>& frame : m_frames) {
                if (frame->busy || (frame->stage != Frame::Stage::Scan && frame->stage != Frame::Stage::Compress))
                    continue;
                job = frame.get();
                return true;
            }
            return false;
        });
        if (m_stopping) return;
        job->busy = true;
        const Frame::Stage stage = job->stage;
        lock.unlock();
        std::vector<uint8_t> data;
        if (stage == Frame::Stage::Scan) {
            Scan(*job);
        } else {
            Index(*job);
            data.reserve(job->indices.size() / 4 + 64);
            Encode(*job, data);
            std::vector<uint8_t>().swap(job->indices);
            std::vector<uint8_t>().swap(job->alternatives);
            std::vector<uint8_t>().swap(job->cellIndices);
        }
        lock.lock();
        job->busy = false;
        if (stage == Frame::Stage::Scan) {
            job->stage = Frame::Stage::Map;
        } else {
            job->data = std::move(data);
            job->stage = Frame::Stage::Written;
        }
        m_done.notify_one();  // only the writer's thread waits for it
    }
}

// Writes the frames at the front that are compressed, all but the newest (whose
// delay may still grow) unless `all`. Waits for the oldest frame only when all
// are to be written or too many wait to be.
bool GifWriter::WriteFinished(bool all, std::string& error) {
    const size_t maxWaiting = 2 * static_cast<size_t>(m_threads) + 1;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_frames.empty() && (all || m_frames.size() > 1)) {
        Frame& front = *m_frames.front();
        for (;;) {
            for (int mapped = MapColors(); mapped > 0; --mapped) m_work.notify_one();
            if (front.stage == Frame::Stage::Written) break;
            if (!all && m_frames.size() <= maxWaiting) return true;
            m_done.wait(lock);
        }
        std::unique_ptr<Frame> frame = std::move(m_frames.front());
        m_frames.pop_front();
        lock.unlock();
        std::vector<uint8_t> head;
        // Graphic control: kept on the screen (disposal 1), the delay, the
        // transparent index when there is one.
        head.insert(head.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(0x04 | (frame->transparent >= 0 ? 1 : 0))});
        PutWord(head, std::min(frame->delay, MaxDelay));
        head.push_back(static_cast<uint8_t>(frame->transparent >= 0 ? frame->transparent : 0));
        head.push_back(0);
        head.push_back(0x2C);
        PutWord(head, frame->left);
        PutWord(head, frame->top);
        PutWord(head, frame->width);
        PutWord(head, frame->height);
        head.push_back(0);  // no colour table of its own, not interlaced
        Placed placed;
        placed.at = m_outputBytes;
        placed.bytes = head.size() + frame->data.size();
        placed.transparent = frame->transparent;
        for (int i = 0; i < 256; ++i)
            if (frame->coded[i]) placed.coded[i / 64] |= 1ull << (i % 64);
        m_placed.push_back(placed);
        if (!Write(head.data(), head.size(), error) || !Write(frame->data.data(), frame->data.size(), error))
            return false;
        ++m_framesWritten;
        lock.lock();
    }
    return true;
}

// Moves the file's bytes from `from` to its end back by `by` bytes, and cuts
// the file shorter by as much.
bool GifWriter::MoveBack(off_t from, off_t by) {
    std::vector<uint8_t> buffer(1 << 20);
    off_t at = from;
    for (;;) {
        const ssize_t n = pread(m_fd, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (pwrite(m_fd, buffer.data(), static_cast<size_t>(n), at - by) != n) return false;
        at += n;
    }
    return ftruncate(m_fd, at - by) == 0;
}

// Bytes the output holds already, at `at`: the held file's, or the file's.
bool GifWriter::ReadBack(size_t at, size_t count, uint8_t* out) {
    if (!m_seekable) {
        if (at > m_held.size() || count > m_held.size() - at) return false;
        std::memcpy(out, m_held.data() + at, count);
        return true;
    }
    while (count > 0) {
        const ssize_t n = pread(m_fd, out, count, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        at += static_cast<size_t>(n);
        count -= static_cast<size_t>(n);
    }
    return true;
}

// The file's indices renumbered by how many frames use each, the most used
// first, so that a frame of colours that most frames use has low indices and
// codes from a smaller minimum code size: every frame's data is coded again
// (the same strings, renumbered, in a few milliseconds) into a new file, kept
// when it is smaller than the old one with a table of `oldEntries`.
// The file's indices in their new order, chosen so that as many frames as can
// be have all their indices (and a transparent one) below 4, then below 8, 16
// and so on: up to each of those sizes, the next index is the one that most
// frames short of that lack, each frame counting one part in the number of
// indices it lacks (then the one more frames use, then the lowest).
std::vector<int> GifWriter::ColourOrder() const {
    struct Kind {
        uint64_t colours[4]{};
        int needs{0};     // indices, with the transparent one
        int frames{0};    // of this kind
        bool met{false};  // its colours all have their place
    };
    std::vector<Kind> kinds;
    int frames[256] = {};
    for (const Placed& placed : m_placed) {
        Kind kind;
        std::memcpy(kind.colours, placed.coded, sizeof kind.colours);
        for (int i = 0; i < 256; ++i)
            if ((placed.coded[i / 64] >> (i % 64)) & 1) {
                ++kind.needs;
                ++frames[i];
            }
        kind.needs += placed.transparent >= 0;
        auto same = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) {
            return k.needs == kind.needs && std::memcmp(k.colours, kind.colours, sizeof kind.colours) == 0;
        });
        if (same == kinds.end()) same = kinds.insert(kinds.end(), kind);
        same->frames += 1;
    }
    const int count = static_cast<int>(m_palette.size());
    std::vector<int> order;
    uint64_t placedColours[4] = {};  // a bit for each index in the order so far
    for (int size = 4; static_cast<int>(order.size()) < count; size *= 2) {
        while (static_cast<int>(order.size()) < std::min(size, count)) {
            double score[256] = {};
            for (Kind& kind : kinds) {
                if (kind.met || kind.needs > size) continue;
                uint64_t lacking[4];
                int lacks = 0;
                for (int w = 0; w < 4; ++w) {
                    lacking[w] = kind.colours[w] & ~placedColours[w];
                    lacks += std::popcount(lacking[w]);
                }
                kind.met = lacks == 0;
                for (int w = 0; w < 4; ++w)
                    for (uint64_t bits = lacking[w]; bits != 0; bits &= bits - 1)
                        score[w * 64 + std::countr_zero(bits)] += static_cast<double>(kind.frames) / lacks;
            }
            int best = -1;
            for (int i = 0; i < count; ++i) {
                if ((placedColours[i / 64] >> (i % 64)) & 1) continue;
                if (best < 0 || score[i] > score[best] || (score[i] == score[best] && frames[i] > frames[best]))
                    best = i;
            }
            placedColours[best / 64] |= uint64_t{1} << (best % 64);
            order.push_back(best);
        }
    }
    return order;
}

// The fewest entries (a power of two) that hold every colour and the
// transparent indices, the largest of which is given (-1 for the frames'
// own).
size_t GifWriter::TableEntries(int largestTransparent) const {
    if (largestTransparent < 0)
        for (const Placed& placed : m_placed) largestTransparent = std::max(largestTransparent, placed.transparent);
    const size_t needed = std::max(m_palette.size(), static_cast<size_t>(largestTransparent + 1));
    size_t entries = 2;
    while (entries < needed) entries *= 2;
    return entries;
}

bool GifWriter::Relabel(size_t oldEntries, bool& relabelled, std::string& error) {
    relabelled = false;
    const std::vector<int> order = ColourOrder();
    uint8_t newOf[256];
    for (int i = 0; i < 256; ++i) newOf[i] = static_cast<uint8_t>(i);
    bool same = true;
    for (size_t i = 0; i < order.size(); ++i) {
        newOf[order[i]] = static_cast<uint8_t>(i);
        same = same && order[i] == static_cast<int>(i);
    }
    if (same) return true;
    // Each frame's transparent index: the lowest that none of its indices took.
    std::vector<int> transparents(m_placed.size(), -1);
    int largestTransparent = -1;
    for (size_t f = 0; f < m_placed.size(); ++f) {
        const Placed& placed = m_placed[f];
        if (placed.transparent < 0) continue;
        bool taken[257] = {};
        for (int i = 0; i < 256; ++i)
            if ((placed.coded[i / 64] >> (i % 64)) & 1) taken[newOf[i]] = true;
        transparents[f] = static_cast<int>(std::find(std::begin(taken), std::end(taken), false) - taken);
        largestTransparent = std::max(largestTransparent, transparents[f]);
    }
    const size_t entries = TableEntries(largestTransparent);

    // The new file: in memory where the GIF is held, else a temporary file
    // beside the one it replaces, written through a buffer.
    std::vector<uint8_t> out;
    std::string temp;
    int fd = -1;
    if (m_seekable) {
        temp = m_temp + ".XXXXXX";
        fd = mkstemp(temp.data());
        if (fd < 0) {
            error = "cannot write " + m_path + ": " + std::strerror(errno);
            return false;
        }
        struct stat info {};
        if (fstat(m_fd, &info) == 0) fchmod(fd, info.st_mode & 07777);
    }
    size_t written = 0;
    bool ok = true;
    auto flush = [&] {
        if (fd >= 0) {
            for (size_t at = 0; ok && at < out.size();) {
                const ssize_t n = write(fd, out.data() + at, out.size() - at);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) ok = false;
                if (n > 0) at += static_cast<size_t>(n);
            }
            written += out.size();
            out.clear();
        }
    };
    uint8_t screen[ColorTableOffset];
    ok = ReadBack(0, sizeof screen, screen);
    screen[FlagsOffset] = static_cast<uint8_t>(0xF0 | (std::bit_width(entries) - 2));
    out.insert(out.end(), std::begin(screen), std::end(screen));
    std::vector<uint8_t> table(entries * 3, 0);
    for (size_t i = 0; i < m_palette.size(); ++i) {
        table[newOf[i] * 3u] = static_cast<uint8_t>(m_palette[i] >> 16);
        table[newOf[i] * 3u + 1] = static_cast<uint8_t>(m_palette[i] >> 8);
        table[newOf[i] * 3u + 2] = static_cast<uint8_t>(m_palette[i]);
    }
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), std::begin(LoopForEver), std::end(LoopForEver));
    std::vector<uint8_t> frame;
    for (size_t f = 0; f < m_placed.size() && ok; ++f) {
        const Placed& placed = m_placed[f];
        frame.resize(placed.bytes);
        if (placed.bytes < FrameHeadBytes || !ReadBack(placed.at, placed.bytes, frame.data())) {
            ok = false;
            break;
        }
        // The frame's indices as they are now.
        uint8_t labels[256];
        std::memcpy(labels, newOf, sizeof labels);
        int largest = 0;
        for (int i = 0; i < 256; ++i)
            if ((placed.coded[i / 64] >> (i % 64)) & 1) largest = std::max<int>(largest, newOf[i]);
        if (placed.transparent >= 0) {
            labels[placed.transparent] = static_cast<uint8_t>(transparents[f]);
            frame[TransparentAt] = static_cast<uint8_t>(transparents[f]);
            largest = std::max(largest, transparents[f]);
        }
        const int codeSize = std::max(2, static_cast<int>(std::bit_width(static_cast<unsigned>(largest))));
        out.insert(out.end(), frame.begin(), frame.begin() + FrameHeadBytes);
        ok = RelabelGifImage(frame.data() + FrameHeadBytes, frame.size() - FrameHeadBytes, labels, codeSize, out);
        if (out.size() >= (1u << 20)) flush();
    }
    out.push_back(0x3B);
    flush();
    written += out.size();  // what is held
    if (!ok || written >= m_outputBytes - (MaxColors - oldEntries) * 3) {
        // Not smaller (or not done): the file stays as it was.
        if (fd >= 0) {
            close(fd);
            unlink(temp.c_str());
        }
        return true;
    }
    relabelled = true;
    if (fd < 0) {
        m_held.swap(out);
        return true;
    }
    close(m_fd);
    unlink(m_temp.c_str());
    m_fd = fd;
    m_temp = temp;
    return true;
}

bool GifWriter::Close(std::string& error) {
    if (m_fd < 0) return true;
    bool ok = WriteFinished(true, error);
    StopWorkers();
    const uint8_t trailer = 0x3B;
    ok = ok && Write(&trailer, 1, error);
    // The colour table has room for 256 colours; where the file is ours to
    // rewrite (or still held), it is cut to the fewest entries that hold the
    // colours used (a power of two), and the frames move up behind it.
    size_t entries = MaxColors;
    if (!m_temp.empty() || !m_seekable) entries = TableEntries(-1);
    std::vector<uint8_t> table(entries * 3, 0);
    for (size_t i = 0; i < m_palette.size(); ++i) {
        table[i * 3] = static_cast<uint8_t>(m_palette[i] >> 16);
        table[i * 3 + 1] = static_cast<uint8_t>(m_palette[i] >> 8);
        table[i * 3 + 2] = static_cast<uint8_t>(m_palette[i]);
    }
    const auto flags = static_cast<uint8_t>(0xF0 | (std::bit_width(entries) - 2));
    const size_t cut = (MaxColors - entries) * 3;
    bool relabelled = false;
    if (ok && (!m_temp.empty() || !m_seekable)) ok = Relabel(entries, relabelled, error);
    if (ok && relabelled) {
        if (!m_seekable) {
            m_seekable = true;  // now written as it stands
            ok = Write(m_held.data(), m_held.size(), error);
            m_held.clear();
        }
    } else if (ok && m_seekable) {
        ok = pwrite(m_fd, &flags, 1, FlagsOffset) == 1 &&
             pwrite(m_fd, table.data(), table.size(), ColorTableOffset) == static_cast<ssize_t>(table.size()) &&
             (cut == 0 || MoveBack(ColorTableOffset + static_cast<off_t>(MaxColors * 3), static_cast<off_t>(cut)));
        if (!ok) error = "writing " + m_path + " failed: " + std::strerror(errno);
    } else if (ok) {
        m_held[FlagsOffset] = flags;
        std::copy(table.begin(), table.end(), m_held.begin() + ColorTableOffset);
        m_held.erase(m_held.begin() + ColorTableOffset + static_cast<ptrdiff_t>(table.size()),
                     m_held.begin() + ColorTableOffset + static_cast<ptrdiff_t>(MaxColors * 3));
        m_seekable = true;  // now written as it stands
        ok = Write(m_held.data(), m_held.size(), error);
        m_held.clear();
    }
    if (ok && !m_temp.empty() && fsync(m_fd) != 0) {
        error = "writing " + m_path + " failed: " + std::strerror(errno);
        ok = false;
    }
    if (close(m_fd) != 0 && ok) {
        error = "closing " + m_path + " failed: " + std::strerror(errno);
        ok = false;
    }
    m_fd = -1;
    if (ok && !m_temp.empty() && rename(m_temp.c_str(), m_target.c_str()) != 0) {
        error = "cannot replace " + m_path + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok) m_temp.clear();
    Discard();
    return ok;
}

void GifWriter::Discard() {
    StopWorkers();
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) unlink(m_temp.c_str());
    m_temp.clear();
    m_held.clear();
}

bool GifWriter::ReaderGone() const {
    if (m_fd < 0 || !m_temp.empty()) return false;
    // The write end of a pipe whose reader has closed it polls as an error.
    pollfd out{m_fd, POLLOUT, 0};
    return poll(&out, 1, 0) > 0 && (out.revents & POLLERR) != 0;
}

}  // namespace record
