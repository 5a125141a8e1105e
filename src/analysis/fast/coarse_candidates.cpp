#include "analysis/fast/coarse_candidates.h"

#include <algorithm>

#include "analysis/coarse_scan.h"
#include "analysis/frame_buffers.h"
#include "analysis/frequency_grid.h"
#include "analysis/search_rule.h"

namespace quillwave {

void CoarseCandidates::build(const OscillatorTable& table, std::int32_t sampleRate, std::int32_t frameLength)
{
    if (sampleRate == sampleRate_ && frameLength == frameLength_)
        return;
    sampleRate_ = sampleRate;
    frameLength_ = frameLength;
    // Every sample of the frame plus the zero that completes an odd one, then zeros up to
    // whole 16-bit vectors of the widest width.
    const std::int32_t used = 2 * pairCount(frameLength);
    paddedLength_ = (used + 31) / 32 * 32;

    // The frequencies grow with the index: the admissible candidates are a prefix.
    const double ratio = gridRatio(kCoarseStepsPerSpan);
    std::vector<std::uint32_t> increments;
    for (std::int32_t c = 0; c < kCoarseCandidates; ++c) {
        const double f = gridFrequency(ratio, c);
        if (f > kFrequencyCeiling)
            break;
        increments.push_back(coarsePhaseIncrement(f, sampleRate));
    }
    candidates_ = static_cast<std::int32_t>(increments.size());
    blockedCandidates_ = (candidates_ + kCoarseBlock - 1) / kCoarseBlock * kCoarseBlock;
    cosines_.assign(static_cast<std::size_t>(blockedCandidates_) * static_cast<std::size_t>(paddedLength_), 0);
    sines_.assign(cosines_.size(), 0);
    for (std::int32_t c = 0; c < candidates_; ++c) {
        std::uint32_t phase = 0;
        for (std::int32_t i = 0; i < used; ++i) {
            const std::uint32_t e = table[phase >> 16];
            const std::size_t at = coarseRowIndex(c, i, paddedLength_);
            cosines_[at] = tableCosine(e);
            sines_[at] = tableSine(e);
            phase += increments[static_cast<std::size_t>(c)];
        }
    }
}

void CoarseCandidates::packFrame(const std::int32_t* residual, std::int32_t start, std::int16_t* frame) const
{
    // The window is rectangular, so the windowed sample cut back to an integer is the sample.
    for (std::int32_t i = 0; i < frameLength_; ++i)
        frame[i] = packSample(residual[start + i]);
    for (std::int32_t i = frameLength_; i < paddedLength_; ++i)
        frame[i] = 0;
}

void CoarseCandidates::sizeSums(Sums& sums) const
{
    const std::size_t count = static_cast<std::size_t>(kScanFrames) * static_cast<std::size_t>(blockedCandidates_);
    sums.re.resize(count);
    sums.im.resize(count);
}

std::int64_t CoarseCandidates::scan(const KernelSet& kernels, const std::int16_t* const* frames, int count, Sums& sums,
                                    std::int32_t* indices) const
{
    // Integer sums: every candidate's come out the same whatever the order of the blocks.
    CoarseSumsInput input = sumsInput(0, 0);
    for (input.first = 0; input.first < blockedCandidates_; input.first = input.last) {
        input.last = std::min(blockedCandidates_, input.first + kRowBlock);
        for (int f = 0; f < count; f += kMaxCoarseFrames) {
            const std::size_t at = static_cast<std::size_t>(f) * static_cast<std::size_t>(blockedCandidates_);
            kernels.coarseSums(input, frames + f, std::min(kMaxCoarseFrames, count - f), sums.re.data() + at,
                               sums.im.data() + at);
        }
    }
    std::int64_t formed = 0;
    for (int f = 0; f < count; ++f) {
        const std::int32_t* re =
            sums.re.data() + static_cast<std::size_t>(f) * static_cast<std::size_t>(blockedCandidates_);
        const std::int32_t* im =
            sums.im.data() + static_cast<std::size_t>(f) * static_cast<std::size_t>(blockedCandidates_);
        indices[f] = strongestCandidate(re, im, formed);
    }
    return formed;
}

std::int32_t CoarseCandidates::strongestCandidate(const std::int32_t* re, const std::int32_t* im,
                                                  std::int64_t& formed) const
{
    // The amplitude never falls as re^2 + im^2 grows: that sum is exact in a double (both below
    // 2^24 in size), and the square root, the scaling and the cut keep its order. So a
    // candidate whose squared sum is no larger than one already known not to beat the lead
    // cannot beat it either, and its amplitude need not be formed.
    StrongestCandidate strongest;
    std::int32_t bestIndex = 0;
    std::int64_t beaten = -1; // the largest squared sum known to give at most the lead's amplitude
    for (std::int32_t c = 0; c < candidates_; ++c) {
        const std::int64_t energy = static_cast<std::int64_t>(re[c]) * re[c] + static_cast<std::int64_t>(im[c]) * im[c];
        if (energy <= beaten)
            continue;
        ++formed;
        if (strongest.offer(coarseAmplitudeFromSums(re[c], im[c], frameLength_)))
            bestIndex = c;
        beaten = energy;
    }
    return bestIndex;
}

} // namespace quillwave
