#include "analysis/fast/moment_expansion.h"

#include "analysis/fast/estimate_bounds.h"

namespace quillwave {
namespace {

// The series is cut where its remainder is a few times smaller than what the resonators'
// rounding leaves in a correlation estimate (a few 1e-10 of the absolute sum at most).
constexpr double kExpansionTruncation = 1e-10;

} // namespace

int MomentExpansion::momentsFor(double reach)
{
    // reach^n / n!, term by term (expansionTruncation's own product, kept as it grows).
    double truncation = 1;
    for (int moments = 1; moments < kMaxMoments; ++moments) {
        truncation *= reach / moments;
        if (truncation <= kExpansionTruncation)
            return moments;
    }
    return 0;
}

bool MomentExpansion::build(const KernelSet& kernels, const ExpandedFrame& frame, double centreIncrement, double radius,
                            int largestCost)
{
    moments_ = 0;
    // A little over, so that no rounding makes it short.
    const double reach = radius * (frame.length - 1) * 0.5 * (1 + 1e-9);
    const int wanted = momentsFor(reach);
    const int group = kernels.momentGroup;
    if (wanted == 0 || (wanted + group - 1) / group * group > largestCost)
        return false;
    moments_ = kernels.estimateMoments(centreIncrement, wanted, frame.segmented, frame.length, re_, im_);
    centreIncrement_ = centreIncrement;
    radius_ = radius;
    bound_ = expansionEstimateBound(frame.absoluteSum, frame.length, moments_, reach, frame.smallestIncrement,
                                    frame.largestIncrement);
    return true;
}

bool MomentExpansion::covers(double lowest, double highest) const
{
    return moments_ > 0 && centreIncrement_ - lowest <= radius_ && highest - centreIncrement_ <= radius_;
}

void MomentExpansion::estimate(const KernelSet& kernels, const double* increments, int count, double* re,
                               double* im) const
{
    kernels.expandMoments(re_, im_, moments_, centreIncrement_, increments, count, re, im);
}

void MomentExpansion::turn(const KernelSet& kernels, std::int32_t frameLength, double increment, double& re, double& im)
{
    const double angle = increment * ((frameLength - 1) * 0.5);
    double sine = 0;
    double cosine = 0;
    kernels.sinCos(&angle, 1, &sine, &cosine);
    const double turnedRe = cosine * re - sine * im;
    im = sine * re + cosine * im;
    re = turnedRe;
}

} // namespace quillwave
