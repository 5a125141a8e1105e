#pragma once
#include <cstddef>
#include <cstdint>

#include "analysis/fast/simd_width.h"
#include "analysis/frame_geometry.h"
#include "analysis/frequency_grid.h"

namespace quillwave {

// A rung of the fine search measures at most nine candidates.
inline constexpr int kMaxRungCandidates = kRungCandidates;
// Vector loops run over whole vectors of the widest width; buffers they write are padded
// to this many elements so the last vector stays inside.
inline constexpr std::int32_t kLanePadding = 8;

inline constexpr std::int32_t padToLanes(std::int32_t count)
{
    return (count + kLanePadding - 1) / kLanePadding * kLanePadding;
}

// Doubles in a candidate row of a frame of `length` samples: (cos, sin) of every angle.
inline constexpr std::int32_t candidateRowDoubles(std::int32_t length) { return 2 * padToLanes(length); }

// The coarse scan's 16-bit correlation: multiply keeping the high halves, widened sums.
// The candidates' rows are laid out in blocks of kCoarseBlock candidates: within a block,
// sample pair by sample pair, each candidate's two samples side by side, so that a vector
// holds consecutive candidates and every lane pair widens into one candidate's sum. A frame
// then meets a vector of candidates as its sample pair repeated, and the sums come out as a
// vector of candidates, with nothing to add across lanes.
// `cosines` and `sines` hold `candidates` rows (a multiple of kCoarseBlock, zero rows past the
// admissible ones) of `paddedLength` values (a multiple of 32, zero beyond the frame); each frame
// holds `paddedLength` samples, zero beyond the frame. Only the candidates first .. last - 1
// (multiples of kCoarseBlock) are correlated.
inline constexpr std::int32_t kCoarseBlock = 16;
struct CoarseSumsInput {
    const std::int16_t* cosines;
    const std::int16_t* sines;
    std::int32_t candidates;
    std::int32_t paddedLength;
    std::int32_t first;
    std::int32_t last;
};
// Where sample i of candidate c lies in the rows.
inline constexpr std::size_t coarseRowIndex(std::int32_t c, std::int32_t i, std::int32_t paddedLength)
{
    const auto block =
        static_cast<std::size_t>(c / kCoarseBlock) * kCoarseBlock * static_cast<std::size_t>(paddedLength);
    return block + static_cast<std::size_t>(i / 2) * (2 * kCoarseBlock) +
           2 * static_cast<std::size_t>(c % kCoarseBlock) + static_cast<std::size_t>(i % 2);
}
// Frames one call of the kernel correlates: they meet each block of rows while it is in the
// first-level cache (the widths with 32 registers keep all their sums there at once).
inline constexpr int kMaxCoarseFrames = 8;

// The most moments estimateMoments gives (whole groups of KernelSet::momentGroup).
inline constexpr int kMaxMoments = 16;

// The level estimate takes an exact sine and cosine afresh this often.
inline constexpr std::int32_t kLevelReseed = 512;

// The vector kernels of the fast engine at one width. Every kernel but the estimates gives
// the same bits at every width: lanes run side by side over independent sums or element-wise
// work, and no sum is ever split or reordered. The estimates differ from width to width
// within their bounds, and only ever settle what every value within the bound agrees on.
struct KernelSet {
    // The trig primitive over arrays (sinCos and sine of analysis/trig.h).
    void (*sinCos)(const double* angles, std::int32_t count, double* sines, double* cosines);
    void (*sine)(const double* angles, std::int32_t count, double* sines);
    // The angles angle, angle + increment, ... carried by addition as the reference carries them
    // (the same bits), `count` of them; returns the next one.
    double (*runningAngles)(double angle, double increment, std::int32_t count, double* out);

    // For each of `count` (at most nine) angle increments, the row of (cos, sin) pairs of the angles
    // 0, increment, increment + increment, ... (carried by addition), `length` of them; rows hold
    // candidateRowDoubles(length) doubles.
    void (*candidateRows)(const double* increments, int count, std::int32_t length, double* const* rows);

    // The correlation sums of `samples` with each of `count` (at most nine) rows: re with the
    // cosines, im with the sines, summed sample by sample from the first.
    void (*correlateRows)(const double* const* rows, int count, const double* samples, std::int32_t length, double* re,
                          double* im);

    // samples[i] -= trunc(sine(angle_i) x amplitude) (+= when `add`), wrapping, for the angles
    // angle, angle + increment, ... carried by addition. With `estimate`, sines are estimated
    // where synthesisSineBound settles the integer; returns the vectors the primitive decided.
    std::int32_t (*synthesize)(std::int32_t* samples, std::int32_t length, double amplitude, double increment,
                               double angle, bool add, bool estimate);

    // Lanes are independent voices: for each sample n, the sum over slots (in order) of
    // sine(angle) x amplitude, then the running sum of its absolute value. amplitudes, increments
    // and angles are [slot][lane] with `lanes` lanes; angles are advanced in place.
    void (*levelSums)(const double* amplitudes, const double* increments, double* angles, int slotCount,
                      std::int32_t sampleCount, double* sums);
    // The same sums estimated (angles left as they are); see levelEstimateBound.
    void (*levelEstimate)(const double* amplitudes, const double* increments, const double* angles, int slotCount,
                          std::int32_t sampleCount, double* sums);
    int levelLanes;

    // re[f * candidates + c], im[...] for up to kMaxCoarseFrames frames, c = first .. last - 1.
    void (*coarseSums)(const CoarseSumsInput& input, const std::int16_t* const* frames, int frameCount,
                       std::int32_t* re, std::int32_t* im);

    // sums[0] = the sum of |x(n)|, sums[1] = the sum of n |x(n)|, over a frame of `length`
    // samples laid out by segmentSamples. Integer samples: the first sum is exact in any order.
    void (*absoluteSums)(const double* segmented, std::int32_t length, double* sums);

    // A frame's `length` samples laid out for estimateCorrelations, into padToLanes(length)
    // doubles: each lane takes a stretch of the frame.
    void (*segmentSamples)(const double* samples, std::int32_t length, double* segmented);
    // A frame's `length` integers as doubles into `samples`, and laid out into `segmented`.
    void (*loadFrame)(const std::int32_t* frame, std::int32_t length, double* samples, double* segmented);
    // Estimates of what candidateRows and correlateRows would give for these increments, without
    // the rows, from the segmented samples; see correlationEstimateBound.
    void (*estimateCorrelations)(const double* increments, int count, const double* segmented, std::int32_t length,
                                 double* re, double* im);
    // The frame's moments about its centre c = (length - 1) / 2 at one increment w, as the
    // coefficients of the series expandMoments sums: re[k] + i im[k] estimates M_k / k!, M_k the
    // sum of x(n) (n - c)^k e^(i w (n - c)), for k below at least `wanted` (at most kMaxMoments -
    // 1, whole groups of momentGroup); returns how many. See expansionEstimateBound.
    int (*estimateMoments)(double increment, int wanted, const double* segmented, std::int32_t length, double* re,
                           double* im);
    // Estimates of the correlation sums (as estimateCorrelations gives them) for `count` (at most
    // nine) increments w near `centreIncrement`, from the `moments` coefficients estimateMoments
    // gave, short of their turn: each is the sums times e^(-i w c), c = (length - 1) / 2.
    void (*expandMoments)(const double* coefficientsRe, const double* coefficientsIm, int moments,
                          double centreIncrement, const double* increments, int count, double* re, double* im);
    int momentGroup;
};

// A faster form of a width's coarse scan for CPUs with an instruction set beyond the width's:
// a kernels file of its own, built with that set's flags, and run only where the CPU has it.
// It gives the same sums as the width's own kernel.
struct KernelVariant {
    // Its name in messages and the bench, after the width's ("avx512 (vnni)").
    const char* name;
    // The flags its file is compiled with (QUILLWAVE_KERNEL_FLAGS there): the width's and its own.
    const char* compileFlags;
    // What the CPU must have beyond the width's needs.
    const char* cpuNeeds;
    decltype(KernelSet::coarseSums) coarseSums;
};

// One vector width of the fast engine, as its kernels file defines it: the registry entry
// that every other part reads, so that nothing has to agree with it by hand.
struct KernelWidth {
    SimdWidth width;
    // Its name for QUILLWAVE_SIMD and in messages.
    const char* name;
    // The flags its kernels file is compiled with, as the build passes them
    // (QUILLWAVE_KERNEL_FLAGS, set in analysis/fast/CMakeLists.txt with the processor it is
    // built for).
    const char* compileFlags;
    // What the CPU must have to run it (feature names as cpuHasFeature knows them, space
    // separated): the instruction sets of the flags, and what the trig primitive it calls
    // needs.
    const char* cpuNeeds;
    KernelSet kernels;
    // Its faster form, or null.
    const KernelVariant* variant = nullptr;
};

} // namespace quillwave
