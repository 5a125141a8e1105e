#pragma once
// Double-precision lanes for the AVX2 kernels. Only the kernels' own translation unit,
// built with the AVX2 flags, includes this.
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <sleef.h>

namespace quillwave::fast::avx2 {

struct Lanes {
    static constexpr int kCount = 4;
    // Vector registers the width has: kernels size their side-by-side work by it.
    static constexpr int kRegisters = 16;
    using V = __m256d;

    static V load(const double* p) { return _mm256_loadu_pd(p); }

    // kCount integers, as doubles.

    static V loadInts(const std::int32_t* p)
    {
        return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }

    // p[0], p[stride], p[2 stride], ...

    static V loadStrided(const double* p, std::int32_t stride)
    {
        return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), p,
                                        _mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(stride)),
                                        _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
    }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V broadcast(double x) { return _mm256_set1_pd(x); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    // a x b + c, fused where the width has it. Only estimates use it: their bounds allow for
    // a rounding after the product, which fusing only leaves out.
    static V mulAdd(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    // a x b - c, likewise.
    static V mulSub(V a, V b, V c) { return _mm256_fmsub_pd(a, b, c); }
    static V abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }

    // Lane i of the result: the sum of v[i]'s lanes, for kCount vectors. For estimates only:
    // the order of the additions is a tree of its own (the bounds allow for any order).
    static V sumEach(const V* v)
    {
        const V pairs01 = _mm256_hadd_pd(v[0], v[1]); // v0 (0+1), v1 (0+1), v0 (2+3), v1 (2+3)
        const V pairs23 = _mm256_hadd_pd(v[2], v[3]);
        return _mm256_add_pd(_mm256_permute2f128_pd(pairs01, pairs23, 0x20),
                             _mm256_permute2f128_pd(pairs01, pairs23, 0x31));
    }

    // The trig primitive's vector forms: the same SLEEF functions, the same bits per lane.
    static void sinCos(V angle, V& sines, V& cosines)
    {
        const Sleef___m256d_2 r = Sleef_finz_sincosd4_u10avx2(angle);
        sines = r.x;
        cosines = r.y;
    }
    // For estimates only: SLEEF's faster form, within 3.5 ulp (the bounds allow for 1e-15).
    static void sinCosEstimate(V angle, V& sines, V& cosines)
    {
        const Sleef___m256d_2 r = Sleef_finz_sincosd4_u35avx2(angle);
        sines = r.x;
        cosines = r.y;
    }
    static V sine(V angle) { return Sleef_finz_sind4_u10avx2(angle); }

    // (cos, sin) pairs in lane order, the layout of a candidate row.
    static void storeCosSinPairs(double* p, V cosines, V sines)
    {
        const V even = _mm256_unpacklo_pd(cosines, sines); // c0 s0 c2 s2
        const V odd = _mm256_unpackhi_pd(cosines, sines);  // c1 s1 c3 s3
        _mm256_storeu_pd(p, _mm256_permute2f128_pd(even, odd, 0x20));
        _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(even, odd, 0x31));
    }

    // Whether every lane of a and b cuts to the same 32-bit integer (as the subtraction cuts).
    static bool sameTruncations(V a, V b)
    {
        const __m128i x = _mm256_cvttpd_epi32(a);
        const __m128i y = _mm256_cvttpd_epi32(b);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) == 0xFFFF;
    }
    static void subtractInts(std::int32_t* samples, V values)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples), _mm_sub_epi32(s, _mm256_cvttpd_epi32(values)));
    }
    static void addInts(std::int32_t* samples, V values)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples), _mm_add_epi32(s, _mm256_cvttpd_epi32(values)));
    }
};

// 16-bit lanes for the coarse scan: products keep their high halves, pairs of them are
// widened into 32-bit sums. Integer sums, so any order gives the same result.
struct WordLanes {
    static constexpr int kCount = 16;
    // Frames the coarse scan keeps in registers at once: two sums each, beside the rows.
    static constexpr int kCoarseFrames = 4;
    using I = __m256i;

    static I zero() { return _mm256_setzero_si256(); }
    static I load(const std::int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    // floor(a x b / 65536) per 16-bit lane: the arithmetic shift of the exact product.
    static I mulHigh(I a, I b) { return _mm256_mulhi_epi16(a, b); }
    // 16-bit lanes added, wrapping (callers keep the sums in range).
    static I addWords(I a, I b) { return _mm256_add_epi16(a, b); }
    // sums + the two 16-bit lanes of `words` in each 32-bit lane, widened (wrapping, as any
    // order of integer additions gives the same result).
    static I addPairs(I sums, I words)
    {
        return _mm256_add_epi32(sums, _mm256_madd_epi16(words, _mm256_set1_epi16(1)));
    }
    // Two consecutive 16-bit values, repeated in every 32-bit lane.
    static I broadcastPair(const std::int16_t* p)
    {
        std::int32_t word;
        std::memcpy(&word, p, sizeof word);
        return _mm256_set1_epi32(word);
    }
    static void store(std::int32_t* p, I a) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a); }
};

} // namespace quillwave::fast::avx2
