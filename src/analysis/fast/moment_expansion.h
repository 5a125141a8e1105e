#pragma once
#include <cstdint>

#include "analysis/fast/kernel_set.h"

namespace quillwave {

// A frame's correlation sums for every increment within a radius of one centre increment,
// from the frame's moments about its centre there: a handful of resonators stand for every
// candidate of the rungs that follow, which all lie within a few steps of the rung they start
// from. The sums are estimates within expansionEstimateBound.
// The frame an expansion is built for.
struct ExpandedFrame {
    const double* segmented; // the samples as segmentSamples lays them out
    std::int32_t length;
    double absoluteSum;
    // Every candidate's increment lies between these.
    double smallestIncrement;
    double largestIncrement;
};

class MomentExpansion {
public:
    // The frame's moments about `centreIncrement`, enough of them that every increment within
    // `radius` of it is estimated within bound(). False, and nothing built, when that takes more
    // than `largestCost` moments.
    bool build(const KernelSet& kernels, const ExpandedFrame& frame, double centreIncrement, double radius,
               int largestCost);
    // Nothing built (the samples changed).
    void clear() { moments_ = 0; }
    // Whether every increment from `lowest` to `highest` lies within the radius.
    bool covers(double lowest, double highest) const;
    // The sums for `count` (at most nine) increments it covers, short of their turn (see turn):
    // amplitudes and squared sums need none.
    void estimate(const KernelSet& kernels, const double* increments, int count, double* re, double* im) const;
    // Brings sums estimate() gave for `increment` into place (times e^(i w c), c the frame's
    // centre), for their phase; within the same bound (it counts the turn's errors).
    static void turn(const KernelSet& kernels, std::int32_t frameLength, double increment, double& re, double& im);
    double bound() const { return bound_; }
    int moments() const { return moments_; }

    // The fewest moments that cut the series within kExpansionTruncation of the frame's
    // absolute sum for increments `reach` / ((m - 1) / 2) from the centre; 0 when more than
    // kMaxMoments - 1 would be needed.
    static int momentsFor(double reach);

private:
    int moments_ = 0;
    double centreIncrement_ = 0;
    double radius_ = 0;
    double bound_ = 0;
    double re_[kMaxMoments];
    double im_[kMaxMoments];
};

} // namespace quillwave
