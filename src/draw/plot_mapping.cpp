/*
 * Converts between plot positions and seconds or Hz: time runs linearly across the area, and
 * frequency logarithmically from Spectrogram's lowest frequency at the bottom to its highest at
 * the top.
 */
#include "draw/plot_mapping.h"

#include <cmath>

#include "draw/spectrogram.h"

namespace quillwave::draw {

double PlotMapping::heightOf(double hz)
{
    // The ratio of logs is 0 at kLowestHz and 1 at kHighestHz, and is not clamped: frequencies
    // outside that range give heights below 0 or above 1. hzAtHeight is its inverse.
    return std::log(hz / Spectrogram::kLowestHz) / std::log(Spectrogram::kHighestHz / Spectrogram::kLowestHz);
}

double PlotMapping::hzAtHeight(double height)
{
    return Spectrogram::kLowestHz * std::pow(Spectrogram::kHighestHz / Spectrogram::kLowestHz, height);
}

double PlotMapping::x(double seconds) const
{
    const double span = last_ - first_;
    // A zero or negative span puts every time on the left edge rather than dividing by zero;
    // secondsAt likewise returns first for an area of no width.
    return area_.left() + (span > 0.0 ? (seconds - first_) / span * area_.width() : 0.0);
}

double PlotMapping::secondsAt(double x) const
{
    return area_.width() > 0.0 ? first_ + (x - area_.left()) / area_.width() * (last_ - first_) : first_;
}

// Qt's y grows downward, so height is measured up from the bottom edge.
double PlotMapping::y(double hz) const { return area_.bottom() - heightOf(hz) * area_.height(); }

double PlotMapping::hzAt(double y) const
{
    return area_.height() > 0.0 ? hzAtHeight((area_.bottom() - y) / area_.height()) : Spectrogram::kLowestHz;
}

} // namespace quillwave::draw
