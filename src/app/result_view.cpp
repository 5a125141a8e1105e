/*
 * Draws the result's plot in a scroll area whose horizontal bar holds the view's offset in pixels.
 * At zoom z the whole duration spans z times the plot area's width; the bar's range covers the
 * part beyond one width, and secondsAt and xAt convert between viewport x and seconds with that
 * scale and the bar's value. The plot is cached in picture_ and redrawn only when the size, pixel
 * ratio or visible range changes, or when setScene or a palette or font change drops it; the
 * playhead line is painted over it on each paint.
 */
#include "app/result_view.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quillwave::app {

ResultView::ResultView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // With the bar always shown, the viewport's height does not change as zooming widens or
    // narrows the content.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::CrossCursor);
    // A scroll changes the visible range, which makes picture() draw anew on the next paint.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void ResultView::setScene(draw::PlotScene scene)
{
    scene_ = std::move(scene);
    scene_.title.clear();
    // A negative length becomes 0, which makes pixelsPerSecond 0 and turns off seeking and the
    // hover readout.
    duration_ = std::max(0.0, scene_.seconds);
    picture_ = QPixmap();
    updateScrollBar();
    viewport()->update();
}

QSize ResultView::minimumSizeHint() const
{
    // The axes, the dB scale and the voices' legend in full, and a few lines' height of picture.
    const draw::PlotStyle style = plotStyle();
    // The margins around the plot area are measured as the probe's size less the area the layout
    // leaves inside it.
    const QRectF probe(0, 0, 1000, 1000);
    const draw::PlotLayout layout(probe, style.font);
    const int width = qCeil(probe.width() - layout.area.width() + draw::legendWidth(style));
    const int height = qCeil(probe.height() - layout.area.height()) + 6 * fontMetrics().height();
    const int frame = 2 * frameWidth();
    return QSize(width + frame, height + frame + horizontalScrollBar()->sizeHint().height());
}

QRect ResultView::plotArea() const { return draw::PlotLayout(QRectF(viewport()->rect()), font()).area.toRect(); }

draw::PlotMapping ResultView::mapping() const
{
    return draw::PlotMapping(QRectF(plotArea()), firstVisible(), lastVisible());
}

draw::PlotStyle ResultView::plotStyle() const
{
    draw::PlotStyle style;
    style.font = font();
    style.background = palette().color(QPalette::Window);
    style.foreground = palette().color(QPalette::WindowText);
    style.timeAxis = tr("時間（秒）");
    style.frequencyAxis = tr("周波数（Hz）");
    style.voiceName = tr("音%1");
    style.trackWidth = 2.0;
    return style;
}

const QPixmap& ResultView::picture()
{
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize size = viewport()->size();
    const double first = firstVisible();
    const double last = lastVisible();
    // The cached picture is reused only while the viewport size, pixel ratio and visible range all
    // match those it was drawn for.
    if (!picture_.isNull() && picture_.deviceIndependentSize().toSize() == size &&
        picture_.devicePixelRatio() == ratio && first == pictureFirst_ && last == pictureLast_)
        return picture_;
    // Drawn at the screen's own pixels, so that it stays sharp when the desktop is scaled.
    picture_ = QPixmap(size * ratio);
    picture_.setDevicePixelRatio(ratio);
    QPainter painter(&picture_);
    const draw::PlotStyle style = plotStyle();
    // Without a length both ends of the view are 0 seconds, so the end passed becomes 1.0 to give
    // the plot a range to span.
    draw::drawPlot(painter, draw::PlotLayout(QRectF(viewport()->rect()), style.font), scene_, first,
                   duration_ > 0.0 ? last : 1.0, style);
    pictureFirst_ = first;
    pictureLast_ = last;
    ++pictureDraws_;
    return picture_;
}

// At zoom 1 the whole input fills the plot width; 800 px, zoom 2 and 10 s give 160 px per second.
double ResultView::pixelsPerSecond() const { return duration_ > 0.0 ? plotArea().width() * zoom_ / duration_ : 0.0; }

double ResultView::secondsAt(double x) const
{
    const double pps = pixelsPerSecond();
    if (pps <= 0.0)
        return 0.0;
    // The bar's value is the view's pixel offset into the zoomed content: with the pointer 80 px
    // into the area, the bar at 400 and 160 px/s, the time is (80 + 400) / 160 = 3 s.
    return (x - plotArea().left() + horizontalScrollBar()->value()) / pps;
}

double ResultView::xAt(double seconds) const
{
    return plotArea().left() + seconds * pixelsPerSecond() - horizontalScrollBar()->value();
}

double ResultView::firstVisible() const { return secondsAt(plotArea().left()); }
double ResultView::lastVisible() const { return secondsAt(plotArea().left() + plotArea().width()); }

void ResultView::updateScrollBar()
{
    const int width = plotArea().width();
    // 800 px at zoom 2 makes 1600 px of content, so the bar ranges over 0–800; one step is a
    // twentieth of the view.
    const int total = static_cast<int>(std::lround(width * zoom_));
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, std::max(0, total - width));
    bar->setPageStep(width);
    bar->setSingleStep(std::max(1, width / 20));
}

void ResultView::setZoom(double zoom, double anchorSeconds)
{
    zoom = std::clamp(zoom, 1.0, kMaxZoom);
    // The anchor stays under the same pixel.
    const double anchorX = xAt(anchorSeconds);
    zoom_ = zoom;
    updateScrollBar();
    // Picks the offset that puts the anchor back at anchorX under the new scale; setValue keeps it
    // within the bar's range.
    const double offset = anchorSeconds * pixelsPerSecond() - (anchorX - plotArea().left());
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(offset)));
    viewport()->update();
}

void ResultView::zoomIn() { setZoom(zoom_ * 2.0, (firstVisible() + lastVisible()) / 2.0); }
void ResultView::zoomOut() { setZoom(zoom_ / 2.0, (firstVisible() + lastVisible()) / 2.0); }

void ResultView::scrollBy(int steps)
{
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + steps * bar->singleStep());
}

void ResultView::setPlayhead(double seconds)
{
    if (seconds == playhead_)
        return;
    // Only 5 px strips around the old and the new line are repainted, and the cached picture
    // serves both.
    const QRect old(static_cast<int>(xAt(playhead_)) - 2, 0, 5, viewport()->height());
    playhead_ = seconds;
    viewport()->update(old);
    viewport()->update(QRect(static_cast<int>(xAt(playhead_)) - 2, 0, 5, viewport()->height()));
}

void ResultView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.drawPixmap(0, 0, picture());
    const QRect area = plotArea();
    const double x = xAt(playhead_);
    // right() is one less than left + width, so the + 1 lets the line sit on the area's last edge.
    if (x >= area.left() && x <= area.right() + 1) {
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom() + 1));
    }
}

void ResultView::changeEvent(QEvent* event)
{
    // A new palette (light or dark) or face draws the picture anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        picture_ = QPixmap();
        // A new font changes the layout's margins, hence the plot width and the bar's range.
        updateScrollBar();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void ResultView::resizeEvent(QResizeEvent* event)
{
    // Read before the base class resizes, so the time at the left edge stays put when the scale
    // changes with the width.
    const double first = firstVisible();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(first * pixelsPerSecond())));
}

void ResultView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // A sideways wheel (or Shift with the wheel) scrolls; the plain wheel zooms.
    if (delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier)) {
        // One notch is 120; smaller deltas, as from touchpads, round to 0 steps and do not scroll.
        // A positive delta moves back in time.
        const int steps = (delta.x() != 0 ? delta.x() : delta.y()) / 120;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - steps * horizontalScrollBar()->singleStep());
    } else if (delta.y() != 0) {
        // Each notch doubles or halves the zoom about the time under the pointer; a delta of 240
        // zooms by 4.
        setZoom(zoom_ * std::pow(2.0, delta.y() / 120.0), secondsAt(event->position().x()));
    }
    event->accept();
}

void ResultView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && plotArea().contains(event->position().toPoint()) && duration_ > 0.0) {
        // Kept within 0 and the duration, so a click near the right edge cannot seek past the end.
        emit seekRequested(std::clamp(secondsAt(event->position().x()), 0.0, duration_));
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ResultView::mouseMoveEvent(QMouseEvent* event)
{
    const QRect area = plotArea();
    const QPointF p = event->position();
    if (area.contains(p.toPoint()) && duration_ > 0.0)
        emit hovered(secondsAt(p.x()), mapping().hzAt(p.y()));
    else
        emit hovered(-1.0, 0.0);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ResultView::leaveEvent(QEvent* event)
{
    emit hovered(-1.0, 0.0);
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace quillwave::app
