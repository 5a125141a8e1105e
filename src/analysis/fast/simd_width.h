#pragma once

namespace quillwave {

// The vector units the fast engine can run its kernels on (kernel_registry.h says which
// this build has and which the CPU runs). Every width gives the same bits; a wider one
// only does more lanes per instruction.
enum class SimdWidth { Scalar, Avx2, Avx512, Neon };

} // namespace quillwave
