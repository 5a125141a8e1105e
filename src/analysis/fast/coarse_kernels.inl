// The coarse scan's kernel, written once over a 16-bit lane type `WordLanes` that gives
// zero, load, store, mulHigh, addWords, addPairs and broadcastPair (and kCount,
// kCoarseFrames). kernels.inl includes it for every width; a width's faster form (an extra
// instruction set, its own kernels file) includes it with a lane type of its own.

// The sums of F frames with one vector of candidates (part .. part + kCount / 2 - 1 of each
// block of rows), all in registers. Each 32-bit lane is one candidate's sum; two kept high
// halves (-16384 .. 16383 each) add up within 16 bits, so one widening serves two sample pairs.
template <typename WordLanes, int F>
void coarseBlockSums(const CoarseSumsInput& input, const std::int16_t* const* frames, std::int32_t* re,
                     std::int32_t* im)
{
    using I = typename WordLanes::I;
    constexpr std::int32_t kCandidatesPerVector = WordLanes::kCount / 2;
    constexpr std::int32_t kPairWords = 2 * kCoarseBlock; // a sample pair of a whole block
    const std::int32_t length = input.paddedLength;
    for (std::int32_t block = input.first; block < input.last; block += kCoarseBlock) {
        const std::int16_t* cosines = input.cosines + static_cast<std::ptrdiff_t>(block) * length;
        const std::int16_t* sines = input.sines + static_cast<std::ptrdiff_t>(block) * length;
        for (std::int32_t part = 0; part < kCoarseBlock; part += kCandidatesPerVector) {
            I r[F];
            I q[F];
            for (int f = 0; f < F; ++f) {
                r[f] = WordLanes::zero();
                q[f] = WordLanes::zero();
            }
            for (std::int32_t i = 0; i < length; i += 4) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i / 2) * kPairWords + 2 * part;
                const I cv0 = WordLanes::load(cosines + at);
                const I cv1 = WordLanes::load(cosines + at + kPairWords);
                const I sv0 = WordLanes::load(sines + at);
                const I sv1 = WordLanes::load(sines + at + kPairWords);
                for (int f = 0; f < F; ++f) {
                    const I x0 = WordLanes::broadcastPair(frames[f] + i);
                    const I x1 = WordLanes::broadcastPair(frames[f] + i + 2);
                    r[f] = WordLanes::addPairs(
                        r[f], WordLanes::addWords(WordLanes::mulHigh(x0, cv0), WordLanes::mulHigh(x1, cv1)));
                    q[f] = WordLanes::addPairs(
                        q[f], WordLanes::addWords(WordLanes::mulHigh(x0, sv0), WordLanes::mulHigh(x1, sv1)));
                }
            }
            for (int f = 0; f < F; ++f) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(f) * input.candidates + block + part;
                WordLanes::store(re + at, r[f]);
                WordLanes::store(im + at, q[f]);
            }
        }
    }
}

// coarseBlockSums for a frame count known only at run time (at most F).
template <typename WordLanes, int F>
void coarseBlockSumsUpTo(const CoarseSumsInput& input, const std::int16_t* const* frames, int frameCount,
                         std::int32_t* re, std::int32_t* im)
{
    if (frameCount == F)
        coarseBlockSums<WordLanes, F>(input, frames, re, im);
    else if constexpr (F > 1)
        coarseBlockSumsUpTo<WordLanes, F - 1>(input, frames, frameCount, re, im);
}

template <typename WordLanes>
void coarseSumsWith(const CoarseSumsInput& input, const std::int16_t* const* frames, int frameCount, std::int32_t* re,
                    std::int32_t* im)
{
    if constexpr (WordLanes::kCount == 1) {
        // One lane: each word of a block has a sum of its own, and a candidate's two are added
        // at the end, so that the loop runs along the rows as they lie.
        const std::int32_t length = input.paddedLength;
        for (std::int32_t block = input.first; block < input.last; block += kCoarseBlock) {
            const std::int16_t* cosines = input.cosines + static_cast<std::ptrdiff_t>(block) * length;
            const std::int16_t* sines = input.sines + static_cast<std::ptrdiff_t>(block) * length;
            for (int f = 0; f < frameCount; ++f) {
                std::int32_t r[2 * kCoarseBlock] = {};
                std::int32_t q[2 * kCoarseBlock] = {};
                for (std::int32_t i = 0; i < length; i += 2) {
                    const std::int32_t x[2] = {frames[f][i], frames[f][i + 1]};
                    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * kCoarseBlock;
                    for (std::int32_t j = 0; j < 2 * kCoarseBlock; ++j) {
                        r[j] += (x[j % 2] * cosines[at + j]) >> 16;
                        q[j] += (x[j % 2] * sines[at + j]) >> 16;
                    }
                }
                for (std::int32_t k = 0; k < kCoarseBlock; ++k) {
                    re[f * input.candidates + block + k] = r[2 * k] + r[2 * k + 1];
                    im[f * input.candidates + block + k] = q[2 * k] + q[2 * k + 1];
                }
            }
        }
    } else {
        constexpr int kGroup = WordLanes::kCoarseFrames;
        for (int f = 0; f < frameCount; f += kGroup) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(f) * input.candidates;
            const int count = frameCount - f < kGroup ? frameCount - f : kGroup;
            coarseBlockSumsUpTo<WordLanes, kGroup>(input, frames + f, count, re + at, im + at);
        }
    }
}
