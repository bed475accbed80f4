/*
 * Measures foot skating from drawn pixels rather than from the poses. FootSlideReport draws each
 * frame of a walking set, finds one ground row shared by the whole set, and turns the pixels near
 * that row into column runs with GroundContacts. PlantedSlide then pairs the runs of neighbouring
 * frames and keeps the pair that moved least against the ground, and HandOverSlide decides whether
 * that pair still counts as the same foot. WalkSpeed supplies the expected backward motion, and
 * its 0 keeps a set out of the report.
 */
#include "foot_slide.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace framegen {

std::vector<Contact> GroundContacts(const IndexImage& frame, uint8_t background, int groundRow, int band, int gap) {
    std::vector<Contact> runs;
    // The band counts groundRow itself: row 115 with band 3 covers rows 113 to 115. Clamping at 0
    // keeps at() from seeing a negative row.
    const int top = groundRow - band + 1 < 0 ? 0 : groundRow - band + 1;
    for (int x = 0; x < frame.width; ++x) {
        bool touches = false;
        for (int y = top; y <= groundRow && y < frame.height && !touches; ++y) touches = frame.at(x, y) != background;
        if (!touches) continue;
        // With gap 2, a run ending at column 10 still takes in column 13 (11 and 12 are empty),
        // while column 14 starts a new run.
        if (!runs.empty() && x - runs.back().last <= gap + 1) {
            runs.back().last = x;
        } else {
            runs.push_back({x, x});
        }
    }
    return runs;
}

// Compares magnitudes but returns the signed value, so the direction survives. On a tie the centre
// wins over the edges.
double Slide::Best() const {
    double best = centre;
    if (std::fabs(toe) < std::fabs(best)) best = toe;
    if (std::fabs(heel) < std::fabs(best)) best = heel;
    return best;
}

double HandOverSlide(int dx) { return 2.0 * dx; }

bool PlantedSlide(const std::vector<Contact>& before, const std::vector<Contact>& after, int dx, Slide* slide) {
    if (before.empty() || after.empty()) return false;
    bool found = false;
    for (const Contact& a : before) {
        // Each pair is tried because the runs carry no identity. From 40-50 to 38-60 with dx 2,
        // the centre gives +6 and the front edge +12, but the back edge gives 0, so Best() reports
        // a planted foot.
        for (const Contact& b : after) {
            // A ground point moves dx backwards in the frame; what is left over is slide.
            const Slide s{b.Centre() - a.Centre() + dx, static_cast<double>(b.last - a.last + dx),
                          static_cast<double>(b.first - a.first + dx)};
            // The found test must come first: the caller's slide is not read until a pair has been
            // stored in it.
            if (!found || std::fabs(s.Best()) < std::fabs(slide->Best())) {
                *slide = s;
                found = true;
            }
        }
    }
    return found;
}

int WalkSpeed(int setIndex) {
    static const struct {
        const char* prefix;
        int speed;
    } speeds[] = {{"STEGF", 2}, {"TRICF", 2}, {"TREXF", 5}};
    for (const auto& s : speeds) {
        // Compares the text, since equal prefixes in the two tables need not share an address.
        if (std::strcmp(frameSets[setIndex].prefix, s.prefix) == 0) return s.speed;
    }
    return 0;
}

std::string FootSlideReport() {
    std::string out;
    char line[256];
    for (int s = 0; s < FrameSetCount; ++s) {
        const int dx = WalkSpeed(s);
        if (dx == 0) continue;
        const FrameSetSpec& set = frameSets[s];
        std::vector<IndexImage> frames;
        // The lowest drawn row over all frames, so a frame whose feet are all lifted is still
        // judged against the real ground. This is why the frames are all drawn before any step is
        // measured.
        int ground = 0;
        for (int f = 0; f < set.count; ++f) {
            frames.push_back(DrawFrame(s, f));
            const IndexImage& img = frames.back();
            for (int y = img.height - 1; y > ground; --y) {
                bool any = false;
                for (int x = 0; x < img.width && !any; ++x) any = img.at(x, y) != set.background;
                if (any) {
                    ground = y;
                    break;
                }
            }
        }
        std::snprintf(line, sizeof line, "%s: walks %d px per frame, ground at row %d\n", set.prefix, dx, ground);
        out += line;
        double worst = 0, sum = 0;
        int planted = 0;
        for (int f = 0; f < set.count; ++f) {
            // The walk is a cycle, so the last frame is measured against the first.
            const int g = (f + 1) % set.count;
            const std::vector<Contact> a = GroundContacts(frames[f], set.background, ground);
            const std::vector<Contact> b = GroundContacts(frames[g], set.background, ground);
            std::string feet;
            for (const Contact& c : a) {
                std::snprintf(line, sizeof line, " %d-%d", c.first, c.last);
                feet += line;
            }
            // Stays zero if PlantedSlide finds no pair; the branch for two non-empty contact lists
            // prints it only after it has been filled.
            Slide slide{};
            if (PlantedSlide(a, b, dx, &slide) && std::fabs(slide.Best()) <= HandOverSlide(dx)) {
                std::snprintf(line, sizeof line,
                              "  frame %d -> %d: planted foot slides %+.1f px (centre %+.1f, front edge %+.0f, back "
                              "edge %+.0f); on the ground:%s\n",
                              f + 1, g + 1, slide.Best(), slide.centre, slide.toe, slide.heel, feet.c_str());
                worst = std::fmax(worst, std::fabs(slide.Best()));
                // Magnitudes are summed so that forward and backward slides don't cancel out in
                // the mean.
                sum += std::fabs(slide.Best());
                ++planted;
            } else if (!a.empty() && !b.empty()) {
                std::snprintf(line, sizeof line,
                              "  frame %d -> %d: no foot stays down (the nearest match is %+.1f px): one lifts, "
                              "another lands; on the ground:%s\n",
                              f + 1, g + 1, slide.Best(), feet.c_str());
            } else {
                std::snprintf(line, sizeof line, "  frame %d -> %d: no foot on the ground in one of them\n", f + 1,
                              g + 1);
            }
            out += line;
        }
        std::snprintf(line, sizeof line,
                      "  over the %d steps with a foot that stays down: mean %.1f px, worst %.1f px per frame\n",
                      planted, planted ? sum / planted : 0.0, worst);
        out += line;
    }
    return out;
}

}  // namespace framegen
