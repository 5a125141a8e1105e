#pragma once
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "draw/plot_mapping.h"

namespace quillwave::draw {

// A figure per frame (a distance in dB, say), drawn as a thin strip of bars under the picture
// on its time axis: value k covers `start + k * step` to `start + (k + 1) * step` seconds.
struct FrameStrip {
    QString name; // at its left
    QString unit; // after the value at its top
    double start = 0.0;
    double step = 0.0;
    std::vector<double> values; // NaN where a frame has none: a gap
};

// The value at the strip's top: the largest rounded up to a multiple of 10, at least 10;
// larger values reach the top.
double stripTop(const FrameStrip& strip);

// The bars within `box`, for the seconds `mapping` spans, with the name at the left and the
// scale at the right. Frames that fall on one pixel column are drawn as their largest.
void drawFrameStrip(QPainter& painter, const QRectF& box, const PlotMapping& mapping, const FrameStrip& strip,
                    const QColor& foreground);

} // namespace quillwave::draw
