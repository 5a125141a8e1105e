#pragma once
#include <QByteArray>
#include <QSize>
#include <optional>
#include <string>

#include "draw/plot_painter.h"

namespace quillwave::draw {

enum class PlotFormat { Png, Svg };

// PNG for a name ending in ".png", SVG for ".svg" (any case); nothing for another name.
std::optional<PlotFormat> plotFormatFor(const std::string& path);

// The look of a plot file of this size: the command line's texts, on white, in a face
// sized to the picture.
PlotStyle fileStyle(QSize size);

// The whole plot as the bytes of a PNG or SVG file of `size` pixels. Needs a
// QGuiApplication (for the fonts), but no display.
QByteArray plotFile(const PlotScene& scene, QSize size, PlotFormat format);

} // namespace quillwave::draw
