/*
 * Measures how strongly a frame correlates with single frequencies, and refines a coarse frequency
 * into one component over ever finer grids. evaluateCandidate accumulates cosine and sine sums
 * over the position-indexed buffer. measurementFromSums turns those sums into an integer amplitude
 * and a 16-bit phase. refineComponent measures every candidate on each rung and keeps the
 * strongest, handing walkLadder the winner's position on that rung.
 */
#include "analysis/fine_estimator.h"

#include <cmath>

#include "analysis/fixed_point.h"
#include "analysis/frequency_grid.h"
#include "analysis/search_rule.h"
#include "analysis/trig.h"

namespace quillwave {

Measurement evaluateCandidate(const double* reversed, std::int32_t frameLength, std::int32_t sampleRate,
                              double frequency)
{
    const std::int32_t m = frameLength;
    const double omega = candidateIncrement(frequency, sampleRate);
    double re = 0;
    double im = 0;
    double angle = 0;
    // Counting j down from m visits frame samples 0 .. m - 1 in order, since reversed[m - n] is
    // sample n. The angle is therefore 0 at sample 0.
    for (std::int32_t j = m; j >= 1; --j) {
        const double x = reversed[j];
        const SinCos sc = sinCos(angle);
        re = re + sc.cos * x;
        im = im + sc.sin * x;
        angle = angle + omega; // carried by addition, never n * omega: the bits depend on it
    }
    return measurementFromSums(re, im, m);
}

std::int32_t amplitudeFromSums(double re, double im, std::int32_t frameLength)
{
    // 2|sum| / m, truncated. Example: a sine of amplitude A over whole cycles gives |sum| close to
    // A * m / 2, so the result is close to A.
    return truncToInt32(2 * std::sqrt(sumsEnergy(re, im)) / frameLength);
}

double phaseBeforeCut(double re, double im)
{
    im = -im;
    // A zero real sum stands for a quarter turn instead of dividing by zero.
    const double ratio = re == 0 ? 4294967295.0 : im / re;
    const double offset = re < 0 ? 16384 : 49152;
    // Into the quadrant, plus a quarter turn: the cosine found is re-created as a sine.
    return std::atan(ratio) / kHalfTurn / 2 * kPhaseUnitsPerTurn + 65536.5 - offset;
}

Measurement measurementFromSums(double re, double im, std::int32_t frameLength)
{
    Measurement result;
    result.amplitude = amplitudeFromSums(re, im, frameLength);
    // Truncation then & 65535 wraps the value into 0..65535.
    result.phase = truncToInt32(phaseBeforeCut(re, im)) & 65535;
    return result;
}

Component refineComponent(const double* reversed, std::int32_t frameLength, std::int32_t sampleRate,
                          std::int32_t coarseIndex, const Ladder& ladder)
{
    struct Winner {
        int position = 0;
        Component found;
    };
    // The result is the last rung's winner.
    return walkLadder(
               ladder, coarseIndex,
               [](std::int32_t multiplier, std::int32_t centre) {
                   // Each rung's grid has multiplier times 1024 steps per seven octaves. Its
                   // candidates are the admissible indices within four of the centre.
                   return rungCandidates(centre, gridRatio(multiplier * kCoarseStepsPerSpan));
               },
               [&](const RungCandidates& rung) {
                   StrongestCandidate strongest;
                   Winner winner;
                   for (int k = 0; k < rung.count; ++k) {
                       const Measurement m = evaluateCandidate(reversed, frameLength, sampleRate, rung.frequencies[k]);
                       // Phase and position are set together at each accepted offer, so both
                       // belong to the candidate whose amplitude strongest ends up holding.
                       if (strongest.offer(m.amplitude)) {
                           winner.position = k;
                           winner.found.phase16 = m.phase;
                       }
                   }
                   winner.found.amplitude = strongest.amplitude();
                   winner.found.frequencyE4 = frequencyE4Of(rung.frequencies[winner.position]);
                   return winner;
               })
        .found;
}

} // namespace quillwave
