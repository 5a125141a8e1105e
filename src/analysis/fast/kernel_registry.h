#pragma once
#include <string>
#include <vector>

#include "analysis/fast/kernel_set.h"
#include "analysis/fast/simd_width.h"

namespace quillwave {

// The widths built for this processor, narrowest first: each kernels_<width>.cpp defines
// its entry (what it needs of the CPU, how it is compiled, its kernels).
const std::vector<const KernelWidth*>& kernelWidths();

// The entry of a width built for this processor; the narrowest one for any other width.
const KernelWidth& kernelWidth(SimdWidth width);
// The kernels of a width: with its faster form where the CPU runs it (what the engine runs),
// or with `fasterForm` false the width's own (for comparing the two).
const KernelSet& kernelsFor(SimdWidth width, bool fasterForm = true);
// The faster form kernelsFor(width) runs on this CPU, or null.
const KernelVariant* fasterFormFor(SimdWidth width);
// The name of the kernels kernelsFor runs: the width's, with its faster form's ("avx512 (vnni)").
std::string kernelsName(SimdWidth width, bool fasterForm = true);

// True when this CPU has every feature named in `needs` (as KernelWidth::cpuNeeds).
bool cpuRuns(const char* needs);
// A CPU feature name this build can test; cpuRuns takes any other as missing.
bool knownCpuFeature(const std::string& feature);

// The widest width this CPU runs.
SimdWidth supportedSimdWidth();
// Every width this CPU runs, narrowest first.
std::vector<SimdWidth> availableSimdWidths();

// The name of a width built for this processor ("scalar", "avx2", "avx512", "neon").
const char* simdWidthName(SimdWidth width);
// Parses a name of a width built for this processor; false for any other name.
bool parseSimdWidth(const std::string& name, SimdWidth& width);

// The width a new fast engine runs at, or why the analysis cannot run on this machine.
struct SimdChoice {
    enum class Problem {
        None,
        UnknownName, // QUILLWAVE_SIMD names no width of this build
        CpuTooOld,   // the CPU runs no width (an x86-64 CPU without FMA)
    };
    SimdWidth width = SimdWidth::Scalar;
    Problem problem = Problem::None;
    // The unknown name, or the features the narrowest width lacks.
    std::string detail;

    // The problem in one English line (empty when there is none).
    std::string message() const;
};

// `forced` (QUILLWAVE_SIMD when read from the environment; null or empty for none) forces a
// width, capped at what the CPU runs (a wider one would fault on its first instruction);
// otherwise the widest the CPU runs. The apps check the problem before any analysis: with
// one, nothing of the analysis may run.
SimdChoice chooseSimdWidth(const char* forced);
SimdChoice chooseSimdWidth();

} // namespace quillwave
