// The frame decoder against giflib on the same pixels: each of the module's 17
// frame streams expanded by DecodeFrameStream, and the frame's pixel rows
// (width x height colour indices) encoded once as a GIF in memory and read back
// with DGifGetLine, opening included. The reporter prints each frame's ratio
// (giflib time / our time) and their median.
//
// Target: the median ratio at least 3.
#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "assets/frame_codec.h"
#include "gif_lzw.h"
#include "tools/frametool/frame_packer.h"

namespace {

// Times frame decoding, packing and GIF coding over one shared set of frames, then turns finished
// runs into a speed comparison. Frames() loads and prepares the set on first use, and the
// benchmarks only read it afterwards. The benchmark argument is an index into both this table and
// Frames(), so the order here ties labels, data and results together. ReportDecoderRatios works
// from the completed runs, pairing decoder and giflib times by the frame index found in their
// names.
const char* const frameNames[] = {"STEGF1", "STEGF2", "STEGF3", "STEGF4", "STEGF5", "TRICF1",
                                  "TRICF2", "TRICF3", "TRICF4", "TREXF1", "TREXF2", "TREXF3",
                                  "TREXF4", "PTERF1", "PTERF2", "P16F1",  "P16F2"};
// Must equal the number of names above: the DenseRange calls use 0 to FrameCount - 1 as indices
// into both frameNames and Frames().
constexpr int FrameCount = 17;

struct Frame {
    std::vector<uint8_t> stream;  // the resource as stored
    std::vector<uint8_t> file;    // the expanded frame file
    std::vector<uint8_t> gif;     // its pixels as a GIF
    int width{0};
    int height{0};
};

// Reads a little-endian 32-bit value; at + 3 must lie inside the vector. Bytes 36 04 00 00 (hex)
// give 0x436 = 1078. The top byte is widened to unsigned before its shift, since as an int a value
// of 128 or more would run into the sign bit.
uint32_t Long(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Output callback for giflib, with UserData holding the vector given to EGifOpen. Returning the
// full length reports success; giflib takes any other count as a failed write.
int WriteToVector(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// Read position over a GIF in memory. It borrows the bytes, so the vector must outlive the giflib
// handle that uses it.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

int ReadFromVector(GifFileType* gif, GifByteType* bytes, int length) {
    auto* in = static_cast<Reader*>(gif->UserData);
    // Clamped to what is left, so at never passes the end and the subtraction cannot wrap. At the
    // end of the data the count falls short, which giflib treats as a read error.
    size_t n = std::min<size_t>(static_cast<size_t>(length), in->bytes->size() - in->at);
    std::memcpy(bytes, in->bytes->data() + in->at, n);
    in->at += n;
    return static_cast<int>(n);
}

std::vector<uint8_t> EncodeGif(const std::vector<uint8_t>& file, int width, int height) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    GifColorType colors[256] = {};
    for (int i = 0; i < 256; ++i) {
        // The colour table starts at byte 54 with four bytes per entry, stored blue, green, red
        // and one unused byte. Entry 2 therefore has its blue at 62 and its red at 64.
        colors[i].Blue = file[54 + i * 4];
        colors[i].Green = file[55 + i * 4];
        colors[i].Red = file[56 + i * 4];
    }
    ColorMapObject* map = GifMakeMapObject(256, colors);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    // No local colour map is passed, so the image uses the screen's map.
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    const uint32_t offBits = Long(file, 10);
    // Stored rows are padded to a multiple of four bytes: a width of 61 gives a stride of 64. Only
    // the width itself is copied into row, so padding never reaches the GIF.
    const int stride = (width + 3) / 4 * 4;
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up and a GIF runs top-down, so y = 0 fetches the last stored row.
        std::memcpy(row.data(), file.data() + offBits + static_cast<size_t>(height - 1 - y) * stride, row.size());
        EGifPutLine(gif, row.data(), width);
    }
    GifFreeMapObject(map);
    // Closing writes the GIF's trailer and frees the handle, so it has to come before out is
    // returned.
    EGifCloseFile(gif, &error);
    return out;
}

const std::vector<Frame>& Frames() {
    // Built once, on the first call. The benchmarks call Frames() before their timed loops, so
    // loading and encoding are not measured.
    static std::vector<Frame> frames = [] {
        std::vector<Frame> all;
        for (const char* name : frameNames) {
            Frame f;
            std::ifstream in(std::string(TARVO_SOURCE_DIR) + "/resources/frames/" + name + ".bin", std::ios::binary);
            f.stream.assign(std::istreambuf_iterator<char>(in), {});
            f.file.assign(FrameBufferBytes, 0);
            uint32_t length = 0;
            // A file that cannot be opened yields an empty stream and is caught here as well.
            // Exiting, rather than skipping the frame, keeps the indices in step with frameNames.
            if (f.stream.empty() || DecodeFrameStream(f.stream.data(), static_cast<uint32_t>(f.stream.size()),
                                                      f.file.data(), FrameBufferBytes, &length) != 0) {
                std::fprintf(stderr, "frame %s does not decode\n", name);
                std::exit(1);
            }
            // Trims the full-size buffer to the decoded length, which is also the size the packer
            // benchmark passes on.
            f.file.resize(length);
            f.width = static_cast<int>(Long(f.file, 18));
            f.height = static_cast<int>(Long(f.file, 22));
            f.gif = EncodeGif(f.file, f.width, f.height);
            all.push_back(std::move(f));
        }
        return all;
    }();
    return frames;
}

void BM_DecodeFrameStream(benchmark::State& state) {
    const Frame& f = Frames()[static_cast<size_t>(state.range(0))];
    std::vector<uint8_t> out(FrameBufferBytes);
    for (auto _ : state) {
        int16_t result =
            DecodeFrameStream(f.stream.data(), static_cast<uint32_t>(f.stream.size()), out.data(), FrameBufferBytes);
        benchmark::DoNotOptimize(result);
        // Makes the compiler assume the output buffer is read, so the decoder's writes cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    // Counts the expanded file with its headers and colour table, while the giflib benchmark
    // counts pixels only. The reported ratio compares times, not these byte rates.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.file.size()));
    state.SetLabel(frameNames[state.range(0)]);
}
BENCHMARK(BM_DecodeFrameStream)->ArgName("frame")->DenseRange(0, FrameCount - 1)->Unit(benchmark::kMicrosecond);

void BM_GiflibGetLine(benchmark::State& state) {
    const Frame& f = Frames()[static_cast<size_t>(state.range(0))];
    std::vector<GifPixelType> out(static_cast<size_t>(f.width) * f.height);
    for (auto _ : state) {
        // A fresh reader for each iteration starts again at byte 0 of the GIF.
        Reader reader{&f.gif, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&reader, ReadFromVector, &error);
        GifRecordType type;
        // The image descriptor must be read before any line. It is the first record because
        // EncodeGif writes no extensions ahead of it.
        bool ok = gif && DGifGetRecordType(gif, &type) == GIF_OK && type == IMAGE_DESC_RECORD_TYPE &&
                  DGifGetImageDesc(gif) == GIF_OK;
        for (int y = 0; ok && y < f.height; ++y)
            ok = DGifGetLine(gif, out.data() + static_cast<size_t>(y) * f.width, f.width) == GIF_OK;
        if (!ok) state.SkipWithError("giflib failed");
        DGifCloseFile(gif, &error);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
    state.SetLabel(frameNames[state.range(0)]);
}
BENCHMARK(BM_GiflibGetLine)->ArgName("frame")->DenseRange(0, FrameCount - 1)->Unit(benchmark::kMicrosecond);

// The frame packer on the largest frames: its dictionary table is set up per call.
void BM_PackFrameStream(benchmark::State& state) {
    const Frame& f = Frames()[static_cast<size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(frametool::PackFrameStream(f.file.data(), f.file.size()));
    state.SetLabel(frameNames[state.range(0)]);
}
// Index 9 is TREXF1 and index 0 is STEGF1.
BENCHMARK(BM_PackFrameStream)->ArgName("frame")->Arg(9)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

// The decoder's speed against giflib per frame, and the median over the 17.
void ReportDecoderRatios(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
    std::map<int, double> ours, theirs;
    for (const auto& run : runs) {
        const std::string name = run.benchmark_name();
        const size_t at = name.find("frame:");
        if (at == std::string::npos) continue;
        // Skips the six characters of "frame:"; atoi stops at the first non-digit, so
        // "frame:12/..." gives 12.
        int frame = std::atoi(name.c_str() + at + 6);
        // Finding the name at position 0 makes this a prefix test. If a frame has several runs,
        // the last one is kept.
        if (name.rfind("BM_DecodeFrameStream", 0) == 0) ours[frame] = run.GetAdjustedRealTime();
        if (name.rfind("BM_GiflibGetLine", 0) == 0) theirs[frame] = run.GetAdjustedRealTime();
    }
    std::vector<double> ratios;
    for (const auto& [frame, time] : ours) {
        auto it = theirs.find(frame);
        // A frame needs both times, so a filtered run that measured just one side adds nothing;
        // the time check also prevents a division by zero.
        if (it == theirs.end() || time <= 0) continue;
        // Above 1 means our decoder is faster: 60 us for giflib against 15 us gives 4.00x.
        ratios.push_back(it->second / time);
        std::printf("decoder: %-6s %7.1f us, giflib %7.1f us, %.2fx\n", frameNames[frame], time, it->second,
                    it->second / time);
    }
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    // With 17 ratios this picks index 8, the middle one; with an even number it picks the upper of
    // the two middle values, such as index 2 of 4.
    std::printf("decoder: median %.2fx giflib's DGifGetLine over %zu frames (target at least 3)\n",
                ratios[ratios.size() / 2], ratios.size());
}

namespace {

// The recorder's LZW coder on the same pixels, for comparison with giflib's.
void BM_GifImageEncode(benchmark::State& state) {
    const Frame& f = Frames()[static_cast<size_t>(state.range(0))];
    std::vector<uint8_t> pixels(static_cast<size_t>(f.width) * f.height);
    const uint32_t offBits = Long(f.file, 10);
    const int stride = (f.width + 3) / 4 * 4;
    // Removes the row padding but keeps the stored bottom-up order, unlike EncodeGif.
    for (int y = 0; y < f.height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * f.width,
                    f.file.data() + offBits + static_cast<size_t>(y) * stride, static_cast<size_t>(f.width));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // Emptying the vector keeps its capacity, so later iterations can reuse the memory already
        // allocated.
        out.clear();
        record::EncodeGifImage(pixels.data(), pixels.size(), record::ClearPolicy::WhenWorse, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
    state.SetLabel(frameNames[state.range(0)]);
}
BENCHMARK(BM_GifImageEncode)->ArgName("frame")->Arg(9)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
