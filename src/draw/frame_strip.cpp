/*
 * Draws a FrameStrip as bars inside a box, on the plot's time axis. stripTop fixes the scale.
 * drawFrameStrip walks only the frames that start within the mapping's span, merges those starting
 * on one pixel column into one bar of their largest value, and lets NaN values leave gaps. It then
 * frames the box and puts the name on its left and the two scale ticks on its right.
 */
#include "draw/frame_strip.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace quillwave::draw {
namespace {

// Length of the scale ticks out from the box's right edge.
constexpr qreal kTick = 5.0;

// Warm, so that the bars stand apart from the spectrogram's blues on a light or dark ground.
const QColor kBarColour(222, 110, 40);

} // namespace

double stripTop(const FrameStrip& strip)
{
    // Starting at 0 and skipping non-finite values: an empty or all-NaN strip gets top 10, and
    // 23.4 as the largest gives 30.
    double largest = 0.0;
    for (double v : strip.values)
        if (std::isfinite(v))
            largest = std::max(largest, v);
    return std::max(10.0, std::ceil(largest / 10.0) * 10.0);
}

void drawFrameStrip(QPainter& painter, const QRectF& box, const PlotMapping& mapping, const FrameStrip& strip,
                    const QColor& foreground)
{
    const double top = stripTop(strip);
    // Values above the top are cut to it, so they fill the box's full height.
    const auto height = [&](double v) { return std::min(v, top) / top * box.height(); };
    const std::int64_t count = static_cast<std::int64_t>(strip.values.size());
    painter.save();
    // The clip keeps bars of frames that straddle the box's edges from spilling out of it.
    painter.setClipRect(box);
    painter.setPen(Qt::NoPen);
    // The frames in view; those that begin on one pixel column make one bar of their largest.
    struct Bar {
        qreal left;
        qreal right;
        double value;
    };
    std::optional<Bar> bar;
    // flush paints the pending bar at least one pixel wide so that narrow frames stay visible,
    // then clears it.
    const auto flush = [&] {
        if (bar)
            painter.fillRect(QRectF(bar->left, box.bottom() - height(bar->value),
                                    std::max<qreal>(bar->right - bar->left, 1.0), height(bar->value)),
                             kBarColour);
        bar.reset();
    };
    // Truncating keeps the frame that straddles the left edge. Example: start 0, step 0.01 and
    // view from 1.234 s give frame 123. A step of 0 or less sets first to count, so nothing is
    // drawn.
    const std::int64_t first =
        strip.step > 0.0 ? std::max<std::int64_t>(0, std::int64_t((mapping.first() - strip.start) / strip.step))
                         : count;
    // Stops at the first frame that begins at or after the view's end.
    for (std::int64_t k = first; k < count && strip.start + double(k) * strip.step < mapping.last(); ++k) {
        const double v = strip.values[static_cast<std::size_t>(k)];
        const qreal left = mapping.x(strip.start + double(k) * strip.step);
        const qreal right = mapping.x(strip.start + double(k + 1) * strip.step);
        // A NaN frame closes the current bar, so the gap shows between bars.
        if (!std::isfinite(v)) {
            flush();
        } else if (bar && std::floor(left) == std::floor(bar->left)) {
            bar->right = right;
            bar->value = std::max(bar->value, v);
        } else {
            flush();
            bar = Bar{left, right, v};
        }
    }
    // Paints the bar still pending after the last frame.
    flush();
    // Restoring removes the clip before the frame and labels, which lie outside the box.
    painter.restore();

    QColor frame = foreground;
    frame.setAlphaF(0.6f);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    const QFontMetricsF metrics(painter.font());
    painter.setPen(foreground);
    // The name ends kTick + 3 pixels left of the box, set half an ascent below its middle so that
    // it looks centred.
    painter.drawText(QPointF(box.left() - kTick - 3 - metrics.horizontalAdvance(strip.name),
                             box.center().y() + metrics.ascent() / 2 - 1),
                     strip.name);
    const QString topLabel = QString::number(top) + QStringLiteral(" ") + strip.unit;
    // Two ticks on the right: the top one with the scale's value and unit, the bottom one with 0.
    for (const auto& [y, label] : {std::pair{box.top(), topLabel}, std::pair{box.bottom(), QStringLiteral("0")}}) {
        painter.drawLine(QPointF(box.right(), y), QPointF(box.right() + kTick, y));
        painter.drawText(QPointF(box.right() + kTick + 3, y + metrics.ascent() / 2 - 1), label);
    }
}

} // namespace quillwave::draw
