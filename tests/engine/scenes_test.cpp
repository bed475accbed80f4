// The scene director: the weighted draw at its thresholds, chase series, the
// single-species mode, and where each scene's walkers start on a 640-pixel
// screen. Draws are forced by choosing the generator's state, and replayed.
#include "support/saver_world.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/scenes.h"

namespace tarvo_test {
namespace {

// What the clock's tick does in PhaseSetUp: the next scene, and PhaseAnimate
// when it has walkers.
void SetUpSceneByTick() {
    animationClock.phase = PhaseSetUp;
    AnimationTick();
}

// The first state, from a given seed on, for which `drawn` holds.
uint32_t SeedWhere(const std::function<bool()>& drawn, uint32_t from = 1) {
    for (uint32_t seed = from;; ++seed) {
        randomState = RandomState{seed, 0};
        if (drawn()) return seed;
    }
}
uint32_t SeedForKindDraw(int16_t r) {
    return SeedWhere([r] { return RandomBelow(SceneDrawRange) == r; });
}
// The kind is kept without a draw while sceneRepeats is nonzero, so the
// scene's own draws start with its direction.
uint32_t SeedForDirection(int16_t direction) {
    return SeedWhere([direction] { return (Chance(50) ? 1 : 0) == direction; });
}

class Scenes : public SaverWorld {
protected:
    void SetUp() override {
        SaverWorld::SetUp();
        MakeStage();
        animationClock.phase = PhaseSetUp;
    }

    // Builds one scene of `kind` with direction d.
    void BuildWithDirection(int16_t kind, int16_t direction) {
        randomState = RandomState{SeedForDirection(direction), 0};
        sceneState = SceneState{kind, 1};
        SetUpSceneByTick();
        EXPECT_EQ(sceneState.sceneKind, kind);
        EXPECT_EQ(sceneState.sceneRepeats, 0);
    }

    std::vector<int16_t> StartXs() const {
        std::vector<int16_t> xs;
        for (int16_t s = 0; s < roster.walkerCount; ++s) xs.push_back(roster.walkers[s].x);
        return xs;
    }
};

struct DrawCase {
    int16_t r;
    int16_t previous;
    int16_t kind;
};

TEST_F(Scenes, WeightedDrawPicksTheFirstRowAboveIt) {
    const DrawCase cases[] = {
        // clang-format off
        {0, SceneTRexSolo, SceneCrowd},           {79, SceneTRexSolo, SceneCrowd},
        {80, SceneCrowd, SceneChase},             {83, SceneCrowd, SceneChase},
        {84, SceneCrowd, SceneStegosaurusHerd},   {87, SceneCrowd, SceneStegosaurusHerd},
        {88, SceneCrowd, ScenePterosaurFlock},    {91, SceneCrowd, ScenePterosaurFlock},
        {92, SceneCrowd, SceneTriceratopsFile},   {93, SceneCrowd, SceneTriceratopsFile},
        {94, SceneCrowd, ScenePterosaurSolo},     {101, SceneCrowd, ScenePterosaurSolo},
        {102, SceneCrowd, SceneProcession},       {103, SceneCrowd, SceneProcession},
        {104, SceneCrowd, SceneTRexSolo},         {105, SceneCrowd, SceneStegosaurusSolo},
        {106, SceneCrowd, SceneTriceratopsSolo},  {107, SceneCrowd, SceneFaceOff},
        // clang-format on
        // Past the last threshold: the previous kind again (SceneCrowd at the start).
        {108, SceneCrowd, SceneCrowd},
        {109, SceneTRexSolo, SceneTRexSolo},
        {110, SceneProcession, SceneProcession},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "r " << c.r);
        randomState = RandomState{SeedForKindDraw(c.r), 0};
        Replay replay;
        sceneState = SceneState{c.previous, 0};
        animationClock.phase = PhaseSetUp;
        SetUpSceneByTick();
        EXPECT_EQ(sceneState.sceneKind, c.kind);
        replay.Rewind();
        RandomBelow(SceneDrawRange);
        const int16_t repeats = c.kind == SceneChase ? static_cast<int16_t>(RandomBelow(5) + 1) : int16_t{0};
        EXPECT_EQ(sceneState.sceneRepeats, roster.walkerCount > 0 ? repeats : 0);
        EXPECT_EQ(animationClock.phase, roster.walkerCount > 0 ? PhaseAnimate : PhaseSetUp);
    }
}

// A drawn chase is followed by 1 .. 5 more without a draw: whatever the
// generator would give, the kind stays a chase until the repeats run out.
TEST_F(Scenes, ChasesComeInSeries) {
    for (uint32_t from : {1u, 5000u, 90000u}) {
        SCOPED_TRACE(from);
        randomState = RandomState{SeedWhere([] { return RandomBelow(SceneDrawRange) == 80; }, from), 0};
        sceneState = SceneState{SceneCrowd, 0};
        SetUpSceneByTick();
        ASSERT_EQ(sceneState.sceneKind, SceneChase);
        const int16_t series = sceneState.sceneRepeats;
        EXPECT_GE(series, 1);
        EXPECT_LE(series, 5);
        for (int16_t left = static_cast<int16_t>(series - 1); left >= 0; --left) {
            randomState = RandomState{SeedForKindDraw(0), 0};  // would be a crowd
            SetUpSceneByTick();
            EXPECT_EQ(sceneState.sceneKind, SceneChase);
            EXPECT_EQ(sceneState.sceneRepeats, left);
            EXPECT_EQ(roster.walkerCount, 2);
        }
        randomState = RandomState{SeedForKindDraw(0), 0};
        SetUpSceneByTick();
        EXPECT_EQ(sceneState.sceneKind, SceneCrowd);
    }
}

TEST_F(Scenes, RepeatedKindAfterAChaseStartsANewSeries) {
    randomState = RandomState{SeedForKindDraw(109), 0};
    Replay replay;
    sceneState = SceneState{SceneChase, 0};
    SetUpSceneByTick();
    replay.Rewind();
    RandomBelow(SceneDrawRange);
    EXPECT_EQ(sceneState.sceneKind, SceneChase);
    EXPECT_EQ(sceneState.sceneRepeats, RandomBelow(5) + 1);
}

// "Tarvtype" 1 .. 4 in control.ini: every scene is that species alone, with no
// draw from the table: the scene's first draw is its direction.
TEST_F(Scenes, ChosenSpeciesPlaysOnlyItsSoloScene) {
    const int16_t solos[] = {SceneStegosaurusSolo, SceneTriceratopsSolo, SceneTRexSolo, ScenePterosaurSolo};
    for (int16_t species = 0; species < 4; ++species) {
        SCOPED_TRACE(species);
        WriteSettings("[ScreenSaver.Tarvolin]\nTarvtype=" + std::to_string(species + 1) + "\n");
        ReadSaverSettings();
        ASSERT_EQ(saverSettings.fixedSpecies, species);
        for (int16_t direction : {int16_t{1}, int16_t{0}, int16_t{1}}) {
            randomState = RandomState{SeedForDirection(direction), 0};
            sceneState.sceneRepeats = 0;
            SetUpSceneByTick();
            EXPECT_EQ(sceneState.sceneKind, solos[species]);
            EXPECT_EQ(sceneState.sceneRepeats, 0);
            ASSERT_EQ(roster.walkerCount, 1);
            EXPECT_EQ(roster.walkers[0].species, species);
            EXPECT_EQ(roster.walkers[0].dx < 0, direction == 1);
        }
    }
}

TEST_F(Scenes, TriceratopsFileStartsNoseToTail) {
    const std::vector<int16_t> rightward{25, -263, -551, -839, -1127};
    const std::vector<int16_t> leftward{665, 953, 1241, 1529, 1817};
    for (int16_t d : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(d);
        BuildWithDirection(SceneTriceratopsFile, d);
        EXPECT_EQ(StartXs(), d == 1 ? leftward : rightward);
        for (int16_t s = 0; s < roster.walkerCount; ++s) {
            EXPECT_EQ(roster.walkers[s].species, Triceratops);
            EXPECT_EQ(roster.walkers[s].y, roster.walkers[0].y);
            EXPECT_EQ(roster.walkers[s].dx, d == 1 ? -2 : 2);
        }
        EXPECT_EQ(animationClock.phase, PhaseAnimate);
    }
}

TEST_F(Scenes, ProcessionEndsWithASlowStegosaurus) {
    const std::vector<int16_t> rightward{25, -263, -551, -839, -895};
    const std::vector<int16_t> leftward{665, 953, 1241, 1529, 1585};
    for (int16_t d : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(d);
        BuildWithDirection(SceneProcession, d);
        EXPECT_EQ(StartXs(), d == 1 ? leftward : rightward);
        ASSERT_EQ(roster.walkerCount, 5);
        EXPECT_EQ(roster.walkers[4].species, Stegosaurus);
        EXPECT_EQ(roster.walkers[4].dx, d == 1 ? -1 : 1);
        EXPECT_EQ(roster.walkers[3].dx, d == 1 ? -2 : 2);
        EXPECT_EQ(roster.walkers[4].y, roster.walkers[0].y);
    }
}

// The file's common height is drawn right after the direction.
TEST_F(Scenes, FileHeightIsTheSecondDraw) {
    randomState = RandomState{SeedForDirection(0), 0};
    Replay replay;
    sceneState = SceneState{SceneTriceratopsFile, 1};
    SetUpSceneByTick();
    replay.Rewind();
    Chance(50);
    EXPECT_EQ(roster.walkers[0].y, RandomBelow(480 - 128));
}

TEST_F(Scenes, ChaseStartsPreyAtTheEdgeAndHunterBehind) {
    for (int16_t d : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(d);
        randomState = RandomState{SeedForDirection(d), 0};
        Replay replay;
        sceneState = SceneState{SceneChase, 1};
        SetUpSceneByTick();
        replay.Rewind();
        Chance(50);
        const int16_t b = RandomBelow(480 - 179);
        ASSERT_EQ(roster.walkerCount, 2);
        const Walker& prey = roster.walkers[0];
        const Walker& hunter = roster.walkers[1];
        EXPECT_EQ(prey.species, Stegosaurus);
        EXPECT_EQ(hunter.species, TRex);
        EXPECT_EQ(prey.x, d == 1 ? 645 : -5);
        EXPECT_EQ(hunter.x, d == 1 ? 1289 : -424);
        EXPECT_EQ(prey.dx, d == 1 ? -3 : 3);
        EXPECT_EQ(hunter.dx, prey.dx);
        EXPECT_EQ(prey.y, b + 63);
        EXPECT_EQ(hunter.y, b);
        EXPECT_EQ(prey.y + prey.height, hunter.y + hunter.height);
    }
}

TEST_F(Scenes, FaceOffBringsTheTRexFromTheOtherSide) {
    for (int16_t d : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(d);
        randomState = RandomState{SeedForDirection(d), 0};
        Replay replay;
        sceneState = SceneState{SceneFaceOff, 1};
        SetUpSceneByTick();
        replay.Rewind();
        Chance(50);
        const int16_t b = RandomBelow(480 - 179);
        RandomBelow(480 - 116);                   // the Stegosaurus's own height,
        RandomBelow(100);                         // and start, both replaced
        RandomBelow(480 - 179);                   // the T-Rex's height, replaced
        const int16_t offset = RandomBelow(100);  // its start
        const int16_t spread = RandomBelow(30);
        ASSERT_EQ(roster.walkerCount, 2);
        const Walker& prey = roster.walkers[0];
        const Walker& hunter = roster.walkers[1];
        EXPECT_EQ(prey.x, d == 1 ? 645 : -5);
        EXPECT_EQ(prey.dx, d == 1 ? -2 : 2);
        EXPECT_EQ(prey.y, b + 63);
        EXPECT_EQ(hunter.y, b);
        EXPECT_EQ(hunter.dx, -prey.dx);
        EXPECT_EQ(hunter.x, d == 1 ? -(offset + 399) - spread : 640 + spread);
    }
}

// The T-Rex's first frame is the sixth resource loaded, after the
// Stegosaurus's five: the chase (or face-off) is dropped with its Stegosaurus
// left in the roster, the series ends, and the next scene is drawn afresh.
TEST_F(Scenes, ChaseWithoutItsTRexIsDroppedAndEndsTheSeries) {
    for (int16_t kind : {int16_t{SceneChase}, int16_t{SceneFaceOff}}) {
        SCOPED_TRACE(kind);
        randomState = RandomState{SeedForDirection(1), 0};
        sceneState = SceneState{kind, 3};
        animationClock.phase = PhaseSetUp;
        platform::testing::FailNthLoadResource(6);
        SetUpSceneByTick();
        platform::testing::FailNthLoadResource(0);
        EXPECT_EQ(roster.walkerCount, 1);
        EXPECT_EQ(roster.walkers[0].species, Stegosaurus);
        EXPECT_EQ(sceneState.sceneRepeats, 0);
        EXPECT_EQ(animationClock.phase, PhaseSetUp);

        randomState = RandomState{SeedForKindDraw(0), 0};
        SetUpSceneByTick();
        EXPECT_EQ(sceneState.sceneKind, SceneCrowd);
        EXPECT_EQ(animationClock.phase, PhaseAnimate);
    }
}

TEST_F(Scenes, SceneWithoutWalkersIsRetried) {
    sceneState = SceneState{SceneTRexSolo, 2};
    platform::testing::FailNthLoadResource(1);
    SetUpSceneByTick();
    EXPECT_EQ(roster.walkerCount, 0);
    EXPECT_EQ(sceneState.sceneRepeats, 0);
    EXPECT_EQ(animationClock.phase, PhaseSetUp);
}

// The scene reports whether it has walkers; moving to PhaseAnimate is the clock's.
TEST_F(Scenes, SetUpSceneReportsWalkersAndLeavesThePhaseAlone) {
    animationClock.phase = PhaseSeed;  // a phase no scene would set
    sceneState = SceneState{SceneTRexSolo, 2};
    platform::testing::FailNthLoadResource(1);
    EXPECT_EQ(SetUpScene(), 0);
    EXPECT_EQ(roster.walkerCount, 0);
    sceneState = SceneState{SceneTRexSolo, 2};
    EXPECT_EQ(SetUpScene(), 1);
    EXPECT_EQ(roster.walkerCount, 1);
    EXPECT_EQ(animationClock.phase, PhaseSeed);
}

TEST_F(Scenes, CrowdWalkersKeepToTheirOwnLanes) {
    for (uint32_t seed = 1; seed < 200; seed += 17) {
        SCOPED_TRACE(seed);
        randomState = RandomState{seed, 0};
        Replay replay;
        sceneState = SceneState{SceneCrowd, 1};
        SetUpSceneByTick();
        replay.Rewind();
        const int16_t asked = static_cast<int16_t>(RandomBelow(MaxWalkers) + 1);
        ASSERT_GE(roster.walkerCount, 1);
        EXPECT_LE(roster.walkerCount, asked);
        for (int16_t a = 0; a < roster.walkerCount; ++a) {
            for (int16_t b = static_cast<int16_t>(a + 1); b < roster.walkerCount; ++b) {
                const Walker& p = roster.walkers[a];
                const Walker& q = roster.walkers[b];
                EXPECT_TRUE(p.y + p.height <= q.y || q.y + q.height <= p.y) << a << " and " << b << " share rows";
            }
        }
    }
}

TEST_F(Scenes, LonePterosaurStartsWithADriftOfTwoRowsOrNone) {
    int seen[3] = {0, 0, 0};
    for (uint32_t seed = 1; seed < 120; seed += 7) {
        randomState = RandomState{seed, 0};
        sceneState = SceneState{ScenePterosaurSolo, 1};
        SetUpSceneByTick();
        ASSERT_EQ(roster.walkerCount, 1);
        const int16_t dy = roster.walkers[0].dy;
        ASSERT_TRUE(dy == -2 || dy == 0 || dy == 2) << dy;
        ++seen[(dy + 2) / 2];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

// On a 300-row screen no more than two bands of 116 rows or more fit: a crowd
// asked for five ends with fewer, each in its own lane, and still plays.
class ShortCrowd : public SaverWorld {
protected:
    void SetUp() override {
        StartWorld({640, 300, platform::ColorMode::Colors256});
        MakeStage();
    }
};

TEST_F(ShortCrowd, CrowdOfFiveEndsWithFewerWhenLanesRunOut) {
    int crowdsOfFive = 0;
    for (uint32_t from = 1; crowdsOfFive < 6; ++from) {
        const uint32_t seed = SeedWhere([] { return RandomBelow(MaxWalkers) == MaxWalkers - 1; }, from);
        from = seed;
        SCOPED_TRACE(seed);
        ++crowdsOfFive;
        randomState = RandomState{seed, 0};
        sceneState = SceneState{SceneCrowd, 1};
        animationClock.phase = PhaseSetUp;
        SetUpSceneByTick();
        EXPECT_GE(roster.walkerCount, 1);
        EXPECT_LE(roster.walkerCount, 2);
        EXPECT_EQ(animationClock.phase, PhaseAnimate);
        for (int16_t a = 0; a < roster.walkerCount; ++a) {
            const Walker& p = roster.walkers[a];
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y + p.height, 300);
            for (int16_t b = static_cast<int16_t>(a + 1); b < roster.walkerCount; ++b) {
                const Walker& q = roster.walkers[b];
                EXPECT_TRUE(p.y + p.height <= q.y || q.y + q.height <= p.y) << a << " and " << b << " share rows";
            }
        }
        for (int16_t s = roster.walkerCount; s < MaxWalkers; ++s) EXPECT_EQ(roster.walkers[s].frameCount, 0);
    }
}

// The flock's top-up: Pterosaurs whose lane-placed attempt failed to load are
// replaced at random heights, each 190 pixels further out than the last, so
// they string out and all cross. On a tall screen every lane search succeeds;
// one load failure, then a second, leave two slots for the top-up.
class TallFlock : public SaverWorld {
protected:
    void SetUp() override {
        StartWorld({640, 3000, platform::ColorMode::Colors256});
        MakeStage();
    }
};

TEST_F(TallFlock, TopUpBirdsStartSpacedOutOnTheirEntrySide) {
    bool sawTwo = false;
    for (int n = 1; n <= 40 && !sawTwo; ++n) {
        ClearRoster();
        randomState = RandomState{SeedForDirection(1), 0};
        sceneState = SceneState{ScenePterosaurFlock, 1};
        platform::testing::FailNthLoadResource(1);
        platform::testing::FailNthGlobalAlloc(n);
        SetUpSceneByTick();
        platform::testing::FailNthGlobalAlloc(0);
        std::vector<int16_t> spread;
        for (int16_t s = 0; s < roster.walkerCount; ++s) {
            const Walker& bird = roster.walkers[s];
            EXPECT_EQ(bird.dx, -5);
            EXPECT_GE(bird.y, 0);
            EXPECT_LE(bird.y + bird.height, 3000);
            spread.push_back(static_cast<int16_t>((bird.x - 640) / 190));
            EXPECT_LT((bird.x - 640) % 190, 100) << "0 .. 99 beyond the edge, plus 190 per earlier top-up bird";
        }
        if (roster.walkerCount == 5 && std::count(spread.begin(), spread.end(), 1) == 1) sawTwo = true;
    }
    EXPECT_TRUE(sawTwo) << "no run left two slots for the top-up";
}

}  // namespace
}  // namespace tarvo_test
