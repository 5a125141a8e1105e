// The fast engine's kernels for AVX-512F (with BW for the 16-bit lanes).
// GCC 12 takes the deliberately undefined upper input of its AVX-512 conversions for an
// uninitialised variable.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "analysis/fast/estimate_bounds.h"
#include "analysis/fast/kernel_set.h"
#include "analysis/fast/lanes_avx512.h"

namespace quillwave::fast::avx512_vnni {
extern const KernelVariant kVariant;
}

namespace quillwave::fast::avx512 {

#include "analysis/fast/kernels.inl"

extern const KernelWidth kWidth{
    .width = SimdWidth::Avx512,
    .name = "avx512",
    .compileFlags = QUILLWAVE_KERNEL_FLAGS,
    .cpuNeeds = "avx512f avx512bw avx512dq avx512vl avx2 fma",
    .kernels = kKernels,
    .variant = &avx512_vnni::kVariant,
};

} // namespace quillwave::fast::avx512
