#pragma once
// Double-precision lanes for the AdvSIMD (NEON) kernels of arm64: two doubles a vector.
// AdvSIMD is part of every arm64 CPU, so these build with the baseline flags.
#include <arm_neon.h>
#include <cstdint>
#include <cstring>
#include <sleef.h>

namespace quillwave::fast::neon {

struct Lanes {
    static constexpr int kCount = 2;
    // Vector registers the width has: kernels size their side-by-side work by it.
    static constexpr int kRegisters = 32;
    using V = float64x2_t;

    static V load(const double* p) { return vld1q_f64(p); }

    // kCount integers, as doubles.

    static V loadInts(const std::int32_t* p) { return vcvtq_f64_s64(vmovl_s32(vld1_s32(p))); }

    // p[0], p[stride], p[2 stride], ...

    static V loadStrided(const double* p, std::int32_t stride)
    {
        return vcombine_f64(vld1_f64(p), vld1_f64(p + stride));
    }
    static void store(double* p, V v) { vst1q_f64(p, v); }
    static V broadcast(double x) { return vdupq_n_f64(x); }
    static V add(V a, V b) { return vaddq_f64(a, b); }
    static V mul(V a, V b) { return vmulq_f64(a, b); }
    static V sub(V a, V b) { return vsubq_f64(a, b); }
    // a x b + c, fused where the width has it. Only estimates use it: their bounds allow for
    // a rounding after the product, which fusing only leaves out.
    static V mulAdd(V a, V b, V c) { return vfmaq_f64(c, a, b); }
    // a x b - c, likewise.
    static V mulSub(V a, V b, V c) { return vnegq_f64(vfmsq_f64(c, a, b)); }
    static V abs(V a) { return vabsq_f64(a); }

    // Lane i of the result: the sum of v[i]'s lanes, for kCount vectors. For estimates only:
    // the order of the additions is a tree of its own (the bounds allow for any order).
    static V sumEach(const V* v) { return vpaddq_f64(v[0], v[1]); }

    // The trig primitive's vector forms: the same SLEEF functions, the same bits per lane.
    static void sinCos(V angle, V& sines, V& cosines)
    {
        const Sleef_float64x2_t_2 r = Sleef_finz_sincosd2_u10advsimd(angle);
        sines = r.x;
        cosines = r.y;
    }
    // For estimates only: SLEEF's faster form, within 3.5 ulp (the bounds allow for 1e-15).
    static void sinCosEstimate(V angle, V& sines, V& cosines)
    {
        const Sleef_float64x2_t_2 r = Sleef_finz_sincosd2_u35advsimd(angle);
        sines = r.x;
        cosines = r.y;
    }
    static V sine(V angle) { return Sleef_finz_sind2_u10advsimd(angle); }

    // (cos, sin) pairs in lane order, the layout of a candidate row.
    static void storeCosSinPairs(double* p, V cosines, V sines)
    {
        vst1q_f64(p, vzip1q_f64(cosines, sines));
        vst1q_f64(p + 2, vzip2q_f64(cosines, sines));
    }

    // Whether every lane of a and b cuts to the same 32-bit integer (as the subtraction cuts).
    static bool sameTruncations(V a, V b)
    {
        const int32x2_t x = cut(a);
        const int32x2_t y = cut(b);
        return vget_lane_u64(vreinterpret_u64_u32(vceq_s32(x, y)), 0) == ~0ull;
    }

    // samples[i] -= (or +=) values[i] cut toward zero, wrapping; a value outside the int32
    // range (or NaN) counts as INT32_MIN, as truncToInt32 and the x86 conversion have it.
    static void subtractInts(std::int32_t* samples, V values)
    {
        vst1_s32(samples, vsub_s32(vld1_s32(samples), cut(values)));
    }
    static void addInts(std::int32_t* samples, V values)
    {
        vst1_s32(samples, vadd_s32(vld1_s32(samples), cut(values)));
    }

    static int32x2_t cut(V values)
    {
        const uint64x2_t inRange =
            vandq_u64(vcgtq_f64(values, vdupq_n_f64(-2147483649.0)), vcltq_f64(values, vdupq_n_f64(2147483648.0)));
        const int64x2_t whole = vbslq_s64(inRange, vcvtq_s64_f64(values), vdupq_n_s64(INT32_MIN));
        return vmovn_s64(whole);
    }
};

// A candidate row's (cos, sin) pair is one vector here.
struct Pairs : Lanes {
    using P = V;
};

// 16-bit lanes for the coarse scan, held as 128-bit registers: products keep their high
// halves, pairs of them are widened into 32-bit sums. Integer sums, so any order gives the
// same result.
struct WordLanes {
    static constexpr int kCount = 8;
    // Frames the coarse scan keeps in registers at once: two sums each, beside the rows.
    static constexpr int kCoarseFrames = 8;
    using I = int32x4_t;

    static I zero() { return vdupq_n_s32(0); }
    static I load(const std::int16_t* p) { return vreinterpretq_s32_s16(vld1q_s16(p)); }
    // floor(a x b / 65536) per 16-bit lane: the arithmetic shift of the exact product.
    static I mulHigh(I a, I b)
    {
        const int16x8_t x = vreinterpretq_s16_s32(a);
        const int16x8_t y = vreinterpretq_s16_s32(b);
        const int16x4_t low = vshrn_n_s32(vmull_s16(vget_low_s16(x), vget_low_s16(y)), 16);
        const int16x4_t high = vshrn_n_s32(vmull_high_s16(x, y), 16);
        return vreinterpretq_s32_s16(vcombine_s16(low, high));
    }
    // 16-bit lanes added, wrapping (callers keep the sums in range).
    static I addWords(I a, I b)
    {
        return vreinterpretq_s32_s16(vaddq_s16(vreinterpretq_s16_s32(a), vreinterpretq_s16_s32(b)));
    }
    // sums + the two 16-bit lanes of `words` in each 32-bit lane, widened (wrapping, as any
    // order of integer additions gives the same result).
    static I addPairs(I sums, I words) { return vpadalq_s16(sums, vreinterpretq_s16_s32(words)); }
    // Two consecutive 16-bit values, repeated in every 32-bit lane.
    static I broadcastPair(const std::int16_t* p)
    {
        std::int32_t word;
        std::memcpy(&word, p, sizeof word);
        return vdupq_n_s32(word);
    }
    static void store(std::int32_t* p, I a) { vst1q_s32(p, a); }
};

} // namespace quillwave::fast::neon
