#pragma once
#include <cstdint>
#include <vector>

#include <oneapi/tbb/cache_aligned_allocator.h>

#include "analysis/fast/kernel_set.h"
#include "analysis/oscillator_table.h"

namespace quillwave {

// The coarse scan with everything that depends only on the candidate done once per job:
// each admissible candidate's table entries, sample by sample, as 16-bit cosine and sine
// rows, laid out in blocks of kCoarseBlock candidates (CoarseSumsInput). A frame is then
// correlated with plain 16-bit products (high halves kept) and widened integer sums, which
// are exact in any order.
class CoarseCandidates {
public:
    // Builds the rows for this sample rate and frame length; keeps them when nothing changed.
    void build(const OscillatorTable& table, std::int32_t sampleRate, std::int32_t frameLength);

    std::int32_t paddedLength() const { return paddedLength_; }
    // The admissible candidates: 0 .. candidates() - 1.
    std::int32_t candidates() const { return candidates_; }
    // Rows kept: the admissible candidates and zero rows up to whole blocks.
    std::int32_t blockedCandidates() const { return blockedCandidates_; }
    std::size_t bytes() const { return (cosines_.size() + sines_.size()) * sizeof(std::int16_t); }

    // Writes the 16-bit form of the frame residual[start .. start + m - 1] into `frame`
    // (paddedLength() values, zero past the frame).
    void packFrame(const std::int32_t* residual, std::int32_t start, std::int16_t* frame) const;

    // Frames one scan takes: it reads the rows kRowBlock candidates at a time, small enough to
    // stay in the second-level cache while every frame meets them (the whole table does not fit
    // there, and streaming it once for every few frames made the scan wait on memory).
    static constexpr int kScanFrames = 32;
    static constexpr std::int32_t kRowBlock = 96;
    static_assert(kRowBlock % kCoarseBlock == 0);

    // What the kernel needs to correlate candidates first .. last - 1 (whole blocks).
    CoarseSumsInput sumsInput(std::int32_t first, std::int32_t last) const
    {
        return {cosines_.data(), sines_.data(), blockedCandidates_, paddedLength_, first, last};
    }

    // A worker's room for the correlation sums of kScanFrames frames (blockedCandidates() each).
    struct Sums {
        std::vector<std::int32_t> re;
        std::vector<std::int32_t> im;
    };
    void sizeSums(Sums& sums) const;

    // The coarse index of each of `count` packed frames (at most kScanFrames): the strongest
    // candidate, the lowest index on a tie. Returns how many amplitudes it formed (the others
    // could not beat the lead).
    std::int64_t scan(const KernelSet& kernels, const std::int16_t* const* frames, int count, Sums& sums,
                      std::int32_t* indices) const;

private:
    // The strongest of one frame's sums (the first candidates_ of each).
    std::int32_t strongestCandidate(const std::int32_t* re, const std::int32_t* im, std::int64_t& formed) const;

    std::int32_t sampleRate_ = 0;
    std::int32_t frameLength_ = 0;
    std::int32_t paddedLength_ = 0;
    std::int32_t candidates_ = 0;
    std::int32_t blockedCandidates_ = 0;
    // Aligned to cache lines, so that no vector of the rows straddles two.
    std::vector<std::int16_t, tbb::cache_aligned_allocator<std::int16_t>> cosines_;
    std::vector<std::int16_t, tbb::cache_aligned_allocator<std::int16_t>> sines_;
};

} // namespace quillwave
