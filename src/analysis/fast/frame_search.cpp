#include "analysis/fast/frame_search.h"

#include <cmath>

#include "analysis/analysis_passes.h"
#include "analysis/fast/estimate_bounds.h"
#include "analysis/frequency_grid.h"
#include "analysis/search_rule.h"

namespace quillwave {

ReuseCounts& ReuseCounts::operator+=(const ReuseCounts& o)
{
    measured += o.measured;
    estimated += o.estimated;
    undecided += o.undecided;
    winners += o.winners;
    computedRows += o.computedRows;
    skippedSyntheses += o.skippedSyntheses;
    syntheses += o.syntheses;
    exactSineVectors += o.exactSineVectors;
    searches += o.searches;
    skippedSearches += o.skippedSearches;
    coarseCandidates += o.coarseCandidates;
    coarseAmplitudes += o.coarseAmplitudes;
    return *this;
}

void FrameSearcher::configure(const FastJob& job)
{
    kernels_ = job.kernels;
    knownRungs_.fill(KnownRung{});
    if (job.frameLength == frameLength_)
        return;
    frameLength_ = job.frameLength;
    samples_.assign(static_cast<std::size_t>(padToLanes(frameLength_)), 0.0);
    segmented_.assign(samples_.size(), 0.0);
    spareRows_.assign(static_cast<std::size_t>(kMaxRungCandidates) *
                          static_cast<std::size_t>(candidateRowDoubles(frameLength_)),
                      0.0);
}

const RungCandidates& FrameSearcher::knownRung(const FastJob& job, int rank, std::int32_t centre)
{
    KnownRung& known =
        knownRungs_[(static_cast<std::uint32_t>(centre) * 2654435761u + static_cast<std::uint32_t>(rank)) %
                    knownRungs_.size()];
    if (known.rank != rank || known.centre != centre) {
        known.rank = rank;
        known.centre = centre;
        known.candidates = rungCandidates(centre, job.ratios[static_cast<std::size_t>(rank)]);
    }
    return known.candidates;
}

void FrameSearcher::loadSamples(const std::int32_t* residual, std::int32_t start, std::int32_t frameLength)
{
    double absoluteSum = 0;
    for (std::int32_t n = 0; n < frameLength; ++n) {
        const double x = residual[start + n];
        samples_[static_cast<std::size_t>(n)] = x;
        absoluteSum += std::fabs(x);
    }
    // Rounded up a little: the bound must not come out short.
    absoluteSum_ = absoluteSum * (1 + 1e-12);
    kernels_->segmentSamples(samples_.data(), frameLength, segmented_.data());
}

void FrameSearcher::exactSums(const FastJob& job, double increment, double& re, double& im) const
{
    double* row = const_cast<double*>(spareRows_.data());
    job.kernels->candidateRows(&increment, 1, job.frameLength, &row);
    const double* rows[1] = {row};
    job.kernels->correlateRows(rows, 1, samples_.data(), job.frameLength, &re, &im);
}

// A rung's winner, with what the result and the next rung need of it.
struct FrameSearcher::RungWinner {
    int position = 0; // among the rung's candidates
    std::int32_t amplitude = -1;
    double frequency = 0.0;
    double increment = 0.0;
    bool exact = false; // re and im are the exact sums, not estimates
    double re = 0.0;
    double im = 0.0;
};

FrameSearcher::RungWinner FrameSearcher::measureRung(const FastJob& job, const RungCandidates& rung, double bound)
{
    const std::int32_t m = job.frameLength;
    const int count = rung.count;
    double increments[kMaxRungCandidates] = {};
    for (int k = 0; k < count; ++k)
        increments[k] = candidateIncrement(rung.frequencies[k], job.sampleRate);
    counts.measured += count;

    // Their sums, estimated or exact; and their amplitudes, always exact.
    double re[kMaxRungCandidates];
    double im[kMaxRungCandidates];
    bool exact[kMaxRungCandidates];
    std::int32_t amplitudes[kMaxRungCandidates];
    if (job.shortcuts.estimateCorrelations) {
        job.kernels->estimateCorrelations(increments, count, segmented_.data(), m, re, im);
        for (int k = 0; k < count; ++k) {
            amplitudes[k] = settledAmplitude(re[k], im[k], bound, m);
            exact[k] = amplitudes[k] < 0;
            if (exact[k]) {
                // Too near a boundary for the estimate to settle.
                exactSums(job, increments[k], re[k], im[k]);
                amplitudes[k] = amplitudeFromSums(re[k], im[k], m);
                ++counts.undecided;
            } else {
                ++counts.estimated;
            }
        }
    } else {
        const std::size_t rowDoubles = static_cast<std::size_t>(candidateRowDoubles(m));
        double* rows[kMaxRungCandidates] = {};
        for (int k = 0; k < count; ++k)
            rows[k] = spareRows_.data() + static_cast<std::size_t>(k) * rowDoubles;
        job.kernels->candidateRows(increments, count, m, rows);
        job.kernels->correlateRows(rows, count, samples_.data(), m, re, im);
        counts.computedRows += count;
        for (int k = 0; k < count; ++k) {
            exact[k] = true;
            amplitudes[k] = amplitudeFromSums(re[k], im[k], m);
        }
    }

    StrongestCandidate strongest;
    int w = 0;
    for (int k = 0; k < count; ++k)
        if (strongest.offer(amplitudes[k]))
            w = k;
    return {w, strongest.amplitude(), rung.frequencies[w], increments[w], exact[w], re[w], im[w]};
}

std::int32_t FrameSearcher::winnerPhase(const FastJob& job, const RungWinner& winner, double bound)
{
    const std::int32_t m = job.frameLength;
    if (winner.exact)
        return measurementFromSums(winner.re, winner.im, m).phase;
    const std::int32_t phase = settledPhase(winner.re, winner.im, bound);
    if (phase >= 0)
        return phase;
    double re = 0;
    double im = 0;
    exactSums(job, winner.increment, re, im);
    ++counts.winners;
    return measurementFromSums(re, im, m).phase;
}

Component FrameSearcher::refine(const FastJob& job, std::int32_t coarseIndex, const Ladder& ladder)
{
    // Every candidate lies at or below the ceiling, so this increment bounds theirs.
    const double bound =
        correlationEstimateBound(absoluteSum_, job.frameLength, candidateIncrement(kBaseFrequency, job.sampleRate),
                                 candidateIncrement(kFrequencyCeiling, job.sampleRate));
    const auto candidatesOf = [&](std::int32_t multiplier, std::int32_t centre) -> const RungCandidates& {
        return knownRung(job, multiplierRank(multiplier), centre);
    };
    // The result is the last rung's winner; its phase is the one kept.
    const RungWinner last = walkLadder(ladder, coarseIndex, candidatesOf,
                                       [&](const RungCandidates& rung) { return measureRung(job, rung, bound); });
    return {last.amplitude, frequencyE4Of(last.frequency), winnerPhase(job, last, bound)};
}

VoiceChain FrameSearcher::searchFrame(const FastJob& job, std::int32_t* residual, std::int32_t start,
                                      std::int32_t coarseIndex)
{
    const std::int32_t m = job.frameLength;
    VoiceChain chain;
    loadSamples(residual, start, m);
    chain[0] = refine(job, coarseIndex, kSlot0Ladder);
    for (std::size_t slot = 1; slot < chain.size(); ++slot) {
        const Component& found = chain[slot - 1];
        // A silent component changes nothing: no synthesis, and the samples stay as they are.
        if (found.amplitude != 0 || !job.shortcuts.skipSilentSyntheses) {
            const SynthesisAngles angles = subtractionAngles(found, job.sampleRate);
            counts.exactSineVectors += job.kernels->synthesize(residual + start, m, found.amplitude, angles.increment,
                                                               angles.start, false, job.shortcuts.estimateSyntheses);
            loadSamples(residual, start, m);
            ++counts.syntheses;
        } else {
            ++counts.skippedSyntheses;
        }
        chain[slot] = refine(job, coarseIndex, kChainLadder);
    }
    return chain;
}

} // namespace quillwave
