// The fast engine's kernels, written once over a lane type. Each kernels_<width>.cpp
// includes this inside its own namespace after defining `Lanes` and `WordLanes`, and is
// built with that width's instruction set, so the symbols of different widths never mix.
// It then defines the width's registry entry (KernelWidth) from kKernels.
//
// Exactness: a sum is always carried in one lane from its first term to its last; lanes
// only ever hold independent sums or element-wise values. Multiply and add stay separate
// instructions (the build forbids contraction), except in the estimates, whose bounds allow
// for the rounding a fused multiply-add leaves out.
//
// Nothing from a shared header is called here (an inline function compiled with these
// flags could be picked by the linker for baseline code); scripts/check-kernel-symbols.sh,
// run by the test suite, fails on any weak symbol outside the width's namespace.

using V = Lanes::V;
constexpr int kLanes = Lanes::kCount;
// Angles are generated into blocks this long, small enough to stay in the L1 data cache.
constexpr std::int32_t kBlock = 256;
static_assert(kBlock % 8 == 0 && 8 % kLanes == 0);

void sinCosArray(const double* angles, std::int32_t count, double* sines, double* cosines)
{
    std::int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        V s;
        V c;
        Lanes::sinCos(Lanes::load(angles + i), s, c);
        Lanes::store(sines + i, s);
        Lanes::store(cosines + i, c);
    }
    if (i < count) {
        double a[kLanes] = {};
        double s[kLanes];
        double c[kLanes];
        for (std::int32_t k = i; k < count; ++k)
            a[k - i] = angles[k];
        V vs;
        V vc;
        Lanes::sinCos(Lanes::load(a), vs, vc);
        Lanes::store(s, vs);
        Lanes::store(c, vc);
        for (std::int32_t k = i; k < count; ++k) {
            sines[k] = s[k - i];
            cosines[k] = c[k - i];
        }
    }
}

void sineArray(const double* angles, std::int32_t count, double* sines)
{
    std::int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes)
        Lanes::store(sines + i, Lanes::sine(Lanes::load(angles + i)));
    if (i < count) {
        double a[kLanes] = {};
        double s[kLanes];
        for (std::int32_t k = i; k < count; ++k)
            a[k - i] = angles[k];
        Lanes::store(s, Lanes::sine(Lanes::load(a)));
        for (std::int32_t k = i; k < count; ++k)
            sines[k] = s[k - i];
    }
}

// The angles of each row are one chain of additions; the rows' chains run side by side so
// that their latencies overlap, then the sine and cosine go along the row a vector at a time.
// Named variables rather than an array, and a function of its own, so that the running
// angles stay in registers (spilled around the trig calls, they went through memory on
// every addition).
template <int K>
__attribute__((noinline)) void fillAngles(double* angle, const double* increment, double (*block)[kBlock],
                                          std::int32_t n)
{
    static_assert(K >= 1 && K <= 4);
    double a0 = angle[0];
    double a1 = K > 1 ? angle[1] : 0.0;
    double a2 = K > 2 ? angle[2] : 0.0;
    double a3 = K > 3 ? angle[3] : 0.0;
    const double s0 = increment[0];
    const double s1 = K > 1 ? increment[1] : 0.0;
    const double s2 = K > 2 ? increment[2] : 0.0;
    const double s3 = K > 3 ? increment[3] : 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        block[0][i] = a0;
        a0 = a0 + s0;
        if constexpr (K > 1) {
            block[1][i] = a1;
            a1 = a1 + s1;
        }
        if constexpr (K > 2) {
            block[2][i] = a2;
            a2 = a2 + s2;
        }
        if constexpr (K > 3) {
            block[3][i] = a3;
            a3 = a3 + s3;
        }
    }
    angle[0] = a0;
    if constexpr (K > 1)
        angle[1] = a1;
    if constexpr (K > 2)
        angle[2] = a2;
    if constexpr (K > 3)
        angle[3] = a3;
}

template <int K>
void candidateRowsFixed(const double* increments, std::int32_t length, double* const* rows)
{
    double angle[K];
    double increment[K];
    double block[K][kBlock];
    for (int k = 0; k < K; ++k) {
        angle[k] = 0.0;
        increment[k] = increments[k];
    }
    for (std::int32_t first = 0; first < length; first += kBlock) {
        // Whole vectors: past `length` the extra angles only fill the row's padding.
        const std::int32_t rest = length - first;
        const std::int32_t n = rest < kBlock ? (rest + 7) / 8 * 8 : kBlock;
        fillAngles<K>(angle, increment, block, n);
        for (int k = 0; k < K; ++k) {
            double* out = rows[k] + 2 * first;
            for (std::int32_t i = 0; i < n; i += kLanes) {
                V s;
                V c;
                Lanes::sinCos(Lanes::load(&block[k][i]), s, c);
                Lanes::storeCosSinPairs(out + 2 * i, c, s);
            }
        }
    }
}

void candidateRows(const double* increments, int count, std::int32_t length, double* const* rows)
{
    // Up to four chains at a time keep the adds busy; more only add registers.
    while (count > 0) {
        switch (count) {
        case 1: candidateRowsFixed<1>(increments, length, rows); return;
        case 2: candidateRowsFixed<2>(increments, length, rows); return;
        case 3: candidateRowsFixed<3>(increments, length, rows); return;
        default: candidateRowsFixed<4>(increments, length, rows); break;
        }
        increments += 4;
        rows += 4;
        count -= 4;
    }
}

// One 128-bit accumulator per row holds (re, im); every row is summed from the first sample
// to the last, as the single-candidate correlation does. With AVX two rows share a 256-bit
// register: still one (re, im) pair per row, never two samples in one sum.
template <int K>
void correlateFixed(const double* const* rows, const double* samples, std::int32_t length, double* re, double* im)
{
#ifdef __AVX__
    constexpr int kPairs = K / 2;
    __m256d pair[kPairs > 0 ? kPairs : 1];
    __m128d single = _mm_setzero_pd();
    for (int k = 0; k < kPairs; ++k)
        pair[k] = _mm256_setzero_pd();
    for (std::int32_t n = 0; n < length; ++n) {
        const __m256d x = _mm256_set1_pd(samples[n]);
        for (int k = 0; k < kPairs; ++k)
            pair[k] = _mm256_add_pd(
                pair[k], _mm256_mul_pd(_mm256_loadu2_m128d(rows[2 * k + 1] + 2 * n, rows[2 * k] + 2 * n), x));
        if constexpr (K % 2 == 1)
            single = _mm_add_pd(single, _mm_mul_pd(_mm_loadu_pd(rows[K - 1] + 2 * n), _mm256_castpd256_pd128(x)));
    }
    for (int k = 0; k < kPairs; ++k) {
        double values[4];
        _mm256_storeu_pd(values, pair[k]);
        re[2 * k] = values[0];
        im[2 * k] = values[1];
        re[2 * k + 1] = values[2];
        im[2 * k + 1] = values[3];
    }
    if constexpr (K % 2 == 1) {
        double values[2];
        _mm_storeu_pd(values, single);
        re[K - 1] = values[0];
        im[K - 1] = values[1];
    }
#else
    using P = Pairs::P;
    P sum[K];
    for (int k = 0; k < K; ++k)
        sum[k] = Pairs::broadcast(0.0);
    for (std::int32_t n = 0; n < length; ++n) {
        const P x = Pairs::broadcast(samples[n]);
        for (int k = 0; k < K; ++k)
            sum[k] = Pairs::add(sum[k], Pairs::mul(Pairs::load(rows[k] + 2 * n), x));
    }
    for (int k = 0; k < K; ++k) {
        double pair[2];
        Pairs::store(pair, sum[k]);
        re[k] = pair[0];
        im[k] = pair[1];
    }
#endif
}

void correlateRows(const double* const* rows, int count, const double* samples, std::int32_t length, double* re,
                   double* im)
{
    switch (count) {
    case 1: return correlateFixed<1>(rows, samples, length, re, im);
    case 2: return correlateFixed<2>(rows, samples, length, re, im);
    case 3: return correlateFixed<3>(rows, samples, length, re, im);
    case 4: return correlateFixed<4>(rows, samples, length, re, im);
    case 5: return correlateFixed<5>(rows, samples, length, re, im);
    case 6: return correlateFixed<6>(rows, samples, length, re, im);
    case 7: return correlateFixed<7>(rows, samples, length, re, im);
    case 8: return correlateFixed<8>(rows, samples, length, re, im);
    case 9: return correlateFixed<9>(rows, samples, length, re, im);
    default: return;
    }
}

// The running angles angle, angle + increment, ... carried by addition, each sum rounded: with
// kWrite, `count` of them into out; the one after them returned either way. The same bits as
// the chain of additions, without its latency. While an angle stays within one binade
// [2^e, 2^(e+1)), its representable neighbours are the multiples of u = 2^(e-52), and it is one
// of them itself; so adding the increment and rounding to nearest adds the same multiple of u
// every time: the increment rounded to a multiple of u, w_u. A run of such additions gives
// angle + k w_u, every one exact (a multiple of u below 2^(e+1)). Only the addition that leaves
// the binade, one from zero, and an increment exactly halfway between two multiples (where the
// tie would go by the angle's last bit) are added one at a time as the chain adds them. The
// sink takes the angles: one(n, angle) for angle n, run(n, count, angle, w) for angles n + i =
// angle + i w, i < count (each sum exact, so any order of evaluation gives the same bits).
template <typename Sink>
double chainAngles(double angle, double increment, std::int32_t count, Sink& sink)
{
    const double reciprocal = 1 / increment;
    std::int32_t n = 0;
    while (n < count) {
        // The binade from the angle's exponent bits (the library's frexp and ldexp, called
        // here, cost more than the rest of a short run): angle in [2^(b-1023), 2^(b-1022)).
        // Angles too small for the unit to be a normal number go one at a time.
        const auto biased = static_cast<std::int64_t>(__builtin_bit_cast(std::uint64_t, angle) >> 52);
        const bool normal = angle > 0 && biased >= 53 && biased <= 2045;
        const double ceiling = __builtin_bit_cast(double, static_cast<std::uint64_t>(biased + 1) << 52);
        const std::int64_t unitBits = normal ? biased - 52 : 1;
        const double unit = __builtin_bit_cast(double, static_cast<std::uint64_t>(unitBits) << 52);
        // Times the unit's inverse, also a power of two (a normal number for every unit here):
        // the same exact quotient as dividing, without the division's latency.
        const double inverseUnit = __builtin_bit_cast(double, static_cast<std::uint64_t>(2046 - unitBits) << 52);
        const double units = increment * inverseUnit;
        const double whole = __builtin_floor(units);
        if (!normal || !(increment > 0) || units - whole == 0.5 || !(units < 0x1p52)) {
            sink.one(n, angle);
            ++n;
            angle = angle + increment;
            continue;
        }
        const double incrementUnits = __builtin_nearbyint(units) * unit;
        // The addition to x adds w_u while x + increment stays below the ceiling: ceiling - x is exact.
        const auto inBinade = [&](double k) { return ceiling - (angle + k * incrementUnits) > increment; };
        const std::int32_t left = count - n;
        // The additions to the ceiling: only a first guess, which the loops below correct. With
        // the increment at least 2^20 units, w_u is within 2^-21 of it, so for any count below
        // 2^21 the guess from its reciprocal (no division's latency) is within a few steps.
        const double room = ceiling - angle - increment;
        double runs = units >= 0x1p20      ? __builtin_floor(room * reciprocal) + 1
                      : incrementUnits > 0 ? __builtin_floor(room / incrementUnits) + 1
                                           : left;
        runs = runs < 0 ? 0 : (runs > left ? left : runs);
        while (runs > 0 && !inBinade(runs - 1))
            runs -= 1;
        while (runs < left && inBinade(runs))
            runs += 1;
        // Angles k = 0 .. runs: each of the first `runs` additions stays in the binade.
        const auto k = static_cast<std::int32_t>(runs);
        const std::int32_t written = k + 1 < left ? k + 1 : left;
        sink.run(n, written, angle, incrementUnits);
        n += written;
        if (written == k + 1)
            angle =
                (angle + runs * incrementUnits) + increment; // the addition out of the binade, as the chain makes it
        else
            angle = angle + written * incrementUnits; // still within the run
    }
    return angle;
}

// Writes every angle into out.
struct EveryAngle {
    double* out;
    void one(std::int32_t n, double angle) { out[n] = angle; }
    void run(std::int32_t n, std::int32_t count, double angle, double incrementUnits)
    {
        std::int32_t i = 0;
        if constexpr (kLanes > 1) {
            double first[kLanes];
            for (int l = 0; l < kLanes; ++l)
                first[l] = l;
            V offsets = Lanes::load(first);
            const V lanes = Lanes::broadcast(kLanes);
            const V base = Lanes::broadcast(angle);
            const V incrementVector = Lanes::broadcast(incrementUnits);
            for (; i + kLanes <= count; i += kLanes) {
                Lanes::store(out + n + i, Lanes::add(base, Lanes::mul(offsets, incrementVector)));
                offsets = Lanes::add(offsets, lanes);
            }
        }
        for (; i < count; ++i)
            out[n + i] = angle + i * incrementUnits;
    }
};

double runningAngles(double angle, double increment, std::int32_t count, double* out)
{
    EveryAngle sink{out};
    return chainAngles(angle, increment, count, sink);
}

// The synthesis estimate's rotations run as this many independent chains, vector k on the
// chain k mod kSineChains, so that their latencies overlap.
constexpr int kSineChains = 2;
constexpr std::int32_t kSineStride = kSineChains * kLanes; // the samples one rotation steps over

// Writes only the first kSineStride angles of each block, block b's at out + b kSineStride:
// the rotations' anchors, so that one chain reaches every block of a synthesis.
struct BlockAnchors {
    double* out;
    void one(std::int32_t n, double angle)
    {
        if (n % kBlock < kSineStride)
            out[n / kBlock * kSineStride + n % kBlock] = angle;
    }
    void run(std::int32_t n, std::int32_t count, double angle, double incrementUnits)
    {
        const std::int32_t end = n + count;
        for (std::int32_t first = n / kBlock * kBlock; first < end; first += kBlock) {
            const std::int32_t from = n > first ? n : first;
            const std::int32_t to = end < first + kSineStride ? end : first + kSineStride;
            for (std::int32_t i = from; i < to; ++i)
                out[first / kBlock * kSineStride + i - first] = angle + (i - n) * incrementUnits;
        }
    }
};

// values = sine x amplitude for one block, the sines from rotations carried from the
// primitive's sine and cosine of the block's first kSineStride running angles, `anchor`, each
// chain turned by kSineStride increments at a time. Where every sine within `bound` of the
// estimate gives the same integer, that is the reference's integer too (the product and the
// cut are monotonic): such a vector keeps the estimate's lower end. The others' offsets go
// into `open`; returns how many. values has room for a whole round of chains past `padded`.
std::int32_t estimateSines(const double* anchor, V rotateSin, V rotateCos, V bound, V amplitude, std::int32_t padded,
                           double* values, std::int32_t* open)
{
    V sn[kSineChains];
    V cs[kSineChains];
    for (int c = 0; c < kSineChains; ++c)
        Lanes::sinCosEstimate(Lanes::load(anchor + c * kLanes), sn[c], cs[c]);
    std::int32_t count = 0;
    for (std::int32_t first = 0; first < padded; first += kSineStride) {
        for (int c = 0; c < kSineChains; ++c) {
            const std::int32_t i = first + c * kLanes;
            const V low = Lanes::mul(Lanes::sub(sn[c], bound), amplitude);
            const V high = Lanes::mul(Lanes::add(sn[c], bound), amplitude);
            Lanes::store(values + i, low);
            if (!Lanes::sameTruncations(low, high) && i < padded)
                open[count++] = i;
            const V turned = Lanes::sub(Lanes::mul(cs[c], rotateCos), Lanes::mul(sn[c], rotateSin));
            sn[c] = Lanes::add(Lanes::mul(sn[c], rotateCos), Lanes::mul(cs[c], rotateSin));
            cs[c] = turned;
        }
    }
    return count;
}

// samples[0 .. n) -= (+= when `add`) trunc(values).
void applyValues(std::int32_t* samples, std::int32_t n, const double* values, bool add)
{
    const std::int32_t whole = n / kLanes * kLanes;
    std::int32_t i = 0;
    for (; i < whole; i += kLanes) {
        if (add)
            Lanes::addInts(samples + i, Lanes::load(values + i));
        else
            Lanes::subtractInts(samples + i, Lanes::load(values + i));
    }
    if (i < n) {
        // The last part vector works on a copy, so nothing past the frame is touched.
        std::int32_t tail[kLanes] = {};
        for (std::int32_t k = i; k < n; ++k)
            tail[k - i] = samples[k];
        if (add)
            Lanes::addInts(tail, Lanes::load(values + i));
        else
            Lanes::subtractInts(tail, Lanes::load(values + i));
        for (std::int32_t k = i; k < n; ++k)
            samples[k] = tail[k - i];
    }
}

// samples -= trunc(sine(angle) x amplitude) (+= when `add`) for the running angles. With
// `estimate`, each vector's sines come from rotations alone (estimateSines), and
// synthesisSineBound carries how far they drift from the running angles. The blocks' anchors
// come from one chain over the whole group of blocks; a block's running angles are generated
// only when some vector of it is left open, for the primitive to decide those (rare), from the
// block's first anchor, its first running angle. Returns the vectors the primitive decided.
std::int32_t synthesize(std::int32_t* samples, std::int32_t length, double amplitude, double increment, double angle,
                        bool add, bool estimate)
{
    static_assert(kBlock % kSineStride == 0);
    constexpr std::int32_t kGroup = 8; // blocks whose anchors one chain writes
    double block[kBlock];
    double values[kBlock + kSineStride];
    double anchors[kGroup * kSineStride];
    std::int32_t open[kBlock / kLanes];
    const V a = Lanes::broadcast(amplitude);
    V rotateSin;
    V rotateCos;
    Lanes::sinCosEstimate(Lanes::broadcast(kSineStride * increment), rotateSin, rotateCos);
    const V bound = Lanes::broadcast(
        synthesisSineBound(angle + (length + kSineStride) * increment * 1.01 + 1, increment, kBlock, kSineStride));
    std::int32_t exact = 0;
    for (std::int32_t first = 0; first < length; first += kBlock) {
        const std::int32_t rest = length - first;
        const std::int32_t n = rest < kBlock ? rest : kBlock;
        const std::int32_t padded = (n + kLanes - 1) / kLanes * kLanes;
        std::int32_t openCount = padded / kLanes;
        const std::int32_t inGroup = first / kBlock % kGroup;
        if (estimate) {
            if (inGroup == 0) {
                // Up to the next group's first angle, or the last block's last anchor.
                const std::int32_t groupEnd = first + kGroup * kBlock;
                const std::int32_t count =
                    groupEnd < length ? kGroup * kBlock : (length - 1 - first) / kBlock * kBlock + kSineStride;
                BlockAnchors sink{anchors};
                angle = chainAngles(angle, increment, count, sink);
            }
            const double* anchor = anchors + inGroup * kSineStride;
            openCount = estimateSines(anchor, rotateSin, rotateCos, bound, a, padded, values, open);
            if (openCount > 0)
                runningAngles(anchor[0], increment, padded, block);
        } else {
            for (std::int32_t k = 0; k < openCount; ++k)
                open[k] = k * kLanes;
            angle = runningAngles(angle, increment, padded, block);
        }
        for (std::int32_t k = 0; k < openCount; ++k)
            Lanes::store(values + open[k], Lanes::mul(Lanes::sine(Lanes::load(block + open[k])), a));
        exact += openCount;
        applyValues(samples + first, n, values, add);
    }
    return exact;
}

void levelSums(const double* amplitudes, const double* increments, double* angles, int slotCount,
               std::int32_t sampleCount, double* sums)
{
    V sum = Lanes::broadcast(0.0);
    for (std::int32_t n = 0; n < sampleCount; ++n) {
        V voice = Lanes::broadcast(0.0);
        for (int s = 0; s < slotCount; ++s) {
            const V angle = Lanes::load(angles + s * kLanes);
            voice = Lanes::add(Lanes::mul(Lanes::sine(angle), Lanes::load(amplitudes + s * kLanes)), voice);
            Lanes::store(angles + s * kLanes, Lanes::add(angle, Lanes::load(increments + s * kLanes)));
        }
        sum = Lanes::add(sum, Lanes::abs(voice));
    }
    Lanes::store(sums, sum);
}

#include "analysis/fast/coarse_kernels.inl"

void coarseSums(const CoarseSumsInput& input, const std::int16_t* const* frames, int frameCount, std::int32_t* re,
                std::int32_t* im)
{
    coarseSumsWith<WordLanes>(input, frames, frameCount, re, im);
}

// One slot of the level estimate: its sines by the recurrence s(n + 1) = 2 cos(w) s(n) - s(n - 1)
// from an exact sine and cosine of the running angle it restarts from, and that angle.
struct SlotRecurrence {
    V amplitude, increment, coefficient, angle, current, next;

    void begin(const double* amplitudes, const double* increments, const double* rotateCos, const double* rotateSin,
               const double* theta)
    {
        amplitude = Lanes::load(amplitudes);
        increment = Lanes::load(increments);
        const V wc = Lanes::load(rotateCos);
        coefficient = Lanes::add(wc, wc);
        angle = Lanes::load(theta);
        V cs;
        Lanes::sinCosEstimate(angle, current, cs);
        // The second sine turned from the first by the increment itself.
        next = Lanes::mulAdd(current, wc, Lanes::mul(cs, Lanes::load(rotateSin)));
    }
    // voice + this slot's sample, then one sample on.
    V addTo(V voice)
    {
        // Fused where the width has it: the bound allows for the roundings it leaves out.
        const V sum = Lanes::mulAdd(current, amplitude, voice);
        // The running angle as the reference carries it, for the next restart only: within a
        // restart the recurrence stands in for it, and the bound covers how far the two drift apart.
        angle = Lanes::add(angle, increment);
        const V after = Lanes::mulSub(coefficient, next, current);
        current = next;
        next = after;
        return sum;
    }
};

// Slots run side by side: six registers each, so four fit beside the sums where the width has
// 32 registers, two where it has 16.
constexpr int kLevelGroup = Lanes::kRegisters >= 32 ? 4 : 2;

// G slots' samples added onto voice[0 .. n), in slot order; their running angles move on n samples.
template <int G>
void rotateSlots(const double* amplitudes, const double* increments, const double* rotateCos, const double* rotateSin,
                 double* theta, double* voice, std::int32_t n)
{
    static_assert(G >= 1 && G <= 4);
    SlotRecurrence slot[G];
    for (int g = 0; g < G; ++g)
        slot[g].begin(amplitudes + g * kLanes, increments + g * kLanes, rotateCos + g * kLanes, rotateSin + g * kLanes,
                      theta + g * kLanes);
    for (std::int32_t i = 0; i < n; ++i) {
        V sum = Lanes::load(voice + i * kLanes);
        for (int g = 0; g < G; ++g)
            sum = slot[g].addTo(sum);
        Lanes::store(voice + i * kLanes, sum);
    }
    for (int g = 0; g < G; ++g)
        Lanes::store(theta + g * kLanes, slot[g].angle);
}

// The same sums as levelSums, estimated for a fraction of the cost. Each sine comes from a
// recurrence carried sample by sample from an exact sine and cosine of the running angle,
// taken afresh every kLevelReseed samples; the running angles themselves are the exact
// sequence. levelEstimateBound says how far the result can be from levelSums'.
void levelEstimate(const double* amplitudes, const double* increments, const double* angles, int slotCount,
                   std::int32_t sampleCount, double* sums)
{
    double theta[kSlotsPerVoice * kLanes];
    double rotateCos[kSlotsPerVoice * kLanes];
    double rotateSin[kSlotsPerVoice * kLanes];
    double voice[kLevelReseed * kLanes];
    for (int s = 0; s < slotCount; ++s) {
        Lanes::store(theta + s * kLanes, Lanes::load(angles + s * kLanes));
        V ws;
        V wc;
        Lanes::sinCosEstimate(Lanes::load(increments + s * kLanes), ws, wc);
        Lanes::store(rotateCos + s * kLanes, wc);
        Lanes::store(rotateSin + s * kLanes, ws);
    }
    V sum = Lanes::broadcast(0.0);
    for (std::int32_t first = 0; first < sampleCount; first += kLevelReseed) {
        const std::int32_t n = sampleCount - first < kLevelReseed ? sampleCount - first : kLevelReseed;
        for (std::int32_t i = 0; i < n; ++i)
            Lanes::store(voice + i * kLanes, Lanes::broadcast(0.0));
        // Slot by slot, in order, onto each sample's sum: the order levelSums adds them in.
        // Several slots at a time, so that their rotations, each a chain, overlap.
        for (int s = 0; s < slotCount;) {
            const int at = s * kLanes;
            const int take = slotCount - s < kLevelGroup ? slotCount - s : kLevelGroup;
            const auto rotate = take == 4   ? rotateSlots<4>
                                : take == 3 ? rotateSlots<3>
                                : take == 2 ? rotateSlots<2>
                                            : rotateSlots<1>;
            rotate(amplitudes + at, increments + at, rotateCos + at, rotateSin + at, theta + at, voice, n);
            s += take;
        }
        for (std::int32_t i = 0; i < n; ++i)
            sum = Lanes::add(sum, Lanes::abs(Lanes::load(voice + i * kLanes)));
    }
    Lanes::store(sums, sum);
}

// The correlation estimate's layout: lane p takes the stretch of the frame from p x span on,
// one sample a vector, so that one load feeds every lane's recurrence.
std::int32_t segmentSpan(std::int32_t length) { return (length + kLanes - 1) / kLanes; }

void segmentSamples(const double* samples, std::int32_t length, double* segmented)
{
    const std::int32_t span = segmentSpan(length);
    // Row i holds samples i, span + i, 2 span + i, ...: whole rows read at a stride while every
    // lane's stretch lies within the frame, the last rows lane by lane (past the frame: zeros,
    // which add nothing).
    const std::int32_t whole = length - (kLanes - 1) * span;
    std::int32_t i = 0;
    for (; i < whole && i < span; ++i)
        Lanes::store(segmented + static_cast<std::ptrdiff_t>(i) * kLanes, Lanes::loadStrided(samples + i, span));
    for (; i < span; ++i) {
        for (int p = 0; p < kLanes; ++p) {
            const std::int32_t n = p * span + i;
            segmented[i * kLanes + p] = n < length ? samples[n] : 0.0;
        }
    }
}

// The frame's integers as doubles, whole vectors, then laid out for the estimates.
void loadFrame(const std::int32_t* frame, std::int32_t length, double* samples, double* segmented)
{
    std::int32_t n = 0;
    for (; n + kLanes <= length; n += kLanes)
        Lanes::store(samples + n, Lanes::loadInts(frame + n));
    for (; n < length; ++n)
        samples[n] = frame[n];
    segmentSamples(samples, length, segmented);
}

// What the estimates' bounds are reckoned from, read from the segmented layout (sample n = p x
// span + i in lane p of row i). For integer samples the absolute values and their sums are
// integers below 2^53 at any frame length, so the first sum is exact whatever the order; the
// second rounds by a few ulps, far within the margin its users add.
void absoluteSums(const double* segmented, std::int32_t length, double* sums)
{
    const std::int32_t span = segmentSpan(length);
    // Four rows a round, each its own sums and its own running index (sample n of each lane),
    // so that no chain of additions waits on another.
    constexpr int kChains = 4;
    V index[kChains];
    V absolute[kChains];
    V moment[kChains];
    for (int k = 0; k < kChains; ++k) {
        double first[kLanes];
        for (int p = 0; p < kLanes; ++p)
            first[p] = static_cast<double>(p) * span + k;
        index[k] = Lanes::load(first);
        absolute[k] = Lanes::broadcast(0.0);
        moment[k] = Lanes::broadcast(0.0);
    }
    const V step = Lanes::broadcast(kChains);
    // Whole rounds, then the last rows one chain each.
    std::int32_t i = 0;
    for (; i + kChains <= span; i += kChains) {
        for (int k = 0; k < kChains; ++k) {
            const V x = Lanes::abs(Lanes::load(segmented + static_cast<std::ptrdiff_t>(i + k) * kLanes));
            absolute[k] = Lanes::add(absolute[k], x);
            moment[k] = Lanes::add(moment[k], Lanes::mul(x, index[k]));
            index[k] = Lanes::add(index[k], step);
        }
    }
    for (int k = 0; i < span; ++i, ++k) {
        const V x = Lanes::abs(Lanes::load(segmented + static_cast<std::ptrdiff_t>(i) * kLanes));
        absolute[k] = Lanes::add(absolute[k], x);
        moment[k] = Lanes::add(moment[k], Lanes::mul(x, index[k]));
    }
    double a[kLanes];
    double m[kLanes];
    Lanes::store(a, Lanes::add(Lanes::add(absolute[0], absolute[1]), Lanes::add(absolute[2], absolute[3])));
    Lanes::store(m, Lanes::add(Lanes::add(moment[0], moment[1]), Lanes::add(moment[2], moment[3])));
    sums[0] = 0;
    sums[1] = 0;
    for (int l = 0; l < kLanes; ++l) {
        sums[0] += a[l];
        sums[1] += m[l];
    }
}

// K candidates' resonators side by side over every lane's stretch: s(n) = x(n) + c s(n-1)
// - s(n-2), one multiply-add and one subtraction a sample. The chains are independent, so
// their latencies overlap; K is chosen so that states, coefficients and the sample stay in
// registers.
template <int K>
void resonate(const V* coefficients, const double* segmented, std::int32_t span, V* last, V* beforeLast)
{
    V s1[K];
    V s2[K];
    for (int k = 0; k < K; ++k) {
        s1[k] = Lanes::broadcast(0.0);
        s2[k] = Lanes::broadcast(0.0);
    }
    // Two samples a round, the states swapping roles, so that no state is ever copied.
    std::int32_t i = 0;
    for (; i + 2 <= span; i += 2) {
        const V x0 = Lanes::load(segmented + static_cast<std::ptrdiff_t>(i) * kLanes);
        for (int k = 0; k < K; ++k)
            s2[k] = Lanes::mulAdd(coefficients[k], s1[k], Lanes::sub(x0, s2[k]));
        const V x1 = Lanes::load(segmented + static_cast<std::ptrdiff_t>(i + 1) * kLanes);
        for (int k = 0; k < K; ++k)
            s1[k] = Lanes::mulAdd(coefficients[k], s2[k], Lanes::sub(x1, s1[k]));
    }
    if (i < span) {
        const V x = Lanes::load(segmented + static_cast<std::ptrdiff_t>(i) * kLanes);
        for (int k = 0; k < K; ++k) {
            last[k] = Lanes::mulAdd(coefficients[k], s1[k], Lanes::sub(x, s2[k]));
            beforeLast[k] = s1[k];
        }
        return;
    }
    for (int k = 0; k < K; ++k) {
        last[k] = s1[k];
        beforeLast[k] = s2[k];
    }
}

// Candidates run side by side: two states and a coefficient each, and the sample, in registers.
constexpr int kResonatorGroup =
    (Lanes::kRegisters - 1) / 3 < kMaxRungCandidates ? (Lanes::kRegisters - 1) / 3 : kMaxRungCandidates;

template <int K>
void resonateUpTo(int count, const V* coefficients, const double* segmented, std::int32_t span, V* last, V* beforeLast)
{
    if constexpr (K > 1) {
        if (count < K)
            return resonateUpTo<K - 1>(count, coefficients, segmented, span, last, beforeLast);
    }
    resonate<K>(coefficients, segmented, span, last, beforeLast);
}

// Estimates of the correlation sums correlateRows would give for the rows of `count` (at
// most nine) angle increments, without the rows, from the frame as segmentSamples lays it out.
// Each lane runs a resonator (Goertzel's recurrence) over its stretch of the frame with the
// coefficient 2 cos(increment); its last two states s1, s2 give the stretch's sum of x(n) e^(i
// (A - w (L - n))), w the increment, L its last sample and A that sample's angle, as (s1 -
// cos(w) s2 - i sin(w) s2) turned by e^(i A). The stretches' sums then add up to the frame's.
// correlationEstimateBound says how far the sums can be off and why.
void estimateCorrelations(const double* increments, int count, const double* segmented, std::int32_t length, double* re,
                          double* im)
{
    const std::int32_t span = segmentSpan(length);
    double incrementSines[kMaxRungCandidates + kLanes];
    double incrementCosines[kMaxRungCandidates + kLanes];
    for (int c = 0; c < count; c += kLanes) {
        double lanes[kLanes] = {};
        for (int l = 0; l < kLanes && c + l < count; ++l)
            lanes[l] = increments[c + l];
        V sn;
        V cs;
        Lanes::sinCosEstimate(Lanes::load(lanes), sn, cs);
        Lanes::store(incrementSines + c, sn);
        Lanes::store(incrementCosines + c, cs);
    }
    double lastIndex[kLanes];
    for (int p = 0; p < kLanes; ++p)
        lastIndex[p] = static_cast<double>((p + 1) * span - 1);
    const V lastIndices = Lanes::load(lastIndex);
    // Each candidate's sums, stretch by stretch (lane by lane).
    V stretchRe[kMaxRungCandidates + kLanes];
    V stretchIm[kMaxRungCandidates + kLanes];

    for (int first = 0; first < count; first += kResonatorGroup) {
        const int part = count - first < kResonatorGroup ? count - first : kResonatorGroup;
        V coefficients[kResonatorGroup];
        V last[kResonatorGroup];
        V beforeLast[kResonatorGroup];
        for (int k = 0; k < part; ++k)
            coefficients[k] = Lanes::broadcast(incrementCosines[first + k] + incrementCosines[first + k]);
        resonateUpTo<kResonatorGroup>(part, coefficients, segmented, span, last, beforeLast);
        for (int k = 0; k < part; ++k) {
            const int c = first + k;
            V angleSines;
            V angleCosines;
            Lanes::sinCosEstimate(Lanes::mul(lastIndices, Lanes::broadcast(increments[c])), angleSines, angleCosines);
            const V yr = Lanes::sub(last[k], Lanes::mul(Lanes::broadcast(incrementCosines[c]), beforeLast[k]));
            const V yi = Lanes::mul(Lanes::broadcast(incrementSines[c]), beforeLast[k]); // minus the imaginary part
            stretchRe[c] = Lanes::add(Lanes::mul(angleCosines, yr), Lanes::mul(angleSines, yi));
            stretchIm[c] = Lanes::sub(Lanes::mul(angleSines, yr), Lanes::mul(angleCosines, yi));
        }
    }
    // The stretches' sums added up, a vector of candidates at a time.
    for (int c = count; c < count + kLanes; ++c) {
        stretchRe[c] = Lanes::broadcast(0.0);
        stretchIm[c] = Lanes::broadcast(0.0);
    }
    double totalRe[kMaxRungCandidates + kLanes];
    double totalIm[kMaxRungCandidates + kLanes];
    for (int c = 0; c < count; c += kLanes) {
        Lanes::store(totalRe + c, Lanes::sumEach(stretchRe + c));
        Lanes::store(totalIm + c, Lanes::sumEach(stretchIm + c));
    }
    for (int c = 0; c < count; ++c) {
        re[c] = totalRe[c];
        im[c] = totalIm[c];
    }
}

// t^P by squaring: at most 2 log2(P) roundings.
template <int P>
V power(V t)
{
    if constexpr (P == 0)
        return Lanes::broadcast(1.0);
    else if constexpr (P % 2 == 1)
        return Lanes::mul(power<P - 1>(t), t);
    else {
        const V half = power<P / 2>(t);
        return Lanes::mul(half, half);
    }
}

// Moments side by side: G resonators with one coefficient over the samples weighted by
// (n - c)^kFirst .. (n - c)^(kFirst + G - 1), the weights formed as the samples pass (a
// multiplication a moment), so that no weighted copy of the frame is ever stored.
constexpr int kMomentGroup = (Lanes::kRegisters - 6) / 2 < 8 ? (Lanes::kRegisters - 6) / 2 : 8;
// Up to 15 moments in whole groups, three kinds of group at most.
static_assert((kMaxMoments - 2 + kMomentGroup) / kMomentGroup * kMomentGroup <= kMaxMoments &&
              (kMaxMoments - 2 + kMomentGroup) / kMomentGroup <= 3);

template <int kFirst>
void resonateMoments(V coefficient, const double* segmented, std::int32_t span, V offsets, V* last, V* beforeLast)
{
    constexpr int G = kMomentGroup;
    V s1[G];
    V s2[G];
    for (int k = 0; k < G; ++k) {
        s1[k] = Lanes::broadcast(0.0);
        s2[k] = Lanes::broadcast(0.0);
    }
    const V one = Lanes::broadcast(1.0);
    V t = offsets; // n - c in each lane
    // Two samples a round, the states swapping roles, as resonate does.
    std::int32_t i = 0;
    for (; i + 2 <= span; i += 2) {
        V y = Lanes::mul(Lanes::load(segmented + static_cast<std::ptrdiff_t>(i) * kLanes), power<kFirst>(t));
        for (int k = 0; k < G; ++k) {
            s2[k] = Lanes::mulAdd(coefficient, s1[k], Lanes::sub(y, s2[k]));
            y = Lanes::mul(y, t);
        }
        t = Lanes::add(t, one);
        y = Lanes::mul(Lanes::load(segmented + static_cast<std::ptrdiff_t>(i + 1) * kLanes), power<kFirst>(t));
        for (int k = 0; k < G; ++k) {
            s1[k] = Lanes::mulAdd(coefficient, s2[k], Lanes::sub(y, s1[k]));
            y = Lanes::mul(y, t);
        }
        t = Lanes::add(t, one);
    }
    if (i < span) {
        V y = Lanes::mul(Lanes::load(segmented + static_cast<std::ptrdiff_t>(i) * kLanes), power<kFirst>(t));
        for (int k = 0; k < G; ++k) {
            last[k] = Lanes::mulAdd(coefficient, s1[k], Lanes::sub(y, s2[k]));
            beforeLast[k] = s1[k];
            y = Lanes::mul(y, t);
        }
        return;
    }
    for (int k = 0; k < G; ++k) {
        last[k] = s1[k];
        beforeLast[k] = s2[k];
    }
}

// The frame's moments about its centre c = (length - 1) / 2 at the angle increment w, as the
// series' coefficients M_k / k!, M_k = the sum of x(n) (n - c)^k e^(i w (n - c)), k = 0 .. at
// least `wanted` - 1 (at most kMaxMoments - 1), from the frame as segmentSamples lays it out. Each lane runs the
// resonator of estimateCorrelations over its stretch of the weighted samples; its sum, taken
// at the stretch's last sample L, turns by e^(i w (L - c)), and the stretches add up.
// Returns how many moments it gave (whole groups). expansionEstimateBound says how far they
// can be off.
int estimateMoments(double increment, int wanted, const double* segmented, std::int32_t length, double* re, double* im)
{
    const std::int32_t span = segmentSpan(length);
    const double centre = (length - 1) * 0.5;
    double offset[kLanes];
    double turn[kLanes];
    for (int p = 0; p < kLanes; ++p) {
        offset[p] = p * span - centre;
        turn[p] = ((p + 1) * span - 1 - centre) * increment;
    }
    const V offsets = Lanes::load(offset);
    V turnSines;
    V turnCosines;
    Lanes::sinCosEstimate(Lanes::load(turn), turnSines, turnCosines);
    double sn = 0;
    double cs = 0;
    {
        double lanes[kLanes] = {increment};
        V s;
        V c;
        Lanes::sinCosEstimate(Lanes::load(lanes), s, c);
        double sines[kLanes];
        double cosines[kLanes];
        Lanes::store(sines, s);
        Lanes::store(cosines, c);
        sn = sines[0];
        cs = cosines[0];
    }
    const V coefficient = Lanes::broadcast(cs + cs);
    const int groups = (wanted + kMomentGroup - 1) / kMomentGroup;
    V stretchRe[kMaxMoments + kLanes];
    V stretchIm[kMaxMoments + kLanes];
    for (int g = 0; g < groups; ++g) {
        V last[kMomentGroup];
        V beforeLast[kMomentGroup];
        if (g == 0)
            resonateMoments<0>(coefficient, segmented, span, offsets, last, beforeLast);
        else if (g == 1)
            resonateMoments<kMomentGroup>(coefficient, segmented, span, offsets, last, beforeLast);
        else
            resonateMoments<2 * kMomentGroup>(coefficient, segmented, span, offsets, last, beforeLast);
        for (int k = 0; k < kMomentGroup; ++k) {
            const V yr = Lanes::sub(last[k], Lanes::mul(Lanes::broadcast(cs), beforeLast[k]));
            const V yi = Lanes::mul(Lanes::broadcast(sn), beforeLast[k]); // minus the imaginary part
            const int moment = g * kMomentGroup + k;
            stretchRe[moment] = Lanes::add(Lanes::mul(turnCosines, yr), Lanes::mul(turnSines, yi));
            stretchIm[moment] = Lanes::sub(Lanes::mul(turnSines, yr), Lanes::mul(turnCosines, yi));
        }
    }
    const int count = groups * kMomentGroup;
    for (int k = count; k < count + kLanes; ++k) {
        stretchRe[k] = Lanes::broadcast(0.0);
        stretchIm[k] = Lanes::broadcast(0.0);
    }
    double totalRe[kMaxMoments + kLanes];
    double totalIm[kMaxMoments + kLanes];
    for (int k = 0; k < count; k += kLanes) {
        Lanes::store(totalRe + k, Lanes::sumEach(stretchRe + k));
        Lanes::store(totalIm + k, Lanes::sumEach(stretchIm + k));
    }
    // The series' coefficients M_k / k!.
    double inverseFactorial = 1;
    for (int k = 0; k < count; ++k) {
        inverseFactorial = k == 0 ? 1.0 : inverseFactorial / k;
        re[k] = totalRe[k] * inverseFactorial;
        im[k] = totalIm[k] * inverseFactorial;
    }
    return count;
}

// Correlation sums for `count` (at most nine) increments w near the moments' increment w0, short
// of their turn e^(i w c), c the frame's centre: the series P = the sum over k of C_k (i d)^k,
// C_k = M_k / k!, d = w - w0. The turn changes no amplitude, so only a winner's phase needs it. The even powers of i d are the real powers of u = -d^2, so P = E(u) + i d
// O(u), E and O the series of the even and the odd coefficients: two short chains of Horner's
// scheme with a real variable, side by side, rather than one long complex chain. A vector of
// candidates at a time. See expansionEstimateBound.
void expandMoments(const double* coefficientsRe, const double* coefficientsIm, int moments, double centreIncrement,
                   const double* increments, int count, double* re, double* im)
{
    const int topEven = (moments - 1) / 2 * 2;
    const int topOdd = moments >= 2 ? (moments - 2) / 2 * 2 + 1 : -1;
    for (int first = 0; first < count; first += kLanes) {
        double lanes[kLanes];
        for (int l = 0; l < kLanes; ++l)
            lanes[l] = first + l < count ? increments[first + l] : centreIncrement;
        const V w = Lanes::load(lanes);
        const V d = Lanes::sub(w, Lanes::broadcast(centreIncrement));
        const V u = Lanes::sub(Lanes::broadcast(0.0), Lanes::mul(d, d));
        V evenRe = Lanes::broadcast(coefficientsRe[topEven]);
        V evenIm = Lanes::broadcast(coefficientsIm[topEven]);
        for (int k = topEven - 2; k >= 0; k -= 2) {
            evenRe = Lanes::mulAdd(evenRe, u, Lanes::broadcast(coefficientsRe[k]));
            evenIm = Lanes::mulAdd(evenIm, u, Lanes::broadcast(coefficientsIm[k]));
        }
        V oddRe = Lanes::broadcast(0.0);
        V oddIm = Lanes::broadcast(0.0);
        if (topOdd > 0) {
            oddRe = Lanes::broadcast(coefficientsRe[topOdd]);
            oddIm = Lanes::broadcast(coefficientsIm[topOdd]);
            for (int k = topOdd - 2; k >= 1; k -= 2) {
                oddRe = Lanes::mulAdd(oddRe, u, Lanes::broadcast(coefficientsRe[k]));
                oddIm = Lanes::mulAdd(oddIm, u, Lanes::broadcast(coefficientsIm[k]));
            }
        }
        // i d O = -d O_im + i d O_re.
        const V sumRe = Lanes::sub(evenRe, Lanes::mul(d, oddIm));
        const V sumIm = Lanes::mulAdd(d, oddRe, evenIm);
        double outRe[kLanes];
        double outIm[kLanes];
        Lanes::store(outRe, sumRe);
        Lanes::store(outIm, sumIm);
        for (int l = 0; l < kLanes && first + l < count; ++l) {
            re[first + l] = outRe[l];
            im[first + l] = outIm[l];
        }
    }
}

constexpr KernelSet kKernels{
    .sinCos = sinCosArray,
    .sine = sineArray,
    .runningAngles = runningAngles,
    .candidateRows = candidateRows,
    .correlateRows = correlateRows,
    .synthesize = synthesize,
    .levelSums = levelSums,
    .levelEstimate = levelEstimate,
    .levelLanes = kLanes,
    .coarseSums = coarseSums,
    .absoluteSums = absoluteSums,
    .segmentSamples = segmentSamples,
    .loadFrame = loadFrame,
    .estimateCorrelations = estimateCorrelations,
    .estimateMoments = estimateMoments,
    .expandMoments = expandMoments,
    .momentGroup = kMomentGroup,
};
