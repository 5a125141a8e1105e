// The fast engine's kernels at one lane, for every processor: the fallback, and the
// yardstick the vector widths are tested against (it calls the trig primitive itself).
#include "analysis/fast/estimate_bounds.h"
#include "analysis/fast/kernel_set.h"
#include "analysis/fast/lanes_scalar.h"

namespace quillwave::fast::scalar {

#include "analysis/fast/kernels.inl"

// The trig primitive is built for FMA on x86-64 (SLEEF's deterministic scalar functions
// need it) and FMA is part of every arm64 CPU, so on x86-64 this width needs it too.
// clang-format off
extern const KernelWidth kWidth{
    .width = SimdWidth::Scalar,
    .name = "scalar",
    .compileFlags = QUILLWAVE_KERNEL_FLAGS,
#if defined(__x86_64__)
    .cpuNeeds = "fma",
#else
    .cpuNeeds = "",
#endif
    .kernels = kKernels,
};
// clang-format on

} // namespace quillwave::fast::scalar
