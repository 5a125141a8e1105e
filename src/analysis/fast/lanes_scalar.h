#pragma once
// One lane: the fallback for CPUs without a vector width, built for the baseline of its
// processor. It calls the trig primitive itself, so it is the yardstick the vector widths
// are tested against.
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "analysis/fixed_point.h"
#include "analysis/trig.h"

namespace quillwave::fast::scalar {

struct Lanes {
    static constexpr int kCount = 1;
    // Vector registers the width has: kernels size their side-by-side work by it.
    static constexpr int kRegisters = 16;
    using V = double;

    static V load(const double* p) { return *p; }

    // kCount integers, as doubles.

    static V loadInts(const std::int32_t* p) { return static_cast<double>(*p); }

    // p[0], p[stride], p[2 stride], ...

    static V loadStrided(const double* p, std::int32_t /*stride*/) { return *p; }
    static void store(double* p, V v) { *p = v; }
    static V broadcast(double x) { return x; }
    static V add(V a, V b) { return a + b; }
    static V mul(V a, V b) { return a * b; }
    static V sub(V a, V b) { return a - b; }
    // a x b + c, fused where the width has it. Only estimates use it: their bounds allow for
    // a rounding after the product, which fusing only leaves out.
    static V mulAdd(V a, V b, V c) { return a * b + c; }
    // a x b - c, likewise.
    static V mulSub(V a, V b, V c) { return a * b - c; }
    static V abs(V a) { return std::fabs(a); }

    // Lane i of the result: the sum of v[i]'s lanes, for kCount vectors. For estimates only:
    // the order of the additions is a tree of its own (the bounds allow for any order).
    static V sumEach(const V* v) { return v[0]; }

    static void sinCos(V angle, V& sines, V& cosines)
    {
        const SinCos r = quillwave::sinCos(angle);
        sines = r.sin;
        cosines = r.cos;
    }
    // For estimates only: the primitive itself here.
    static void sinCosEstimate(V angle, V& sines, V& cosines) { sinCos(angle, sines, cosines); }
    static V sine(V angle) { return quillwave::sine(angle); }

    static void storeCosSinPairs(double* p, V cosines, V sines)
    {
        p[0] = cosines;
        p[1] = sines;
    }

    // Whether a and b cut to the same 32-bit integer (as the subtraction cuts).
    static bool sameTruncations(V a, V b) { return truncToInt32(a) == truncToInt32(b); }
    static void subtractInts(std::int32_t* samples, V values)
    {
        *samples = wrappingSubtract(*samples, truncToInt32(values));
    }
    static void addInts(std::int32_t* samples, V values)
    {
        *samples = static_cast<std::int32_t>(static_cast<std::uint32_t>(*samples) +
                                             static_cast<std::uint32_t>(truncToInt32(values)));
    }
};

// A candidate row's (cos, sin) pair in the two lanes of the baseline's 128-bit vectors: one
// row's two sums side by side, each lane its own sum.
struct Pairs {
#if defined(__x86_64__)
    using P = __m128d;
    static P load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, P v) { _mm_storeu_pd(p, v); }
    static P broadcast(double x) { return _mm_set1_pd(x); }
    static P add(P a, P b) { return _mm_add_pd(a, b); }
    static P mul(P a, P b) { return _mm_mul_pd(a, b); }
#elif defined(__aarch64__)
    using P = float64x2_t;
    static P load(const double* p) { return vld1q_f64(p); }
    static void store(double* p, P v) { vst1q_f64(p, v); }
    static P broadcast(double x) { return vdupq_n_f64(x); }
    static P add(P a, P b) { return vaddq_f64(a, b); }
    static P mul(P a, P b) { return vmulq_f64(a, b); }
#endif
};

// The coarse scan's 16-bit lanes: the baseline's 128-bit vectors on x86-64 (SSE2), as for
// Pairs. Elsewhere it runs sample by sample.
#if defined(__x86_64__)
struct WordLanes {
    static constexpr int kCount = 8;
    // Frames the coarse scan keeps in registers at once: two sums each, beside the rows.
    static constexpr int kCoarseFrames = 4;
    using I = __m128i;

    static I zero() { return _mm_setzero_si128(); }
    static I load(const std::int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    // floor(a x b / 65536) per 16-bit lane: the arithmetic shift of the exact product.
    static I mulHigh(I a, I b) { return _mm_mulhi_epi16(a, b); }
    // 16-bit lanes added, wrapping (callers keep the sums in range).
    static I addWords(I a, I b) { return _mm_add_epi16(a, b); }
    // sums + the two 16-bit lanes of `words` in each 32-bit lane, widened (wrapping, as any
    // order of integer additions gives the same result).
    static I addPairs(I sums, I words) { return _mm_add_epi32(sums, _mm_madd_epi16(words, _mm_set1_epi16(1))); }
    // Two consecutive 16-bit values, repeated in every 32-bit lane.
    static I broadcastPair(const std::int16_t* p)
    {
        std::int32_t word;
        std::memcpy(&word, p, sizeof word);
        return _mm_set1_epi32(word);
    }
    static void store(std::int32_t* p, I a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a); }
};
#else
struct WordLanes {
    static constexpr int kCount = 1;
};
#endif

} // namespace quillwave::fast::scalar
