// The roster: the species table as the frames and AddWalker give it, the order
// of AddWalker's draws, and that every path releases what it loaded.
#include "support/saver_world.h"

#include "engine/lanes.h"

namespace tarvo_test {
namespace {

struct SpeciesRow {
    int16_t species;
    int16_t width, height, frameCount, laneHeight, speed, delayWeight;
};
const SpeciesRow speciesRows[] = {
    {Stegosaurus, 230, 116, 5, 116, 2, 100},
    {Triceratops, 288, 128, 4, 128, 2, 200},
    {TRex, 399, 179, 4, 179, 5, 110},
    {Pterosaur, 184, 170, 2, 170, 5, 0},
};

class Roster : public SaverWorld {
protected:
    void SetUp() override {
        SaverWorld::SetUp();
        MakeStage();
    }
};

// Each species from each side, at a random height: the record that AddWalker
// fills, with y, the side and the start offset replayed from its draws.
TEST_F(Roster, AddWalkerFillsTheSpeciesRowInItsOrderOfDraws) {
    for (const SpeciesRow& row : speciesRows) {
        for (int16_t request : {int16_t{0}, int16_t{1}, int16_t{-1}}) {
            SCOPED_TRACE(::testing::Message() << "species " << row.species << " direction " << request);
            ClearRoster();
            randomState = RandomState{0x1234u + static_cast<uint32_t>(row.species * 7 + request), 0};
            Replay replay;
            AddWalker(row.species, request, 0);
            const RandomState after = randomState;
            ASSERT_EQ(roster.walkerCount, 1);
            const Walker& w = roster.walkers[0];

            replay.Rewind();
            const int16_t y = RandomBelow(static_cast<int16_t>(480 - row.laneHeight));
            const int16_t direction = request == -1 ? (Chance(50) ? 0 : 1) : request;
            const int16_t offset = RandomBelow(100);
            EXPECT_EQ(w.y, y);
            EXPECT_EQ(w.x, direction == 1 ? 640 + offset : -(offset + row.width));
            EXPECT_EQ(w.dx, direction == 1 ? -row.speed : row.speed);
            EXPECT_EQ(after.randomSeed, randomState.randomSeed) << "no other draw";
            EXPECT_EQ(w.species, row.species);
            EXPECT_EQ(w.width, row.width);
            EXPECT_EQ(w.height, row.height);
            EXPECT_EQ(w.frameCount, row.frameCount);
            EXPECT_EQ(w.delayWeight, row.delayWeight);
            EXPECT_EQ(w.dy, 0);
            EXPECT_EQ(w.frame, 0);
            EXPECT_EQ(w.flapHold, 0);
            EXPECT_EQ(w.finished, 0);
        }
    }
}

// A random species is the first draw, then the lane's two, the side, the offset.
TEST_F(Roster, RandomSpeciesInALaneDrawsSpeciesLaneSideOffset) {
    for (uint32_t seed = 11; seed < 40; seed += 3) {
        SCOPED_TRACE(seed);
        ClearRoster();
        randomState = RandomState{seed, 0};
        Replay replay;
        AddWalker(RandomSpecies, -1, 1);
        const RandomState after = randomState;
        ASSERT_EQ(roster.walkerCount, 1);

        replay.Rewind();
        const int16_t species = RandomBelow(4);
        const SpeciesRow& row = speciesRows[species];
        const int16_t gap = RandomBelow(1);  // the empty roster's one gap
        const int16_t y = static_cast<int16_t>(gap + RandomBelow(static_cast<int16_t>(480 - row.laneHeight)));
        const int16_t direction = Chance(50) ? 0 : 1;
        const int16_t offset = RandomBelow(100);
        const Walker& w = roster.walkers[0];
        EXPECT_EQ(w.species, species);
        EXPECT_EQ(w.y, y);
        EXPECT_EQ(w.x, direction == 1 ? 640 + offset : -(offset + row.width));
        EXPECT_EQ(after.randomSeed, randomState.randomSeed);
        EXPECT_EQ(after.randomCalls, randomState.randomCalls);
    }
}

TEST_F(Roster, FullRosterChangesNothingAndDrawsNothing) {
    for (int i = 0; i < MaxWalkers; ++i) AddWalker(Stegosaurus, 0, 0);
    ASSERT_EQ(roster.walkerCount, MaxWalkers);
    const int objects = platform::testing::LiveGdiObjects();
    Replay replay;
    AddWalker(RandomSpecies, -1, 1);
    EXPECT_EQ(roster.walkerCount, MaxWalkers);
    EXPECT_EQ(randomState.randomSeed, replay.saved.randomSeed);
    EXPECT_EQ(randomState.randomCalls, replay.saved.randomCalls);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), objects);
}

TEST_F(Roster, SpeciesOutsideTheTableAddsNothing) {
    AddWalker(4, 0, 0);
    AddWalker(-2, 0, 0);
    EXPECT_EQ(roster.walkerCount, 0);
}

TEST_F(Roster, NoFreeLaneLoadsNothing) {
    roster.walkers[0].y = 0;
    roster.walkers[0].height = 480;
    roster.walkerCount = 1;
    const int objects = platform::testing::LiveGdiObjects();
    Replay replay;
    AddWalker(TRex, 0, 1);
    EXPECT_EQ(roster.walkerCount, 1);
    EXPECT_EQ(roster.walkers[1].frameCount, 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), objects);
    EXPECT_EQ(randomState.randomSeed, replay.saved.randomSeed);
    roster.walkerCount = 0;
}

// The third of the T-Rex's four frames fails to load: nothing is added and the
// two frames already made are gone.
TEST_F(Roster, FailedFrameLoadAddsNothingAndKeepsNoFrames) {
    AddWalker(Stegosaurus, 0, 0);  // the palette exists from here on
    const int objects = platform::testing::LiveGdiObjects();
    platform::testing::FailNthLoadResource(3);
    AddWalker(TRex, 1, 0);
    EXPECT_EQ(roster.walkerCount, 1);
    EXPECT_EQ(roster.walkers[1].frameCount, 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), objects);
}

// Mirroring draws through the stage window's context; with the window gone the
// mirror fails after the frames have loaded. The walker is not added, its slot
// keeps no frames, and its start offset (drawn after the mirror) is never drawn.
TEST_F(Roster, FailedMirrorAddsNothingAndKeepsNoFrames) {
    AddWalker(Stegosaurus, 0, 0);  // the palette exists from here on
    DestroyWindow(stage.stageWindow);
    const int objects = platform::testing::LiveGdiObjects();
    Replay replay;
    AddWalker(TRex, 1, 0);
    EXPECT_EQ(roster.walkerCount, 1);
    EXPECT_EQ(roster.walkers[1].frameCount, 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), objects);
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
    EXPECT_EQ(randomState.randomCalls, replay.saved.randomCalls + 1) << "only the height was drawn";
    // A walker that walks right needs no mirror and is still added.
    AddWalker(TRex, 0, 0);
    EXPECT_EQ(roster.walkerCount, 2);
    EXPECT_EQ(roster.walkers[1].frameCount, 4);
}

TEST_F(Roster, ClearRosterReleasesEveryFrame) {
    AddWalker(Pterosaur, 1, 0);
    const int afterFirst = platform::testing::LiveGdiObjects();  // palette and two frames
    AddWalker(Stegosaurus, 0, 0);
    AddWalker(Triceratops, 1, 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), afterFirst + 5 + 4);
    ClearRoster();
    EXPECT_EQ(roster.walkerCount, 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), afterFirst - 2);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(roster.walkers[slot].frameCount, 0);
    ClearRoster();  // an empty roster: nothing more to release
    EXPECT_EQ(platform::testing::LiveGdiObjects(), afterFirst - 2);
    ReleaseWalkerFrames(0);  // frameCount 0: deletes nothing
    EXPECT_EQ(platform::testing::LiveGdiObjects(), afterFirst - 2);
}

TEST_F(Roster, ScreenExactlyOneBandTallPutsTheWalkerAtTheTop) {
    stage.screenHeight = 116;
    Replay replay;
    AddWalker(Stegosaurus, 0, 0);
    ASSERT_EQ(roster.walkerCount, 1);
    EXPECT_EQ(roster.walkers[0].y, 0);
    EXPECT_EQ(randomState.randomCalls, replay.saved.randomCalls + 1) << "only the start offset is drawn";
}

// Frames face right as stored; a walker entering at the right gets them
// mirrored: its frame's columns are the stored frame's, reversed.
TEST_F(Roster, LeftwardWalkerHasMirroredFrames) {
    AddWalker(TRex, 0, 0);
    AddWalker(TRex, 1, 0);
    ASSERT_EQ(roster.walkerCount, 2);
    HDC screen = GetDC(0);
    HDC right = CreateCompatibleDC(screen);
    HDC left = CreateCompatibleDC(screen);
    HGDIOBJ oldRight = SelectObject(right, roster.frameBitmaps[0][0]);
    HGDIOBJ oldLeft = SelectObject(left, roster.frameBitmaps[1][0]);
    int differences = 0;
    int colored = 0;
    for (int16_t y = 0; y < 179; y += 3) {
        for (int16_t x = 0; x < 399; ++x) {
            const COLORREF a = GetPixel(right, x, y);
            if (a != GetPixel(left, static_cast<int16_t>(398 - x), y)) ++differences;
            if (a != 0) ++colored;
        }
    }
    SelectObject(right, oldRight);
    SelectObject(left, oldLeft);
    DeleteDC(right);
    DeleteDC(left);
    ReleaseDC(0, screen);
    EXPECT_GT(colored, 1000);
    EXPECT_EQ(differences, 0);
}

// The Pterosaur's frames follow the screen's colour count.
class PterosaurFrames : public SaverWorld, public ::testing::WithParamInterface<platform::ColorMode> {
protected:
    void SetUp() override {
        StartWorld({640, 480, GetParam()});
        MakeStage();
    }
};

TEST_P(PterosaurFrames, SixteenColourScreensGetTheSixteenColourBird) {
    AddWalker(Pterosaur, 0, 0);
    ASSERT_EQ(roster.walkerCount, 1);
    EXPECT_STREQ(frameAssets.frameName, stage.colorCount == 16 ? "P16F2" : "PTERF2");
    EXPECT_EQ(roster.walkers[0].width, 184);
}

INSTANTIATE_TEST_SUITE_P(Modes, PterosaurFrames,
                         ::testing::Values(platform::ColorMode::Colors16, platform::ColorMode::Colors256,
                                           platform::ColorMode::TrueColor));

}  // namespace
}  // namespace tarvo_test
