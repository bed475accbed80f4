// framegen: draws the saver's 17 animation frames and its icon.
//
//   framegen --bmp DIR             writes DIR/STEGF1.bmp ... DIR/P16F2.bmp
//   framegen --icon FILE [PNG]     writes icon 100 (a 32 x 32 16-colour .ico), and a view of it
//   framegen --contact-sheet FILE  writes the contact sheet (PNG)
//   framegen --cycles DIR          writes DIR/STEGF.gif ... (each cycle looping, 2x)
//   framegen --frame NAME FILE     writes one frame, 3x on grey (PNG), for a close look
//   framegen --strip PREFIX FILE   writes one set side by side, 2x on grey (PNG)
//   framegen --foot-slide          prints how far each walker's planted foot slides per frame
//
// The output is the same, byte for byte, on every run.
#include <cstdio>
#include <cstring>
#include <string>

#include "foot_slide.h"
#include "frames.h"
#include "output.h"

namespace {

// Maps one command-line mode to files or a printed report, with one branch of main for each mode.
// A branch gets its pixels or bytes from the drawing functions, hands them to WriteFile, WritePng
// or WriteCycleGif and returns, so at most one mode runs per call. The exit code is 0 on success,
// 1 when a write fails or a name matches nothing, and 2 when the arguments fit no mode. The two
// close-look modes also print the margins of what they draw to stdout; error messages go to
// stderr.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may only fail to reach the disk at that point. An empty vector
    // gives an empty file and true.
    return std::fclose(f) == 0 && ok;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: framegen --bmp DIR | --icon FILE | --contact-sheet FILE | --cycles DIR | "
                 "--frame NAME FILE | --strip PREFIX FILE | --foot-slide\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace framegen;
    // This mode takes no target, so it has to be tested before the argc < 3 check, which would
    // turn it away.
    if (argc == 2 && std::strcmp(argv[1], "--foot-slide") == 0) {
        std::fputs(FootSlideReport().c_str(), stdout);
        return 0;
    }
    if (argc < 3) return Usage();
    const std::string mode = argv[1];
    const std::string target = argv[2];
    if (mode == "--bmp") {
        for (int s = 0; s < FrameSetCount; ++s) {
            for (int f = 0; f < frameSets[s].count; ++f) {
                const std::string path = target + "/" + FrameName(s, f) + ".bmp";
                // The first failure ends the run and leaves the frames already written in place.
                // fopen creates no folders, so DIR must exist.
                if (!WriteFile(path, FrameFile(s, f))) {
                    std::fprintf(stderr, "framegen: cannot write %s\n", path.c_str());
                    return 1;
                }
            }
        }
        return 0;
    }
    if (mode == "--icon") {
        // The PNG view goes first, so if it fails the icon file is not written. Scale 8 makes it
        // 256 x 256.
        if (argc >= 4 && WritePng(argv[3], IconPicture(8)) == false) return 1;
        if (WriteFile(target, IconFile())) return 0;
        std::fprintf(stderr, "framegen: cannot write %s\n", target.c_str());
        return 1;
    }
    if (mode == "--contact-sheet") {
        if (WritePng(target, ContactSheet())) return 0;
        std::fprintf(stderr, "framegen: cannot write %s\n", target.c_str());
        return 1;
    }
    if (mode == "--cycles") {
        for (int s = 0; s < FrameSetCount; ++s) {
            const std::string path = target + "/" + frameSets[s].prefix + ".gif";
            if (!WriteCycleGif(path, s, 2)) {
                std::fprintf(stderr, "framegen: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }
    // With only three arguments the mode falls through to Usage() at the end, so argv[3] exists
    // throughout this branch.
    if (mode == "--strip" && argc >= 4) {
        for (int s = 0; s < FrameSetCount; ++s) {
            if (target != frameSets[s].prefix) continue;
            const int scale = 2, gap = 8;
            const FrameSetSpec& frameSet = frameSets[s];
            RgbImage out;
            // One gap stands before each frame and one after the last: 5 frames 100 wide give 5 *
            // (200 + 8) + 8 = 1048 pixels.
            out.width = frameSet.count * (frameSet.width * scale + gap) + gap;
            out.height = frameSet.height * scale + 2 * gap;
            out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 128);
            for (int f = 0; f < frameSet.count; ++f) {
                const IndexImage frame = DrawFrame(s, f);
                const Margins m = MeasureMargins(frame, frameSet.background);
                std::printf("%s margins left %d right %d top %d bottom %d\n", FrameName(s, f).c_str(), m.left, m.right,
                            m.top, m.bottom);
                const RgbImage colours = FrameColours(frame, MakeTable(frameSet.table), nullptr);
                // This repeats the step used in out.width, so the two must change together. With
                // frames 100 wide, frame 2 starts at 8 + 2 * 208 = 424.
                const int x0 = gap + f * (frameSet.width * scale + gap);
                for (int y = 0; y < colours.height * scale; ++y) {
                    for (int x = 0; x < colours.width * scale; ++x) {
                        // The integer division repeats source pixels: at scale 2, output columns 6
                        // and 7 both read column 3.
                        const size_t src = (static_cast<size_t>(y / scale) * colours.width + x / scale) * 3;
                        const size_t dst = (static_cast<size_t>(y + gap) * out.width + x + x0) * 3;
                        std::memcpy(&out.rgb[dst], &colours.rgb[src], 3);
                    }
                }
            }
            return WritePng(argv[3], out) ? 0 : 1;
        }
        std::fprintf(stderr, "framegen: no set %s\n", target.c_str());
        return 1;
    }
    if (mode == "--frame" && argc >= 4) {
        for (int s = 0; s < FrameSetCount; ++s) {
            for (int f = 0; f < frameSets[s].count; ++f) {
                // The first match returns from inside both loops, so the message after them is
                // reached only when no name matched.
                if (FrameName(s, f) != target) continue;
                Tweaks tweaks;
                const IndexImage frame = DrawFrame(s, f, &tweaks);
                const Margins m = MeasureMargins(frame, frameSets[s].background);
                std::printf("%s margins left %d right %d top %d bottom %d (stretched %.2f left, %.2f vertically)\n",
                            target.c_str(), m.left, m.right, m.top, m.bottom, tweaks.left, tweaks.vertical);
                const RgbImage colours = FrameColours(frame, MakeTable(frameSets[s].table), nullptr);
                const int scale = 3, gap = 8;
                RgbImage out;
                out.width = colours.width * scale + 2 * gap;
                out.height = colours.height * scale + 2 * gap;
                out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 128);
                for (int y = 0; y < colours.height * scale; ++y) {
                    for (int x = 0; x < colours.width * scale; ++x) {
                        const size_t src = (static_cast<size_t>(y / scale) * colours.width + x / scale) * 3;
                        const size_t dst = (static_cast<size_t>(y + gap) * out.width + x + gap) * 3;
                        std::memcpy(&out.rgb[dst], &colours.rgb[src], 3);
                    }
                }
                return WritePng(argv[3], out) ? 0 : 1;
            }
        }
        std::fprintf(stderr, "framegen: no frame %s\n", target.c_str());
        return 1;
    }
    return Usage();
}
