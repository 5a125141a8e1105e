#include "analysis/fast/estimate_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/fast/kernel_set.h"
#include "analysis/fixed_point.h"
#include "analysis/fine_estimator.h"
#include "analysis/level_pass.h"

namespace quillwave {
namespace {

constexpr double kRounding = 0x1p-53; // half an ulp of 1: the relative rounding error
// What the trig primitive may be off from the true sine or cosine: its documented bound is
// one ulp; the estimates' faster SLEEF form (Lanes::sinCosEstimate) is documented within 3.5
// ulp, at most 3.5 x 2^-52 = 7.8e-16 for values up to 1. Allowed here with room to spare.
constexpr double kPrimitiveError = 1e-15;

// The rotation both estimates carry, restarted from the primitive every `reseed` samples:
// how far it can be from the true unit vector of its angle. The start is off by the
// primitive's error, and each rotation adds the error of the rotation's own cosine and sine and
// the rounding of the complex product.
double rotationError(double reseed)
{
    return std::sqrt(2.0) * kPrimitiveError + reseed * (std::sqrt(2.0) * kPrimitiveError + 3 * kRounding) * 1.001;
}

} // namespace

double correlationEstimateBound(double absoluteSum, std::int32_t frameLength, double smallestIncrement,
                                double largestIncrement)
{
    // Every term below is a factor of the frame's absolute sum S: each error is linear in the
    // samples, and a lane's stretch adds at most its own part of S.
    const double m = frameLength;
    // A lane's stretch is never longer than the frame padded to whole vectors.
    const double span = m + kLanePadding;
    const double largestAngle = (m + kLanePadding) * largestIncrement * 1.01 + 1;
    // sin(w) >= w - w^3/6 for w >= 0: the smallest increment's sine from below. Increments lie in
    // (0, pi/2), where the sine grows, so every candidate's sin(w) is at least this.
    const double smallestSine = smallestIncrement - smallestIncrement * smallestIncrement * smallestIncrement / 6;
    // The resonator's states are sums of x(k) U(n - k)(cos w), U the Chebyshev polynomials of
    // the second kind, |U(j)(cos w)| = |sin((j + 1) w) / sin w| <= min(j + 1, 1 / sin w): no
    // state exceeds S times this gain.
    const double gain = std::min(span, 1.01 / smallestSine);

    // 1. The reference against the exact sum of x(n) e^(i a(n)) over its own running angles
    //    a(n): the primitive's error, a rounding per product and per addition (the running
    //    sum never exceeds S).
    const double reference = kPrimitiveError + (m + 1) * kRounding;
    // 2. The angles the estimate stands for. The coefficient 2 cos(w) comes from the
    //    primitive, so the resonator turns by w' = acos(primitive cos(w)) a sample, and
    //    |w - w'| <= 2 kPrimitiveError / sin(w). Against a(n): the running angle gathers half
    //    an ulp of at most the largest angle an addition (m of them), the angle A = fl(L w) of the
    //    stretch's last sample one more, and the stretch turns by w' instead of w (span samples).
    const double incrementMismatch = 2 * kPrimitiveError / smallestSine;
    const double angles = (2 * m + 1) * kRounding * largestAngle + span * incrementMismatch;
    // 3. The resonator's roundings: a sample's subtraction and multiply-add (two roundings when
    //    not fused) err by at most 4 ulps of a state, plus one of the sample. An error made at
    //    one sample reaches the stretch's sum exactly like a sample added there: turned, not
    //    grown. So a stretch adds at most span x 4 roundings of the largest state.
    const double recurrence = kRounding * (1 + 4 * span * gain);
    // 4. The stretch's sum formed from the states: sin(w) from the primitive stands in for
    //    sin(w') (off by its error and the increment mismatch), and four roundings, all against a
    //    state's size.
    const double output = (kPrimitiveError + incrementMismatch + 4 * kRounding) * gain;
    // 5. Turned by the primitive's e^(i A): its error on both parts, three roundings each on
    //    a sum at most the stretch's own absolute sum, and the additions over the lanes.
    const double rotation = 2 * kPrimitiveError + 6 * kRounding + kLanePadding * kRounding;
    // Doubled, for whatever this reckoning has missed.
    return 2 * absoluteSum * (reference + angles + recurrence + output + rotation) * 1.01 + 1e-9;
}

double expansionTruncation(double reach, int moments)
{
    double term = 1;
    for (int k = 1; k <= moments; ++k)
        term *= reach / k;
    return term;
}

double expansionEstimateBound(double absoluteSum, std::int32_t frameLength, int moments, double reach,
                              double smallestIncrement, double largestIncrement)
{
    // Per unit of the frame's absolute sum S, as correlationEstimateBound reckons.
    const double m = frameLength;
    const double span = m + kLanePadding;
    const double largestAngle = (m + kLanePadding) * largestIncrement * 1.01 + 1;
    const double smallestSine = smallestIncrement - smallestIncrement * smallestIncrement * smallestIncrement / 6;
    const double gain = std::min(span, 1.01 / smallestSine);
    const double incrementMismatch = 2 * kPrimitiveError / smallestSine;
    // The reference against the exact sum of x(n) e^(i n w), its running angle's drift counted
    // twice over.
    const double reference = kPrimitiveError + (m + 1) * kRounding + (2 * m + 1) * kRounding * largestAngle;
    // The sums exactly: e^(i w c) times the sum of x(n) e^(i w0 (n - c)) e^(i d (n - c)), d = w - w0,
    // c the centre; |n - c| <= (m - 1) / 2, so |d (n - c)| <= reach, and the series of e^(i t)
    // cut after `moments` terms errs by at most |t|^moments / moments! (Lagrange's remainder).
    const double truncation = expansionTruncation(reach, moments);
    // Moment k is estimated like a correlation sum of the weighted samples x(n) (n - c)^k, whose
    // absolute sum is at most S ((m - 1) / 2)^k, so its error is that times the resonator's
    // errors per unit (correlationEstimateBound's parts 3 to 5, and part 2 for the stretch's turn
    // by e^(i w0 (L - c)), whose angle is at most (m / 2 + span) w0), plus the weights' own
    // roundings (power by squaring and a product a moment: fewer than kMaxMoments + 10). The
    // series weighs moment k by |d|^k / k!, so the errors add up to at most e^reach times those per
    // unit; the series itself, and its terms, stay within e^reach S.
    const double growth = std::exp(reach);
    const double moment = kRounding * (m / 2 + span) * largestIncrement * 1.01 + span * incrementMismatch +
                          kRounding * (1 + 4 * span * gain) +
                          (kPrimitiveError + incrementMismatch + 4 * kRounding) * gain + 2 * kPrimitiveError +
                          6 * kRounding + kLanePadding * kRounding + (kMaxMoments + 10) * kRounding;
    // The series from the coefficients: each M_k / k! rounds k + 1 times (1 / k! formed step by
    // step, then the product); u = -d^2 once, so u^j is off by j roundings; Horner's scheme in u
    // rounds once a step a part, and the even and odd series join in three more; all against
    // terms of at most the series' size. Eight a term, and the coefficients', generously. The
    // difference d rounds by half an ulp, which moves the series by at most reach e^reach S.
    const double horner = (8 * (moments + 1) + kMaxMoments + 4) * kRounding + kRounding * reach;
    // Turned by the estimated e^(i w c): the primitive's error on both parts, the angle's rounding
    // (w c at most (m / 2) w), and three roundings a part.
    const double turn = 2 * kPrimitiveError + kRounding * (m / 2) * largestIncrement * 1.01 + 6 * kRounding;
    // Doubled, for whatever this reckoning has missed.
    return 2 * absoluteSum * (reference + truncation + growth * (moment + horner + turn)) * 1.01 + 1e-9;
}

double synthesisSineBound(double largestAngle, double increment, std::int32_t block, int stride)
{
    // The estimate of sin(t) for a running angle t is s, the rotation's sine of its own angle
    // M = t0 + k D: t0 the first angle of its chain in the block, D = fl(stride x increment), k
    // the rotations so far, at most block / stride.
    const double rotations = static_cast<double>(block) / stride;
    // s against the true sine of M: the start's and each rotation's error.
    const double rotation = rotationError(rotations);
    // t against M: t is t0 plus k x stride (at most `block`) additions of the increment, each
    // rounded by at most half an ulp of its sum, no more than kRounding x the largest angle;
    // and k D is off from k x stride x increment by k roundings of D (none when stride is a
    // power of two). A sine moves no further than its angle, so sin t is within this of sin M:
    // the drift is carried whole (nothing corrects it), and it is the bound's largest part.
    const double drift = block * kRounding * largestAngle * 1.01 + rotations * kRounding * stride * increment;
    // Against the primitive's p: |s - p| <= rotation + drift + kPrimitiveError. Forming s -/+ the
    // bound rounds by at most half an ulp of a value below 2, 2 x kRounding; so a bound of that
    // sum plus the rounding gives fl(s - bound) <= p <= fl(s + bound), an order the product with
    // the amplitude and the cut keep. Doubled, for whatever this reckoning has missed.
    const double estimate = rotation + drift + 2 * kRounding;
    return 2 * (estimate + kPrimitiveError);
}

double meetingCandidateBound(double bound, double absoluteMoment, double incrementGap)
{
    // From the estimate for increment w to the reference's sums for w': the estimate is within
    // `bound` of the reference's sums for w; those are within half of `bound` of the true sums
    // of x(n) e^(i n w) (the bound counts the reference's own errors, the primitive's, the
    // roundings and the running angle's, twice over), and so are the reference's sums for w'
    // of theirs. A cosine or sine moves no further than its angle, so the true sums for w and
    // w' differ by at most the sum of |x(n)| n |w - w'|. Counted as three times `bound`, and
    // the gap's part, whose rounding is well within the room, a little over.
    return (3 * bound + absoluteMoment * incrementGap) * 1.01;
}

namespace {

// The box of sums within `bound` of (re, im), by its nearest and farthest corners from zero.
// The amplitude and the squared sums grow with |re| and |im|, in floating point too (every
// operation rounds monotonically), so those corners decide. Widened a little so that their own
// rounding cannot shrink the box.
struct SumsBox {
    double nearRe, nearIm, farRe, farIm;
};

SumsBox sumsBox(double re, double im, double bound)
{
    const double widen = bound + (std::fabs(re) + std::fabs(im)) * 4 * kRounding;
    return {std::max(0.0, std::fabs(re) - widen), std::max(0.0, std::fabs(im) - widen), std::fabs(re) + widen,
            std::fabs(im) + widen};
}

} // namespace

std::int32_t settledAmplitude(double re, double im, double bound, std::int32_t frameLength)
{
    const SumsBox box = sumsBox(re, im, bound);
    const std::int32_t low = amplitudeFromSums(box.nearRe, box.nearIm, frameLength);
    const std::int32_t high = amplitudeFromSums(box.farRe, box.farIm, frameLength);
    return low == high ? low : -1;
}

double smallestEnergy(double re, double im, double bound)
{
    const SumsBox box = sumsBox(re, im, bound);
    return sumsEnergy(box.nearRe, box.nearIm);
}

double largestEnergy(double re, double im, double bound)
{
    const SumsBox box = sumsBox(re, im, bound);
    return sumsEnergy(box.farRe, box.farIm);
}

std::int32_t settledPhase(double re, double im, double bound)
{
    const double widen = bound + (std::fabs(re) + std::fabs(im)) * 4 * kRounding;
    // With the real sum's sign open, so is the quadrant.
    if (std::fabs(re) <= widen)
        return -1;
    // The phase grows with the ratio of the sums, which over the box is largest and smallest
    // at its corners (for a fixed sign of the real sum it moves one way with each sum). A
    // last small widening covers the arctangent's own rounding.
    double low = 1e300;
    double high = -1e300;
    for (const double r : {re - widen, re + widen}) {
        for (const double i : {im - widen, im + widen}) {
            const double phase = phaseBeforeCut(r, i);
            low = std::min(low, phase);
            high = std::max(high, phase);
        }
    }
    const std::int32_t first = truncToInt32(low - 1e-9);
    return first == truncToInt32(high + 1e-9) ? (first & 65535) : -1;
}

namespace {

// The level estimate's recurrence, restarted every `reseed` samples: how far its sines can be from
// the true sines of the restart's angle plus k times the increment w. Its coefficient 2 cos'(w),
// cos' the estimate's cosine, is exactly 2 cos(w') for an increment w' at most kPrimitiveError /
// sin(w) from w (a little more, the sine taken between the two). An error in the values a step
// starts from reaches the later ones multiplied by the Chebyshev polynomials U(j)(cos w'), no larger
// than G = min(j + 1, 1 / sin w'). The errors: the start's two values (the primitive's sine, and
// the second turned from it by the estimated cosine and sine: their errors and two roundings), the
// second's slope against w' (the turn is by w), four roundings a step (a product and a difference
// of values below 2) over the restart, and the true sines of w' against those of w, k |w' - w|.
double recurrenceError(double reseed, double smallestSine)
{
    const double mismatch = 1.01 * kPrimitiveError / smallestSine;
    const double gain = std::min(reseed + 1, 1.01 / smallestSine);
    return (4 * kPrimitiveError + 2 * kRounding + mismatch + reseed * 4 * kRounding) * gain + reseed * mismatch;
}

} // namespace

double levelEstimateBound(double amplitudeSum, double largestIncrement, double largestStart, double smallestSine,
                          int slotCount, std::int32_t sampleCount)
{
    // An increment whose sine is this small (none a component can have) is left to the exact sum.
    if (!(smallestSine >= 1e-6))
        return std::numeric_limits<double>::infinity();
    const double n = sampleCount;
    const double reseed = kLevelReseed;
    const double recurrence = recurrenceError(reseed, smallestSine);
    // The recurrence turns by the exact increment from the restart's angle; the running angle
    // gathers at most half an ulp of the largest angle an addition since then, so the two are
    // at most this far apart, and a sine moves no further than its angle.
    const double largestAngle = (largestStart + n * largestIncrement) * 1.01 + 1;
    const double drift = reseed * largestAngle * kRounding;
    const double sineError = recurrence + drift + kRounding;
    // Against the primitive's value rather than the true sine.
    const double fromPrimitive = sineError + kPrimitiveError;
    // Per sample: each product and each of the slot additions rounds in both computations;
    // over the samples, each addition of the running sum does (its size at most n times the
    // amplitude sum).
    const double perSample =
        amplitudeSum * (fromPrimitive + 2 * kRounding * (1 + fromPrimitive) + 2 * slotCount * kRounding * 1.01);
    const double accumulation = 2 * kRounding * n * n * amplitudeSum * 1.01;
    // Doubled, for whatever this reckoning has missed.
    return 2 * (n * perSample + accumulation) + 1e-6;
}

std::int32_t settledLevel(double estimate, double bound)
{
    // The level is the sum divided and cut toward zero: monotonic, so the ends decide. The
    // ends' own rounding is covered by widening a little further.
    const double widen = bound + std::fabs(estimate) * 4 * kRounding;
    const std::int32_t low = levelFromSum(estimate - widen);
    const std::int32_t high = levelFromSum(estimate + widen);
    return low == high ? low : -1;
}

} // namespace quillwave
