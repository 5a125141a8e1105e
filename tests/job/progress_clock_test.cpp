/*
 * Drives ProgressClock through a fake counter and a fake host to pin down when it checks in with
 * the host, what it estimates and what it shows. Each fixture test times units with startUnit and
 * finishUnit after readFrequency and restartStage. A check happens only once more than 100 ticks
 * have passed since the stage began or since the last check ended. At a check the clock refreshes
 * the window, when one is open, before pumping, and finishUnit returns false once an abort has
 * been requested. The static remainingUnits count and the progressText formatting are tested apart
 * from any clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "job/conversion_job.h"
#include "job/progress_clock.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

using test::FakeClock;
using test::FakeHost;

// Analysis positions carry the pass as well as the voice and frame; the remainingUnits cases count
// six voices per pass.
UnitPosition analysisUnit(int pass, int passCount, int voice, std::int32_t frame, std::int32_t frameCount)
{
    return {Stage::Analysis, pass, passCount, voice, frame, frameCount};
}

// Level positions are always pass 0 of 1, so only the voice and frame change the count.
UnitPosition levelUnit(int voice, std::int32_t frame, std::int32_t frameCount)
{
    return {Stage::Levels, 0, 1, voice, frame, frameCount};
}

// A clock at tick 0 whose stage has just begun, with the progress window open.
class ProgressClockTest : public ::testing::Test {
protected:
    // readFrequency must succeed before any unit is timed; restartStage then anchors the 100-tick
    // interval at tick 0.
    ProgressClockTest() : host(state), observer(state, host), progress(observer, clock)
    {
        EXPECT_TRUE(progress.readFrequency());
        state.progressWindow = true;
        progress.restartStage();
    }

    // One frame unit that lasts `micros` and ends at tick `endTick`.
    bool unit(const UnitPosition& at, std::int64_t micros, std::int32_t endTick)
    {
        // With the fixture's default frequency one count of clock.now is one microsecond, as the
        // 250000-count units in the estimate test show; tickNow is the separate counter the check
        // interval is measured on.
        progress.startUnit();
        clock.now += micros;
        clock.tickNow = endTick;
        return progress.finishUnit(at);
    }

    // Members are built in declaration order, which the constructor relies on: host and observer
    // take the state, and the clock under test takes the observer and the fake clock.
    JobState state;
    FakeClock clock;
    FakeHost host;
    DialogObserver observer;
    ProgressClock progress;
};

TEST_F(ProgressClockTest, ChecksOnlyAfterMoreThanAHundredTicks)
{
    const UnitPosition at = analysisUnit(0, 1, 0, 0, 100);
    // Ticks 50 and 100 are not more than 100 after the stage start at tick 0, so neither unit is
    // checked.
    EXPECT_TRUE(unit(at, 1000, 50));
    EXPECT_TRUE(unit(at, 1000, 100));
    EXPECT_EQ(host.pumps, 0) << "no check within the first 100 ticks of a stage";
    EXPECT_EQ(host.refreshed, 0);

    EXPECT_TRUE(unit(at, 1000, 101));
    EXPECT_EQ(host.pumps, 1);
    EXPECT_EQ(host.refreshed, 1);

    // The interval counts from the last check.
    EXPECT_TRUE(unit(at, 1000, 201));
    // Tick 201 is exactly 100 after the check at 101, so there is no check yet.
    EXPECT_EQ(host.pumps, 1);
    EXPECT_TRUE(unit(at, 1000, 202));
    EXPECT_EQ(host.pumps, 2);

    // A new stage starts the interval again.
    clock.tickNow = 1000;
    progress.restartStage();
    // This unit ends 100 ticks after the restart at 1000, so it is not checked, although 999 ticks
    // have passed since the last check.
    EXPECT_TRUE(unit(levelUnit(0, 0, 100), 1000, 1100));
    EXPECT_EQ(host.pumps, 2);
}

TEST_F(ProgressClockTest, SlowUnitsAreCheckedAfterEveryUnit)
{
    int units = 0;
    std::int32_t tick = 0;
    for (int v = 0; v < 6; ++v)
        for (std::int32_t f = 0; f < 3; ++f, ++units)
            EXPECT_TRUE(unit(analysisUnit(0, 1, v, f, 3), 150000, tick += 150));
    EXPECT_EQ(host.pumps, units);
    EXPECT_EQ(host.refreshed, units);
}

TEST_F(ProgressClockTest, TheNextCheckAfterThePumpCountsFromItsEnd)
{
    // A pump that took a second (a message box, a file dialog).
    host.onPump = [this](FakeHost&) { clock.tickNow += 1000; };
    const UnitPosition at = analysisUnit(0, 1, 0, 0, 100);
    // The check at 101 leaves the tick counter at 1101, so 1201 is only 100 ticks on and 1202
    // brings the next check.
    EXPECT_TRUE(unit(at, 1000, 101));
    EXPECT_EQ(host.pumps, 1);
    EXPECT_TRUE(unit(at, 1000, 1201));
    EXPECT_EQ(host.pumps, 1);
    EXPECT_TRUE(unit(at, 1000, 1202));
    EXPECT_EQ(host.pumps, 2);
}

TEST_F(ProgressClockTest, CheckSurvivesTheTickCounterWrapping)
{
    // Starting 50 below the largest int32, 100 ticks on wraps to INT32_MIN + 49; the expected
    // pumps show that the tick difference is taken across the wrap.
    clock.tickNow = std::numeric_limits<std::int32_t>::max() - 50;
    progress.restartStage();
    const UnitPosition at = analysisUnit(0, 1, 0, 0, 100);
    EXPECT_TRUE(unit(at, 1000, std::numeric_limits<std::int32_t>::min() + 49)); // 100 ticks on
    EXPECT_EQ(host.pumps, 0);
    EXPECT_TRUE(unit(at, 1000, std::numeric_limits<std::int32_t>::min() + 50)); // 101 ticks on
    EXPECT_EQ(host.pumps, 1);
}

TEST(ProgressClockCount, RemainingUnitsOfBothPhases)
{
    struct Case {
        UnitPosition at;
        std::int64_t remaining;
    };
    // Level cases follow (5 − voice) × frameCount + (frameCount − 1 − frame), e.g. voice 2, frame
    // 4 of 10 gives 3 × 10 + 5 = 35.
    const Case cases[] = {
        // The analysis count includes the unit just finished.
        {analysisUnit(0, 4, 0, 0, 10), 240}, // every unit of four passes
        {analysisUnit(1, 4, 2, 4, 10), 156}, // ((4-1-1)*6 + (6-1-2))*10 + (10-4)
        {analysisUnit(3, 4, 5, 9, 10), 1},   // the last one: one more unit still shown
        {analysisUnit(0, 1, 5, 0, 36001), 36001},
        // The level count does not.
        {levelUnit(0, 0, 10), 59},
        {levelUnit(2, 4, 10), 35},
        {levelUnit(5, 9, 10), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressClock::remainingUnits(c.at), c.remaining)
            << "pass " << c.at.pass << " voice " << c.at.voice << " frame " << c.at.frame;
}

TEST_F(ProgressClockTest, EstimateRoundsUpToWholeSeconds)
{
    struct Case {
        UnitPosition at;
        double seconds;
        const char* shown;
    };
    // Units of a quarter second.
    const Case cases[] = {
        {levelUnit(5, 6, 10), 1.749999, "1"},            // 3 units left
        {levelUnit(5, 4, 10), 2.249999, "2"},            // 5 units left
        {levelUnit(5, 9, 10), 0.999999, "0"},            // after the very last unit
        {analysisUnit(0, 1, 5, 9, 10), 1.249999, "1+a"}, // after the last analysis unit
    };
    std::int32_t tick = 0;
    // Each expected seconds value is the remaining time at 0.25 s per unit plus 0.999999, e.g. 3
    // units give 0.75 + 0.999999 = 1.749999, which truncation shows as 1, so the estimate is
    // rounded up.
    for (const Case& c : cases) {
        // firstPhase picks the text form; only the analysis case sets it, and its text carries the
        // extra suffix.
        state.firstPhase = c.at.stage == Stage::Analysis;
        host.progressTexts.clear();
        // Ticks step by 200, so every unit is checked and produces exactly one progress text.
        EXPECT_TRUE(unit(c.at, 250000, tick += 200));
        EXPECT_DOUBLE_EQ(progress.unitMicroseconds(), 250000.0);
        EXPECT_DOUBLE_EQ(state.remainingSeconds, c.seconds);
        ASSERT_EQ(host.progressTexts.size(), 1u);
        EXPECT_EQ(host.progressTexts[0], c.shown);
    }
}

TEST_F(ProgressClockTest, UnitTimeIsTruncatedToWholeMicrosecondsAndSharedInABatch)
{
    clock.frequency = 3; // a coarse counter: one count is 333333.33 microseconds
    ASSERT_TRUE(progress.readFrequency());
    progress.startUnit();
    clock.now += 1;
    // One count at frequency 3 is 1000000 / 3 microseconds, kept as the whole 333333.
    progress.finishUnit(analysisUnit(0, 1, 0, 0, 10));
    EXPECT_DOUBLE_EQ(progress.unitMicroseconds(), 333333.0);

    clock.frequency = 1'000'000;
    ASSERT_TRUE(progress.readFrequency());
    progress.startUnit();
    clock.now += 1'000'000;
    // A count of 4 spreads the measured 1000000 microseconds over four units, 250000 each.
    progress.finishUnit(analysisUnit(0, 1, 0, 3, 10), 4);
    EXPECT_DOUBLE_EQ(progress.unitMicroseconds(), 250000.0);

    // With a zero frequency, counts cannot be turned into time, so readFrequency fails.
    clock.frequency = 0;
    EXPECT_FALSE(progress.readFrequency()) << "no counter, no job";
}

TEST_F(ProgressClockTest, AbortIsHonouredAtTheNextCheckOnly)
{
    state.abortRequested = true;
    const UnitPosition at = analysisUnit(0, 1, 0, 0, 100);
    EXPECT_TRUE(unit(at, 1000, 100)) << "between checks nothing is looked at";
    // At tick 101 the check sees the request and returns false before refreshing or pumping.
    EXPECT_FALSE(unit(at, 1000, 101));
    EXPECT_EQ(host.pumps, 0) << "an aborted job neither refreshes nor pumps";
    EXPECT_EQ(host.refreshed, 0);
}

TEST_F(ProgressClockTest, AbortRequestedInAPumpEndsTheJobAtTheFollowingCheck)
{
    // The pump itself requests the abort, which closes the window, as the next expectation shows.
    host.onPump = [this](FakeHost& h) { requestAbort(state, h); };
    const UnitPosition at = analysisUnit(0, 1, 0, 0, 100);
    EXPECT_TRUE(unit(at, 1000, 101));
    EXPECT_FALSE(state.progressWindow);
    EXPECT_TRUE(unit(at, 1000, 150)) << "the job goes on until the next check";
    // Tick 202 is 101 after the check at 101, so this check ends the job; by then the window has
    // been destroyed once.
    EXPECT_FALSE(unit(at, 1000, 202));
    EXPECT_EQ(host.destroyed, 1);
}

TEST_F(ProgressClockTest, RefreshComesBeforeThePumpAndOnlyWithAWindow)
{
    int refreshedAtPump = -1;
    double secondsAtPump = 0;
    // Records what the pump sees, showing that the refresh and the new estimate come first.
    host.onPump = [&](FakeHost& h) {
        refreshedAtPump = h.refreshed;
        secondsAtPump = state.remainingSeconds;
    };
    EXPECT_TRUE(unit(levelUnit(5, 6, 10), 250000, 101));
    EXPECT_EQ(refreshedAtPump, 1);
    EXPECT_DOUBLE_EQ(secondsAtPump, 1.749999);

    // Without a window (its creation failed, or it was closed) the check still pumps.
    state.progressWindow = false;
    // Tick 300 is 199 after the check at 101, so this unit is checked; the estimate still updates
    // to 2 × 0.25 + 0.999999 = 1.499999 although nothing is refreshed.
    EXPECT_TRUE(unit(levelUnit(5, 7, 10), 250000, 300));
    EXPECT_EQ(host.pumps, 2);
    EXPECT_EQ(host.refreshed, 1);
    EXPECT_DOUBLE_EQ(state.remainingSeconds, 1.499999);
}

TEST(ProgressText, BothFormsTruncateTheEstimate)
{
    struct Case {
        double seconds;
        bool firstPhase;
        const char* text;
    };
    // The number is truncated toward zero (9.5 gives 9, −1.5 gives −1), values beyond int32 are
    // clamped to its largest, and NaN shows as 0; the first-phase form adds a suffix after the
    // number.
    const Case cases[] = {
        {125.999999, true, "残り時間約125＋α秒"},
        {9.5, false, "残り時間約9秒"},
        {1.749999, false, "残り時間約1秒"},
        {2.249999, true, "残り時間約2＋α秒"},
        {0.999999, false, "残り時間約0秒"},
        {-1.5, false, "残り時間約-1秒"},
        // Out of the 32-bit range: clamped, never undefined.
        {1e12, false, "残り時間約2147483647秒"},
        {std::nan(""), true, "残り時間約0＋α秒"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressText(c.seconds, c.firstPhase), c.text) << c.seconds;

    // The English forms use the same truncation, with a plus sign for the first phase.
    const Case english[] = {
        {125.999999, true, "About 125+ seconds left"},
        {9.5, false, "About 9 seconds left"},
        {0.999999, false, "About 0 seconds left"},
    };
    for (const Case& c : english)
        EXPECT_EQ(progressText(c.seconds, c.firstPhase, Language::English), c.text) << c.seconds;
}

} // namespace
} // namespace quillwave
