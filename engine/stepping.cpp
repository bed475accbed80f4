// Nothing is erased: each frame is copied as an opaque rectangle, and its black
// margins cover the strip that the walker leaves behind at each step.
#include "engine/stepping.h"

#include <cstdlib>

#include "assets/frames.h"
#include "engine/pacing.h"
#include "engine/random.h"
#include "engine/scenes.h"
#include "engine/stage.h"
#include "engine/walker.h"
#include "win16/gdi.h"
#include "module/module_guard.h"

namespace {

// A walker's leading point: the right edge of one that walks right, the left
// edge of one that walks left (both walk 2 pixels a step in a face-off).
// Walking right counts only from dx 2 up, not from dx 1: a walker creeping
// right at 1 a step is measured from its left edge. Kept on purpose; no walker
// of a face-off has a dx of 1.
int16_t LeadingPoint(const Walker& walker) {
    return walker.dx > 1 ? static_cast<int16_t>(walker.x + walker.width) : walker.x;
}

// The Stegosaurus in slot 0 turns and flees once it comes close to the T-Rex
// in slot 1; afterwards both walk the same way and it cannot turn again.
void TurnAtFaceOff() {
    if (roster.walkerCount < 2) {
        return;
    }
    Walker& stegosaurus = roster.walkers[0];
    const Walker& tRex = roster.walkers[1];
    if (static_cast<int32_t>(stegosaurus.dx) * tRex.dx >= 0) {
        return;
    }
    const int16_t distance = static_cast<int16_t>(std::abs(LeadingPoint(stegosaurus) - LeadingPoint(tRex)));
    if (distance < FaceOffDistance) {
        MirrorFrameSet(0);  // a failed mirror is ignored: it turns with the frames it has
        stegosaurus.dx = static_cast<int16_t>(FleeSpeedFactor * stegosaurus.dx);
    }
}

// One window context and one memory context per walker per step; the walker is
// drawn even where it lies wholly off the screen.
void DrawWalker(int16_t slot) {
    const Walker& walker = roster.walkers[slot];
    HDC windowDc = GetDC(stage.stageWindow);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HGDIOBJ previous = SelectObject(memoryDc, roster.frameBitmaps[slot][walker.frame]);
    BitBlt(windowDc, walker.x, walker.y, walker.width, walker.height, memoryDc, 0, 0, SRCCOPY);
    SelectObject(memoryDc, previous);
    DeleteDC(memoryDc);
    ReleaseDC(stage.stageWindow, windowDc);
}

int16_t NextFrame(const Walker& walker) {
    if (walker.frameCount <= 0) {
        return 0;
    }
    return static_cast<int16_t>((walker.frame + 1) % walker.frameCount);
}

// The lone Pterosaur bounces off the top and bottom of the screen and now and
// then picks a new drift of -1, 0 or +1 rows a step.
void DriftPterosaur(Walker& walker) {
    if (walker.y < 0 || walker.y + walker.height > stage.screenHeight) {
        walker.dy = static_cast<int16_t>(-walker.dy);
        walker.y = static_cast<int16_t>(walker.y + 2 * walker.dy);
    }
    if (steppingState.wanderCountdown == 0) {
        walker.dy = static_cast<int16_t>(RandomBelow(3) - 1);
        steppingState.wanderCountdown =
            static_cast<int16_t>(RandomBelow(static_cast<int16_t>(stage.screenWidth / 3)) + stage.screenWidth / 10);
    } else {
        steppingState.wanderCountdown = static_cast<int16_t>(steppingState.wanderCountdown - 1);
    }
}

// A Pterosaur holds each wing position for 16 to 115 steps; the others show
// each frame for one step.
void AdvanceFrame(Walker& walker) {
    if (walker.species != Pterosaur) {
        walker.frame = NextFrame(walker);
        return;
    }
    if (walker.flapHold == 0) {
        walker.frame = NextFrame(walker);
        walker.flapHold = static_cast<int16_t>(RandomBelow(WingBeatHoldRange) + WingBeatHoldBase);
    } else {
        walker.flapHold = static_cast<int16_t>(walker.flapHold - 1);
    }
    if (sceneState.sceneKind == ScenePterosaurSolo) {
        DriftPterosaur(walker);
    }
}

}  // namespace

void StepAllWalkers() {
    for (int16_t slot = 0; slot < roster.walkerCount; ++slot) {
        if (roster.walkers[slot].finished == 0) {
            StepWalker(slot);
        }
    }
}

void StepWalker(int16_t slot) {
    if (slot < 0 || slot >= roster.walkerCount) {
        return;
    }
    if (sceneState.sceneKind == SceneFaceOff && slot == 0) {
        TurnAtFaceOff();
    }
    Walker& walker = roster.walkers[slot];
    walker.x = static_cast<int16_t>(walker.x + walker.dx);
    walker.y = static_cast<int16_t>(walker.y + walker.dy);
    DrawWalker(slot);
    Delay(walker.delayWeight);
    AdvanceFrame(walker);
    // Tested on the x at which the walker was just drawn, so the drawing that
    // finishes it lies wholly off the screen.
    if ((walker.x < -walker.width && walker.dx < 0) || (walker.x > stage.screenWidth && walker.dx > 0)) {
        walker.finished = 1;
    }
}
