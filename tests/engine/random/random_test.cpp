// The random source: the generator's steps, the draws it counts, the reseed after
// 2000 draws, and the ranges of RandomBelow and Chance.
#include <gtest/gtest.h>

#include "engine/random.h"
#include "platform/clock.h"
#include "win16/kernel.h"

namespace {

// Checks the generator by setting the global randomState directly, making draws and comparing the
// seed and call count left behind with values worked out in the test. The fixture puts a virtual
// clock behind the calendar, so a reseed gives a known seed. Where two results must come from the
// same draw, the tests run both from one saved state.
constexpr uint32_t ClockStart = 1'000'000'000u;

// A calendar clock that stands still unless a test moves it.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = platform::SetClockSource(&clock);
        // The generator's state is global, so without this a test would start from whatever the
        // one before it left.
        randomState = RandomState{};
    }
    // The clock is a member of the fixture, so the global source must stop pointing at it before
    // the fixture is destroyed.
    void TearDown() override { platform::SetClockSource(previous); }

    // Runs f from the state given and puts that state back afterwards.
    template <typename F>
    auto From(RandomState state, F f) {
        randomState = state;
        auto result = f();
        randomState = state;
        return result;
    }

    platform::VirtualClock clock{ClockStart};
    platform::ClockSource* previous{nullptr};
};

TEST_F(RandomTest, SeedZeroGivesZeroThen346Then130) {
    randomState = {0, 0};
    EXPECT_EQ(NextRandom(), 0);
    EXPECT_EQ(NextRandom(), 346);
    EXPECT_EQ(NextRandom(), 130);
    EXPECT_EQ(randomState.randomCalls, 3);
    // The upper half is 0x8082; without its top bit that is 0x0082, the 130 drawn above.
    EXPECT_EQ(randomState.randomSeed, 0x8082A52Fu);  // 22695477^2 + 22695477 + 1 mod 2^32
}

TEST_F(RandomTest, DrawsAreBits16To30OfTheSeed) {
    // The step wraps modulo 2^32, and the top bit of the new seed never shows.
    const uint32_t seeds[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 12345u};
    for (uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        randomState = {seed, 0};
        // Unsigned arithmetic gives the modulo for free: from 0xFFFFFFFF the next seed is 2^32 -
        // 22695476 = 4272271820.
        const uint32_t next = seed * 22695477u + 1u;
        const int16_t r = NextRandom();
        EXPECT_EQ(randomState.randomSeed, next);
        EXPECT_EQ(r, static_cast<int16_t>((next >> 16) & 0x7FFF));
        EXPECT_GE(r, 0);
    }
}

TEST_F(RandomTest, RandomBelowZeroReturnsZeroWithoutDrawing) {
    randomState = {777u, 12};
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(randomState.randomSeed, 777u);
    EXPECT_EQ(randomState.randomCalls, 12);
}

TEST_F(RandomTest, RandomBelowOneReturnsZeroButDraws) {
    randomState = {777u, 12};
    // Every remainder by 1 is 0, so only the seed and the count tell this from a bound of 0.
    EXPECT_EQ(RandomBelow(1), 0);
    EXPECT_EQ(randomState.randomSeed, 777u * 22695477u + 1u);
    EXPECT_EQ(randomState.randomCalls, 13);
}

TEST_F(RandomTest, RandomBelowIsTheRemainderOfTheDraw) {
    // Negative bounds give 0 .. |n| - 1, because the draw itself is never negative.
    const int16_t bounds[] = {-5, 5, 100, -1, 2, 32767, -32768};
    for (int16_t n : bounds) {
        SCOPED_TRACE(n);
        bool seen[5] = {};
        for (uint32_t seed = 0; seed < 300; ++seed) {
            const RandomState state{seed * 7919u, 0};
            const int16_t r = From(state, [] { return NextRandom(); });
            const int16_t below = From(state, [n] { return RandomBelow(n); });
            // The negation is done in int, so -32768 becomes 32768, which int16_t could not hold.
            const int magnitude = n < 0 ? -n : n;
            ASSERT_GE(below, 0);
            ASSERT_LT(below, magnitude);
            ASSERT_EQ(below, r % magnitude);
            // Only results below 5 fit the array, so the larger bounds must not reach it.
            if (n == -5) seen[below] = true;
        }
        if (n == -5) {
            for (bool s : seen) EXPECT_TRUE(s);
        }
    }
}

// The magnitude is 32768 and a draw is at most 32767, so the remainder leaves it unchanged.
TEST_F(RandomTest, RandomBelowMostNegativeBoundGivesTheDrawItself) {
    const RandomState state{424242u, 0};
    const int16_t r = From(state, [] { return NextRandom(); });
    EXPECT_EQ(From(state, [] { return RandomBelow(-32768); }), r);
}

TEST_F(RandomTest, ChanceHundredAndZeroDecideWithoutDrawing) {
    randomState = {99u, 5};
    EXPECT_EQ(Chance(100), TRUE);
    EXPECT_EQ(Chance(0), FALSE);
    EXPECT_EQ(randomState.randomSeed, 99u);
    EXPECT_EQ(randomState.randomCalls, 5);
}

TEST_F(RandomTest, ChanceIsTrueExactlyWhenTheDrawBelowHundredIsBelowPercent) {
    struct Case {
        int16_t percent;
    };
    // Draws below 100 end at 99, so 101 and 32767 always come out true and the negative values
    // always false, yet each still costs a draw, unlike 0 and 100.
    const Case cases[] = {{50}, {1}, {99}, {101}, {-1}, {32767}, {-32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        for (uint32_t seed = 0; seed < 500; ++seed) {
            const RandomState state{seed * 104729u, 0};
            const int16_t draw = From(state, [] { return RandomBelow(100); });
            // Set by hand rather than through From, which would put the count back before it is
            // checked.
            randomState = state;
            const BOOL chance = Chance(c.percent);
            ASSERT_EQ(chance, draw < c.percent ? TRUE : FALSE);
            ASSERT_EQ(randomState.randomCalls, 1);  // one draw, whatever the percent
        }
    }
}

TEST_F(RandomTest, ReseedTakesTheCalendarSeconds) {
    randomState = {5u, 1500};
    Reseed();
    EXPECT_EQ(randomState.randomSeed, ClockStart);
    EXPECT_EQ(randomState.randomCalls, 0);
}

TEST_F(RandomTest, TwoReseedsInTheSameSecondGiveTheSameSequence) {
    clock.AdvanceMicros(100'000);
    Reseed();
    int16_t first[20];
    for (int16_t& r : first) r = NextRandom();
    // 100 ms and 800 ms make 900 ms, short of the next whole second.
    clock.AdvanceMicros(800'000);  // still the same second
    Reseed();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(NextRandom(), first[i]) << "draw " << i;
}

TEST_F(RandomTest, DrawAfter2000ReseedsFromTheClockThenSteps) {
    // With the count at 2000 the next draw reseeds first, so 123 leaves no trace in the result.
    randomState = {123u, 2000};
    clock.Advance(5000);
    const int16_t r = NextRandom();
    const uint32_t expected = (ClockStart + 5u) * 22695477u + 1u;
    EXPECT_EQ(randomState.randomSeed, expected);
    EXPECT_EQ(randomState.randomCalls, 0);
    EXPECT_EQ(r, static_cast<int16_t>((expected >> 16) & 0x7FFF));
}

TEST_F(RandomTest, ReseedHappensEvery2001Draws) {
    Reseed();
    // A reseed that came too early would pick up these 60 seconds and break the seed comparison in
    // the loop.
    clock.Advance(60'000);  // the clock has moved on when the reseed comes
    uint32_t seed = ClockStart;
    for (int draw = 1; draw <= 2000; ++draw) {
        NextRandom();
        seed = seed * 22695477u + 1u;
        ASSERT_EQ(randomState.randomCalls, draw);
        ASSERT_EQ(randomState.randomSeed, seed) << "draw " << draw;
    }
    NextRandom();
    // The draw that reseeds is not counted itself, which makes the period 2001 draws rather than
    // 2000.
    EXPECT_EQ(randomState.randomCalls, 0);
    EXPECT_EQ(randomState.randomSeed, (ClockStart + 60u) * 22695477u + 1u);
    NextRandom();
    EXPECT_EQ(randomState.randomCalls, 1);
}

}  // namespace
