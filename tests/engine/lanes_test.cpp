// The lane finder's gaps, checked by replaying its two draws: for each seed the
// result must be gaps[RandomBelow(count)].start + RandomBelow(size - laneHeight)
// over exactly the accepted gaps.
#include <gtest/gtest.h>

#include <vector>

#include "engine/lanes.h"
#include "engine/random.h"
#include "engine/stage.h"
#include "engine/walker.h"

namespace {

struct Band {
    int16_t y;
    int16_t height;
};
struct Gap {
    int16_t start;
    int16_t size;
};

struct LaneCase {
    const char* name;
    std::vector<Band> roster;  // in slot order
    int16_t laneHeight;
    std::vector<Gap> accepted;  // empty: -1
};

const LaneCase laneCases[] = {
    {"EmptyRosterTakesWholeScreen", {}, 170, {{0, 480}}},
    {"EmptyRosterNeverComparesTheBand", {}, 480, {{0, 480}}},
    {"OneWalkerLeavesTopGapOnly", {{200, 116}}, 170, {{0, 200}}},
    {"GapOneRowTallerThanBandIsAccepted", {{171, 200}}, 170, {{0, 171}}},
    {"GapExactlyAsTallAsBandIsDropped", {{170, 200}}, 170, {}},
    {"WalkerAtTopOpensNoTopGap", {{0, 116}}, 170, {{116, 364}}},
    {"WalkerReachingBottomLeavesNoBottomGap", {{300, 180}}, 170, {{0, 300}}},
    {"GapBetweenWalkersKeepsBlankRowBelowUpper", {{300, 100}, {0, 100}}, 150, {{101, 199}}},
    // Sorted stably: (100,50) slot 1, (100,150) slot 2, (400,50) slot 0; the gap
    // above 400 starts under slot 2's band, not slot 1's.
    {"EqualTopsKeepSlotOrder", {{400, 50}, {100, 50}, {100, 150}}, 90, {{0, 100}, {251, 149}}},
    // An earlier walker reaching further down than the next is forgotten: the gap
    // below the short one overlaps the tall one.
    {"OverlappingWalkersMeasureFromNextBottomOnly", {{0, 400}, {100, 50}}, 100, {{150, 330}}},
    {"NoRoomAnywhere", {{100, 100}, {300, 100}}, 170, {}},
};

class LaneFinder : public ::testing::TestWithParam<LaneCase> {
protected:
    void SetUp() override {
        roster = WalkerRoster{};
        stage = Stage{};
        stage.screenWidth = 640;
        stage.screenHeight = 480;
        for (const Band& band : GetParam().roster) {
            Walker& walker = roster.walkers[roster.walkerCount++];
            walker.y = band.y;
            walker.height = band.height;
        }
    }
};

TEST_P(LaneFinder, ChoosesAmongExactlyTheAcceptedGaps) {
    const LaneCase& c = GetParam();
    for (uint32_t seed = 1; seed < 400; seed += 7) {
        SCOPED_TRACE(seed);
        randomState = RandomState{seed * 2654435761u, 0};
        const int16_t y = FindLane(c.laneHeight);
        const RandomState after = randomState;

        randomState = RandomState{seed * 2654435761u, 0};
        if (c.accepted.empty()) {
            EXPECT_EQ(y, -1);
            EXPECT_EQ(after.randomSeed, randomState.randomSeed) << "no draw when there is no room";
            EXPECT_EQ(after.randomCalls, 0);
            continue;
        }
        const Gap& gap = c.accepted[RandomBelow(static_cast<int16_t>(c.accepted.size()))];
        const int16_t expected =
            static_cast<int16_t>(gap.start + RandomBelow(static_cast<int16_t>(gap.size - c.laneHeight)));
        EXPECT_EQ(y, expected);
        // The same two calls of RandomBelow (RandomBelow(0) draws nothing).
        EXPECT_EQ(after.randomSeed, randomState.randomSeed);
        EXPECT_EQ(after.randomCalls, randomState.randomCalls);
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, LaneFinder, ::testing::ValuesIn(laneCases),
                         [](const ::testing::TestParamInfo<LaneCase>& info) { return info.param.name; });

// The example of a 480-row screen: one walker at 200 with 116 rows, a request
// for 170 rows lands in 0 .. 29, and reaches both ends over many seeds.
TEST(LaneFinderExample, OneStegosaurusLeavesRoomAboveForAPterosaur) {
    roster = WalkerRoster{};
    stage = Stage{0, 640, 480, 256};
    roster.walkers[0].y = 200;
    roster.walkers[0].height = 116;
    roster.walkerCount = 1;
    int16_t lowest = 1000, highest = -1000;
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        randomState = RandomState{seed * 40503u + 17u, 0};
        const int16_t y = FindLane(170);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 29);
}

TEST(LaneFinderExample, NoRoomStaysNoRoom) {
    roster = WalkerRoster{};
    stage = Stage{0, 640, 300, 256};
    roster.walkers[0] = Walker{};
    roster.walkers[0].y = 10;
    roster.walkers[0].height = 280;
    roster.walkerCount = 1;
    EXPECT_EQ(FindLane(116), -1);
    EXPECT_EQ(FindLane(116), -1);
}

}  // namespace
