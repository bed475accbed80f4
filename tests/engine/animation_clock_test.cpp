// The saver window's procedure: its message table and the phase machine, on
// the real saver window that CreateSaverWindow makes.
#include "support/saver_world.h"

#include "engine/pacing.h"
#include "engine/scenes.h"

namespace tarvo_test {
namespace {

class Clock : public SaverWorld {
protected:
    void OpenSaver() {
        ASSERT_EQ(CreateSaverWindow(instance, 0), 1);
        window = hostState.saverWindow;
        ASSERT_EQ(stage.stageWindow, window);
    }
    HWND window{0};
};

TEST_F(Clock, CreationRecordsTheStageAndStartsInTheSeedPhase) {
    OpenSaver();
    EXPECT_EQ(stage.screenWidth, 640);
    EXPECT_EQ(stage.screenHeight, 480);
    EXPECT_EQ(stage.colorCount, 20);
    EXPECT_NE(animationClock.animationTimer, 0);
    EXPECT_EQ(animationClock.phase, PhaseSeed);
    EXPECT_GT(pacingState.loopsPerUnit, 0) << "the delay was calibrated";
}

// A paint before the first tick gets only the default handling; the timer's
// tick seeds; later paints and time changes are ticks of their own.
TEST_F(Clock, TicksComeFromTimerTimeChangeAndLaterPaints) {
    OpenSaver();
    const RandomState before = randomState;
    SendMessage(window, WM_PAINT, 0, 0);
    EXPECT_EQ(animationClock.phase, PhaseSeed);
    EXPECT_EQ(randomState.randomSeed, before.randomSeed);

    SendMessage(window, WM_TIMER, 7, 0);  // whatever the timer id
    EXPECT_EQ(animationClock.phase, PhaseSetUp);
    EXPECT_EQ(roster.walkerCount, 0);

    SendMessage(window, WM_PAINT, 0, 0);
    ASSERT_EQ(animationClock.phase, PhaseAnimate);
    ASSERT_GT(roster.walkerCount, 0);
    const int16_t x = roster.walkers[0].x;
    SendMessage(window, WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(roster.walkers[0].x, x + roster.walkers[0].dx);
    SendMessage(window, WM_PAINT, 0, 0);
    EXPECT_EQ(roster.walkers[0].x, x + 2 * roster.walkers[0].dx);
}

TEST_F(Clock, LastWalkerFinishedMeansTheNextTickBuildsTheNextScene) {
    OpenSaver();
    AnimationTick();
    AnimationTick();
    ASSERT_EQ(animationClock.phase, PhaseAnimate);
    for (int16_t s = 0; s < roster.walkerCount; ++s) roster.walkers[s].finished = 1;
    AnimationTick();
    EXPECT_EQ(animationClock.phase, PhaseSetUp);
    AnimationTick();
    EXPECT_EQ(animationClock.phase, PhaseAnimate);
    EXPECT_EQ(roster.walkers[0].finished, 0);
}

// A scene that cannot be built leaves the phase at PhaseSetUp, and every later
// tick tries again until one is built. The chosen species makes each scene one
// T-Rex; its frames fail to load for the first two attempts.
TEST_F(Clock, SceneThatCannotBeBuiltIsRetriedOnEveryTick) {
    WriteSettings("[ScreenSaver.Tarvolin]\nTarvtype=3\n");
    OpenSaver();
    ASSERT_EQ(saverSettings.fixedSpecies, TRex);
    AnimationTick();
    ASSERT_EQ(animationClock.phase, PhaseSetUp);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        platform::testing::FailNthLoadResource(1);
        AnimationTick();
        EXPECT_EQ(roster.walkerCount, 0);
        EXPECT_EQ(animationClock.phase, PhaseSetUp);
    }
    platform::testing::FailNthLoadResource(0);
    AnimationTick();
    EXPECT_EQ(animationClock.phase, PhaseAnimate);
    ASSERT_EQ(roster.walkerCount, 1);
    EXPECT_EQ(roster.walkers[0].species, TRex);
    DestroyWindow(window);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), baselineGdiObjects);
}

TEST_F(Clock, PaletteChangeByAnotherWindowDirtiesThePalette) {
    OpenSaver();
    MakeStage();  // another window
    const HWND other = stage.stageWindow;
    stage.stageWindow = window;

    frameAssets.paletteDirty = 0;
    EXPECT_EQ(SendMessage(window, WM_PALETTECHANGED, window, 0), 0);
    EXPECT_EQ(frameAssets.paletteDirty, 0) << "its own realisation changes nothing";
    SendMessage(window, WM_PALETTECHANGED, other, 0);
    EXPECT_EQ(frameAssets.paletteDirty, 1);
}

// WM_ERASEBKGND paints the client area black through the context it is given
// and answers 0 (DefWindowProc would answer nonzero). Every pixel is checked.
class SmallClock : public Clock {
protected:
    void SetUp() override { StartWorld({32, 24, platform::ColorMode::Colors256}); }
};

TEST_F(SmallClock, EraseBackgroundPaintsBlackAndIsNotPassedOn) {
    OpenSaver();
    HDC dc = GetDC(window);
    PatBlt(dc, 0, 0, 32, 24, WHITENESS);
    EXPECT_EQ(ScreenColor(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(SendMessage(window, WM_ERASEBKGND, dc, 0), 0);
    ReleaseDC(window, dc);
    for (int16_t y = 0; y < 24; ++y)
        for (int16_t x = 0; x < 32; ++x) EXPECT_EQ(ScreenColor(x, y), RGB(0, 0, 0)) << x << "," << y;
}

// Destroying the window mid-scene releases the frames of every slot, finished
// walkers included, and the palette; the timer goes and the quit is posted.
TEST_F(Clock, DestroyReleasesEveryFrameAndThePalette) {
    OpenSaver();
    randomState = RandomState{1, 0};
    AnimationTick();
    sceneState = SceneState{SceneProcession, 1};
    AnimationTick();
    ASSERT_EQ(roster.walkerCount, 5);
    ASSERT_NE(frameAssets.savedPalette, 0);
    roster.walkers[4].finished = 1;
    EXPECT_GT(platform::testing::LiveGdiObjects(), 20);
    DestroyWindow(window);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), baselineGdiObjects);
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
    MSG message{};
    EXPECT_EQ(GetMessage(&message, 0, 0, 0), 0) << "the quit message ends the loop";
}

TEST_F(Clock, DestroyBeforeTheFirstSceneReleasesNothing) {
    OpenSaver();
    DestroyWindow(window);
    EXPECT_EQ(frameAssets.savedPalette, 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), baselineGdiObjects);
}

TEST_F(Clock, WithoutATimerTheMachineStillTurnsOnTimeChanges) {
    platform::testing::FailNthSetTimer(1);
    OpenSaver();
    EXPECT_EQ(animationClock.animationTimer, 0);
    SendMessage(window, WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(animationClock.phase, PhaseSetUp);
    DestroyWindow(window);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), baselineGdiObjects);
}

}  // namespace
}  // namespace tarvo_test
