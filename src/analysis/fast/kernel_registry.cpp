/*
 * Picks which vector width of the fast engine's kernels this machine runs, and reports why none
 * can run. Each built width is declared through kernel_widths.inc and collected once into a list
 * sorted narrowest first. Every lookup goes through that list. CPU features are tested by name:
 * compiler builtins on x86-64, the auxiliary vector on AArch64. chooseSimdWidth combines the
 * QUILLWAVE_SIMD override with those tests; kernelsFor swaps in a width's faster coarse scan where
 * the CPU also has that variant's features.
 */
#include "analysis/fast/kernel_registry.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#if defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace quillwave {

// Each width built for this processor defines quillwave::fast::<name>::kWidth; CMake lists
// them in kernel_widths.inc as QUILLWAVE_KERNEL_WIDTH(name).
namespace fast {
// Declares each listed width's kWidth so that kernelWidths below can take its address; the same
// include is expanded again there with a different macro.
#define QUILLWAVE_KERNEL_WIDTH(name) \
    namespace name {                 \
    extern const KernelWidth kWidth; \
    }
#include "analysis/fast/kernel_widths.inc"
#undef QUILLWAVE_KERNEL_WIDTH
} // namespace fast

namespace {

// Splits on whitespace, so an empty or all-space needs string yields no words, and cpuRuns then
// returns true.
std::vector<std::string> words(const char* text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// 1 when the CPU has the feature, 0 when not, -1 for a name this build cannot test.
// __builtin_cpu_supports takes only a literal, so each feature is spelt out once here.
int testFeature(const std::string& feature)
{
#if defined(__x86_64__)
    // Runs before any __builtin_cpu_supports query, as those queries require on GCC.
    __builtin_cpu_init();
    if (feature == "fma")
        return __builtin_cpu_supports("fma") ? 1 : 0;
    if (feature == "avx2")
        return __builtin_cpu_supports("avx2") ? 1 : 0;
    if (feature == "avx512f")
        return __builtin_cpu_supports("avx512f") ? 1 : 0;
    if (feature == "avx512bw")
        return __builtin_cpu_supports("avx512bw") ? 1 : 0;
    if (feature == "avx512dq")
        return __builtin_cpu_supports("avx512dq") ? 1 : 0;
    if (feature == "avx512vl")
        return __builtin_cpu_supports("avx512vl") ? 1 : 0;
    if (feature == "avx512vnni")
        return __builtin_cpu_supports("avx512vnni") ? 1 : 0;
#elif defined(__aarch64__)
    if (feature == "asimd")
        return (getauxval(AT_HWCAP) & HWCAP_ASIMD) != 0;
#endif
    // Unrecognised names, and every name on other architectures, land here.
    return -1;
}

} // namespace

bool knownCpuFeature(const std::string& feature) { return testFeature(feature) >= 0; }

bool cpuRuns(const char* needs)
{
    for (const std::string& feature : words(needs))
        if (testFeature(feature) != 1)
            return false;
    return true;
}

const std::vector<const KernelWidth*>& kernelWidths()
{
    // Built once, on the first call; later calls return the same vector.
    static const std::vector<const KernelWidth*> widths = [] {
        std::vector<const KernelWidth*> built{
#define QUILLWAVE_KERNEL_WIDTH(name) &fast::name::kWidth,
#include "analysis/fast/kernel_widths.inc"
#undef QUILLWAVE_KERNEL_WIDTH
        };
        // Narrowest first: by the lanes of a vector.
        std::stable_sort(built.begin(), built.end(), [](const KernelWidth* a, const KernelWidth* b) {
            return a->kernels.levelLanes < b->kernels.levelLanes;
        });
        return built;
    }();
    return widths;
}

const KernelWidth& kernelWidth(SimdWidth width)
{
    for (const KernelWidth* w : kernelWidths())
        if (w->width == width)
            return *w;
    // Falls back to the narrowest entry.
    return *kernelWidths().front();
}

const KernelVariant* fasterFormFor(SimdWidth width)
{
    const KernelWidth& entry = kernelWidth(width);
    const KernelVariant* variant = entry.variant;
    // The variant counts only when the CPU has both the width's features and the variant's extra
    // ones.
    return variant != nullptr && cpuRuns(entry.cpuNeeds) && cpuRuns(variant->cpuNeeds) ? variant : nullptr;
}

const KernelSet& kernelsFor(SimdWidth width, bool fasterForm)
{
    // Each width's kernels with its faster form in, in the order of kernelWidths().
    static const std::vector<KernelSet> faster = [] {
        std::vector<KernelSet> sets;
        for (const KernelWidth* w : kernelWidths()) {
            sets.push_back(w->kernels);
            if (const KernelVariant* variant = fasterFormFor(w->width))
                sets.back().coarseSums = variant->coarseSums;
        }
        return sets;
    }();
    const KernelWidth& entry = kernelWidth(width);
    if (!fasterForm)
        return entry.kernels;
    const auto& widths = kernelWidths();
    // entry is an element of the list itself, so find matches it by address. For example, the
    // second width in the list maps to faster[1].
    return faster[static_cast<std::size_t>(std::find(widths.begin(), widths.end(), &entry) - widths.begin())];
}

std::string kernelsName(SimdWidth width, bool fasterForm)
{
    const KernelVariant* variant = fasterForm ? fasterFormFor(width) : nullptr;
    return std::string(simdWidthName(width)) + (variant != nullptr ? std::string(" (") + variant->name + ")" : "");
}

std::vector<SimdWidth> availableSimdWidths()
{
    std::vector<SimdWidth> widths;
    for (const KernelWidth* w : kernelWidths())
        if (cpuRuns(w->cpuNeeds))
            widths.push_back(w->width);
    return widths;
}

SimdWidth supportedSimdWidth()
{
    const std::vector<SimdWidth> widths = availableSimdWidths();
    // The list is sorted narrowest first, so back() is the widest runnable width. If none runs,
    // the narrowest is reported anyway.
    return widths.empty() ? kernelWidths().front()->width : widths.back();
}

const char* simdWidthName(SimdWidth width) { return kernelWidth(width).name; }

bool parseSimdWidth(const std::string& name, SimdWidth& width)
{
    for (const KernelWidth* w : kernelWidths()) {
        if (name == w->name) {
            width = w->width;
            return true;
        }
    }
    return false;
}

std::string SimdChoice::message() const
{
    switch (problem) {
    case Problem::None: break;
    case Problem::UnknownName: {
        std::string names;
        for (const KernelWidth* w : kernelWidths())
            names += std::string(names.empty() ? "" : ", ") + w->name;
        return "QUILLWAVE_SIMD=" + detail + " names no vector width of this build (one of: " + names + ")";
    }
    case Problem::CpuTooOld:
        return "this CPU lacks " + detail + ", which the analysis needs; it cannot convert on this machine";
    }
    return "";
}

SimdChoice chooseSimdWidth(const char* forced)
{
    SimdChoice choice;
    const KernelWidth& narrowest = *kernelWidths().front();
    choice.width = narrowest.width;
    // If even the narrowest width cannot run, no width can. detail then lists each missing
    // feature, space separated, so a CPU lacking only fma gives "fma".
    if (!cpuRuns(narrowest.cpuNeeds)) {
        choice.problem = SimdChoice::Problem::CpuTooOld;
        for (const std::string& feature : words(narrowest.cpuNeeds))
            if (testFeature(feature) != 1)
                choice.detail += (choice.detail.empty() ? "" : " ") + feature;
        return choice;
    }
    const SimdWidth widest = supportedSimdWidth();
    choice.width = widest;
    // Without an override, the widest runnable width is the answer.
    if (forced == nullptr || *forced == '\0')
        return choice;
    SimdWidth width = widest;
    // An unknown name keeps the widest width but records the problem, and the name goes into
    // detail for message().
    if (!parseSimdWidth(forced, width)) {
        choice.problem = SimdChoice::Problem::UnknownName;
        choice.detail = forced;
        return choice;
    }
    // A width the CPU lacks would fault on its first instruction: the widest it runs instead.
    if (cpuRuns(kernelWidth(width).cpuNeeds))
        choice.width = width;
    // If the forced width does not run, choice keeps the widest width and the problem stays None.
    return choice;
}

SimdChoice chooseSimdWidth() { return chooseSimdWidth(std::getenv("QUILLWAVE_SIMD")); }

} // namespace quillwave
