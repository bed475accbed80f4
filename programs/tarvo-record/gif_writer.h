// An animated GIF of the screen, written frame by frame. The GIF may show the
// screen enlarged: each screen pixel as scale x scale pixels from the top-left
// corner, black beyond. Each frame is stored as
// the rectangle that holds every pixel that changed since the frame before, with
// the unchanged pixels in it transparent; a frame equal to the one before only
// lengthens that one's delay. The file has one colour table, every colour the
// screen showed in the order first seen (after 256 colours, the nearest of
// them), written in the header when the file is closed. Frames are compressed
// on worker threads and written in order; the bytes depend only on the frames.
#pragma once

#include <sys/types.h>

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"

namespace record {

// Rows top .. bottom - 1 of a screen; all of them by default.
struct Rows {
    int top{0};
    int bottom{INT_MAX};
};

class GifWriter {
public:
    // threads: how many frames are compressed at a time; 0 for one per core (up to 8).
    explicit GifWriter(int threads = 0);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Opens the file for a GIF of width x height showing a screen of
    // width / scale x height / scale pixels; false with a reason.
    bool Open(const std::string& path, int width, int height, std::string& error, int scale = 1);
    // Adds what the screen shows now, to be shown for `delayCentis` hundredths
    // of a second. `changed`: the rows of the screen in which it may differ from
    // the one of the last call; the others are not compared again (all by default).
    bool AddFrame(const platform::ScreenPixels& screen, int delayCentis, std::string& error, Rows changed = {});
    // Writes the last frame and the colour table, and closes the file; a file
    // that the GIF replaces is replaced only now, when every write succeeded.
    bool Close(std::string& error);
    // Closes without finishing: a file that the GIF would replace stays as it
    // was, and nothing of the GIF is left behind. Also done when the writer goes.
    void Discard();
    // The output is a pipe whose reader has gone: nothing more can reach it.
    bool ReaderGone() const;

    int FramesWritten() const { return m_framesWritten; }

private:
    // One frame: its rectangle's pixels as colour indices, then as image data.
    // The rectangle is a grid of cells, each the block of scale x scale pixels
    // that shows one screen pixel; the last column (row) may instead be the
    // black strip beyond the screen, a cell as wide (high) as that strip.
    struct Frame {
        int left{0}, top{0}, width{0}, height{0};
        int transparent{-1};  // the index that leaves the pixel as it was, or -1
        int delay{0};
        int scale{1};
        int columns{0}, rows{0};          // cells
        int lastWidth{1}, lastHeight{1};  // of the last column and row of cells
        // Made on the writer's thread: the cells in the screen's format as they
        // are and as they were shown (none for the first frame), and in the
        // index modes both palettes as RGB and each screen index's index in the
        // file.
        bool first{false};
        bool indexed{false};
        std::vector<uint8_t> now;
        std::vector<uint8_t> was;
        uint32_t nowColors[256]{};
        uint32_t wasColors[256]{};
        uint8_t lookUp[256]{};
        // Made by a worker (in true colour `cellIndices` by the writer's thread).
        std::vector<uint8_t> cellIndices;   // each cell's colour index
        std::vector<uint8_t> indices;       // every pixel's index
        std::vector<uint8_t> alternatives;  // with a transparent index: the unchanged pixels in it
        bool present[256]{};                // screen indices in use, once scanned
        bool shownIndices[256]{};           // the file indices of the pixels as shown
        bool transparentIndices[256]{};     // and of the alternatives
        bool coded[256]{};                  // file indices in the image data, but the transparent one
        std::vector<uint8_t> data;          // the compressed image
        // Scan (a worker), Map (the writer's thread), Compress (a worker), then
        // ready to be written; `busy` while a worker has it.
        enum class Stage : uint8_t { Scan, Map, Compress, Written };
        Stage stage{Stage::Compress};
        bool busy{false};
    };

    bool SameShape(const platform::ScreenPixels& screen) const;
    void Remember(const platform::ScreenPixels& screen, int top, int bottom);
    uint8_t IndexOf(uint32_t rgb);
    std::unique_ptr<Frame> Difference(const platform::ScreenPixels& screen, Rows changed);
    static void Scan(Frame& frame);
    int MapColors();
    static void Index(Frame& frame);
    static void Encode(Frame& frame, std::vector<uint8_t>& data);
    static void EnlargeRow(const Frame& frame, const uint8_t* cells, uint8_t* out);
    void Compress();  // a worker thread
    bool WriteFinished(bool all, std::string& error);
    bool Write(const void* bytes, size_t count, std::string& error);
    bool MoveBack(off_t from, off_t by);
    size_t TableEntries(int largestTransparent) const;
    std::vector<int> ColourOrder() const;
    bool Relabel(size_t oldEntries, bool& relabelled, std::string& error);
    bool ReadBack(size_t at, size_t count, uint8_t* out);
    void StopWorkers();

    int m_fd{-1};
    std::string m_path;
    std::string m_target;  // the file that Close replaces (the path, or what its link points at)
    std::string m_temp;    // the temporary file written in its place until then
    bool m_seekable{true};
    std::vector<uint8_t> m_held;  // the whole file, when it cannot be rewound for the colour table
    int m_width{0};
    int m_height{0};
    int m_scale{1};
    int m_screenWidth{0};  // the screen's size, in its own pixels
    int m_screenHeight{0};
    bool m_started{false};
    // What the GIF shows after the frames so far, as the screen had it: its
    // pixels in the screen's format (the black beyond is index 0, or RGB 0),
    // and in the index modes its palette as RGB.
    platform::ColorMode m_mode{platform::ColorMode::Colors256};
    std::vector<uint8_t> m_shown;
    uint32_t m_shownColors[256]{};
    // The last screen had another palette than the GIF shows: the next one is
    // compared row by row whatever rows it changed in.
    bool m_compareAll{false};
    // The file's colour table, in the order colours were first seen.
    std::vector<uint32_t> m_palette;
    std::unordered_map<uint32_t, uint8_t> m_indexOf;
    int m_framesWritten{0};
    // Where each frame went in the output (its graphic control first, then
    // its image descriptor and data), and the indices its data uses.
    struct Placed {
        size_t at{0};
        size_t bytes{0};
        int transparent{-1};
        uint64_t coded[4]{};  // a bit for each file index
    };
    std::vector<Placed> m_placed;
    size_t m_outputBytes{0};  // written so far

    // Frames in order, the oldest not yet written first; the newest keeps its
    // delay open until the next frame or Close.
    std::deque<std::unique_ptr<Frame>> m_frames;
    std::mutex m_mutex;
    std::condition_variable m_work;  // a frame to scan or compress, or stop
    std::condition_variable m_done;  // a frame scanned or compressed
    bool m_stopping{false};
    int m_threads{1};
    std::vector<std::thread> m_workers;
};

}  // namespace record
