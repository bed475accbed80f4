// How far a planted foot slides on the ground from one frame to the next, measured
// on the frames' pixels. A walker moves `dx` pixels per frame, so a foot that stays
// put on the ground moves `dx` pixels backwards inside the frame; whatever it moves
// beyond or short of that, it skates.
#pragma once

#include <string>
#include <vector>

#include "frames.h"

namespace framegen {

// One run of columns that touch the ground in a frame: a foot, or two feet side by
// side. first and last are columns of the frame.
struct Contact {
    int first;
    int last;
    double Centre() const { return (first + last) / 2.0; }
};

// The columns of the bottom `band` rows above `groundRow` (inclusive) that hold any
// non-background pixel, as runs; runs apart by `gap` columns or fewer are one.
std::vector<Contact> GroundContacts(const IndexImage& frame, uint8_t background, int groundRow, int band = 3,
                                    int gap = 2);

struct Slide {
    double centre;  // pixels the planted foot's centre slides, signed: + is forwards
    double toe;     // the same for its front edge
    double heel;    // and for its back edge
    // The smallest of the three: two feet side by side touch the ground as one run,
    // and then only one edge of the run belongs to the planted foot.
    double Best() const;
};

// The planted foot of a step from `before` to `after` in a frame set that walks
// forwards (to larger x) by `dx` pixels per frame: the pair of contacts that keeps
// its place on the ground best. Returns false when either frame has no contact.
bool PlantedSlide(const std::vector<Contact>& before, const std::vector<Contact>& after, int dx, Slide* slide);

// Pixels per frame a species walks (the walker's speed); 0 for a set that flies.
int WalkSpeed(int setIndex);

// A slide larger than this is no slide: the foot that was down has lifted and
// another one has landed elsewhere.
double HandOverSlide(int dx);

// A report of every step of every walking set, one line per step and a summary per
// set, as printed by `framegen --foot-slide`.
std::string FootSlideReport();

}  // namespace framegen
