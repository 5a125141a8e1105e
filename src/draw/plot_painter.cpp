/*
 * Paints a whole plot. PlotLayout divides the bounds by font metrics into the plot area, colour
 * bar and optional strip. drawPlot then paints background, spectrogram image, frequency axes,
 * voice tracks, area frame, strip, time axis, colour bar and header in that order, so each paints
 * over the ones before. legendWidth repeats drawHeader's spacing, so a change to one needs the
 * same change to the other. The painter's state is saved and restored around everything.
 */
#include "draw/plot_painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "draw/colour_scale.h"
#include "draw/note_names.h"
#include "draw/plot_mapping.h"
#include "draw/spectrogram_image.h"
#include "draw/track_painter.h"

namespace quillwave::draw {
namespace {

// Length of every axis tick, out from the edge it marks.
constexpr qreal kTick = 5.0;

// 1, 2 or 5 times a power of ten: the smallest step that keeps labels `room` apart.
double niceStep(double span, double pixels, double room)
{
    // least is the seconds that `room` pixels cover. Example: 10 s over 800 px with room 100 gives
    // 1.25; power is 1, factor 1 is too small and 2 is not, so the step is 2.
    const double least = span * room / std::max(pixels, 1.0);
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= least)
            return factor * power;
    return 10.0 * power;
}

// Integer division gives "1k" for 1000 and "10k" for 10000; the values passed are round, so
// nothing is lost.
QString hzLabel(int hz) { return hz >= 1000 ? QStringLiteral("%1k").arg(hz / 1000) : QString::number(hz); }

QColor faded(QColor colour, qreal alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// Under `bottom`: the plot area's, or the strip's under it.
void drawTimeAxis(QPainter& painter, const PlotMapping& mapping, qreal bottom, const PlotStyle& style)
{
    const QFontMetricsF metrics(style.font);
    const QRectF& area = mapping.area();
    const double span = mapping.last() - mapping.first();
    if (span <= 0.0)
        return;
    const double step = niceStep(span, area.width(), metrics.horizontalAdvance(QStringLiteral("000.000")) * 1.6);
    // Decimals from the step: 0.2 gives 1, 2 gives 0. The 1e-9 keeps a log10(0.1) that comes out
    // just below −1 from asking for 2 decimals.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    painter.setPen(style.foreground);
    // Starts at the first multiple of the step at or after the view's start; the small tolerances
    // keep ticks that rounding puts just past either end.
    for (double t = std::ceil(mapping.first() / step - 1e-9) * step; t <= mapping.last() + step * 1e-9; t += step) {
        const double x = mapping.x(t);
        painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + kTick));
        // Values within a millionth of a step of zero are printed as 0, so no "-0.0" appears.
        const QString label = QString::number(std::abs(t) < step * 1e-6 ? 0.0 : t, 'f', decimals);
        const qreal w = metrics.horizontalAdvance(label);
        // A label is centred on its tick but never set further out than centred on an edge of the
        // area.
        const qreal left = std::clamp(x - w / 2, area.left() - w / 2, area.right() + w / 2 - w);
        painter.drawText(QPointF(left, bottom + kTick + metrics.ascent() + 2), label);
    }
    const qreal titleWidth = metrics.horizontalAdvance(style.timeAxis);
    // The axis title sits a second line below the tick labels.
    painter.drawText(QPointF(area.center().x() - titleWidth / 2, bottom + kTick + 2 * metrics.height() + 4),
                     style.timeAxis);
}

void drawFrequencyAxes(QPainter& painter, const PlotMapping& mapping, const PlotStyle& style)
{
    const QFontMetricsF metrics(style.font);
    const QRectF& area = mapping.area();
    // Hz on the left, with faint lines across; the A of every octave on the right.
    for (int hz : {50, 100, 200, 500, 1000, 2000, 5000, 10000}) {
        const double y = mapping.y(hz);
        // The grid lines are a fixed faint white, whatever the style's foreground, so that they
        // stay light over the dark spectrogram.
        painter.setPen(QPen(QColor(255, 255, 255, 48), 1.0));
        // 50 Hz and 10 kHz get their ticks and labels but no line across.
        if (hz != 50 && hz != 10000)
            painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(style.foreground);
        painter.drawLine(QPointF(area.left() - kTick, y), QPointF(area.left(), y));
        const QString label = hzLabel(hz);
        painter.drawText(
            QPointF(area.left() - kTick - 3 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2 - 1), label);
    }
    for (int octave = 1; octave <= 8; ++octave) {
        // 12 × (octave − 4) semitones from A4 gives A1 at 55 Hz up to A8 at 7040 Hz, and
        // nearestNote names them "A1" to "A8".
        const double hz = noteHz(12 * (octave - 4));
        const double y = mapping.y(hz);
        painter.drawLine(QPointF(area.right(), y), QPointF(area.right() + kTick, y));
        painter.drawText(QPointF(area.right() + kTick + 3, y + metrics.ascent() / 2 - 1),
                         QString::fromStdString(nearestNote(hz).name));
    }
    painter.save();
    // Moved left of the widest Hz label ("10k") and rotated −90°, the axis title reads bottom to
    // top, centred on the area's height.
    painter.translate(area.left() - kTick - 6 - metrics.horizontalAdvance(QStringLiteral("10k")) - metrics.descent(),
                      area.center().y());
    painter.rotate(-90);
    painter.drawText(QPointF(-metrics.horizontalAdvance(style.frequencyAxis) / 2, 0), style.frequencyAxis);
    painter.restore();
}

void drawColourBar(QPainter& painter, const QRectF& bar, const DecibelRange& range, const PlotStyle& style)
{
    const QFontMetricsF metrics(style.font);
    QLinearGradient gradient(bar.bottomLeft(), bar.topLeft());
    // Seventeen samples of scaleColour, from bottom to top, so that the bar shows the same colours
    // as the cells.
    for (int i = 0; i <= 16; ++i)
        gradient.setColorAt(i / 16.0, QColor::fromRgb(scaleColour(i / 16.0)));
    painter.fillRect(bar, gradient);
    painter.setPen(faded(style.foreground, 0.6));
    painter.drawRect(bar);
    painter.setPen(style.foreground);
    // A tick every 20 dB from the bottom: −100 to −20 gives −100, −80, −60, −40 and −20; the
    // tolerance keeps the top tick.
    for (double db = range.bottom; db <= range.top + 1e-9; db += 20.0) {
        const double y = bar.bottom() - (db - range.bottom) / (range.top - range.bottom) * bar.height();
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + kTick, y));
        painter.drawText(QPointF(bar.right() + kTick + 3, y + metrics.ascent() / 2 - 1), QString::number(db));
    }
    const QString unit = QStringLiteral("dB");
    painter.drawText(QPointF(bar.center().x() - metrics.horizontalAdvance(unit) / 2, bar.top() - metrics.descent() - 4),
                     unit);
}

// The length of a legend entry's coloured line.
qreal swatchLength(const QFontMetricsF& metrics) { return metrics.height() * 1.2; }

void drawHeader(QPainter& painter, const PlotLayout& layout, const PlotScene& scene, const PlotStyle& style)
{
    const QFontMetricsF metrics(style.font);
    // The header's baseline sits just above the plot area.
    const qreal baseline = layout.area.top() - metrics.descent() - 6;
    painter.setPen(style.foreground);
    // The voices' legend, right-aligned over the plot area.
    const qreal swatch = swatchLength(metrics);
    qreal x = layout.area.right();
    // Laid out right to left from the last voice, so that the legend ends at the area's right edge
    // with voice 0 leftmost; each entry moves x left by its name, its swatch and a gap.
    for (int v = kVoiceCount - 1; v >= 0; --v) {
        const QString name = style.voiceName.arg(v);
        x -= metrics.horizontalAdvance(name);
        painter.setPen(style.foreground);
        painter.drawText(QPointF(x, baseline), name);
        x -= swatch + 4;
        const qreal y = baseline - metrics.ascent() / 2 + 1;
        painter.setPen(QPen(voiceColour(v), std::max<qreal>(style.trackWidth * 1.5, 3.0), Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(x, y), QPointF(x + swatch, y));
        x -= metrics.height();
    }
    if (!scene.title.isEmpty()) {
        painter.setPen(style.foreground);
        // The title is elided to the room left of the legend; ElideMiddle keeps both ends, and so
        // both file names' endings.
        const QString title = metrics.elidedText(scene.title, Qt::ElideMiddle, std::max(0.0, x - layout.area.left()));
        painter.drawText(QPointF(layout.area.left(), baseline), title);
    }
}

} // namespace

qreal legendWidth(const PlotStyle& style)
{
    // As drawHeader lays it out: each entry a line, a gap, its name, and a space before the next.
    const QFontMetricsF metrics(style.font);
    // Starts one gap short, because the gap drawHeader leaves after voice 0 is left of the legend,
    // not part of it.
    qreal width = -metrics.height();
    for (int v = 0; v < kVoiceCount; ++v)
        width += swatchLength(metrics) + 4 + metrics.horizontalAdvance(style.voiceName.arg(v)) + metrics.height();
    return width;
}

PlotLayout::PlotLayout(const QRectF& bounds, const QFont& font, bool withStrip) : bounds(bounds)
{
    const QFontMetricsF metrics(font);
    // Left margin: one line for the rotated axis title, gaps, the widest Hz label ("10k") and a
    // tick.
    const qreal left = metrics.height() + 6 + metrics.horizontalAdvance(QStringLiteral("10k")) + kTick + 6;
    // Room right of the area for a tick and the widest note label ("A8") before the colour bar.
    const qreal notes = kTick + 3 + metrics.horizontalAdvance(QStringLiteral("A8")) + 10;
    const qreal barWidth = std::max<qreal>(10.0, metrics.height() * 0.8);
    // Room right of the colour bar for a tick and a label as wide as "-100".
    const qreal barLabels = kTick + 3 + metrics.horizontalAdvance(QStringLiteral("-100")) + 6;
    const qreal top = metrics.height() * 1.8 + 4;
    const qreal bottom = kTick + 2 * metrics.height() + 10;
    // The strip is at least two and a half lines tall or 7% of the height, whichever is more, and
    // rounded to whole pixels.
    const qreal stripHeight = withStrip ? std::round(std::max(metrics.height() * 2.5, bounds.height() * 0.07)) : 0.0;
    const qreal stripGap = withStrip ? 6.0 : 0.0;
    // On whole pixels, so that a widget's integer geometry and the drawing agree exactly.
    area = QRectF(QRect(qRound(bounds.left() + left), qRound(bounds.top() + top),
                        std::max(1, qRound(bounds.width() - left - notes - barWidth - barLabels)),
                        std::max(1, qRound(bounds.height() - top - bottom - stripHeight - stripGap))));
    // The colour bar follows the note labels, as tall as the plot area.
    colourBar = QRectF(area.right() + notes, area.top(), barWidth, area.height());
    if (withStrip)
        strip = QRectF(area.left(), area.bottom() + stripGap, area.width(), stripHeight);
}

void drawPlot(QPainter& painter, const PlotLayout& layout, const PlotScene& scene, double first, double last,
              const PlotStyle& style)
{
    painter.save();
    painter.setFont(style.font);
    painter.fillRect(layout.bounds, style.background);
    const PlotMapping mapping(layout.area, first, last);

    // The spectrogram at the device's own pixels, so that it stays sharp at any scale.
    const DecibelRange range = scene.spectrogram != nullptr ? decibelRange(*scene.spectrogram) : DecibelRange{};
    // Example: an 800×400 area at device pixel ratio 2 gives a 1600×800 image; setting its ratio
    // makes drawImage fit it to the area's logical size.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (layout.area.size() * ratio).toSize();
    if (scene.spectrogram != nullptr && !pixels.isEmpty()) {
        QImage image = spectrogramImage(*scene.spectrogram, range, first, last, pixels);
        image.setDevicePixelRatio(ratio);
        painter.drawImage(layout.area, image);
    } else {
        // Without an image, the area is filled with the palette's darkest colour.
        painter.fillRect(layout.area, QColor::fromRgb(scaleColour(0.0)));
    }
    drawFrequencyAxes(painter, mapping, style);
    if (scene.parameters != nullptr)
        drawTracks(painter, mapping, *scene.parameters, style.trackWidth);
    painter.setPen(faded(style.foreground, 0.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(layout.area);
    if (scene.strip != nullptr && !layout.strip.isEmpty())
        drawFrameStrip(painter, layout.strip, PlotMapping(layout.strip, first, last), *scene.strip, style.foreground);
    // The time axis goes under the strip when there is one, or else under the area.
    drawTimeAxis(painter, mapping, layout.strip.isEmpty() ? layout.area.bottom() : layout.strip.bottom(), style);
    drawColourBar(painter, layout.colourBar, range, style);
    // The header comes last, over whatever lies above the area.
    drawHeader(painter, layout, scene, style);
    painter.restore();
}

} // namespace quillwave::draw
