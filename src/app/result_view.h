#pragma once
#include <QAbstractScrollArea>
#include <QPixmap>
#include <memory>

#include "draw/plot_mapping.h"
#include "draw/plot_painter.h"

namespace quillwave::app {

// The result's picture, zoomable in time: the input's spectrogram with the voices' tracks,
// drawn by the plot's own code for the part in view. The wheel zooms about the pointer, the
// scroll bar moves along, a click asks to seek, and the playhead shows where playing is.
// Times are in seconds of the input.
class ResultView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ResultView(QWidget* parent = nullptr);

    // Room for the axes, the scale and the legend around a small picture.
    QSize minimumSizeHint() const override;

    // What the picture shows, and the length of time it spans. The window's title names the
    // files, so the picture carries no title of its own.
    void setScene(draw::PlotScene scene);
    const draw::PlotScene& scene() const { return scene_; }

    // How the picture is drawn: the window's font and colours, its axis titles and legend.
    draw::PlotStyle plotStyle() const;
    double duration() const { return duration_; }
    // How many times the picture was drawn anew (a moving playhead does not draw it).
    int pictureDraws() const { return pictureDraws_; }

    // 1 shows the whole input; each step doubles or halves it.
    double zoom() const { return zoom_; }
    void setZoom(double zoom, double anchorSeconds);
    void zoomIn();
    void zoomOut();
    // Moves along by `steps` of a twentieth of the view, forward for positive steps.
    void scrollBy(int steps);
    static constexpr double kMaxZoom = 256.0;

    void setPlayhead(double seconds);
    double playhead() const { return playhead_; }

    // Where the plot area lies in the viewport, and the time at a point of it.
    QRect plotArea() const;
    // Time and frequency in the viewport, as the picture maps them.
    draw::PlotMapping mapping() const;
    double secondsAt(double x) const;
    double xAt(double seconds) const;
    // The first and last second that are in view.
    double firstVisible() const;
    double lastVisible() const;

signals:
    void seekRequested(double seconds);
    // The pointer over the plot area at this time and frequency, or off it (seconds < 0).
    void hovered(double seconds, double hz);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateScrollBar();
    double pixelsPerSecond() const;
    const QPixmap& picture();

    draw::PlotScene scene_;
    // The picture of what is in view, drawn again only when that or the look changes.
    QPixmap picture_;
    double pictureFirst_ = -1.0;
    double pictureLast_ = -1.0;
    int pictureDraws_ = 0;

    double duration_ = 0.0;
    double zoom_ = 1.0;
    double playhead_ = 0.0;
};

} // namespace quillwave::app
