#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "analysis/unit_progress.h"

namespace quillwave {

// Sizes the batches of frame units that run in parallel between two progress checks, so
// that a check comes about every 100 ms: often enough for the window and the cancel, rarely
// enough that the workers stay busy. The size never changes a result, only when the checks come.
class BatchSizer {
public:
    static constexpr double kTargetSeconds = 0.1;

    // `fewest`: the smallest batch, one task's worth of units for every thread. Where a unit
    // takes tens of milliseconds (a slow or emulated processor) the target alone would shrink a
    // batch to a single task, and one thread would work while the others sleep.
    explicit BatchSizer(std::int32_t fewest) : fewest_(std::max<std::int32_t>(1, fewest)), size_(fewest_) {}

    std::int32_t size() const { return size_; }

    // A batch of `units` took `seconds`: aim the next one at the target, changing by at most
    // a factor of four at a time so one odd batch cannot swing it far.
    void record(std::int32_t units, double seconds)
    {
        if (units <= 0 || seconds <= 0)
            return;
        const double wanted = units * kTargetSeconds / seconds;
        const double bounded = std::clamp(wanted, size_ / 4.0, size_ * 4.0);
        size_ = static_cast<std::int32_t>(std::clamp(bounded, static_cast<double>(fewest_), 1.0e6));
    }

private:
    std::int32_t fewest_;
    std::int32_t size_;
};

// The frames 0 .. frameCount - 1 of one voice as batches of units: each batch is timed as
// one unit of the progress check, which runs between batches on the calling thread.
// runBatch(first, last) does frames first .. last - 1. False when the check says aborted.
template <typename RunBatch>
bool runInBatches(std::int32_t frameCount, BatchSizer& sizer, UnitProgress& progress, UnitPosition& position,
                  RunBatch&& runBatch)
{
    using Clock = std::chrono::steady_clock;
    for (std::int32_t first = 0; first < frameCount;) {
        const std::int32_t last = std::min(frameCount, first + sizer.size());
        const Clock::time_point start = Clock::now();
        progress.startUnit();
        runBatch(first, last);
        position.frame = last - 1;
        if (!progress.finishUnit(position, last - first))
            return false;
        sizer.record(last - first, std::chrono::duration<double>(Clock::now() - start).count());
        first = last;
    }
    return true;
}

} // namespace quillwave
