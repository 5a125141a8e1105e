/*
 * Times each frame unit, or batch of units, and runs a progress check no more often than every
 * kCheckIntervalTicks ticks. It also formats the remaining-time line. readFrequency must succeed
 * before unit times mean anything, and restartStage sets the tick base for the next interval. Each
 * startUnit/finishUnit pair measures one unit or batch; a due check then asks about cancelling,
 * estimates the time left and reports it.
 */
#include "job/progress_clock.h"

#include <cmath>
#include <limits>

#include "analysis/frame_geometry.h"
#include "platform/messages.h"

namespace quillwave {

ProgressClock::ProgressClock(ConversionObserver& observer, const Clock& clock, int passCount)
    : observer_(observer), clock_(clock), passCount_(passCount)
{}

bool ProgressClock::readFrequency()
{
    frequency_ = clock_.counterFrequency();
    return frequency_ > 0;
}

void ProgressClock::restartStage() { lastCheck_ = clock_.ticks(); }

void ProgressClock::startUnit() { unitStart_ = clock_.counter(); }

std::int64_t ProgressClock::remainingUnits(const UnitPosition& u)
{
    const std::int64_t frames = u.frameCount;
    if (u.stage == Stage::Analysis)
        return (static_cast<std::int64_t>(u.passCount - 1 - u.pass) * kVoiceCount + (kVoiceCount - 1 - u.voice)) *
                   frames +
               (frames - u.frame);
    return static_cast<std::int64_t>(kVoiceCount - 1 - u.voice) * frames + (frames - 1 - u.frame);
}

std::int64_t ProgressClock::unitsDone(const UnitPosition& u, int passCount)
{
    const std::int64_t frames = u.frameCount;
    // In the level stage every analysis pass counts as done. At the level pass's last unit the
    // result equals unitsTotal.
    const std::int64_t passes = u.stage == Stage::Analysis ? u.pass : passCount;
    return (passes * kVoiceCount + u.voice) * frames + u.frame + 1;
}

std::int64_t ProgressClock::unitsTotal(std::int32_t frameCount, int passCount)
{
    return static_cast<std::int64_t>(passCount + 1) * kVoiceCount * frameCount;
}

double ProgressClock::remainingSeconds(std::int64_t remainingUnits, double unitMicroseconds)
{
    // Adds just under one second before dividing, and the display truncates. For example,
    // 2,500,000 µs becomes 3.499999 s and is shown as 3.
    return (static_cast<double>(remainingUnits) * unitMicroseconds + 999999.0) / 1000000.0;
}

bool ProgressClock::finishUnit(const UnitPosition& last, int units)
{
    // A batch of units run together is timed as a whole and shared out evenly.
    const std::int64_t elapsed = clock_.counter() - unitStart_;
    // The 128-bit product keeps elapsed × 10⁶ from overflowing. A zero frequency yields 0 µs.
    std::int64_t micros =
        frequency_ > 0 ? static_cast<std::int64_t>(static_cast<__int128>(elapsed) * 1000000 / frequency_) : 0;
    // For example, a batch of 4 units taking 800 µs records 200 µs for each.
    if (units > 1)
        micros /= units;
    unitMicroseconds_ = static_cast<double>(micros);

    // Differences, not sums, so a wrapping tick still compares correctly.
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(clock_.ticks()) -
                                  static_cast<std::uint32_t>(lastCheck_)) <= kCheckIntervalTicks)
        return true;
    // Cancelling is asked before any report, so an aborted job sends no further progress.
    if (observer_.cancelRequested())
        return false;
    ConversionProgress report;
    report.remainingSeconds = remainingSeconds(remainingUnits(last), unitMicroseconds_);
    report.firstPhase = last.stage == Stage::Analysis;
    report.unitsDone = unitsDone(last, passCount_);
    report.unitsTotal = unitsTotal(last.frameCount, passCount_);
    observer_.progressed(report);
    // The tick base is taken after the observer returns, so time spent pumping events does not
    // count toward the next interval.
    lastCheck_ = clock_.ticks();
    return true;
}

namespace {

std::string remainingText(const char* pattern, double remainingSeconds, bool firstPhase, Language language)
{
    // Clamped first: a cast of a value outside the 32-bit range (or of NaN) is undefined.
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    std::int32_t seconds = 0;
    // A NaN estimate shows as 0.
    if (!std::isnan(remainingSeconds))
        seconds = static_cast<std::int32_t>(std::fmax(kLow, std::fmin(kHigh, remainingSeconds)));
    return messages::filled(
        messages::localized(pattern, language),
        {std::to_string(seconds), firstPhase ? messages::localized(messages::kMoreToCome, language) : ""});
}

} // namespace

std::string progressText(double remainingSeconds, bool firstPhase, Language language)
{
    return remainingText(messages::kRemainingTime, remainingSeconds, firstPhase, language);
}

std::string briefProgressText(double remainingSeconds, bool firstPhase, Language language)
{
    return remainingText(messages::kRemainingBrief, remainingSeconds, firstPhase, language);
}

} // namespace quillwave
