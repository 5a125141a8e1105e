#pragma once
#include <cstdint>

namespace quillwave {

// Bounds on the fast engine's estimates. An estimate replaces an exact sum only where its
// bound shows that every value it could stand for gives the same integer result; elsewhere
// the exact sum is computed. So the bounds must never be too small, and they are generous.

// How far an estimated correlation sum (KernelSet::estimateCorrelations, re or im) can lie
// from the exact one (candidateRows and correlateRows, the reference's arithmetic), for a
// frame of `frameLength` samples whose absolute values add up to `absoluteSum` and candidates
// whose angle increments lie between `smallestIncrement` and `largestIncrement` (below pi / 2).
double correlationEstimateBound(double absoluteSum, std::int32_t frameLength, double smallestIncrement,
                                double largestIncrement);

// The expansion of a frame's sums about one increment w0 (KernelSet::estimateMoments, then
// expandMoments, with `moments` moments): how far its sums for an increment w can lie from the
// exact ones, where `reach` is at least |w - w0| (m - 1) / 2, m the frame length; the other
// arguments as correlationEstimateBound takes them. Its truncation's part is
// expansionTruncation; the rest is rounding, grown by the expansion's terms.
double expansionEstimateBound(double absoluteSum, std::int32_t frameLength, int moments, double reach,
                              double smallestIncrement, double largestIncrement);
// What cutting the series after `moments` terms can leave out, per unit of the frame's
// absolute sum: reach^moments / moments!.
double expansionTruncation(double reach, int moments);

// How far the sums estimated for one candidate (within `bound` of its exact sums, `bound` as
// correlationEstimateBound gives it for the frame) can lie from the exact sums of another
// candidate `incrementGap` away in angle increment, over the same frame x, whose sum of
// n |x(n)| is `absoluteMoment`.
double meetingCandidateBound(double bound, double absoluteMoment, double incrementGap);

// The amplitude (as amplitudeFromSums gives it) of every pair of sums within `bound` of
// (re, im), or -1 when they do not all give the same.
std::int32_t settledAmplitude(double re, double im, double bound, std::int32_t frameLength);

// The smallest and the largest squared sums (sumsEnergy) of the pairs within `bound` of
// (re, im). The amplitude never falls as the squared sums grow, so a candidate whose largest
// is no more than another's smallest cannot have the larger amplitude.
double smallestEnergy(double re, double im, double bound);
double largestEnergy(double re, double im, double bound);

// The phase (as measurementFromSums gives it) of every pair of sums within `bound` of
// (re, im), or -1 when they do not all give the same.
std::int32_t settledPhase(double re, double im, double bound);

// How far a sine the synthesis estimates (KernelSet::synthesize) can lie from the primitive's:
// angles up to `largestAngle`, carried by `increment`, in blocks of `block` samples restarted from
// the primitive, each sine a rotation by `stride` increments on from the one `stride` samples before.
double synthesisSineBound(double largestAngle, double increment, std::int32_t block, int stride);

// How far the level estimate's sum for one voice (KernelSet::levelEstimate) can lie from
// the exact sum (KernelSet::levelSums, the reference's arithmetic): the estimated sines' error
// against the primitive's over every sample, weighted by the amplitudes, plus what rounding
// can do differently in the two sums. Generous on purpose.
//   amplitudeSum: the voice's amplitudes added up;
//   largestIncrement, largestStart: the largest angle increment and start angle among its components;
//   smallestSine: the smallest |sin| of the increments of its components that sound (the
//   estimate's recurrence grows errors by up to its inverse; below 1e-6 the bound is infinite).
double levelEstimateBound(double amplitudeSum, double largestIncrement, double largestStart, double smallestSine,
                          int slotCount, std::int32_t sampleCount);

// The level every sum within `bound` of `estimate` gives, or -1 when they do not all agree:
// then the exact sum must decide.
std::int32_t settledLevel(double estimate, double bound);

} // namespace quillwave
