#pragma once
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <memory>

#include "draw/frame_strip.h"
#include "draw/spectrogram.h"
#include "output/parameter_file_reader.h"

namespace quillwave::draw {

// What a plot shows: a recording's spectrogram and the voices of its parameter file, either
// of which may be missing (not drawn). Made by makePlotScene (plot_input.h).
struct PlotScene {
    std::shared_ptr<const Spectrogram> spectrogram;
    std::shared_ptr<const ParameterFile> parameters;
    double seconds = 0.0;                    // the recording's length
    QString title;                           // the two files' names; empty: none drawn
    std::shared_ptr<const FrameStrip> strip; // per-frame figures in a thin strip under the picture
};

// How it looks and speaks; the defaults are those of the command line's plot.
struct PlotStyle {
    QFont font;
    QColor background = Qt::white;
    QColor foreground = Qt::black;
    QString timeAxis = QStringLiteral("time (s)");
    QString frequencyAxis = QStringLiteral("frequency (Hz)");
    QString voiceName = QStringLiteral("voice %1"); // %1: the voice number
    qreal trackWidth = 2.0;
};

// Where the parts of a plot go within its bounds: the plot area in the middle, the axes'
// labels around it, the voices' legend above and the dB scale to the right; with a strip,
// the strip under the area and the time axis under the strip.
struct PlotLayout {
    PlotLayout(const QRectF& bounds, const QFont& font, bool withStrip = false);

    QRectF bounds;
    QRectF area; // on whole pixels

    QRectF colourBar;
    QRectF strip; // empty without one
};

// How wide the voices' legend over the plot area is drawn.
qreal legendWidth(const PlotStyle& style);

// Draws the whole plot of the scene from `first` to `last` seconds.
void drawPlot(QPainter& painter, const PlotLayout& layout, const PlotScene& scene, double first, double last,
              const PlotStyle& style);

} // namespace quillwave::draw
