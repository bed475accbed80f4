// Stepping with hand-made frames: the finished test at the exact edges, the
// first drawing at the screen's edge, the face-off turn at 50 and 49 pixels,
// the Pterosaur's wing beat, bounce and drift.
#include "support/saver_world.h"

#include "engine/scenes.h"
#include "engine/stepping.h"

namespace tarvo_test {
namespace {

class Stepping : public SaverWorld {
protected:
    void SetUp() override {
        SaverWorld::SetUp();
        MakeStage();
        sceneState.sceneKind = SceneCrowd;
    }

    // A frame of width x height: white in its left half, grey in its right half,
    // so that a mirrored frame shows grey on the left.
    HBITMAP MakeFrame(int16_t width, int16_t height) {
        HDC screen = GetDC(0);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        PatBlt(memory, 0, 0, width, height, WHITENESS);
        RECT right{static_cast<int16_t>(width / 2), 0, width, height};
        FillRect(memory, &right, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(0, screen);
        return bitmap;
    }

    // A walker in the next slot with `frames` hand-made frames.
    Walker& Place(int16_t species, int16_t x, int16_t y, int16_t width, int16_t height, int16_t dx,
                  int16_t frames = 1) {
        const int16_t slot = roster.walkerCount++;
        Walker& w = roster.walkers[slot];
        w = Walker{};
        w.species = species;
        w.x = x;
        w.y = y;
        w.width = width;
        w.height = height;
        w.dx = dx;
        w.frameCount = frames;
        for (int16_t k = 0; k < frames; ++k) roster.frameBitmaps[slot][k] = MakeFrame(width, height);
        return w;
    }
};

struct EdgeCase {
    int16_t xBefore, dx;
    int16_t finished;
};

// A 100-pixel walker on a 640-pixel screen: tested on the x it was drawn at.
TEST_F(Stepping, FinishedOnlyWhenWhollyPastTheFarEdge) {
    const EdgeCase cases[] = {
        {-98, -2, 0},  // drawn at -100 = -width: its last column is gone, not finished
        {-99, -2, 1},  // drawn at -101
        {638, 2, 0},   // drawn at 640 = screenWidth
        {639, 2, 1},   // drawn at 641
        {702, -2, 0},  // off the right edge but walking in
        {-150, 2, 0},  // off the left edge but walking in
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.xBefore << " dx " << c.dx);
        ClearRoster();
        Walker& w = Place(Stegosaurus, c.xBefore, 100, 100, 50, c.dx);
        StepWalker(0);
        EXPECT_EQ(w.x, c.xBefore + c.dx);
        EXPECT_EQ(w.finished, c.finished);
    }
}

// Entering at the left with x + width = 0 and dx 2: only the frame's two
// rightmost columns reach the screen. Every pixel of the band is checked.
TEST_F(Stepping, FirstStepShowsOnlyTheTwoRightmostColumns) {
    Place(Stegosaurus, -20, 10, 20, 8, 2);
    StepWalker(0);
    const COLORREF grey = RGB(128, 128, 128);
    for (int16_t y = 8; y < 20; ++y) {
        for (int16_t x = 0; x < 8; ++x) {
            const bool inFrame = x < 2 && y >= 10 && y < 18;
            EXPECT_EQ(ScreenColor(x, y), inFrame ? grey : RGB(0, 0, 0)) << x << "," << y;
        }
    }
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
}

TEST_F(Stepping, StepsTakeAndReleaseTheirContextsAndFramesWrap) {
    Walker& w = Place(Triceratops, 100, 100, 40, 20, 2, 4);
    w.frame = 3;
    const int objects = platform::testing::LiveGdiObjects();
    StepWalker(0);
    EXPECT_EQ(w.frame, 0);
    StepWalker(0);
    EXPECT_EQ(w.frame, 1);
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), objects);
}

TEST_F(Stepping, FinishedWalkersAreSkipped) {
    Walker& a = Place(Stegosaurus, 100, 0, 40, 20, 2);
    Walker& b = Place(Stegosaurus, 100, 200, 40, 20, -2);
    a.finished = 1;
    StepAllWalkers();
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(b.x, 98);
}

struct FaceOffCase {
    int16_t stegosaurusDx;
    int16_t gap;  // between the leading points before the turn test
    int16_t dxAfter;
};

// Stegosaurus in slot 0, T-Rex in slot 1, walking towards each other at 2.
TEST_F(Stepping, FaceOffTurnsBelowFiftyPixels) {
    const FaceOffCase cases[] = {
        {2, 50, 2}, {2, 49, -4}, {-2, 50, -2}, {-2, 49, 4}, {2, 0, -4},
    };
    sceneState.sceneKind = SceneFaceOff;
    for (const FaceOffCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dx " << c.stegosaurusDx << " gap " << c.gap);
        ClearRoster();
        if (c.stegosaurusDx > 0) {
            // Leading points: the Stegosaurus's right edge, the T-Rex's left edge.
            Place(Stegosaurus, 100, 200, 230, 116, 2);
            Place(TRex, static_cast<int16_t>(330 + c.gap), 137, 399, 179, -2);
        } else {
            // The Stegosaurus's left edge, the T-Rex's right edge (399).
            Place(Stegosaurus, static_cast<int16_t>(399 + c.gap), 200, 230, 116, -2);
            Place(TRex, 0, 137, 399, 179, 2);
        }
        StepWalker(0);
        const Walker& stegosaurus = roster.walkers[0];
        EXPECT_EQ(stegosaurus.dx, c.dxAfter);
        // Its frame faces the other way from the same step on: grey on the left.
        const bool turned = c.dxAfter != c.stegosaurusDx;
        EXPECT_EQ(ScreenColor(static_cast<int16_t>(stegosaurus.x + 2), 250),
                  turned ? RGB(128, 128, 128) : RGB(255, 255, 255));
    }
}

TEST_F(Stepping, FaceOffDoesNotTurnWalkersGoingTheSameWay) {
    sceneState.sceneKind = SceneFaceOff;
    Place(Stegosaurus, 100, 200, 230, 116, 2);
    Place(TRex, 200, 137, 399, 179, 2);
    StepWalker(0);
    EXPECT_EQ(roster.walkers[0].dx, 2);
}

TEST_F(Stepping, TurnHappensOnlyInAFaceOff) {
    Place(Stegosaurus, 100, 200, 230, 116, 2);
    Place(TRex, 340, 137, 399, 179, -2);
    StepWalker(0);
    EXPECT_EQ(roster.walkers[0].dx, 2);
}

// Wing beat: with flapHold 0 the frame changes and a hold of 15 .. 114 is drawn;
// otherwise the hold counts down and the frame stays.
TEST_F(Stepping, PterosaurHoldsEachWingPosition) {
    Walker& bird = Place(Pterosaur, 100, 100, 184, 170, 5, 2);
    Replay replay;
    StepWalker(0);
    const RandomState after = randomState;
    replay.Rewind();
    const int16_t hold = static_cast<int16_t>(RandomBelow(100) + 15);
    EXPECT_EQ(after.randomSeed, randomState.randomSeed);
    EXPECT_EQ(bird.frame, 1);
    EXPECT_EQ(bird.flapHold, hold);
    StepWalker(0);
    EXPECT_EQ(bird.frame, 1);
    EXPECT_EQ(bird.flapHold, hold - 1);
    EXPECT_EQ(randomState.randomSeed, after.randomSeed) << "a held wing draws nothing";
}

struct BounceCase {
    int16_t y, dy;
    int16_t yAfter, dyAfter;
};

TEST_F(Stepping, LonePterosaurBouncesOffTopAndBottom) {
    sceneState.sceneKind = ScenePterosaurSolo;
    const BounceCase cases[] = {
        {0, -1, 1, 1},      // moves to -1, is drawn there, then bounces to 1
        {1, -1, 0, -1},     // at 0 it is still on the screen
        {-5, 0, -5, 0},     // no drift: it stays until the drift gives it one
        {309, 1, 310, 1},   // 310 + 170 = 480: still inside
        {310, 1, 309, -1},  // 311 + 170 > 480
        {308, 2, 310, 2},  {309, 2, 307, -2},
    };
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "y " << c.y << " dy " << c.dy);
        ClearRoster();
        Walker& bird = Place(Pterosaur, 100, c.y, 184, 170, 5, 2);
        bird.dy = c.dy;
        bird.flapHold = 10;
        steppingState.wanderCountdown = 7;
        StepWalker(0);
        EXPECT_EQ(bird.y, c.yAfter);
        EXPECT_EQ(bird.dy, c.dyAfter);
        EXPECT_EQ(steppingState.wanderCountdown, 6);
    }
}

TEST_F(Stepping, DriftIsDrawnWhenTheCountdownRunsOut) {
    sceneState.sceneKind = ScenePterosaurSolo;
    for (uint32_t seed = 3; seed < 60; seed += 4) {
        SCOPED_TRACE(seed);
        ClearRoster();
        Walker& bird = Place(Pterosaur, 100, 200, 184, 170, -5, 2);
        bird.dy = 2;
        bird.flapHold = 0;
        steppingState.wanderCountdown = 0;
        randomState = RandomState{seed, 0};
        Replay replay;
        StepWalker(0);
        replay.Rewind();
        const int16_t hold = static_cast<int16_t>(RandomBelow(100) + 15);  // the wing first
        const int16_t dy = static_cast<int16_t>(RandomBelow(3) - 1);
        const int16_t countdown = static_cast<int16_t>(RandomBelow(640 / 3) + 640 / 10);
        EXPECT_EQ(bird.flapHold, hold);
        EXPECT_EQ(bird.dy, dy);
        EXPECT_EQ(steppingState.wanderCountdown, countdown);
        EXPECT_EQ(bird.y, 202) << "moved by the old drift before the new one";
    }
}

TEST_F(Stepping, PterosaurOutsideItsSoloSceneNeverBouncesOrDrifts) {
    sceneState.sceneKind = ScenePterosaurFlock;
    Walker& bird = Place(Pterosaur, 100, -1, 184, 170, 5, 2);
    bird.flapHold = 5;
    steppingState.wanderCountdown = 0;
    StepWalker(0);
    EXPECT_EQ(bird.y, -1);
    EXPECT_EQ(bird.dy, 0);
    EXPECT_EQ(steppingState.wanderCountdown, 0);
}

}  // namespace
}  // namespace tarvo_test
