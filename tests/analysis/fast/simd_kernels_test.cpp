// The vector forms of the trig primitive and of the coarse scan, and the width choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/fast/kernel_registry.h"
#include "analysis/trig.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

// Angles as the analysis meets them: running sums far past one turn (up to the ~3350 rad of
// the longest frames), the quarter turns, tiny and negative values, and a count that leaves
// a part vector at the end.
std::vector<double> testAngles()
{
    std::vector<double> angles{0.0, -0.0, 1e-300, -2.5, 3.1415926535898, 6.2831853071796, 1.5707963267949, 3350.0};
    double a = 0;
    for (int i = 0; i < 3203; ++i) {
        angles.push_back(a);
        a = a + 1.0471975511965976 * 1.0000001;
    }
    return angles;
}

TEST(SimdTrig, EveryWidthGivesTheScalarPrimitivesBits)
{
    const std::vector<double> angles = testAngles();
    const auto count = static_cast<std::int32_t>(angles.size());
    for (const SimdWidth width : availableSimdWidths()) {
        const KernelSet& k = kernelsFor(width);
        std::vector<double> sines(angles.size());
        std::vector<double> cosines(angles.size());
        std::vector<double> sineOnly(angles.size());
        k.sinCos(angles.data(), count, sines.data(), cosines.data());
        k.sine(angles.data(), count, sineOnly.data());
        for (std::size_t i = 0; i < angles.size(); ++i) {
            const SinCos expected = sinCos(angles[i]);
            // Bit patterns, so that a -0 for a +0 shows too.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(sines[i]), std::bit_cast<std::uint64_t>(expected.sin))
                << simdWidthName(width) << " sin of " << angles[i];
            ASSERT_EQ(std::bit_cast<std::uint64_t>(cosines[i]), std::bit_cast<std::uint64_t>(expected.cos))
                << simdWidthName(width) << " cos of " << angles[i];
            ASSERT_EQ(std::bit_cast<std::uint64_t>(sineOnly[i]), std::bit_cast<std::uint64_t>(sine(angles[i])))
                << simdWidthName(width) << " sine of " << angles[i];
        }
    }
}

// The running angles without their chain of additions must be the chain's bits: from zero
// and from every start phase the engine meets, with increments of every candidate and component
// (55 Hz at 48000 Hz to 8000 Hz at 44100 Hz, and the level pass's grid), increments that are a
// power of two (their rounding ties) and increments too small to move a large angle at all.
TEST(SimdRunningAngles, EveryWidthGivesTheChainsBits)
{
    std::vector<double> increments{0x1p-3,
                                   0x1p-7,
                                   3.0 * 0x1p-9,
                                   1e-13,
                                   0x1p-1000,
                                   6.2831853071796 * 55 / 48000,
                                   6.2831853071796 * 8000 / 44100,
                                   6.2831853071796 * (80000000 / 10000.0) / 44100 / 3};
    std::uint32_t x = 5;
    for (int i = 0; i < 40; ++i) {
        x = x * 1664525u + 1013904223u;
        increments.push_back(6.2831853071796 * (55.0 + (x >> 8) % 7945) / 44100);
    }
    // Starts at the bottom of the doubles too, where a binade's unit is no normal number.
    const std::vector<double> starts{
        0.0, 6.2831853071796 / 65536, 1.0, 3.9, 6.2831853071796 * 65535 / 65536, 2048.0, 0x1p-1060, 0x1p-971, 0x1p-969};
    for (const SimdWidth width : availableSimdWidths()) {
        const KernelSet& k = kernelsFor(width);
        for (const double increment : increments) {
            for (const double start : starts) {
                for (const std::int32_t count : {1, 7, 735, 3203, 22050}) {
                    std::vector<double> out(static_cast<std::size_t>(count));
                    const double next = k.runningAngles(start, increment, count, out.data());
                    double angle = start;
                    for (std::int32_t n = 0; n < count; ++n) {
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(out[static_cast<std::size_t>(n)]),
                                  std::bit_cast<std::uint64_t>(angle))
                            << simdWidthName(width) << ": angle " << n << " from " << start << " by " << increment;
                        angle = angle + increment;
                    }
                    ASSERT_EQ(next, angle) << simdWidthName(width) << ": the next angle";
                }
            }
        }
    }
}

#if defined(__x86_64__)
constexpr const char* kUnknownWidth =
    "QUILLWAVE_SIMD=sse9 names no vector width of this build (one of: scalar, avx2, avx512)";
#else
constexpr const char* kUnknownWidth = "QUILLWAVE_SIMD=sse9 names no vector width of this build (one of: scalar, neon)";
#endif

TEST(SimdWidthChoice, ANameForcesItsWidthCappedAtWhatTheCpuRuns)
{
    const SimdWidth widest = supportedSimdWidth();
    EXPECT_EQ(availableSimdWidths().back(), widest);
    EXPECT_EQ(availableSimdWidths().front(), SimdWidth::Scalar);
    for (const KernelWidth* w : kernelWidths()) {
        const SimdChoice choice = chooseSimdWidth(w->name);
        EXPECT_EQ(choice.problem, SimdChoice::Problem::None) << w->name;
        EXPECT_EQ(choice.width, cpuRuns(w->cpuNeeds) ? w->width : widest) << w->name;
    }
    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(chooseSimdWidth(none).width, widest);
        EXPECT_EQ(chooseSimdWidth(none).problem, SimdChoice::Problem::None);
    }
}

TEST(SimdWidthChoice, AnUnknownNameIsRefusedInOneLine)
{
    for (const char* name : {"sse9", "AVX2x", "neon2"}) {
        const SimdChoice choice = chooseSimdWidth(name);
        EXPECT_EQ(choice.problem, SimdChoice::Problem::UnknownName) << name;
        EXPECT_EQ(choice.detail, name);
    }
    EXPECT_EQ(chooseSimdWidth("sse9").message(), kUnknownWidth);
    SimdChoice old;
    old.problem = SimdChoice::Problem::CpuTooOld;
    old.detail = "fma";
    EXPECT_EQ(old.message(), "this CPU lacks fma, which the analysis needs; it cannot convert on this machine");
    EXPECT_EQ(SimdChoice{}.message(), "");
}

// The command line refuses before it reads an input or writes an output.
TEST(SimdWidthChoice, TheCommandLineRefusesAnUnknownNameWithStatusTwo)
{
    test::TempDir dir;
    test::WaveSpec wave;
    wave.samples = test::sineSamples(735, 44100, {{440.0, 8000.0}});
    test::writeFile(dir / "a.wav", test::makeWave(wave));
    const char* saved = std::getenv("QUILLWAVE_SIMD");
    const std::string before = saved != nullptr ? saved : "";
    setenv("QUILLWAVE_SIMD", "sse9", 1);
    const test::CliResult r = test::runCliSplit("convert " + (dir / "a.wav").string());
    if (saved != nullptr)
        setenv("QUILLWAVE_SIMD", before.c_str(), 1);
    else
        unsetenv("QUILLWAVE_SIMD");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("quillwave-cli: ") + kUnknownWidth + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.dat"));
}

// Each width's entry is the one place that says what it is: its flags ask only for what it
// asks of the CPU, the CPU check knows every feature it names, and every kernel is there.
TEST(KernelRegistry, EveryEntryIsWholeAndAgreesWithItself)
{
    ASSERT_FALSE(kernelWidths().empty());
    int lanes = 0;
    for (const KernelWidth* w : kernelWidths()) {
        SCOPED_TRACE(w->name);
        EXPECT_EQ(&kernelWidth(w->width), w);
        EXPECT_STREQ(simdWidthName(w->width), w->name);
        SimdWidth parsed{};
        EXPECT_TRUE(parseSimdWidth(w->name, parsed));
        EXPECT_EQ(parsed, w->width);
        EXPECT_GT(w->kernels.levelLanes, lanes) << "narrowest first";
        lanes = w->kernels.levelLanes;

        std::istringstream needs(w->cpuNeeds);
        std::vector<std::string> features;
        for (std::string f; needs >> f;) {
            EXPECT_TRUE(knownCpuFeature(f)) << f;
            features.push_back(f);
        }
        std::istringstream flags(w->compileFlags);
        for (std::string flag; flags >> flag;) {
            ASSERT_EQ(flag.rfind("-m", 0), 0u) << flag;
            EXPECT_NE(std::find(features.begin(), features.end(), flag.substr(2)), features.end())
                << flag << " without the CPU feature";
        }
        const KernelSet& k = w->kernels;
        const void* kernels[] = {reinterpret_cast<const void*>(k.sinCos),
                                 reinterpret_cast<const void*>(k.sine),
                                 reinterpret_cast<const void*>(k.candidateRows),
                                 reinterpret_cast<const void*>(k.correlateRows),
                                 reinterpret_cast<const void*>(k.synthesize),
                                 reinterpret_cast<const void*>(k.levelSums),
                                 reinterpret_cast<const void*>(k.levelEstimate),
                                 reinterpret_cast<const void*>(k.coarseSums),
                                 reinterpret_cast<const void*>(k.estimateCorrelations)};
        for (const void* kernel : kernels)
            EXPECT_NE(kernel, nullptr);
    }
}

// A faster form's flags ask only for what its width and it ask of the CPU, and the engine
// runs it exactly where the CPU has what it needs.
TEST(KernelRegistry, AFasterFormRunsWhereTheCpuHasIt)
{
    for (const KernelWidth* w : kernelWidths()) {
        const KernelVariant* variant = w->variant;
        if (variant == nullptr) {
            EXPECT_EQ(fasterFormFor(w->width), nullptr);
            EXPECT_EQ(kernelsName(w->width), w->name);
            continue;
        }
        SCOPED_TRACE(variant->name);
        const std::string needs = std::string(w->cpuNeeds) + " " + variant->cpuNeeds;
        std::istringstream features(variant->cpuNeeds);
        for (std::string f; features >> f;)
            EXPECT_TRUE(knownCpuFeature(f)) << f;
        std::istringstream flags(variant->compileFlags);
        for (std::string flag; flags >> flag;) {
            ASSERT_EQ(flag.rfind("-m", 0), 0u) << flag;
            EXPECT_NE((" " + needs + " ").find(" " + flag.substr(2) + " "), std::string::npos)
                << flag << " without the CPU feature";
        }
        ASSERT_NE(variant->coarseSums, nullptr);
        EXPECT_EQ(kernelsFor(w->width, false).coarseSums, w->kernels.coarseSums);
        if (cpuRuns(needs.c_str())) {
            EXPECT_EQ(fasterFormFor(w->width), variant);
            EXPECT_EQ(kernelsFor(w->width).coarseSums, variant->coarseSums);
            EXPECT_EQ(kernelsName(w->width), std::string(w->name) + " (" + variant->name + ")");
            EXPECT_EQ(kernelsName(w->width, false), w->name);
        } else {
            EXPECT_EQ(fasterFormFor(w->width), nullptr);
            EXPECT_EQ(kernelsFor(w->width).coarseSums, w->kernels.coarseSums);
        }
    }
}

// Every width's coarse scan, its own and its faster form, gives each candidate the sum of its
// kept high halves, and writes nothing beyond the candidates asked for: rows and samples over
// the whole 16-bit range, frame counts that leave a part group, lengths of one to many steps.
TEST(SimdCoarseSums, EveryFormGivesTheSumsOfTheKeptHighHalves)
{
    constexpr std::int32_t kCandidates = 3 * kCoarseBlock;
    constexpr std::int32_t kUntouched = 0x5A5A5A5A;
    std::uint32_t noise = 7;
    // -32767 .. 32767 with the ends often: -32768 squared is the one product whose two kept
    // halves leave 16 bits, which the scan's rows and samples never hold.
    const auto word = [&] {
        noise = noise * 1664525u + 1013904223u;
        const std::uint32_t pick = noise >> 16;
        return static_cast<std::int16_t>(pick % 8 == 0 ? 32767 : pick % 8 == 1 ? -32767 : pick % 65535 - 32767);
    };
    const struct {
        std::int32_t paddedLength;
        int frameCount;
        std::int32_t first;
        std::int32_t last;
    } cases[] = {{32, 1, 0, kCandidates},   {64, 3, 16, 32},          {96, 4, 0, 16},
                 {32, 5, 32, 48},           {768, 8, 0, kCandidates}, {128, 9, 16, kCandidates},
                 {256, 13, 0, kCandidates}, {64, 16, 0, 32}};
    for (const auto& c : cases) {
        const std::size_t rowWords = static_cast<std::size_t>(kCandidates) * static_cast<std::size_t>(c.paddedLength);
        std::vector<std::int16_t> cosines(rowWords);
        std::vector<std::int16_t> sines(rowWords);
        for (std::size_t i = 0; i < rowWords; ++i) {
            cosines[i] = word();
            sines[i] = word();
        }
        std::vector<std::vector<std::int16_t>> samples(static_cast<std::size_t>(c.frameCount));
        std::vector<const std::int16_t*> frames;
        for (std::vector<std::int16_t>& frame : samples) {
            for (std::int32_t i = 0; i < c.paddedLength; ++i)
                frame.push_back(word());
            frames.push_back(frame.data());
        }
        const std::size_t sumCount = static_cast<std::size_t>(c.frameCount) * kCandidates;
        std::vector<std::int32_t> expectedRe(sumCount, kUntouched);
        std::vector<std::int32_t> expectedIm(sumCount, kUntouched);
        for (int f = 0; f < c.frameCount; ++f) {
            for (std::int32_t k = c.first; k < c.last; ++k) {
                std::int32_t re = 0;
                std::int32_t im = 0;
                for (std::int32_t i = 0; i < c.paddedLength; ++i) {
                    const std::size_t at = coarseRowIndex(k, i, c.paddedLength);
                    re += (samples[f][i] * cosines[at]) >> 16;
                    im += (samples[f][i] * sines[at]) >> 16;
                }
                expectedRe[static_cast<std::size_t>(f * kCandidates + k)] = re;
                expectedIm[static_cast<std::size_t>(f * kCandidates + k)] = im;
            }
        }
        const CoarseSumsInput input{cosines.data(), sines.data(), kCandidates, c.paddedLength, c.first, c.last};
        for (const SimdWidth width : availableSimdWidths()) {
            for (const bool fasterForm : {true, false}) {
                std::vector<std::int32_t> re(sumCount, kUntouched);
                std::vector<std::int32_t> im(sumCount, kUntouched);
                kernelsFor(width, fasterForm).coarseSums(input, frames.data(), c.frameCount, re.data(), im.data());
                const std::string what = kernelsName(width, fasterForm) + ", " + std::to_string(c.frameCount) +
                                         " frames of " + std::to_string(c.paddedLength) + ", candidates " +
                                         std::to_string(c.first) + " .. " + std::to_string(c.last);
                EXPECT_EQ(re, expectedRe) << what;
                EXPECT_EQ(im, expectedIm) << what;
            }
        }
    }
}

} // namespace
} // namespace quillwave
