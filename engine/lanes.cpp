// The lane finder looks only at rows: walkers far apart across the screen
// still block each other's bands.
#include "engine/lanes.h"

#include "engine/random.h"
#include "engine/stage.h"
#include "engine/walker.h"
#include "module/module_guard.h"

namespace {

struct Band {
    int16_t y;
    int16_t height;
};

struct Gap {
    int16_t start;
    int16_t size;
};

// The working lists of one call: the bands of the walkers in the roster, sorted
// by top edge, and the gaps accepted between them.
struct LaneLists {
    Band occupied[MaxWalkers]{};
    int16_t occupiedCount{0};
    Gap gaps[MaxWalkers + 1]{};
    int16_t gapCount{0};
};

// An exchange sort by top edge that keeps equal tops in slot order: with equal
// tops the later slot's height sets the start of the gap below them.
void SortBandsByTop(LaneLists& lists) {
    for (int16_t range = lists.occupiedCount; range > 1; --range) {
        bool exchanged = false;
        for (int16_t i = 0; i + 1 < range; ++i) {
            if (lists.occupied[i + 1].y < lists.occupied[i].y) {
                const Band held = lists.occupied[i];
                lists.occupied[i] = lists.occupied[i + 1];
                lists.occupied[i + 1] = held;
                exchanged = true;
            }
        }
        if (!exchanged) {
            break;
        }
    }
}

void AcceptGap(LaneLists& lists, int16_t start, int16_t size, int16_t laneHeight) {
    if (size > laneHeight) {
        lists.gaps[lists.gapCount++] = Gap{start, size};
    }
}

// Gaps top to bottom. Each walker's gap is bounded only by its neighbour above
// in sorted order, and a blank row is kept under that neighbour; the bottom gap
// starts right at the last walker's bottom edge.
void BuildGaps(LaneLists& lists, int16_t laneHeight) {
    if (lists.occupiedCount == 0) {
        // The whole screen, taken without comparing it with laneHeight.
        lists.gaps[lists.gapCount++] = Gap{0, stage.screenHeight};
        return;
    }
    for (int16_t i = 0; i < lists.occupiedCount; ++i) {
        const Band& band = lists.occupied[i];
        if (band.y <= 0) {
            continue;
        }
        int16_t start = 0;
        if (i > 0) {
            const Band& above = lists.occupied[i - 1];
            start = static_cast<int16_t>(above.y + above.height + 1);
        }
        AcceptGap(lists, start, static_cast<int16_t>(band.y - start), laneHeight);
    }
    const Band& last = lists.occupied[lists.occupiedCount - 1];
    const int16_t bottom = static_cast<int16_t>(last.y + last.height);
    if (bottom < stage.screenHeight) {
        AcceptGap(lists, bottom, static_cast<int16_t>(stage.screenHeight - bottom), laneHeight);
    }
}

}  // namespace

int16_t FindLane(int16_t laneHeight) {
    LaneLists lists;
    for (int16_t slot = 0; slot < roster.walkerCount; ++slot) {
        const Walker& walker = roster.walkers[slot];
        lists.occupied[lists.occupiedCount++] = Band{walker.y, walker.height};
    }
    SortBandsByTop(lists);
    BuildGaps(lists, laneHeight);
    if (lists.gapCount == 0) {
        return -1;
    }
    // Every accepted gap is equally likely, whatever its size.
    const Gap& gap = lists.gaps[RandomBelow(lists.gapCount)];
    return static_cast<int16_t>(gap.start + RandomBelow(static_cast<int16_t>(gap.size - laneHeight)));
}
