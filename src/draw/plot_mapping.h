#pragma once
#include <QRectF>

namespace quillwave::draw {

// Where a plot puts time and frequency: seconds across its area from `first` to `last`,
// log frequency up from Spectrogram::kLowestHz at the bottom edge to kHighestHz at the top.
class PlotMapping {
public:
    PlotMapping(const QRectF& area, double first, double last) : area_(area), first_(first), last_(last) {}

    const QRectF& area() const { return area_; }
    double first() const { return first_; }
    double last() const { return last_; }

    double x(double seconds) const;
    double secondsAt(double x) const;
    double y(double hz) const;
    double hzAt(double y) const;

    // 0 at the lowest frequency drawn, 1 at the highest.
    static double heightOf(double hz);
    static double hzAtHeight(double height);

private:
    QRectF area_;
    double first_ = 0.0;
    double last_ = 1.0;
};

} // namespace quillwave::draw
