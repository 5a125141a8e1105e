// The vector forms of the trig primitive and the width choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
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

} // namespace
} // namespace quillwave
