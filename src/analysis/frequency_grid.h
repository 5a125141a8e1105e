#pragma once
#include <array>
#include <cmath>
#include <cstdint>

namespace quillwave {

// Candidate frequencies lie on logarithmic grids: index N of a grid of S steps per seven
// octaves names 55 x (128^(1/S))^N Hz. The coarse scan uses S = 1024; the fine estimator
// refines on grids four times finer at every rung of its ladder.
inline constexpr int kCoarseCandidates = 2048;
inline constexpr double kBaseFrequency = 55.0;
inline constexpr double kSpanRatio = 128.0;
inline constexpr std::int32_t kCoarseStepsPerSpan = 1024;
inline constexpr double kFrequencyCeiling = 8000.0;

// Both engines compute a frequency with exactly these two powers, so they give a grid's
// frequencies the same bits. Grids that meet (index N on S, 4N on 4S) name nearly the same
// frequency, but not the same bits: each grid's ratio rounds on its own.
inline double gridRatio(std::int32_t stepsPerSpan) { return std::pow(kSpanRatio, 1.0 / stepsPerSpan); }
inline double gridFrequency(double ratio, std::int32_t index)
{
    return std::pow(ratio, static_cast<double>(index)) * kBaseFrequency;
}

// One rung of the fine search measures the grid indices centre - 4 .. centre + 4 that are
// admissible (not negative, at most 8000 Hz), in rising order; the next rung's grid is
// four times finer, so its index 4N is this rung's N.
inline constexpr std::int32_t kRungReach = 4;
inline constexpr int kRungCandidates = 2 * kRungReach + 1;
inline constexpr std::int32_t kRungRefinement = 4;
struct RungCandidates {
    int count = 0;
    std::int32_t indices[kRungCandidates];
    double frequencies[kRungCandidates];
};

inline RungCandidates rungCandidates(std::int32_t centre, double ratio)
{
    RungCandidates rung;
    for (std::int32_t n = centre - kRungReach; n <= centre + kRungReach; ++n) {
        if (n < 0)
            continue;
        const double f = gridFrequency(ratio, n);
        if (f > kFrequencyCeiling)
            continue;
        rung.indices[rung.count] = n;
        rung.frequencies[rung.count] = f;
        ++rung.count;
    }
    return rung;
}

inline constexpr int kLadderRungs = 6;

// The grids of a refinement, as multiples of the coarse grid's 1024 steps per seven octaves.
// Rung 0 is centred on the coarse index scaled onto its grid; each later rung is four
// times finer and centred on the previous winner.
struct Ladder {
    std::array<std::int32_t, kLadderRungs> multipliers;
};

// Slot 0 starts a quarter of a coarse step fine; the chain starts on the coarse grid itself.
inline constexpr Ladder kSlot0Ladder{{4, 16, 64, 256, 1024, 4096}};
inline constexpr Ladder kChainLadder{{1, 4, 16, 64, 256, 1024}};

} // namespace quillwave
