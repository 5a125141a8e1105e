// The fast engine's kernels for AdvSIMD (NEON) on arm64.
#include "analysis/fast/estimate_bounds.h"
#include "analysis/fast/kernel_set.h"
#include "analysis/fast/lanes_neon.h"

namespace quillwave::fast::neon {

#include "analysis/fast/kernels.inl"

extern const KernelWidth kWidth{
    .width = SimdWidth::Neon,
    .name = "neon",
    .compileFlags = QUILLWAVE_KERNEL_FLAGS,
    .cpuNeeds = "asimd",
    .kernels = kKernels,
};

} // namespace quillwave::fast::neon
