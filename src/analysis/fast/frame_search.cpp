#include "analysis/fast/frame_search.h"

#include <algorithm>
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
    reused += o.reused;
    outranked += o.outranked;
    undecided += o.undecided;
    expanded += o.expanded;
    expansions += o.expansions;
    moments += o.moments;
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
    // Past the frame the samples stay zero (configure), so whole vectors add nothing more.
    kernels_->loadFrame(residual + start, frameLength, samples_.data(), segmented_.data());
    double sums[2];
    kernels_->absoluteSums(segmented_.data(), frameLength, sums);
    // Rounded up a little: the bounds must not come out short.
    absoluteSum_ = sums[0] * (1 + 1e-12);
    absoluteMoment_ = sums[1] * (1 + 1e-12);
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
    double bound = 0.0; // how far re and im can be from the exact sums
    double turn = 0.0;  // the increment whose turn expanded sums still lack (0: none)
};

// One rung's candidates as they are measured: sums estimated (within `bounds`) or exact, and
// amplitudes once settled.
struct FrameSearcher::RungSums {
    double increments[kMaxRungCandidates];
    double re[kMaxRungCandidates];
    double im[kMaxRungCandidates];
    double bounds[kMaxRungCandidates];
    // The increment the sums were estimated at: a candidate's own, or for one settled from
    // the rung before, that one's; and that estimate's bound (0: exact).
    double sources[kMaxRungCandidates];
    double sourceBounds[kMaxRungCandidates];
    // The increment whose turn e^(i w c) expanded sums still lack (0: none, they are in place).
    double turns[kMaxRungCandidates];
    bool exact[kMaxRungCandidates];
    bool settled[kMaxRungCandidates];
    std::int32_t amplitudes[kMaxRungCandidates];
};

void FrameSearcher::reuseMeetingCandidates(const FastJob& job, const RungCandidates& rung, double bound, RungSums& sums)
{
    // The rung before was the next coarser grid: its index N names nearly the frequency this
    // rung's 4N does (each grid's own powers round differently), so its estimated sums stand
    // for that candidate too, within a bound that counts the gap from the increment they were
    // estimated at.
    const MeasuredRung& before = previous_;
    for (int k = 0; k < rung.count; ++k) {
        if (rung.indices[k] % kRungRefinement != 0)
            continue;
        const std::int32_t met = rung.indices[k] / kRungRefinement;
        int j = 0;
        while (j < before.count && before.indices[j] != met)
            ++j;
        if (j == before.count)
            continue;
        // Two increments this close differ exactly in floating point.
        const double gap = std::fabs(sums.increments[k] - before.sources[j]);
        // The frame's correlation bound holds the reference's own errors twice over, as the
        // meeting bound needs, even for exact sums; an expansion's bound may be wider.
        const double sourceBound = std::max(bound, before.sourceBounds[j]);
        const double reach = meetingCandidateBound(sourceBound, absoluteMoment_, gap);
        const std::int32_t amplitude = settledAmplitude(before.re[j], before.im[j], reach, job.frameLength);
        if (amplitude < 0)
            continue;
        sums.re[k] = before.re[j];
        sums.im[k] = before.im[j];
        sums.bounds[k] = reach;
        sums.sources[k] = before.sources[j];
        sums.sourceBounds[k] = sourceBound;
        sums.turns[k] = before.turns[j];
        sums.amplitudes[k] = amplitude;
        sums.settled[k] = true;
        ++counts.reused;
    }
}

void FrameSearcher::estimateRung(const FastJob& job, const RungCandidates& rung, double bound, RungSums& sums)
{
    const int count = rung.count;
    for (int k = 0; k < count; ++k) {
        sums.exact[k] = false;
        sums.settled[k] = false;
    }
    if (job.shortcuts.reuseMeetingCandidates)
        reuseMeetingCandidates(job, rung, bound, sums);
    // The others estimated side by side; settled later, where they could take the lead.
    int open[kMaxRungCandidates];
    double openIncrements[kMaxRungCandidates];
    int openCount = 0;
    for (int k = 0; k < count; ++k) {
        if (!sums.settled[k]) {
            open[openCount] = k;
            openIncrements[openCount++] = sums.increments[k];
        }
    }
    if (openCount == 0)
        return;
    double openRe[kMaxRungCandidates];
    double openIm[kMaxRungCandidates];
    double openBound = bound;
    const bool expanded = expandRung(job, sums, count);
    if (expanded) {
        expansion_.estimate(*job.kernels, openIncrements, openCount, openRe, openIm);
        openBound = expansion_.bound();
        counts.expanded += openCount;
    } else {
        job.kernels->estimateCorrelations(openIncrements, openCount, segmented_.data(), job.frameLength, openRe,
                                          openIm);
    }
    for (int o = 0; o < openCount; ++o) {
        const int k = open[o];
        sums.re[k] = openRe[o];
        sums.im[k] = openIm[o];
        sums.bounds[k] = openBound;
        sums.sources[k] = sums.increments[k];
        sums.sourceBounds[k] = openBound;
        sums.turns[k] = expanded ? sums.increments[k] : 0.0;
    }
}

bool FrameSearcher::expandRung(const FastJob& job, const RungSums& sums, int count)
{
    if (!job.shortcuts.expandMoments || count < 2)
        return false;
    const double lowest = sums.increments[0];
    const double highest = sums.increments[count - 1];
    if (expansion_.covers(lowest, highest))
        return true;
    // Each later rung lies within one step of this one's winner on a grid four times finer, so
    // all of them within 4 + 1 + 1/4 + ... < 5.34 of this rung's widest steps of its centre.
    const double radius = 5.5 * (highest - sums.increments[count - 2]);
    // Resonators the rungs left would run, a candidate each (the later rungs settle a third of
    // theirs from the rung before); a moment's resonator also forms its weights, half as
    // dear again.
    const int left = count + (kRungCandidates - kRungCandidates / 3) * (kLadderRungs - 1 - rungsMeasured_);
    const int largestCost = left * 2 / 3;
    const ExpandedFrame frame{segmented_.data(), job.frameLength, absoluteSum_,
                              candidateIncrement(kBaseFrequency, job.sampleRate),
                              candidateIncrement(kFrequencyCeiling, job.sampleRate)};
    if (!expansion_.build(*job.kernels, frame, (lowest + highest) / 2, radius, largestCost))
        return false;
    ++counts.expansions;
    counts.moments += expansion_.moments();
    return true;
}

void FrameSearcher::computeRung(const FastJob& job, const RungCandidates& rung, RungSums& sums)
{
    const std::int32_t m = job.frameLength;
    const std::size_t rowDoubles = static_cast<std::size_t>(candidateRowDoubles(m));
    double* rows[kMaxRungCandidates] = {};
    for (int k = 0; k < rung.count; ++k)
        rows[k] = spareRows_.data() + static_cast<std::size_t>(k) * rowDoubles;
    job.kernels->candidateRows(sums.increments, rung.count, m, rows);
    job.kernels->correlateRows(rows, rung.count, samples_.data(), m, sums.re, sums.im);
    counts.computedRows += rung.count;
    for (int k = 0; k < rung.count; ++k) {
        sums.exact[k] = true;
        sums.settled[k] = true;
        sums.bounds[k] = 0;
        sums.sources[k] = sums.increments[k];
        sums.sourceBounds[k] = 0;
        sums.turns[k] = 0;
        sums.amplitudes[k] = amplitudeFromSums(sums.re[k], sums.im[k], m);
    }
}

void FrameSearcher::settle(const FastJob& job, RungSums& sums, int k)
{
    const std::int32_t m = job.frameLength;
    sums.amplitudes[k] = settledAmplitude(sums.re[k], sums.im[k], sums.bounds[k], m);
    sums.settled[k] = true;
    if (sums.amplitudes[k] >= 0) {
        ++counts.estimated;
        return;
    }
    // Too near a boundary for the estimate to settle.
    exactSums(job, sums.increments[k], sums.re[k], sums.im[k]);
    sums.amplitudes[k] = amplitudeFromSums(sums.re[k], sums.im[k], m);
    sums.exact[k] = true;
    sums.bounds[k] = 0;
    sums.sources[k] = sums.increments[k];
    sums.sourceBounds[k] = 0;
    sums.turns[k] = 0;
    ++counts.undecided;
}

FrameSearcher::RungWinner FrameSearcher::measureRung(const FastJob& job, const RungCandidates& rung, double bound)
{
    const int count = rung.count;
    RungSums sums;
    for (int k = 0; k < count; ++k)
        sums.increments[k] = candidateIncrement(rung.frequencies[k], job.sampleRate);
    counts.measured += count;
    if (job.shortcuts.estimateCorrelations)
        estimateRung(job, rung, bound, sums);
    else
        computeRung(job, rung, sums);

    // The strongest, the first of equals. A candidate whose every possible amplitude is no
    // larger than the lead's cannot take the lead, so its own need not be settled.
    StrongestCandidate strongest;
    int w = 0;
    double leadFloor = -1; // the smallest squared sums the lead's box holds
    for (int k = 0; k < count; ++k) {
        if (!sums.settled[k]) {
            if (job.shortcuts.outrankWithoutSettling &&
                largestEnergy(sums.re[k], sums.im[k], sums.bounds[k]) <= leadFloor) {
                ++counts.outranked;
                continue;
            }
            settle(job, sums, k);
        }
        if (strongest.offer(sums.amplitudes[k])) {
            w = k;
            leadFloor = smallestEnergy(sums.re[k], sums.im[k], sums.bounds[k]);
        }
    }

    // What the next rung may settle its meeting candidates from.
    previous_.count = count;
    for (int k = 0; k < count; ++k) {
        previous_.indices[k] = rung.indices[k];
        previous_.sources[k] = sums.sources[k];
        previous_.sourceBounds[k] = sums.sourceBounds[k];
        previous_.turns[k] = sums.turns[k];
        previous_.re[k] = sums.re[k];
        previous_.im[k] = sums.im[k];
    }
    ++rungsMeasured_;
    return {w,          strongest.amplitude(), rung.frequencies[w], sums.increments[w], sums.exact[w], sums.re[w],
            sums.im[w], sums.bounds[w],        sums.turns[w]};
}

std::int32_t FrameSearcher::winnerPhase(const FastJob& job, const RungWinner& winner)
{
    const std::int32_t m = job.frameLength;
    if (winner.exact)
        return measurementFromSums(winner.re, winner.im, m).phase;
    double estimatedRe = winner.re;
    double estimatedIm = winner.im;
    if (winner.turn != 0)
        MomentExpansion::turn(*job.kernels, m, winner.turn, estimatedRe, estimatedIm);
    const std::int32_t phase = settledPhase(estimatedRe, estimatedIm, winner.bound);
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
    previous_.count = 0; // a new component: nothing measured for it yet
    expansion_.clear();
    rungsMeasured_ = 0;
    const auto candidatesOf = [&](std::int32_t multiplier, std::int32_t centre) -> const RungCandidates& {
        return knownRung(job, multiplierRank(multiplier), centre);
    };
    // The result is the last rung's winner; its phase is the one kept.
    const RungWinner last = walkLadder(ladder, coarseIndex, candidatesOf,
                                       [&](const RungCandidates& rung) { return measureRung(job, rung, bound); });
    return {last.amplitude, frequencyE4Of(last.frequency), winnerPhase(job, last)};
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
