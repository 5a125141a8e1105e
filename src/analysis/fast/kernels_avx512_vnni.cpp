// The AVX-512 width's coarse scan for CPUs with VNNI: vpdpwssd adds the widened pairs to the
// sums in one instruction where the plain kernel takes a multiply-add and an addition. Only
// this file is built with the VNNI flag, and the registry runs it only where the CPU has it.
#include "analysis/fast/kernel_set.h"
#include "analysis/fast/lanes_avx512.h"

namespace quillwave::fast::avx512_vnni {

// The AVX-512 lanes with the fused widening. vpdpwssd sums the two exact products (each word
// times one) with the 32-bit lane and wraps as vpaddd does, without saturating: the same
// integers as the plain step.
struct WordLanes : avx512::WordLanes {
    static I addPairs(I sums, I words) { return _mm512_dpwssd_epi32(sums, words, _mm512_set1_epi16(1)); }
};

#include "analysis/fast/coarse_kernels.inl"

void coarseSums(const CoarseSumsInput& input, const std::int16_t* const* frames, int frameCount, std::int32_t* re,
                std::int32_t* im)
{
    coarseSumsWith<WordLanes>(input, frames, frameCount, re, im);
}

extern const KernelVariant kVariant{
    .name = "vnni",
    .compileFlags = QUILLWAVE_KERNEL_FLAGS,
    .cpuNeeds = "avx512vnni",
    .coarseSums = coarseSums,
};

} // namespace quillwave::fast::avx512_vnni
