// The fast engine's bounded estimates: each must stay within its bound of the exact value, so
// that what it settles is what the reference computes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/fast/kernel_registry.h"
#include "analysis/fast/moment_expansion.h"
#include "analysis/fine_estimator.h"
#include "analysis/frequency_grid.h"
#include "analysis/fast/estimate_bounds.h"
#include "analysis/fast/voice_levels.h"
#include "analysis/fixed_point.h"
#include "analysis/level_pass.h"
#include "analysis/trig.h"

namespace quillwave {
namespace {

// Voices as the search leaves them: up to 14 components of any loudness, frequency and phase.
std::vector<VoiceChain> randomChains(int count)
{
    std::vector<VoiceChain> chains(static_cast<std::size_t>(count));
    std::uint32_t x = 2024;
    const auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    for (VoiceChain& chain : chains) {
        const int used = 1 + static_cast<int>(next() % kSlotsPerVoice);
        for (int s = 0; s < used; ++s)
            chain[static_cast<std::size_t>(s)] = {static_cast<std::int32_t>(next() % 8000000),
                                                  550000 + static_cast<std::int32_t>(next() % 79450001),
                                                  static_cast<std::int32_t>(next() % 65536)};
    }
    return chains;
}

// Frames from silence to full scale at every frame length, against nine candidates anywhere
// on the grid up to the ceiling.
TEST(CorrelationEstimate, StaysWithinItsBoundOfTheExactSumsAtEveryWidth)
{
    std::uint32_t x = 77;
    const auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    for (const std::int32_t m : {735, 800, 1470, 2205, 3200}) {
        const int rate = m % 735 == 0 ? 44100 : 48000;
        for (const double loudness : {0.0, 3e3, 8388607.0}) {
            std::vector<double> samples(static_cast<std::size_t>(padToLanes(m)), 0.0);
            double absoluteSum = 0;
            for (std::int32_t n = 0; n < m; ++n) {
                const double tone = std::sin(0.37 * n) * 0.6 + std::sin(0.011 * n) * 0.3;
                samples[static_cast<std::size_t>(n)] =
                    std::trunc(loudness * (tone + (static_cast<double>(next() % 2001) - 1000) / 10000));
                absoluteSum += std::fabs(samples[static_cast<std::size_t>(n)]);
            }
            double increments[kMaxRungCandidates];
            for (double& increment : increments)
                increment = candidateIncrement(55.0 + (kFrequencyCeiling - 55.0) * (next() % 100000) / 99999.0, rate);
            const double bound = correlationEstimateBound(absoluteSum, m, candidateIncrement(kBaseFrequency, rate),
                                                          candidateIncrement(kFrequencyCeiling, rate));
            for (const SimdWidth width : availableSimdWidths()) {
                const KernelSet& k = kernelsFor(width);
                double re[kMaxRungCandidates];
                double im[kMaxRungCandidates];
                std::vector<double> segmented(samples.size());
                k.segmentSamples(samples.data(), m, segmented.data());
                k.estimateCorrelations(increments, kMaxRungCandidates, segmented.data(), m, re, im);
                std::vector<double> rowsData(static_cast<std::size_t>(kMaxRungCandidates) *
                                             static_cast<std::size_t>(candidateRowDoubles(m)));
                double* rows[kMaxRungCandidates];
                for (int c = 0; c < kMaxRungCandidates; ++c)
                    rows[c] = rowsData.data() +
                              static_cast<std::size_t>(c) * static_cast<std::size_t>(candidateRowDoubles(m));
                k.candidateRows(increments, kMaxRungCandidates, m, rows);
                double exactRe[kMaxRungCandidates];
                double exactIm[kMaxRungCandidates];
                k.correlateRows(rows, kMaxRungCandidates, samples.data(), m, exactRe, exactIm);
                for (int c = 0; c < kMaxRungCandidates; ++c) {
                    SCOPED_TRACE(std::string(simdWidthName(width)) + ", m " + std::to_string(m));
                    // Far inside the bound: coming near it would mean a flaw in the reckoning.
                    EXPECT_LE(std::fabs(re[c] - exactRe[c]), bound / 8);
                    EXPECT_LE(std::fabs(im[c] - exactIm[c]), bound / 8);
                    const Measurement exact = measurementFromSums(exactRe[c], exactIm[c], m);
                    const std::int32_t amplitude = settledAmplitude(re[c], im[c], bound, m);
                    if (amplitude >= 0) {
                        EXPECT_EQ(amplitude, exact.amplitude);
                    }
                    const std::int32_t phase = settledPhase(re[c], im[c], bound);
                    if (phase >= 0) {
                        EXPECT_EQ(phase, exact.phase);
                    }
                }
            }
        }
    }
}

// Sums near the axes, where the phase's quadrant turns on the sign of the real sum, and a
// box that straddles a phase boundary: the estimate must leave those open.
TEST(CorrelationEstimate, LeavesOpenWhatTheBoxDoesNotDecide)
{
    EXPECT_EQ(settledPhase(0.5, 1e6, 1.0), -1) << "the real sum's sign is open";
    EXPECT_EQ(settledPhase(-2e6, 0.0, 1.0), measurementFromSums(-2e6, 0.0, 735).phase);
    EXPECT_EQ(settledPhase(2e6, 0.0, 1.0), measurementFromSums(2e6, 0.0, 735).phase);
    // A ratio whose phase lies just past a whole number: a bound that reaches back over it
    // leaves it open, a tight one settles it.
    const double re = 1e9;
    double im = 0;
    while (phaseBeforeCut(re, im) - std::floor(phaseBeforeCut(re, im)) > 1e-3)
        im += 1e3;
    EXPECT_EQ(settledPhase(re, im, 1e3), -1);
    EXPECT_EQ(settledPhase(re, im, 1e-3), measurementFromSums(re, im, 735).phase);
    // Amplitude 1000.5 settles with a bound of a sum unit; exactly 1000 never does.
    EXPECT_EQ(settledAmplitude(735.0 * 1000.5 / 2, 0.0, 1.0, 735), 1000);
    EXPECT_EQ(settledAmplitude(735.0 * 1000 / 2, 0.0, 1e-6, 735), -1);
}

// A candidate is passed over unsettled when its largest squared sums are no more than the
// lead's smallest: every pair of sums within a box, its corners included, must lie between the
// two, and the amplitude must follow them.
TEST(CorrelationEstimate, EnergiesHoldEveryPairOfSumsInTheBox)
{
    std::uint32_t x = 99;
    const auto unit = [&x] {
        x = x * 1664525u + 1013904223u;
        return static_cast<double>(x >> 8) / 16777216.0; // [0, 1)
    };
    for (int i = 0; i < 2000; ++i) {
        const double re = (unit() - 0.5) * 4e9;
        const double im = (unit() - 0.5) * 4e9;
        const double bound = unit() * unit() * 1e4;
        const double low = smallestEnergy(re, im, bound);
        const double high = largestEnergy(re, im, bound);
        for (int j = 0; j < 20; ++j) {
            // The corners, then points anywhere in the box.
            const double pr = re + bound * (j < 4 ? (j & 1 ? 1 : -1) : 2 * unit() - 1);
            const double pi = im + bound * (j < 4 ? (j & 2 ? 1 : -1) : 2 * unit() - 1);
            ASSERT_LE(low, sumsEnergy(pr, pi)) << re << ", " << im << " within " << bound;
            ASSERT_GE(high, sumsEnergy(pr, pi)) << re << ", " << im << " within " << bound;
        }
    }
    // Boxes whose energies do not overlap: the amplitudes do not cross either.
    EXPECT_LE(largestEnergy(1e6, 0, 10), smallestEnergy(1e6 + 21, 0, 10));
    EXPECT_LE(amplitudeFromSums(1e6 + 10, 0, 735), amplitudeFromSums(1e6 + 11, 0, 735));
}

// The synthesis with estimated sines writes the reference's integers: for components of
// every loudness (full 32-bit amplitudes too), frequency and start phase, at every frame
// length; and a component that starts at a twelfth of a turn and moves half a turn a sample,
// its sines all within rounding of +-1/2, with an even amplitude: its products land within
// rounding of whole numbers, and the primitive must decide them.
TEST(SynthesisEstimate, WritesTheReferencesIntegersAndLeavesTiesToThePrimitive)
{
    struct Part {
        double amplitude;
        double increment;
        double angle;
    };
    std::vector<Part> parts{{1048576.0, 6.2831853071796 / 2, 6.2831853071796 / 12},
                            {2147483647.0, 0.0078, 6.2831853071796 * 65535 / 65536}};
    std::uint32_t x = 31;
    const auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    for (int i = 0; i < 30; ++i)
        parts.push_back({static_cast<double>(next() % 8388608), candidateIncrement(55.0 + next() % 7945, 44100),
                         (next() % 65536) * 6.2831853071796 / 65536});
    std::vector<std::int64_t> settledOpen(availableSimdWidths().size(), 0);
    std::vector<std::int64_t> settledVectors(availableSimdWidths().size(), 0);
    for (const std::int32_t m : {735, 2205, 3200}) {
        for (const Part& part : parts) {
            std::vector<std::int32_t> expected(static_cast<std::size_t>(m));
            for (std::int32_t n = 0; n < m; ++n)
                expected[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(next()) >> 8;
            const std::vector<std::int32_t> start = expected;
            double angle = part.angle;
            for (std::int32_t n = 0; n < m; ++n) {
                expected[static_cast<std::size_t>(n)] =
                    wrappingSubtract(expected[static_cast<std::size_t>(n)], truncToInt32(sine(angle) * part.amplitude));
                angle = angle + part.increment;
            }
            for (std::size_t w = 0; w < availableSimdWidths().size(); ++w) {
                const SimdWidth width = availableSimdWidths()[w];
                std::vector<std::int32_t> samples = start;
                const std::int32_t exact = kernelsFor(width).synthesize(samples.data(), m, part.amplitude,
                                                                        part.increment, part.angle, false, true);
                ASSERT_EQ(samples, expected) << simdWidthName(width) << ", m " << m << ", amplitude " << part.amplitude;
                if (part.increment == 6.2831853071796 / 2) {
                    EXPECT_GT(exact, 0) << simdWidthName(width) << ": products on whole numbers";
                } else if (part.amplitude < 0x1p24) {
                    settledOpen[w] += exact;
                    settledVectors[w] += (m + kernelsFor(width).levelLanes - 1) / kernelsFor(width).levelLanes;
                }
            }
        }
    }
    // Components of up to 24-bit amplitude, loud and high far more often than music's: the
    // estimate still settles nearly every vector.
    for (std::size_t w = 0; w < settledOpen.size(); ++w)
        EXPECT_LT(settledOpen[w] * 100, settledVectors[w]) << simdWidthName(availableSimdWidths()[w]);
}

TEST(LevelEstimate, StaysWithinItsBoundOfTheExactSumAtEveryWidth)
{
    const std::vector<VoiceChain> chains = randomChains(64);
    for (const SimdWidth width : availableSimdWidths()) {
        const KernelSet& k = kernelsFor(width);
        const int lanes = k.levelLanes;
        double worst = 0;
        for (std::size_t first = 0; first < chains.size(); first += static_cast<std::size_t>(lanes)) {
            double amplitudes[kSlotsPerVoice * kLanePadding] = {};
            double increments[kSlotsPerVoice * kLanePadding] = {};
            double angles[kSlotsPerVoice * kLanePadding] = {};
            double amplitudeSum[kLanePadding] = {};
            double largestIncrement[kLanePadding] = {};
            double largestStart[kLanePadding] = {};
            double smallestSine[kLanePadding] = {1, 1, 1, 1, 1, 1, 1, 1};
            for (int l = 0; l < lanes; ++l) {
                for (int s = 0; s < kSlotsPerVoice; ++s) {
                    const Component& c = chains[first + static_cast<std::size_t>(l)][static_cast<std::size_t>(s)];
                    const SynthesisAngles a = levelAngles(c);
                    amplitudes[s * lanes + l] = c.amplitude;
                    increments[s * lanes + l] = a.increment;
                    angles[s * lanes + l] = a.start;
                    amplitudeSum[l] += c.amplitude;
                    largestIncrement[l] = std::max(largestIncrement[l], a.increment);
                    largestStart[l] = std::max(largestStart[l], a.start);
                    if (c.amplitude != 0)
                        smallestSine[l] = std::min(smallestSine[l], std::sin(a.increment) * (1 - 1e-9));
                }
            }
            double estimates[kLanePadding];
            double exact[kLanePadding];
            k.levelEstimate(amplitudes, increments, angles, kSlotsPerVoice, kLevelSamples, estimates);
            k.levelSums(amplitudes, increments, angles, kSlotsPerVoice, kLevelSamples, exact);
            for (int l = 0; l < lanes; ++l) {
                const double bound = levelEstimateBound(amplitudeSum[l], largestIncrement[l], largestStart[l],
                                                        smallestSine[l], kSlotsPerVoice, kLevelSamples);
                ASSERT_LE(std::fabs(estimates[l] - exact[l]), bound) << simdWidthName(width) << ", voice " << first + l;
                worst = std::max(worst, std::fabs(estimates[l] - exact[l]) / bound);
                const std::int32_t settled = settledLevel(estimates[l], bound);
                if (settled >= 0) {
                    EXPECT_EQ(settled, levelFromSum(exact[l]));
                }
            }
        }
        // The bound is generous; an estimate coming anywhere near it would mean a flaw in it.
        EXPECT_LT(worst, 0.25) << simdWidthName(width);
    }
}

TEST(LevelEstimate, MeasuredLevelsAreTheReferences)
{
    std::vector<VoiceChain> chains = randomChains(16);
    // The level examples: one component at 1000 Hz, the same at 600 Hz, a cancelling pair.
    chains.push_back({Component{1000000, 10000000, 0}});
    chains.push_back({Component{1000000, 6000000, 0}});
    chains.push_back({Component{1000000, 10000000, 0}, Component{1000000, 10000000, 32768}});
    // A constant: its sum lands exactly on a level boundary, which no estimate can settle.
    chains.push_back({Component{1000000, 0, 16384}});
    LevelBuffer buffer = makeLevelBuffer();
    std::vector<std::int32_t> expected;
    for (const VoiceChain& chain : chains)
        expected.push_back(measureVoiceLevel(chain, buffer));
    ASSERT_EQ(expected[16], 636440);
    ASSERT_EQ(expected[17], 636617);
    ASSERT_EQ(expected[18], 0);
    ASSERT_EQ(expected[19], 1000000);

    for (const SimdWidth width : availableSimdWidths()) {
        const KernelSet& k = kernelsFor(width);
        for (const bool estimate : {true, false}) {
            Shortcuts shortcuts;
            shortcuts.estimateLevels = estimate;
            LevelCounts counts;
            for (std::size_t first = 0; first < chains.size(); first += static_cast<std::size_t>(k.levelLanes)) {
                const int count = static_cast<int>(std::min<std::size_t>(k.levelLanes, chains.size() - first));
                LevelChain lane[kLanePadding];
                std::int32_t levels[kLanePadding];
                for (int l = 0; l < count; ++l) {
                    const VoiceChain& chain = chains[first + static_cast<std::size_t>(l)];
                    int used = 0;
                    while (used < kSlotsPerVoice && chain[static_cast<std::size_t>(used)].amplitude != 0)
                        ++used;
                    lane[l] = {chain.data(), used};
                }
                measureLevels(k, shortcuts, lane, count, levels, counts);
                for (int l = 0; l < count; ++l)
                    EXPECT_EQ(levels[l], expected[first + static_cast<std::size_t>(l)])
                        << simdWidthName(width) << ", voice " << first + l << (estimate ? ", estimated" : "");
            }
            EXPECT_EQ(counts.estimated + counts.computed + counts.silent, static_cast<std::int64_t>(chains.size()));
            if (estimate) {
                EXPECT_EQ(counts.computed, 1) << simdWidthName(width) << ": only the constant is left open";
            }
        }
    }
}

// One candidate's sums, estimated and exact, for a frame of m samples (padded to lanes).
struct OneCandidate {
    double re = 0;
    double im = 0;
    double exactRe = 0;
    double exactIm = 0;
};

OneCandidate correlateOne(const KernelSet& k, const std::vector<double>& samples, std::int32_t m, double increment)
{
    OneCandidate sums;
    std::vector<double> segmented(samples.size());
    k.segmentSamples(samples.data(), m, segmented.data());
    k.estimateCorrelations(&increment, 1, segmented.data(), m, &sums.re, &sums.im);
    std::vector<double> row(static_cast<std::size_t>(candidateRowDoubles(m)));
    double* rows[1] = {row.data()};
    k.candidateRows(&increment, 1, m, rows);
    k.correlateRows(rows, 1, samples.data(), m, &sums.exactRe, &sums.exactIm);
    return sums;
}

// A full-scale square wave at the increment, padded to lanes: it drives a resonator's states
// at that increment as high as they go.
struct SquareFrame {
    std::vector<double> samples;
    double absoluteSum = 0;
};

SquareFrame fullScaleSquare(std::int32_t m, double increment)
{
    SquareFrame frame{std::vector<double>(static_cast<std::size_t>(padToLanes(m)), 0.0), 0};
    double angle = 0;
    for (std::int32_t n = 0; n < m; ++n) {
        frame.samples[static_cast<std::size_t>(n)] = std::cos(angle) >= 0 ? 8388607.0 : -8388608.0;
        frame.absoluteSum += std::fabs(frame.samples[static_cast<std::size_t>(n)]);
        angle = angle + increment;
    }
    return frame;
}

// Worst cases for the bounds: frames and components built where each estimate errs most, and
// the margin left between its largest error and its bound printed. A full-scale square wave
// at the candidate's own frequency drives the resonator's states as high as they go; the
// lowest candidate (55 Hz at 48000 Hz) has the largest gain, the ceiling the largest angles,
// the longest frame both; synthesis and levels at full 32-bit amplitude and the highest
// frequency. A margin near 1 would mean the reckoning is off; each must stay above 4 (the
// synthesis sine's above 3).
TEST(EstimateMargins, WorstCaseFramesStayWellInsideTheBounds)
{
    for (const SimdWidth width : availableSimdWidths()) {
        const KernelSet& k = kernelsFor(width);
        double worstCorrelation = 0;
        for (const std::int32_t m : {735, 3200}) {
            const int rate = m == 735 ? 44100 : 48000;
            for (const double frequency : {kBaseFrequency, 61.0, 997.0, kFrequencyCeiling}) {
                const double increment = candidateIncrement(frequency, rate);
                const SquareFrame frame = fullScaleSquare(m, increment);
                const std::vector<double>& samples = frame.samples;
                const double absoluteSum = frame.absoluteSum;
                const OneCandidate sums = correlateOne(k, samples, m, increment);
                const double bound = correlationEstimateBound(absoluteSum, m, candidateIncrement(kBaseFrequency, rate),
                                                              candidateIncrement(kFrequencyCeiling, rate));
                worstCorrelation = std::max({worstCorrelation, std::fabs(sums.re - sums.exactRe) / bound,
                                             std::fabs(sums.im - sums.exactIm) / bound});
            }
        }

        double worstSine = 0;
        for (const std::int32_t m : {735, 3200}) {
            // The estimate carries the drift between the running angle and the rotation's whole:
            // it is largest where the angles are largest and the increment, rounded to the
            // multiples of an ulp of their binade, loses nearly half an ulp every addition.
            const double start = 6.2831853071796 * 65535 / 65536;
            const double ceiling = candidateIncrement(kFrequencyCeiling, 44100);
            int exponent = 0;
            std::frexp(start + m * ceiling, &exponent);
            const double ulp = std::ldexp(1.0, exponent - 53);
            const double increment = (std::floor(ceiling / ulp) - 1 + 1022.0 / 2048) * ulp;
            std::vector<double> angles(static_cast<std::size_t>(m));
            k.runningAngles(start, increment, m, angles.data());
            std::vector<std::int32_t> samples(static_cast<std::size_t>(m), 0);
            const double amplitude = 2147483647.0;
            k.synthesize(samples.data(), m, amplitude, increment, start, true, true);
            // Rotating a sample at a time, 256 rotations to a block, is more than any width takes.
            const double bound = synthesisSineBound(start + (m + 8) * increment * 1.01 + 1, increment, 256, 1);
            // What an integer can tell of the sine: within one unit of the amplitude's product.
            for (std::int32_t n = 0; n < m; ++n) {
                const double exact = sine(angles[static_cast<std::size_t>(n)]) * amplitude;
                ASSERT_EQ(samples[static_cast<std::size_t>(n)], truncToInt32(exact)) << simdWidthName(width);
            }
            // The estimate's own error against the primitive, on every whole block: a rotation
            // from the block's first angle, nothing else.
            const double delta = increment;
            double rs = 0;
            double rc = 0;
            k.sinCos(&delta, 1, &rs, &rc);
            for (std::int32_t first = 0; first + 256 <= m; first += 256) {
                double sn = 0;
                double cs = 0;
                k.sinCos(&angles[static_cast<std::size_t>(first)], 1, &sn, &cs);
                for (std::int32_t n = first; n < first + 256; ++n) {
                    worstSine = std::max(worstSine, std::fabs(sn - sine(angles[static_cast<std::size_t>(n)])) / bound);
                    const double c = cs * rc - sn * rs;
                    sn = sn * rc + cs * rs;
                    cs = c;
                }
            }
        }

        // The level at full amplitude, near the ceiling (the largest angles) and near the lowest
        // frequency (where the recurrence grows its errors most).
        double worstLevel = 0;
        for (const std::int32_t lowest : {550000, 0}) {
            const int lanes = k.levelLanes;
            double amplitudes[kSlotsPerVoice * kLanePadding] = {};
            double increments[kSlotsPerVoice * kLanePadding] = {};
            double angles[kSlotsPerVoice * kLanePadding] = {};
            for (int s = 0; s < kSlotsPerVoice; ++s) {
                for (int l = 0; l < lanes; ++l) {
                    const std::int32_t frequency =
                        lowest > 0 ? lowest + 7919 * (s * lanes + l) : 80000000 - 7919 * (s * lanes + l);
                    const SynthesisAngles a = levelAngles(Component{2147483647, frequency, 65535 - 97 * s});
                    amplitudes[s * lanes + l] = 2147483647.0;
                    increments[s * lanes + l] = a.increment;
                    angles[s * lanes + l] = a.start;
                }
            }
            double estimates[kLanePadding];
            double exact[kLanePadding];
            k.levelEstimate(amplitudes, increments, angles, kSlotsPerVoice, kLevelSamples, estimates);
            k.levelSums(amplitudes, increments, angles, kSlotsPerVoice, kLevelSamples, exact);
            for (int l = 0; l < lanes; ++l) {
                double largestIncrement = 0;
                double largestStart = 0;
                double smallestSine = 1;
                for (int s = 0; s < kSlotsPerVoice; ++s) {
                    largestIncrement = std::max(largestIncrement, increments[s * lanes + l]);
                    largestStart = std::max(largestStart, angles[s * lanes + l]);
                    smallestSine = std::min(smallestSine, std::sin(increments[s * lanes + l]) * (1 - 1e-9));
                }
                const double bound = levelEstimateBound(kSlotsPerVoice * 2147483647.0, largestIncrement, largestStart,
                                                        smallestSine, kSlotsPerVoice, kLevelSamples);
                worstLevel = std::max(worstLevel, std::fabs(estimates[l] - exact[l]) / bound);
            }
        }

        std::printf("%s: bound / largest error: correlation %.0f, synthesis sine %.0f, level %.0f\n",
                    simdWidthName(width), 1 / std::max(worstCorrelation, 1e-300), 1 / std::max(worstSine, 1e-300),
                    1 / std::max(worstLevel, 1e-300));
        EXPECT_LT(worstCorrelation, 0.25) << simdWidthName(width);
        // The synthesis case reaches nearly the whole drift the bound carries (all but the
        // largest angle's slack in its binade), so its margin is the doubling and little more.
        EXPECT_LT(worstSine, 1.0 / 3) << simdWidthName(width);
        EXPECT_LT(worstLevel, 0.25) << simdWidthName(width);
    }
}

// A rung's candidate 4N is settled from the estimate of the rung before's N, whose frequency
// each grid's powers round a little differently. The worst case: a full-scale tone at the
// candidate, whose sums turn fastest with the increment, on the finest grids, where the two
// powers part most, at the longest frame. The gap's part of the bound must be there: without
// it the error would pass the bound many times over.
TEST(EstimateMargins, MeetingCandidatesStayWithinTheirBound)
{
    const double fine = gridRatio(kCoarseStepsPerSpan << 10);
    const double finest = gridRatio(kCoarseStepsPerSpan << 12);
    for (const SimdWidth width : availableSimdWidths()) {
        const KernelSet& k = kernelsFor(width);
        double worst = 0;
        double worstWithoutGap = 0;
        for (const std::int32_t m : {735, 3200}) {
            const int rate = m == 735 ? 44100 : 48000;
            for (const double target : {997.0, 7000.0}) {
                // The index near the target whose two frequencies lie farthest apart.
                const auto first = static_cast<std::int32_t>(std::log(target / kBaseFrequency) / std::log(fine));
                std::int32_t index = first;
                double widest = 0;
                for (std::int32_t n = first; n < first + 4000; ++n) {
                    const double gap = std::fabs(gridFrequency(fine, n) - gridFrequency(finest, 4 * n));
                    if (gap > widest) {
                        widest = gap;
                        index = n;
                    }
                }
                const double increment = candidateIncrement(gridFrequency(fine, index), rate);
                const double met = candidateIncrement(gridFrequency(finest, 4 * index), rate);
                std::vector<double> samples(static_cast<std::size_t>(padToLanes(m)), 0.0);
                double absoluteSum = 0;
                double absoluteMoment = 0;
                for (std::int32_t n = 0; n < m; ++n) {
                    const double x = std::round(8388607.0 * std::cos(n * increment));
                    samples[static_cast<std::size_t>(n)] = x;
                    absoluteSum += std::fabs(x);
                    absoluteMoment += std::fabs(x) * n;
                }
                const OneCandidate estimated = correlateOne(k, samples, m, increment);
                const OneCandidate exact = correlateOne(k, samples, m, met);
                const double bound = correlationEstimateBound(absoluteSum, m, candidateIncrement(kBaseFrequency, rate),
                                                              candidateIncrement(kFrequencyCeiling, rate));
                const double reach = meetingCandidateBound(bound, absoluteMoment, std::fabs(increment - met));
                const double error =
                    std::max(std::fabs(estimated.re - exact.exactRe), std::fabs(estimated.im - exact.exactIm));
                ASSERT_LE(error, reach) << simdWidthName(width) << ", m " << m << ", " << target << " Hz";
                worst = std::max(worst, error / reach);
                worstWithoutGap = std::max(worstWithoutGap, error / meetingCandidateBound(bound, absoluteMoment, 0));
            }
        }
        std::printf("%s: meeting candidates' largest error / bound %.3g (%.3g without the gap)\n", simdWidthName(width),
                    worst, worstWithoutGap);
        EXPECT_GT(worstWithoutGap, 2) << simdWidthName(width) << ": the gap must matter here";
    }
}

// A frame's sums expanded from its moments about a centre increment. The worst frames: a
// full-scale square wave at the centre (its states as high as they go) at the lowest, a middle
// and near the highest frequency, at both frame lengths, the increments as far out as the bound
// was reckoned for. With enough moments for that distance the error stays far inside the bound;
// with a single group of moments for three times the distance the series is cut short, and the
// truncation's part must carry the error: a bound of rounding alone would fall short of it by
// orders of magnitude.
TEST(EstimateMargins, ExpansionsStayWithinTheirBound)
{
    for (const SimdWidth width : availableSimdWidths()) {
        const KernelSet& k = kernelsFor(width);
        double worst = 0;
        double worstTruncated = 0;
        for (const std::int32_t m : {735, 3200}) {
            const int rate = m == 735 ? 44100 : 48000;
            const double smallest = candidateIncrement(kBaseFrequency, rate);
            const double largest = candidateIncrement(kFrequencyCeiling, rate);
            for (const double frequency : {kBaseFrequency + 1, 997.0, kFrequencyCeiling - 100}) {
                const double centre = candidateIncrement(frequency, rate);
                const SquareFrame frame = fullScaleSquare(m, centre);
                const std::vector<double>& samples = frame.samples;
                const double absoluteSum = frame.absoluteSum;
                std::vector<double> segmented(samples.size());
                k.segmentSamples(samples.data(), m, segmented.data());
                for (const auto& [reach, wanted] : {std::pair{1.38, 15}, std::pair{3.0, 1}}) {
                    double re[kMaxMoments];
                    double im[kMaxMoments];
                    const int moments = k.estimateMoments(centre, wanted, segmented.data(), m, re, im);
                    const double radius = std::min(reach / ((m - 1) * 0.5), centre - smallest);
                    const double bound = expansionEstimateBound(absoluteSum, m, moments, reach, smallest, largest);
                    const double roundingAlone = expansionEstimateBound(absoluteSum, m, moments, 0, smallest, largest);
                    for (const double part : {-1.0, -0.3, 0.5, 1.0}) {
                        const double increment = std::min(centre + part * radius, largest);
                        double estRe = 0;
                        double estIm = 0;
                        k.expandMoments(re, im, moments, centre, &increment, 1, &estRe, &estIm);
                        MomentExpansion::turn(k, m, increment, estRe, estIm);
                        const OneCandidate exact = correlateOne(k, samples, m, increment);
                        const double error =
                            std::max(std::fabs(estRe - exact.exactRe), std::fabs(estIm - exact.exactIm));
                        ASSERT_LE(error, bound) << simdWidthName(width) << ", m " << m << ", " << frequency << " Hz, "
                                                << moments << " moments, " << part << " of the radius";
                        if (wanted == 1) {
                            worstTruncated = std::max(worstTruncated, error / roundingAlone);
                        } else {
                            worst = std::max(worst, error / bound);
                        }
                    }
                }
            }
        }
        std::printf("%s: expansion bound / largest error %.0f; cut short, largest error / rounding's part %.3g\n",
                    simdWidthName(width), 1 / std::max(worst, 1e-300), worstTruncated);
        EXPECT_LT(worst, 0.25) << simdWidthName(width);
        EXPECT_GT(worstTruncated, 1000) << simdWidthName(width) << ": the truncation must matter here";
    }
}

// Where a decision is closest: a tone's first sample moved one unit at a time, so that its
// real sum moves by one and its amplitude passes whole numbers (one every m / 2 units of
// the sum). The estimate may settle a value only when every sum within its bound agrees;
// near a whole number it must leave the amplitude to the exact sums.
TEST(EstimateMargins, AmplitudesAtTheBoundaryAreLeftOpenAndSettledOnlyRight)
{
    const std::int32_t m = 735;
    const double increment = candidateIncrement(440.0, 44100);
    for (const SimdWidth width : availableSimdWidths()) {
        const KernelSet& k = kernelsFor(width);
        int open = 0;
        int settled = 0;
        for (int i = 0; i < 800; ++i) {
            std::vector<double> samples(static_cast<std::size_t>(padToLanes(m)), 0.0);
            double angle = 0;
            double absoluteSum = 0;
            for (std::int32_t n = 0; n < m; ++n) {
                samples[static_cast<std::size_t>(n)] = std::trunc(3000000.0 * std::cos(angle)) + (n == 0 ? i : 0);
                absoluteSum += std::fabs(samples[static_cast<std::size_t>(n)]);
                angle = angle + increment;
            }
            const OneCandidate sums = correlateOne(k, samples, m, increment);
            const double bound = correlationEstimateBound(absoluteSum, m, candidateIncrement(kBaseFrequency, 44100),
                                                          candidateIncrement(kFrequencyCeiling, 44100));
            const std::int32_t amplitude = settledAmplitude(sums.re, sums.im, bound, m);
            if (amplitude < 0) {
                ++open;
            } else {
                ++settled;
                EXPECT_EQ(amplitude, amplitudeFromSums(sums.exactRe, sums.exactIm, m))
                    << simdWidthName(width) << ", increment " << i;
            }
        }
        std::printf("%s: amplitudes around a boundary: %d left open, %d settled\n", simdWidthName(width), open,
                    settled);
        EXPECT_GT(open, 0) << simdWidthName(width) << ": near the boundary the estimate must not decide";
        EXPECT_GT(settled, 0) << simdWidthName(width) << ": away from it, it does";
    }
}

} // namespace
} // namespace quillwave
