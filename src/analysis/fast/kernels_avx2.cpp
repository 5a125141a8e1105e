// The fast engine's kernels for AVX2.
#include "analysis/fast/estimate_bounds.h"
#include "analysis/fast/kernel_set.h"
#include "analysis/fast/lanes_avx2.h"

namespace quillwave::fast::avx2 {

#include "analysis/fast/kernels.inl"

extern const KernelWidth kWidth{
    .width = SimdWidth::Avx2,
    .name = "avx2",
    .compileFlags = QUILLWAVE_KERNEL_FLAGS,
    .cpuNeeds = "avx2 fma",
    .kernels = kKernels,
};

} // namespace quillwave::fast::avx2
