#pragma once
#include <cstdint>
#include <string>

#include "analysis/unit_progress.h"
#include "job/conversion.h"
#include "platform/clock.h"
#include "platform/language.h"

namespace quillwave {

inline constexpr std::int32_t kCheckIntervalTicks = 100;

// Times every frame unit and, at most about ten times a second, runs a progress check: it
// asks the observer whether to stop, estimates the remaining time and reports it, and the
// observer lets its window system handle what is pending.
class ProgressClock final : public UnitProgress {
public:
    // passCount: the job's analysis passes, for the share of units done.
    ProgressClock(ConversionObserver& observer, const Clock& clock, int passCount = 1);

    // Reads the counter frequency; false when there is no high-resolution counter.
    bool readFrequency();
    // A stage begins: no check for the next 100 ticks.
    void restartStage();

    void startUnit() override;
    bool finishUnit(const UnitPosition& last, int units = 1) override;

    double unitMicroseconds() const { return unitMicroseconds_; }

    // Units still to do after `last` has finished (the analysis count includes `last`).
    static std::int64_t remainingUnits(const UnitPosition& last);
    static double remainingSeconds(std::int64_t remainingUnits, double unitMicroseconds);
    // Units of both stages done once `last` has finished, and of the whole job.
    static std::int64_t unitsDone(const UnitPosition& last, int passCount);
    static std::int64_t unitsTotal(std::int32_t frameCount, int passCount);

private:
    ConversionObserver& observer_;
    const Clock& clock_;
    int passCount_;
    std::int64_t frequency_ = 0;
    std::int64_t unitStart_ = 0;
    double unitMicroseconds_ = 0.0;
    std::int32_t lastCheck_ = 0;
};

// The line the progress window and the command line show: "残り時間約" N "＋α" "秒", with N the
// remaining seconds truncated (the estimate already rounds up) and "＋α" while the level pass,
// which the estimate does not cover yet, is still to come; in English "About N+ seconds left".
std::string progressText(double remainingSeconds, bool firstPhase, Language language = Language::Japanese);

// The same in a few columns, for a narrow terminal: "12＋α秒", "12+ s".
std::string briefProgressText(double remainingSeconds, bool firstPhase, Language language = Language::Japanese);

} // namespace quillwave
