// Adding walkers to the roster and releasing their frames.
#include "engine/walker.h"

#include "assets/frames.h"
#include "engine/lanes.h"
#include "engine/random.h"
#include "engine/stage.h"
#include "win16/gdi.h"
#include "module/module_guard.h"

namespace {

// The walker starts 0 to 99 pixels beyond the edge at which it enters.
inline constexpr int16_t EntryOffsetRange = 100;

// With a lane, the result is FindLane's, and AddWalker takes -1 as no place. Otherwise the whole
// walker fits vertically: a Stegosaurus on a 480-row screen draws from 480 - 116 = 364, so its top
// is 0 to 363.
int16_t ChooseHeight(const SpeciesSetUp& setUp, int16_t useLane) {
    if (useLane) {
        return FindLane(setUp.laneHeight);
    }
    return RandomBelow(static_cast<int16_t>(stage.screenHeight - setUp.laneHeight));
}

}  // namespace

void AddWalker(int16_t species, int16_t direction, int16_t useLane) {
    if (roster.walkerCount >= MaxWalkers) {
        return;
    }
    if (species == RandomSpecies) {
        species = RandomBelow(SpeciesCount);
    }
    if (species < 0 || species >= SpeciesCount) {
        return;
    }
    const SpeciesSetUp& setUp = speciesTable[species];
    const int16_t slot = roster.walkerCount;
    Walker& walker = roster.walkers[slot];

    // Settled before any frames are loaded, so a walker without a lane has no bitmaps to release.
    const int16_t y = ChooseHeight(setUp, useLane);
    if (useLane && y == -1) {
        return;
    }
    const char* pattern = stage.colorCount == 16 ? setUp.framePattern16 : setUp.framePattern;
    if (!LoadFrameSet(slot, setUp.frameCount, pattern)) {
        return;
    }
    BITMAP size{};
    GetObject(roster.frameBitmaps[slot][0], sizeof(BITMAP), &size);
    walker.width = size.bmWidth;
    walker.height = size.bmHeight;

    if (direction == RandomSide) {
        direction = Chance(50) ? EnterLeft : EnterRight;
    }
    // Frames are stored facing right; a walker that enters at the right faces left.
    if (direction == EnterRight && !MirrorFrameSet(slot)) {
        // ClearRoster would miss these bitmaps, because walkerCount does not yet include this
        // slot.
        ReleaseWalkerFrames(slot);
        return;
    }
    walker.species = species;
    if (direction == EnterRight) {
        walker.x = static_cast<int16_t>(stage.screenWidth + RandomBelow(EntryOffsetRange));
        walker.dx = static_cast<int16_t>(-setUp.speed);
    } else {
        // Needs the width read from the frames above: at width 100 and a draw of 30, x is -130 and
        // the right edge 30 pixels short of the screen.
        walker.x = static_cast<int16_t>(-(RandomBelow(EntryOffsetRange) + walker.width));
        walker.dx = setUp.speed;
    }
    walker.y = y;
    walker.dy = 0;
    walker.frame = 0;
    walker.flapHold = 0;
    walker.delayWeight = setUp.delayWeight;
    walker.finished = 0;
    // Raised last, so every early return leaves the slot outside the roster, free for the next
    // attempt.
    roster.walkerCount = static_cast<int16_t>(roster.walkerCount + 1);
}

void ClearRoster() {
    for (int16_t slot = 0; slot < roster.walkerCount; ++slot) {
        ReleaseWalkerFrames(slot);
    }
    // Zeroed only after the loop, which it bounds.
    roster.walkerCount = 0;
}

void ReleaseWalkerFrames(int16_t slot) {
    if (slot < 0 || slot >= MaxWalkers) {
        return;
    }
    Walker& walker = roster.walkers[slot];
    for (int16_t k = 0; k < walker.frameCount && k < MaxFrames; ++k) {
        DeleteObject(roster.frameBitmaps[slot][k]);
    }
    // Makes a second release of the slot harmless, since the stale handles are not deleted again.
    walker.frameCount = 0;
}
