#pragma once
// Double-precision lanes for the AVX-512F kernels. Only the kernels' own translation unit,
// built with the AVX-512 flags, includes this.
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <sleef.h>

namespace quillwave::fast::avx512 {

struct Lanes {
    static constexpr int kCount = 8;
    // Vector registers the width has: kernels size their side-by-side work by it.
    static constexpr int kRegisters = 32;
    using V = __m512d;

    static V load(const double* p) { return _mm512_loadu_pd(p); }

    // kCount integers, as doubles.

    static V loadInts(const std::int32_t* p)
    {
        return _mm512_cvtepi32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }

    // p[0], p[stride], p[2 stride], ...

    static V loadStrided(const double* p, std::int32_t stride)
    {
        return _mm512_i32gather_pd(
            _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(stride)), p, 8);
    }
    static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
    static V broadcast(double x) { return _mm512_set1_pd(x); }
    static V add(V a, V b) { return _mm512_add_pd(a, b); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    // a x b + c, fused where the width has it. Only estimates use it: their bounds allow for
    // a rounding after the product, which fusing only leaves out.
    static V mulAdd(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
    // a x b - c, likewise.
    static V mulSub(V a, V b, V c) { return _mm512_fmsub_pd(a, b, c); }
    static V abs(V a) { return _mm512_abs_pd(a); }

    // Lane i of the result: the sum of v[i]'s lanes, for kCount vectors. For estimates only:
    // the order of the additions is a tree of its own (the bounds allow for any order).
    static V sumEach(const V* v)
    {
        V pairs[4];
        for (int k = 0; k < 4; ++k)
            pairs[k] =
                _mm512_add_pd(_mm512_unpacklo_pd(v[2 * k], v[2 * k + 1]), _mm512_unpackhi_pd(v[2 * k], v[2 * k + 1]));
        const __m512i low = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
        const __m512i high = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
        const V quads0 = _mm512_add_pd(_mm512_permutex2var_pd(pairs[0], low, pairs[1]),
                                       _mm512_permutex2var_pd(pairs[0], high, pairs[1]));
        const V quads1 = _mm512_add_pd(_mm512_permutex2var_pd(pairs[2], low, pairs[3]),
                                       _mm512_permutex2var_pd(pairs[2], high, pairs[3]));
        const __m512i first = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
        const __m512i second = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
        return _mm512_add_pd(_mm512_permutex2var_pd(quads0, first, quads1),
                             _mm512_permutex2var_pd(quads0, second, quads1));
    }

    // The trig primitive's vector forms: the same SLEEF functions, the same bits per lane.
    static void sinCos(V angle, V& sines, V& cosines)
    {
        const Sleef___m512d_2 r = Sleef_finz_sincosd8_u10avx512f(angle);
        sines = r.x;
        cosines = r.y;
    }
    // For estimates only: SLEEF's faster form, within 3.5 ulp (the bounds allow for 1e-15).
    static void sinCosEstimate(V angle, V& sines, V& cosines)
    {
        const Sleef___m512d_2 r = Sleef_finz_sincosd8_u35avx512f(angle);
        sines = r.x;
        cosines = r.y;
    }
    static V sine(V angle) { return Sleef_finz_sind8_u10avx512f(angle); }

    // (cos, sin) pairs in lane order, the layout of a candidate row.
    static void storeCosSinPairs(double* p, V cosines, V sines)
    {
        const __m512i low = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11);
        const __m512i high = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
        _mm512_storeu_pd(p, _mm512_permutex2var_pd(cosines, low, sines));
        _mm512_storeu_pd(p + 8, _mm512_permutex2var_pd(cosines, high, sines));
    }

    // Whether every lane of a and b cuts to the same integer, and so to the same 32-bit one (as
    // the subtraction cuts). The 64-bit cut is one micro-op, the 32-bit one two; it can only
    // say "no" more often (two values past the 32-bit range that the 32-bit cut merges).
    static bool sameTruncations(V a, V b)
    {
        return _mm512_cmpeq_epi64_mask(_mm512_cvttpd_epi64(a), _mm512_cvttpd_epi64(b)) == 0xFF;
    }
    // samples[i] -= (or +=) values[i], wrapping.
    static void subtractInts(std::int32_t* samples, V values)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples), _mm256_sub_epi32(s, _mm512_cvttpd_epi32(values)));
    }
    static void addInts(std::int32_t* samples, V values)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples), _mm256_add_epi32(s, _mm512_cvttpd_epi32(values)));
    }
};

// 16-bit lanes for the coarse scan: products keep their high halves, pairs of them are
// widened into 32-bit sums. Integer sums, so any order gives the same result.
struct WordLanes {
    static constexpr int kCount = 32;
    // Frames the coarse scan keeps in registers at once: two sums each, beside the rows.
    static constexpr int kCoarseFrames = 8;
    using I = __m512i;

    static I zero() { return _mm512_setzero_si512(); }
    static I load(const std::int16_t* p) { return _mm512_loadu_si512(p); }
    // floor(a x b / 65536) per 16-bit lane: the arithmetic shift of the exact product.
    static I mulHigh(I a, I b) { return _mm512_mulhi_epi16(a, b); }
    // 16-bit lanes added, wrapping (callers keep the sums in range).
    static I addWords(I a, I b) { return _mm512_add_epi16(a, b); }
    // sums + the two 16-bit lanes of `words` in each 32-bit lane, widened (wrapping, as any
    // order of integer additions gives the same result).
    static I addPairs(I sums, I words)
    {
        return _mm512_add_epi32(sums, _mm512_madd_epi16(words, _mm512_set1_epi16(1)));
    }
    // Two consecutive 16-bit values, repeated in every 32-bit lane.
    static I broadcastPair(const std::int16_t* p)
    {
        std::int32_t word;
        std::memcpy(&word, p, sizeof word);
        return _mm512_set1_epi32(word);
    }
    static void store(std::int32_t* p, I a) { _mm512_storeu_si512(p, a); }
};

} // namespace quillwave::fast::avx512
