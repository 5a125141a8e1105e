/*
 * Renders a whole PlotScene, over its full duration, into the bytes of a PNG or SVG file.
 * plotFormatFor picks the format from the name, and fileStyle scales the font and track width to
 * the picture. plotFile lays the plot out and calls drawPlot into either a QSvgGenerator or a
 * QImage on a memory buffer.
 */
#include "draw/plot_file.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>

namespace quillwave::draw {

std::optional<PlotFormat> plotFormatFor(const std::string& path)
{
    // Only the last four characters are compared, lowered: "a.PNG" is PNG, and a name shorter than
    // four gives an empty suffix and no format.
    std::string suffix = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    if (suffix == ".png")
        return PlotFormat::Png;
    if (suffix == ".svg")
        return PlotFormat::Svg;
    return std::nullopt;
}

PlotStyle fileStyle(QSize size)
{
    PlotStyle style;
    style.font = QFont(QStringLiteral("DejaVu Sans"));
    style.font.setStyleHint(QFont::SansSerif);
    // Example: 1920×1080 gives min(960, 1080) / 55 = 17 px, within the 9 to 20 px clamp.
    style.font.setPixelSize(std::clamp(std::min(size.width() / 2, size.height()) / 55, 9, 20));
    // Example: a height of 1080 gives 3.375 px, within the 1.5 to 4 px clamp.
    style.trackWidth = std::clamp(size.height() / 320.0, 1.5, 4.0);
    return style;
}

QByteArray plotFile(const PlotScene& scene, QSize size, PlotFormat format)
{
    const PlotStyle style = fileStyle(size);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    // The layout sets room aside for a strip only when the scene has one.
    const PlotLayout layout(bounds, style.font, scene.strip != nullptr);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == PlotFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(bounds);
        svg.setTitle(scene.title);
        // The painter ends at the close of this branch, which is when the generator finishes
        // writing into the buffer, before the bytes are returned.
        QPainter painter(&svg);
        drawPlot(painter, layout, scene, 0.0, scene.seconds, style);
    } else {
        QImage image(size, QImage::Format_RGB32);
        // A null image, when one of this size cannot be allocated, gives empty bytes.
        if (image.isNull())
            return {};
        {
            // The inner block ends the painter before the image is saved, so all the drawing is in
            // the saved file.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            drawPlot(painter, layout, scene, 0.0, scene.seconds, style);
        }
        image.save(&buffer, "PNG");
    }
    return bytes;
}

} // namespace quillwave::draw
